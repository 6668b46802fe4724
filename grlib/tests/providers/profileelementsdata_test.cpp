#include "grlib/providers/profileelementsdata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/placelabel.h"
#include "grlib/elements/pointelement.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/providers/tripdataset.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// 300 m from 100000 m (frame f at 100000 + f / 4 m) with marks stored on frames 40, 600 (a
// vertical curve begins there) and 1160, and a profile rising 1 cm a frame from 1000 cm to its
// top at frame 900, then falling as fast.
class ProfileElementsDataTest : public VTripDataSetTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = Spec();
        spec.profileMarks = {{100010, 500.4f, false}, {100150, 612.6f, true}, {100290, 700, false}};
        Open(spec);
        FillProfile();
    }

    void FillProfile()
    {
        Fill(PROFILE, [](std::size_t frame) { return Profile(frame); });
    }

    static double Profile(std::uint64_t frame)
    {
        return 1000 + static_cast<double>(frame <= 900 ? frame : 1800 - frame);
    }
    static double Coord(std::uint64_t frame) { return 100000 + 0.25 * static_cast<double>(frame); }

    std::vector<std::uint64_t> Frames() const
    {
        std::vector<std::uint64_t> frames;
        const VProfileMarkList& marks = dataSet->GetProfileMarks();
        for (std::size_t i = 0; i < marks.GetCount(); ++i)
            frames.push_back(marks.GetItem(i).frameIndex);
        return frames;
    }

    // The marks saved with the trip, read by a data set of its own.
    boost::shared_ptr<VDataSet> Reopened()
    {
        EXPECT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
        auto reopened = boost::make_shared<VDataSet>();
        EXPECT_TRUE(reopened->Open(VFileName(trip.fileName), 1));
        reopened->Load(PROF_MARKS);
        return reopened;
    }
};

TEST_F(ProfileElementsDataTest, RefusesAnEmptyDataSet)
{
    try
    {
        VProfileElementsData provider((boost::shared_ptr<VDataSet>()));
        FAIL() << "an empty data set was taken";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
}

TEST_F(ProfileElementsDataTest, ShowsTheStoredMarks)
{
    VProfileElementsData provider(dataSet);
    ASSERT_EQ(provider.GetCount(), 3u);
    const double xs[] = {Coord(40), Coord(600), Coord(1160)};
    const double ys[] = {500.4, 612.6, 700};
    const std::uint64_t flags[] = {0, 1, 0};
    const wchar_t* labels[] = {L"500", L"613", L"700"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(provider.GetX(i), xs[i]);
        EXPECT_NEAR(provider.GetY(i), ys[i], 1e-4);
        EXPECT_EQ(provider.GetFlags(i), flags[i]);
        EXPECT_EQ(provider.GetLabel(i), labels[i]);
    }
    EXPECT_THROW(provider.GetY(3), std::out_of_range);
    EXPECT_DOUBLE_EQ(provider.GetMinX(), Coord(0));
    EXPECT_DOUBLE_EQ(provider.GetMaxX(), Coord(trip.frameCount - 1));
    EXPECT_DOUBLE_EQ(provider.GetMinY(), 1000);
    EXPECT_DOUBLE_EQ(provider.GetMaxY(), 1900);
}

TEST_F(ProfileElementsDataTest, VisibleRangesHoldTheMarksOfTheWindow)
{
    VProfileElementsData provider(dataSet);
    EXPECT_EQ(provider.GetVisibleRanges(Coord(560), 0, Coord(640), 0), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(provider.GetVisibleRanges(Coord(1150), 0, Coord(1199), 0), (std::vector<std::size_t>{1, 2}));
    // the X range narrows the window
    provider.SetXRange(VInterval(Coord(0), Coord(80), true, true));
    EXPECT_EQ(provider.GetVisibleRanges(Coord(0), 0, Coord(1199), 0), (std::vector<std::size_t>{0, 1}));
}

struct DropCase
{
    const wchar_t* dropOnProfile;
    double pointerAbove;
    double storedAbove;
};

TEST_F(ProfileElementsDataTest, AMovedMarkStaysNearTheProfile)
{
    const DropCase cases[] = {
        {L"Нет", 30, 20}, {L"Нет", -30, -20}, {L"Нет", 12.5, 12.5}, {L"Да", 30, 0}, {L"Да", -12.5, 0},
    };
    for (const DropCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << WStringToUtf8(c.dropOnProfile) << " " << c.pointerAbove);
        SetUp();
        const VScopedCalcOption option(L"DROP_MARKS_ON_PROFILE", c.dropOnProfile);
        VProfileElementsData provider(dataSet);
        provider.UpdateItem(1, Coord(700), Profile(700) + c.pointerAbove);
        EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 700, 1160}));
        EXPECT_DOUBLE_EQ(provider.GetX(1), Coord(700));
        EXPECT_DOUBLE_EQ(provider.GetY(1), Profile(700) + c.storedAbove);
        EXPECT_EQ(provider.GetFlags(1), 1u);
        EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    }
}

TEST_F(ProfileElementsDataTest, AMoveNearAnotherMarkIsRefused)
{
    VProfileElementsData provider(dataSet);
    // 3 m and 0 m from mark 0; 3 m from mark 2
    for (const std::uint64_t frame : {52u, 40u, 1148u})
    {
        SCOPED_TRACE(frame);
        provider.UpdateItem(1, Coord(frame), Profile(frame));
        EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 600, 1160}));
        EXPECT_NEAR(provider.GetY(1), 612.6, 1e-4);
        EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
    }
    // 6 m before mark 2 is far enough
    provider.UpdateItem(1, Coord(1136), Profile(1136));
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 1136, 1160}));
    EXPECT_THROW(provider.UpdateItem(3, Coord(300), 0), std::out_of_range);
}

TEST_F(ProfileElementsDataTest, AMarkMovedPastAnotherKeepsFrameOrderAndItsElements)
{
    VProfileElementsData provider(dataSet);
    ASSERT_TRUE(dataSet->Load(DIFF_PROFILE)) << WStringToUtf8(dataSet->GetLastError());
    provider.UpdateItem(0, Coord(800), Profile(800));
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{600, 800, 1160}));
    EXPECT_EQ(provider.GetFlags(0), 1u);
    EXPECT_EQ(provider.GetFlags(1), 0u);
    // the elements now run between the new marks
    const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(slopes.GetCount(), 2u);
    EXPECT_EQ(slopes.GetItem(0).startIndex, 600u);
    EXPECT_EQ(slopes.GetItem(0).endIndex, 800u);
    EXPECT_EQ(slopes.GetItem(1).startIndex, 800u);
}

TEST_F(ProfileElementsDataTest, InsertsAPlainMarkOnTheProfileAwayFromTheOthers)
{
    VProfileElementsData provider(dataSet);
    // 3 m after mark 1: refused
    provider.InsertItem(Coord(612), 5000, 0, 0, L"", 1);
    EXPECT_EQ(provider.GetCount(), 3u);
    EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));

    // 6 m after it: a plain mark at the profile's height, whatever y says
    provider.InsertItem(Coord(624), 5000, 0, 0, L"", 1);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 600, 624, 1160}));
    EXPECT_DOUBLE_EQ(provider.GetY(2), Profile(624));
    EXPECT_EQ(provider.GetFlags(2), 0u);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    // the profile elements were built with it
    const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(slopes.GetCount(), 3u);
    EXPECT_EQ(slopes.GetItem(1).endIndex, 624u);

    // beyond the trip: clamped to its last frame, which is far enough from mark 3
    provider.InsertItem(Coord(5000), 0, 0, 0, L"", 0);
    EXPECT_EQ(Frames().back(), trip.frameCount - 1);
}

TEST_F(ProfileElementsDataTest, SetFlagsWorksWhileInactiveAndTheOtherEditsDoNot)
{
    VProfileElementsData provider(dataSet);
    provider.SetActive(false);
    provider.UpdateItem(0, Coord(300), Profile(300));
    provider.InsertItem(Coord(300), 0, 0, 0, L"", 0);
    provider.DeleteItem(0);
    provider.DeleteAll();
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 600, 1160}));
    EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));

    provider.SetFlags(0, 2);
    EXPECT_EQ(provider.GetFlags(0), 1u);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    provider.SetFlags(1, 0);
    EXPECT_EQ(provider.GetFlags(1), 0u);
    EXPECT_THROW(provider.SetFlags(3, 1), std::out_of_range);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 600, 1160}));
}

TEST_F(ProfileElementsDataTest, DeleteItemBeyondTheCountChangesNothing)
{
    VProfileElementsData provider(dataSet);
    provider.DeleteItem(3);
    EXPECT_EQ(provider.GetCount(), 3u);
    EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));
    provider.DeleteItem(1);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 1160}));
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_EQ(dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT).GetCount(), 1u);
}

TEST_F(ProfileElementsDataTest, EditedMarksAreSavedWithTheTrip)
{
    const VScopedCalcOption option(L"DROP_MARKS_ON_PROFILE", L"Нет");
    VProfileElementsData provider(dataSet);
    provider.UpdateItem(2, Coord(1000), Profile(1000) + 30);
    provider.InsertItem(Coord(300), 0, 0, 0, L"", 0);
    provider.SetFlags(0, 1);

    dataSet = Reopened();
    ASSERT_TRUE(dataSet->IsLoaded(PROF_MARKS));
    ASSERT_EQ(Frames(), (std::vector<std::uint64_t>{40, 300, 600, 1000}));
    const VProfileMarkList& marks = dataSet->GetProfileMarks();
    EXPECT_TRUE(marks.GetItem(0).curve);
    EXPECT_FLOAT_EQ(static_cast<float>(marks.GetItem(1).height), static_cast<float>(Profile(300)));
    EXPECT_FLOAT_EQ(static_cast<float>(marks.GetItem(3).height), static_cast<float>(Profile(1000) + 20));
}

// Stored marks the list cannot read (a record of an unknown kind) are not replaced by an edit:
// only deleting them all goes.
TEST_F(ProfileElementsDataTest, UnreadableStoredMarksAreKeptByTheEdits)
{
    VSyntheticTripSpec spec = Spec();
    std::string records(128, '\0');
    const std::uint32_t words[] = {40, 1, 600, 7};
    std::memcpy(records.data(), &words[0], 8);
    std::memcpy(records.data() + 64, &words[2], 8);
    spec.recordBlocks[17] = {64, 2, records};
    Open(spec);
    FillProfile();
    VProfileElementsData provider(dataSet);
    ASSERT_FALSE(dataSet->GetProfileMarks().IsLoaded());

    provider.InsertItem(Coord(300), 0, 0, 0, L"", 0);
    EXPECT_EQ(provider.GetCount(), 0u);
    EXPECT_FALSE(dataSet->IsChanged(PROF_MARKS));

    provider.DeleteAll();
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    provider.InsertItem(Coord(300), 0, 0, 0, L"", 0);
    dataSet = Reopened();
    EXPECT_EQ(Frames(), std::vector<std::uint64_t>{300});
}

// Deleting every mark must hold through the profile's recomputation and through the save: the
// stored marks must not come back, and the save must not fail over the empty list.
TEST_F(ProfileElementsDataTest, DeleteAllRemovesTheStoredMarks)
{
    VProfileElementsData provider(dataSet);
    provider.DeleteAll();
    EXPECT_EQ(provider.GetCount(), 0u);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_EQ(dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT).GetCount(), 0u);
    ASSERT_TRUE(dataSet->Load(PROF_MARKS));
    EXPECT_EQ(provider.GetCount(), 0u);

    dataSet = Reopened();
    EXPECT_EQ(dataSet->GetProfileMarks().GetCount(), 0u);
}

// The profile chart: 1 m a pixel from 100000 m at the area's left edge (drawing pixel 20), 0.2 cm a
// pixel with 1000 cm on the area's middle row (pixel 70), over a level profile of 1000 cm; the
// pointer edits the marks through a point graph as the chart window sends its events.
TEST_F(ProfileElementsDataTest, ThePointerDropsAndDragsMarksOnTheProfileChart)
{
    Fill(PROFILE, [](std::size_t) { return 1000.0; });
    const VScopedCalcOption option(L"DROP_MARKS_ON_PROFILE", L"Нет");
    VElementScene scene(CHART_SCENE);
    scene.axes->SetOriginValueX(100000);
    scene.axes->SetOriginValueY(1000);
    auto provider = std::make_shared<VProfileElementsData>(dataSet);
    auto graph = std::make_shared<VPointGraph>(provider, scene.axes, 0x0000aaff, 0xffcc00ff, CLIP_AREA, false,
                                               POINT_ROUND, LABEL_VERTICAL, LABEL_ABOVE);
    scene.Add(graph);
    for (const int type : {EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE})
        scene.drawing.AddEventHandler(type, graph);
    scene.Render();

    // a press 5 cm above the profile at 100100 m drops a mark on the profile itself
    scene.Send(EVENT_MOUSE_MOVE, 120, 45);
    scene.Send(EVENT_LEFT_DOWN, 120, 45);
    scene.Send(EVENT_LEFT_UP, 120, 45);
    ASSERT_EQ(Frames(), (std::vector<std::uint64_t>{40, 400, 600, 1160}));
    EXPECT_DOUBLE_EQ(provider->GetY(1), 1000);
    scene.Render();

    // dragged 10 m on and 10 cm up, then 36 m on, 4 m short of the next mark, where it stops
    scene.Send(EVENT_MOUSE_MOVE, 120, 70);
    scene.Send(EVENT_LEFT_DOWN, 120, 70);
    scene.Send(EVENT_MOUSE_MOVE, 130, 20);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 440, 600, 1160}));
    EXPECT_DOUBLE_EQ(provider->GetY(1), 1010);
    scene.Send(EVENT_MOUSE_MOVE, 166, 20);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 440, 600, 1160}));
    // then 30 m back and 50 cm higher: kept 20 cm above the profile
    scene.Send(EVENT_MOUSE_MOVE, 136, -230);
    EXPECT_EQ(Frames(), (std::vector<std::uint64_t>{40, 320, 600, 1160}));
    EXPECT_DOUBLE_EQ(provider->GetY(1), 1020);
    scene.Send(EVENT_LEFT_UP, 136, -230);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
}

} // namespace
