#include "grlib/providers/linemarkdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/placelabel.h"
#include "grlib/elements/pointelement.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/providers/curvestrip.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using curvetrip::Coord;

// The curve trip with its one marked curve (plan marks on frames 800 to 2080) and no straight
// marks stored.
class LineMarkDataTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(false)); }

    std::shared_ptr<VLineMarkData> Provider(std::int32_t yCode = 0, bool model = false)
    {
        return std::make_shared<VLineMarkData>(dataSet, yCode, model);
    }

    std::vector<std::uint64_t> Frames()
    {
        std::vector<std::uint64_t> frames;
        const VLineMarkList& marks = dataSet->GetLineMarks();
        for (std::size_t i = 0; i < marks.GetCount(); ++i)
            frames.push_back(marks.GetItem(i).frameIndex);
        return frames;
    }

    // The plan elements of the marked curves as the data set holds them now.
    std::size_t PlanElements() { return dataSet->GetPlanElemList(PLAN_ELEM_LIST).GetCount(); }

    // Reopens the saved trip in a data set of its own.
    boost::shared_ptr<VDataSet> Reopened()
    {
        EXPECT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
        auto reopened = boost::make_shared<VDataSet>();
        EXPECT_TRUE(reopened->Open(VFileName(trip.fileName), 1));
        return reopened;
    }
};

TEST_F(LineMarkDataTest, RefusesAnEmptyDataSet)
{
    try
    {
        VLineMarkData provider(boost::shared_ptr<VDataSet>(), 0, false);
        FAIL() << "an empty data set was taken";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
}

struct InsertCase
{
    const char* name;
    std::uint64_t frame;
    // Which curve list has its curve being marked (0: none).
    std::int32_t activeList;
    // A crossover section over frames 200 to 600.
    bool crossover;
    bool accepted;
};

TEST_F(LineMarkDataTest, InsertsWhereAStraightMarkIsAllowed)
{
    const InsertCase cases[] = {
        {"on the straight before the curve", 400, 0, false, true},
        {"on the curve's first plan mark", 800, 0, false, true},
        {"inside the curve's plan marks", 1400, 0, false, false},
        {"just inside its last plan mark", 2079, 0, false, false},
        {"while a curve is being marked", 400, CURVE_MARKS, false, false},
        {"while a model curve is being marked", 400, MODEL_CURVES, false, false},
        {"inside a side-track section", 400, 0, true, false},
    };
    for (const InsertCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(CurveSpec(false));
        auto provider = Provider();
        if (c.activeList == MODEL_CURVES)
            SetCurves(MODEL_CURVES, {curvetrip::FixtureCurve(100, true)});
        if (c.activeList != 0)
            dataSet->GetCurveList(c.activeList).SetActiveCurve(0);
        if (c.crossover)
        {
            dataSet->GetSideways().Assign({VSideway{200, 600, VSideway::CROSSOVER}}, trip.frameCount);
            dataSet->SetLoaded(SIDEWAYS);
        }
        provider->InsertItem(Coord(c.frame), 0, 0, 0, L"", 0);
        if (c.accepted)
        {
            EXPECT_EQ(Frames(), std::vector<std::uint64_t>{c.frame});
            ASSERT_EQ(provider->GetCount(), 1u);
            EXPECT_DOUBLE_EQ(provider->GetX(0), Coord(c.frame));
            EXPECT_TRUE(dataSet->IsChanged(LINE_MARKS));
        }
        else
        {
            EXPECT_EQ(provider->GetCount(), 0u);
            EXPECT_FALSE(dataSet->IsChanged(LINE_MARKS));
        }
    }
}

TEST_F(LineMarkDataTest, AnInactiveProviderChangesNothing)
{
    auto provider = Provider();
    provider->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    ASSERT_EQ(Frames(), std::vector<std::uint64_t>{400});
    dataSet->ClearChanged(LINE_MARKS);

    provider->SetActive(false);
    provider->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    provider->UpdateItem(0, Coord(2600), 0);
    provider->DeleteItem(0);
    provider->DeleteAll();
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{400});
    EXPECT_FALSE(dataSet->IsChanged(LINE_MARKS));
}

TEST_F(LineMarkDataTest, AMovedMarkKeepsTheMarksInFrameOrder)
{
    auto provider = Provider();
    provider->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    provider->InsertItem(Coord(200), 0, 0, 0, L"", 0);
    ASSERT_EQ(Frames(), (std::vector<std::uint64_t>{200, 400}));

    provider->UpdateItem(0, Coord(2600), 0);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{400, 2600}));
    EXPECT_DOUBLE_EQ(provider->GetX(0), Coord(400));
    EXPECT_DOUBLE_EQ(provider->GetX(1), Coord(2600));

    // into the curve: refused, the mark stays
    dataSet->ClearChanged(LINE_MARKS);
    provider->UpdateItem(1, Coord(1400), 0);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{400, 2600}));
    EXPECT_FALSE(dataSet->IsChanged(LINE_MARKS));

    // beyond the trip: clamped to its last frame
    provider->UpdateItem(1, Coord(5000), 0);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{400, trip.frameCount - 1}));
    EXPECT_THROW(provider->UpdateItem(2, Coord(300), 0), std::out_of_range);
}

struct WindowCase
{
    double xMin;
    double xMax;
    std::size_t first;
    std::size_t last;
};

// Marks at 1050, 1100, 1650 and 1700 m, in frame order: rising X on the trip along the
// kilometres, falling X on the ride against them. Each window gives the marks inside it and one
// beyond each edge.
TEST_F(LineMarkDataTest, VisibleRangesHoldTheMarksOfTheWindowInEitherDirection)
{
    const struct
    {
        const char* name;
        bool falling;
        std::vector<WindowCase> windows;
    } trips[] = {
        {"along the kilometres", false, {{1640, 1660, 1, 3}, {1040, 1060, 0, 1}, {1200, 1300, 1, 2}, {900, 2000, 0, 3}}},
        {"against the kilometres", true, {{1640, 1660, 0, 2}, {1040, 1060, 2, 3}, {1200, 1300, 1, 2}, {900, 2000, 0, 3}}},
    };
    for (const auto& t : trips)
    {
        SCOPED_TRACE(t.name);
        Open(t.falling ? MakeFallingCurveTripSpec() : CurveSpec(false));
        auto provider = Provider();
        for (const double x : {1050.0, 1100.0, 1650.0, 1700.0})
            provider->InsertItem(x, 0, 0, 0, L"", 0);
        ASSERT_EQ(provider->GetCount(), 4u);
        ASSERT_DOUBLE_EQ(provider->GetX(0), t.falling ? 1700 : 1050);
        for (const WindowCase& w : t.windows)
        {
            SCOPED_TRACE(testing::Message() << w.xMin << " - " << w.xMax);
            EXPECT_EQ(provider->GetVisibleRanges(w.xMin, 10, w.xMax, -10), (std::vector<std::size_t>{w.first, w.last}));
        }
    }
    // no marks, nothing to draw
    Open(CurveSpec(false));
    EXPECT_TRUE(Provider()->GetVisibleRanges(900, 10, 2000, -10).empty());
}

// Stored marks the list cannot read (a record of another kind) are not replaced by an edit:
// only deleting them all goes.
TEST_F(LineMarkDataTest, UnreadableStoredMarksAreKeptByTheEdits)
{
    VSyntheticTripSpec spec = CurveSpec(false);
    std::string records(128, '\0');
    const std::uint32_t words[] = {400, 3, 600, 5};
    std::memcpy(records.data(), &words[0], 8);
    std::memcpy(records.data() + 64, &words[2], 8);
    spec.recordBlocks[22] = {64, 2, records};
    Open(spec);
    auto provider = Provider();
    ASSERT_FALSE(dataSet->GetLineMarks().IsLoaded());

    provider->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    EXPECT_EQ(provider->GetCount(), 0u);
    EXPECT_FALSE(dataSet->IsChanged(LINE_MARKS));

    provider->DeleteAll();
    EXPECT_TRUE(dataSet->IsChanged(LINE_MARKS));
    provider->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    auto reopened = Reopened();
    EXPECT_EQ(VLineMarkData(reopened, 0, false).GetCount(), 1u);
}

// Two marks on one frame would cut a straight of no length.
TEST_F(LineMarkDataTest, AMarkedFrameTakesNoSecondMark)
{
    auto provider = Provider();
    provider->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    provider->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    dataSet->ClearChanged(LINE_MARKS);
    provider->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    provider->UpdateItem(1, Coord(400), 0);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{400, 2600}));
    EXPECT_FALSE(dataSet->IsChanged(LINE_MARKS));
    // a mark moved onto its own frame stays
    provider->UpdateItem(1, Coord(2600), 0);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{400, 2600}));
}

TEST_F(LineMarkDataTest, YIsTheParameterAtTheMark)
{
    SetParameter(CURV, [](std::size_t frame) { return 0.5 * static_cast<double>(frame); });
    auto withY = Provider(CURV);
    withY->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    EXPECT_DOUBLE_EQ(withY->GetY(0), 200);
    EXPECT_EQ(Provider()->GetY(0), 0);
    EXPECT_THROW(withY->GetY(1), std::out_of_range);
    EXPECT_DOUBLE_EQ(withY->GetMinX(), Coord(0));
    EXPECT_DOUBLE_EQ(withY->GetMaxX(), Coord(trip.frameCount - 1));
    EXPECT_EQ(withY->GetMinY(), 0);
    EXPECT_EQ(withY->GetMaxY(), 0);
}

TEST_F(LineMarkDataTest, EditsRecomputeThePlan)
{
    auto provider = Provider();
    ASSERT_TRUE(dataSet->Load(PLAN_ELEM_LIST)) << WStringToUtf8(dataSet->GetLastError());
    const std::size_t unmarked = PlanElements();

    // a mark splits the straight before the curve in two
    provider->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    EXPECT_EQ(PlanElements(), unmarked + 1);
    provider->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    EXPECT_EQ(PlanElements(), unmarked + 2);
    provider->DeleteItem(1);
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{400});
    EXPECT_EQ(PlanElements(), unmarked + 1);
    EXPECT_THROW(provider->DeleteItem(1), std::out_of_range);
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{400});
}

TEST_F(LineMarkDataTest, EditedMarksAreSavedWithTheTrip)
{
    auto provider = Provider();
    provider->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    provider->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    provider->UpdateItem(0, Coord(300), 0);

    auto reopened = Reopened();
    VLineMarkData read(reopened, 0, false);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(read.GetX(0), Coord(300));
    EXPECT_DOUBLE_EQ(read.GetX(1), Coord(2600));
}

// Deleting every mark must hold through the recomputation, which reads the loaded lists, and
// through the save: the stored marks must not come back.
TEST_F(LineMarkDataTest, DeleteAllRemovesTheStoredMarks)
{
    Provider()->InsertItem(Coord(400), 0, 0, 0, L"", 0);
    Provider()->InsertItem(Coord(2600), 0, 0, 0, L"", 0);
    dataSet = Reopened();

    auto provider = Provider();
    ASSERT_EQ(provider->GetCount(), 2u);
    ASSERT_TRUE(dataSet->Load(PLAN_ELEM_LIST));
    const std::size_t marked = PlanElements();

    provider->DeleteAll();
    EXPECT_EQ(provider->GetCount(), 0u);
    EXPECT_TRUE(dataSet->IsChanged(LINE_MARKS));
    EXPECT_EQ(PlanElements(), marked - 2);
    // what reads the marks again finds none
    ASSERT_TRUE(dataSet->Load(LINE_MARKS));
    EXPECT_EQ(provider->GetCount(), 0u);

    auto reopened = Reopened();
    EXPECT_EQ(VLineMarkData(reopened, 0, false).GetCount(), 0u);
}

// The straight marks on a chart of 1 m a pixel from 1100 m at the area's left edge (drawing pixel
// 20; the curve's first plan mark, 1200 m, lies on pixel 120), edited by the pointer through a
// point graph as the chart window sends its events.
TEST_F(LineMarkDataTest, ThePointerSetsAndDragsMarksOnTheChart)
{
    VElementScene scene(CHART_SCENE);
    scene.axes->SetOriginValueX(1100);
    auto provider = Provider();
    auto graph = std::make_shared<VPointGraph>(provider, scene.axes, 0x0000aaff, 0xffcc00ff, CLIP_AREA, false,
                                               POINT_ROUND, LABEL_VERTICAL, LABEL_ABOVE);
    scene.Add(graph);
    for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
        scene.drawing.AddEventHandler(type, graph);
    scene.Render();

    // a press on the straight sets a mark at 1140 m
    scene.Send(EVENT_MOUSE_MOVE, 60, 70);
    scene.Send(EVENT_LEFT_DOWN, 60, 70);
    scene.Send(EVENT_LEFT_UP, 60, 70);
    ASSERT_EQ(Frames(), std::vector<std::uint64_t>{trip.FrameAt(1140)});
    scene.Render();

    // dragged 20 m on, then 60 m further into the curve, where it stops
    scene.Send(EVENT_MOUSE_MOVE, 60, 70);
    scene.Send(EVENT_LEFT_DOWN, 60, 70);
    scene.Send(EVENT_MOUSE_MOVE, 80, 70);
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{trip.FrameAt(1160)});
    scene.Send(EVENT_MOUSE_MOVE, 140, 70);
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{trip.FrameAt(1160)});
    scene.Send(EVENT_LEFT_UP, 140, 70);
    EXPECT_TRUE(dataSet->IsChanged(LINE_MARKS));

    // a press inside the curve sets nothing
    scene.Render();
    scene.Send(EVENT_MOUSE_MOVE, 160, 70);
    scene.Send(EVENT_LEFT_DOWN, 160, 70);
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{trip.FrameAt(1160)});
}

} // namespace
