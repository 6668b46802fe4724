/*
 * Checks a linear stretch of a trip's absolute coordinates, in which frame 0 stays and the other
 * frames move in proportion to their index. Built with axes, the action takes the size of the move
 * from the X scale and applies it at the frame in the middle of the view; built without them, it
 * takes a fixed rate from its value. The tests therefore set the scale and the view before they
 * execute the action, then compare copies of the coordinates from before and after.
 */
#include "grlib/actions/scalecoordinatesaction.h"

#include "grlib/actions/keycodes.h"
#include "grlib/tests/actions/coordinatetrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ScaleCoordinatesActionTest : public VCoordinateTripTest
{
protected:
    // The top axes' view centred on the coordinate; the scene's area is 4 cm wide.
    void CentreViewOn(double x)
    {
        // The origin need not lie at the left edge, so its distance from there is added back to
        // the wanted left edge. At 5 m/cm the view is 20 m wide: for x = 1100 the left edge goes
        // to 1090, and the origin is set to 1090 plus that distance.
        scene.top->SetOriginValueX(x - (scene.top->GetVisibleMaxX() - scene.top->GetVisibleMinX()) * 0.5 +
                                   (scene.top->GetOriginValueX() - scene.top->GetVisibleMinX()));
        ASSERT_NEAR((scene.top->GetVisibleMinX() + scene.top->GetVisibleMaxX()) * 0.5, x, 1e-9);
    }
};

} // namespace

TEST_F(ScaleCoordinatesActionTest, TheFrameInTheMiddleOfTheViewMovesByAMillimetreOfScreen)
{
    struct Case
    {
        const char* what;
        double value;
        double scale;
        // The frame at the middle of the view and its move.
        std::size_t centre;
        double move;
    };
    // A millimetre is 0.1 cm, so 5 m/cm gives 0.5 m and 20 m/cm gives 2 m. Frame 226 of the first
    // case then moves by 0.5 * 226 / 400 = 0.2825 m.
    const Case cases[] = {
        {"stretched at 5 m/cm", 1, 5, 400, 0.5},
        {"compressed at 5 m/cm", -1, 5, 400, -0.5},
        {"stretched at 20 m/cm", 1, 20, 400, 2},
        {"stretched about a later frame", 1, 5, 1000, 0.5},
        {"a zero value stretches", 0, 5, 400, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        // The scale comes first, because CentreViewOn works from the visible width, which depends
        // on it.
        scene.top->SetScaleX(c.scale);
        CentreViewOn(trip.CoordinateOf(c.centre));
        VScaleCoordinatesAction action(dataSet, c.value, scene.top, L"Растянуть (Alt +)");
        const std::vector<double> before = Coordinates(*dataSet);
        ASSERT_TRUE(action.IsEnabled());
        action.Execute();
        const std::vector<double> after = Coordinates(*dataSet);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_DOUBLE_EQ(after[0], before[0]);
        EXPECT_NEAR(after[c.centre] - before[c.centre], c.move, 1e-9);
        // Linearly from frame 0 on.
        for (std::size_t i = 0; i < before.size(); i += 113)
            EXPECT_NEAR(after[i] - before[i], c.move * double(i) / double(c.centre), 1e-9) << "frame " << i;
        EXPECT_EQ(dataSet->GetChangedCodes(), CoordinateCodes());
        EXPECT_EQ(dataSet->GetHistory().GetCount(), 0u);
    }
}

TEST_F(ScaleCoordinatesActionTest, AViewCentredOnTheFirstFrameChangesNothing)
{
    // No SetUp between the passes: neither may change the data, so both start from the same
    // coordinates.
    for (const double centre : {trip.CoordinateOf(0), trip.CoordinateOf(0) - 50})
    {
        SCOPED_TRACE(centre);
        CentreViewOn(centre);
        VScaleCoordinatesAction action(dataSet, 1, scene.top, L"Растянуть (Alt +)");
        const std::vector<double> before = Coordinates(*dataSet);
        action.Execute();
        EXPECT_EQ(Coordinates(*dataSet), before);
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
    }
}

TEST_F(ScaleCoordinatesActionTest, ATripWithoutFramesChangesNothing)
{
    auto empty = boost::make_shared<VDataSet>();
    empty->SetLoaded(ABS_COORD);
    VScaleCoordinatesAction action(empty, 1, scene.top, L"Растянуть (Alt +)");
    // Being enabled depends on the coordinate being loaded, not on its having frames, so Execute
    // must cope with a count of 0.
    EXPECT_TRUE(action.IsEnabled());
    action.Execute();
    EXPECT_EQ(empty->GetAbsCoord().GetCount(), 0u);
    EXPECT_TRUE(empty->GetChangedCodes().empty());
}

TEST_F(ScaleCoordinatesActionTest, WithoutAxesTheValueIsMetresPerThousandFrames)
{
    // Alt+'=' and Alt+'-' on key-down, as the chart binds a tool with a fixed value.
    scene.AddKeyAction(std::make_shared<VScaleCoordinatesAction>(dataSet, 2, L"Растянуть (Alt +)"),
                       {VHotKey(EQUALS_KEY, true, false, false)});
    // The move depends on the frame's index and not on its coordinate, so -2 undoes 2: frame 1000
    // goes 2 m up and 2 m back.
    scene.AddKeyAction(std::make_shared<VScaleCoordinatesAction>(dataSet, -2, L"Сжать (Alt -)"),
                       {VHotKey(MINUS_KEY, true, false, false)});
    const std::vector<double> before = Coordinates(*dataSet);
    scene.Press(VHotKey(EQUALS_KEY, true, false, false));
    std::vector<double> after = Coordinates(*dataSet);
    for (std::size_t i = 0; i < before.size(); i += 113)
        EXPECT_NEAR(after[i] - before[i], 0.002 * double(i), 1e-9) << "frame " << i;
    EXPECT_EQ(dataSet->GetChangedCodes(), CoordinateCodes());

    scene.Press(VHotKey(MINUS_KEY, true, false, false));
    after = Coordinates(*dataSet);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(after[i], before[i], 1e-9) << "frame " << i;
}

TEST_F(ScaleCoordinatesActionTest, NeedsTheLoadedCoordinateAndItsPointers)
{
    dataSet->Unload(ABS_COORD);
    EXPECT_FALSE(VScaleCoordinatesAction(dataSet, 1, scene.top, L"Растянуть (Alt +)").IsEnabled());

    const std::function<void()> builds[] = {
        [] { VScaleCoordinatesAction(nullptr, 1, L"Растянуть (Alt +)"); },
        [this] { VScaleCoordinatesAction(nullptr, 1, scene.top, L"Растянуть (Alt +)"); },
        [this] { VScaleCoordinatesAction(dataSet, 1, std::shared_ptr<VAxes>(), L"Растянуть (Alt +)"); },
    };
    for (std::size_t i = 0; i < std::size(builds); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            builds[i]();
            ADD_FAILURE() << "built with an empty pointer";
        }
        catch (const std::runtime_error& error)
        {
            // rfind with position 0 can match only at the start, so this tests the prefix and
            // leaves the rest of the message open.
            EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
        }
    }
}
