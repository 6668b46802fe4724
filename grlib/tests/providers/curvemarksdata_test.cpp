/*
 * Checks how the marks of a trip's curves become numbered chart points, and how edits of those
 * points reach the curve list in the data set. A provider serves plan marks (CURV) or level marks
 * (LEVEL) of one list; its first GetVisibleRanges builds the index that turns a point number into
 * a curve and a mark. Selecting, moving, inserting and deleting work together with the active
 * curve, which is kept in the curve list and not in the provider, so the tests set it and read it
 * back there. Results are compared as frames, while Coord gives the coordinate of a frame.
 */
#include "grlib/providers/curvemarksdata.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/planelement.h"
#include "grlib/tests/providers/curvestrip.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using curvetrip::Coord;

// Two curves of 60 m transitions on the curve trip (4 frames a metre from 1000 m): a right one
// (positive curvature) with plan and level marks on frames 400, 640, 800, 1040 and a left one on
// frames 1600, 1840, 2000, 2240.
class VCurveMarksDataTest : public VCurvesTripTest
{
protected:
    // Lengths are in metres but marks are in frames: from 400, 60 m of transition is 240 frames
    // (640), 40 m of circular part is 160 (800), and the exit is another 240 (1040).
    static VCurve RightCurve() { return OneRadiusCurve(400, 40, 600, 50); }
    static VCurve LeftCurve() { return OneRadiusCurve(1600, 40, -600, -50); }

    // A provider of the kind's marks with its mark index built over the whole trip.
    boost::shared_ptr<VCurveMarksData> Shown(int kind = CURV, std::int32_t code = CURVE_MARKS)
    {
        auto provider = boost::make_shared<VCurveMarksData>(dataSet, kind, code);
        Show(*provider);
        return provider;
    }

    // Asks for the widest x range there is, so no mark is left out. The call is const yet it fills
    // the provider's mark index, so a provider that has not been through it has no points. The
    // result holds the first and last point numbers.
    static std::vector<std::size_t> Show(const VCurveMarksData& provider)
    {
        return provider.GetVisibleRanges(-DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX);
    }

    // Looks the list up again on each call and hands it out for writing, so a test can change the
    // active curve or drop a curve without the provider taking part.
    VCurveList& Curves(std::int32_t code = CURVE_MARKS) { return dataSet->GetCurveList(code); }

    // Reduces the plan marks to their frames in stored order, so a comparison also catches a mark
    // that was put in at the wrong place.
    static std::vector<std::uint64_t> PlanFrames(const VCurve& curve)
    {
        std::vector<std::uint64_t> frames;
        for (std::size_t j = 0; j < curve.GetPlanMarkCount(); ++j)
            frames.push_back(curve.GetPlanMark(j).index);
        return frames;
    }

    // The level counterpart; the tests also use it to show that an edit of plan marks leaves the
    // level marks alone, and the other way round.
    static std::vector<std::uint64_t> LevelFrames(const VCurve& curve)
    {
        std::vector<std::uint64_t> frames;
        for (std::size_t j = 0; j < curve.GetLevelMarkCount(); ++j)
            frames.push_back(curve.GetLevelMark(j).index);
        return frames;
    }
};

// Bad arguments must end in a runtime_error. An exception of an unrelated type would pass the
// catch and fail the test, and a constructor that simply returns is reported by ADD_FAILURE.
TEST_F(VCurveMarksDataTest, RefusesANullDataSetAndOtherListCodes)
{
    Open(CurveSpec(false));
    try
    {
        VCurveMarksData(boost::shared_ptr<VDataSet>(), CURV, CURVE_MARKS);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a starts-with check. Whatever follows the colon is left open, so the text after the file
        // name may vary.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [curvemarksdata.cpp:", 0), 0u) << e.what();
    }
    struct Case
    {
        std::int32_t code;
        std::string name;
    };
    // LEVEL is refused here as a list code, although it is accepted as a kind, the argument just
    // before it.
    for (const Case& c : {Case{LINE_MARKS, "LINE_MARKS"}, Case{PROF_MARKS, "PROF_MARKS"}, Case{LEVEL, "LEVEL"}})
    {
        SCOPED_TRACE(c.code);
        try
        {
            VCurveMarksData(dataSet, CURV, c.code);
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            const std::string expected =
                "Неверный тип данных: " + c.name + ". Допустимые типы данных: CURVE_MARKS и MODEL_CURVES [";
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}

TEST_F(VCurveMarksDataTest, HasNoPointsUntilTheFirstVisibleRanges)
{
    Open(CurveSpec(false));
    // The stored fixture curve: four marks of each kind.
    for (const int kind : {CURV, LEVEL})
    {
        SCOPED_TRACE(kind);
        // Built directly and not through Shown, which would already have filled the index.
        VCurveMarksData provider(dataSet, kind, CURVE_MARKS);
        EXPECT_EQ(provider.GetCount(), 0u);
        EXPECT_EQ(Show(provider), (std::vector<std::size_t>{0, 3}));
        ASSERT_EQ(provider.GetCount(), 4u);
        EXPECT_DOUBLE_EQ(provider.GetX(1), Coord(curvetrip::ARC_START));
        EXPECT_DOUBLE_EQ(provider.GetY(1), kind == LEVEL ? curvetrip::ELEVATION : curvetrip::CURVATURE);
        // The marks claim no extent of their own. The y range is inverted, minimum above maximum,
        // so merging it with another range by min and max changes nothing.
        EXPECT_EQ(provider.GetMinX(), 0);
        EXPECT_EQ(provider.GetMaxX(), 0);
        EXPECT_EQ(provider.GetMinY(), DBL_MAX);
        EXPECT_EQ(provider.GetMaxY(), -DBL_MAX);
        // Four marks are numbered 0 to 3, so 4 is the first number past the end and has to throw.
        EXPECT_THROW(provider.GetX(4), std::out_of_range);
    }
}

TEST_F(VCurveMarksDataTest, FlagsTellTheMarksPlaceTheActiveCurveAndTheOrientation)
{
    Open(CurveSpec(false));
    // The upper 32 bits hold the orientation as a signed number: all ones is -1 for a left curve,
    // and 1 stands for a right one.
    constexpr std::uint64_t left = 0xFFFFFFFF00000000u;
    constexpr std::uint64_t right = 0x0000000100000000u;
    struct Case
    {
        std::int64_t active;
        std::vector<std::uint64_t> flags;
    };
    // The lower half is 1 for a curve's first mark, 2 for those between and 3 for the last, plus 3
    // when the curve is active: the second mark of an active right curve gives right | 5. An
    // active index of -1 means that no curve is active.
    const Case cases[] = {
        {-1, {right | 1, right | 2, right | 2, right | 3, left | 1, left | 2, left | 2, left | 3}},
        {0, {right | 4, right | 5, right | 5, right | 6, left | 1, left | 2, left | 2, left | 3}},
        {1, {right | 1, right | 2, right | 2, right | 3, left | 4, left | 5, left | 5, left | 6}},
    };
    for (const int kind : {CURV, LEVEL})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", active " << c.active);
            SetCurves(CURVE_MARKS, {RightCurve(), LeftCurve()});
            Curves().SetActiveCurve(c.active);
            const auto provider = Shown(kind);
            std::vector<std::uint64_t> flags;
            for (std::size_t i = 0; i < provider->GetCount(); ++i)
                flags.push_back(provider->GetFlags(i));
            EXPECT_EQ(flags, c.flags);
        }
    }
}

TEST_F(VCurveMarksDataTest, APressOnAnEmptyChartBeginsAnActiveCurveOfOneMark)
{
    for (const int kind : {CURV, LEVEL})
    {
        SCOPED_TRACE(kind);
        // Opening the trip anew for each kind also resets the changed state that is checked at the
        // end of the loop.
        Open(CurveSpec(false));
        SetCurves(CURVE_MARKS, {});
        const auto provider = Shown(kind);
        // Inserts work while the provider is inactive too.
        provider->SetActive(false);
        provider->InsertItem(Coord(1200), 12.3, 0, 0, L"", 0);
        ASSERT_EQ(Curves().GetCount(), 1u);
        EXPECT_EQ(Curves().GetActiveCurve(), 0);
        const VCurve& curve = Curves().GetItem(0);
        EXPECT_EQ(kind == LEVEL ? LevelFrames(curve) : PlanFrames(curve), std::vector<std::uint64_t>{1200});
        // The other kind stays without marks. That is why the level case below expects flags of 4
        // with no orientation: a level mark above 0 alone does not give the curve a side.
        EXPECT_TRUE((kind == LEVEL ? curve.GetPlanMarkCount() : curve.GetLevelMarkCount()) == 0);
        EXPECT_FALSE(curve.isModel);
        ASSERT_EQ(provider->GetCount(), 1u);
        // The first mark of the active curve; a plan mark above 0 turns the curve right.
        EXPECT_EQ(provider->GetFlags(0), kind == LEVEL ? 4u : 0x0000000100000004u);
        EXPECT_DOUBLE_EQ(provider->GetX(0), Coord(1200));
        // The value passes through single precision on its way in, so the comparison is with 12.3f
        // widened back and not with the double 12.3.
        EXPECT_DOUBLE_EQ(provider->GetY(0), static_cast<double>(12.3f));
        EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
    }
}

TEST_F(VCurveMarksDataTest, AMoveStaysTheShortestElementAwayFromTheNeighbours)
{
    // Mark 1 of the fixture curve (frame 1040) between mark 0 (800) and mark 2 (1840): a transition
    // and a circular part keep at least 5 m (20 frames), and the limit itself is refused.
    struct Case
    {
        std::uint64_t frame;
        bool moves;
    };
    // The limits follow from the neighbours: 800 + 20 = 820 and 1840 - 20 = 1820 are refused,
    // while 821 and 1819 are the outermost frames accepted. A refused move is dropped whole and
    // not clamped to the limit. Frame 9000 lies past the trip's last frame, 3199.
    const Case cases[] = {{700, false}, {819, false}, {820, false}, {821, true},  {1200, true},
                          {1819, true}, {1820, false}, {2500, false}, {9000, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        Open(CurveSpec(false));
        const auto provider = Shown();
        // Point 1 belongs to curve 0, so selecting it makes that curve active before the move.
        provider->SelectRange(1, 1);
        ASSERT_EQ(Curves().GetActiveCurve(), 0);
        provider->UpdateItem(1, Coord(c.frame), 70);
        const VCurve& curve = Curves().GetItem(0);
        const std::uint64_t expected = c.moves ? std::min<std::uint64_t>(c.frame, 3199) : curvetrip::ARC_START;
        EXPECT_EQ(PlanFrames(curve), (std::vector<std::uint64_t>{800, expected, 1840, 2080}));
        // The handle is drawn where the curve keeps the mark.
        EXPECT_DOUBLE_EQ(provider->GetX(1), Coord(expected));
        EXPECT_EQ(dataSet->IsChanged(CURVE_MARKS), c.moves);
        // A refused move must leave no undo step behind, otherwise the next undo would appear to
        // do nothing.
        EXPECT_EQ(curve.IsHistoryEmpty(), !c.moves);
        // The level marks are not the chart's.
        EXPECT_EQ(LevelFrames(curve), (std::vector<std::uint64_t>{800, 1040, 1840, 2080}));
    }
}

TEST_F(VCurveMarksDataTest, AMovedPlanMarkIsNormalisedUndoableAndRebuildsThePlan)
{
    for (const std::int32_t code : {CURVE_MARKS, MODEL_CURVES})
    {
        SCOPED_TRACE(code);
        Open(CurveSpec(code == MODEL_CURVES));
        const std::int32_t elementCode = code == MODEL_CURVES ? MODEL_PLAN_ELEM_LIST : PLAN_ELEM_LIST;
        // The elements are loaded before the move, so the later check sees them brought up to date
        // and not built for the first time.
        ASSERT_TRUE(dataSet->Load(elementCode)) << WStringToUtf8(dataSet->GetLastError());
        // Compares the start of the first plan element that belongs to curve 0. The list is
        // fetched inside the lambda on each call, because the move is expected to rebuild it. The
        // answer is also false when curve 0 has no element.
        const auto startsAt = [&](std::uint32_t frame) {
            const VPlanElemList& elements = dataSet->GetPlanElemList(elementCode);
            for (std::size_t k = 0; k < elements.GetCount(); ++k)
                if (elements.GetItem(k).curveIndex == 0)
                    return elements.GetItem(k).startFrame == frame;
            return false;
        };
        ASSERT_TRUE(startsAt(800));
        const auto provider = Shown(CURV, code);
        provider->SelectRange(0, 0);
        // A copy and not a reference: the move rewrites the marks in the list, and the undo check
        // needs their old values.
        const VCurve before = Curves(code).GetItem(0);
        // The first mark moves back 25 m, with a value the normalisation puts back to 0.
        provider->UpdateItem(0, Coord(700), 120);
        const VCurve& curve = Curves(code).GetItem(0);
        EXPECT_EQ(PlanFrames(curve), (std::vector<std::uint64_t>{700, 1040, 1840, 2080}));
        // A complete curve being marked keeps its ends at 0 and one curvature over its circular part.
        EXPECT_EQ(curve.GetPlanMark(0).value, 0);
        EXPECT_EQ(curve.GetPlanMark(3).value, 0);
        EXPECT_EQ(curve.GetPlanMark(1).value, curve.GetPlanMark(2).value);
        EXPECT_GT(curve.GetPlanMark(1).value, 0);
        EXPECT_TRUE(startsAt(700));
        EXPECT_TRUE(dataSet->IsChanged(code));
        // One undo brings the marks back.
        Curves(code).GetItem(0).RestoreMarks();
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(Curves(code).GetItem(0).GetPlanMark(j), before.GetPlanMark(j)) << j;
    }
}

TEST_F(VCurveMarksDataTest, AMoveOfACurveBeingMarkedKeepsTheValueGiven)
{
    Open(CurveSpec(false));
    // Three plan marks are no complete curve: nothing is normalised.
    SetCurves(CURVE_MARKS, {MakeCurve({400, 640, 800}, {0, 600, 600}, {0, 50, 50})});
    Curves().SetActiveCurve(0);
    const auto provider = Shown();
    // A third has no exact binary form, so equality with 1.0f / 3 shows that the value was
    // narrowed to float and then stored untouched. Normalising would have brought marks 1 and 2 to
    // one value; here mark 2 keeps its 83.33.
    provider->UpdateItem(1, Coord(700), 1.0 / 3);
    const VCurve& curve = Curves().GetItem(0);
    EXPECT_EQ(PlanFrames(curve), (std::vector<std::uint64_t>{400, 700, 800}));
    EXPECT_EQ(curve.GetPlanMark(1).value, static_cast<double>(1.0f / 3));
    EXPECT_EQ(curve.GetPlanMark(2).value, 50000.0 / 600);
    EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
}

TEST_F(VCurveMarksDataTest, AMovedLevelMarkRecomputesTheLevelDifference)
{
    struct Case
    {
        std::int32_t code;
    };
    for (const Case c : {Case{CURVE_MARKS}, Case{MODEL_CURVES}})
    {
        SCOPED_TRACE(c.code);
        Open(CurveSpec(c.code == MODEL_CURVES));
        const std::int32_t difference = c.code == MODEL_CURVES ? DIFF_LEVEL_MODEL : DIFF_LEVEL;
        ASSERT_TRUE(dataSet->Load(LEVEL));
        ASSERT_TRUE(dataSet->Load(c.code));
        // Loaded before the move, so the difference already exists and the edit itself has to
        // bring it up to date.
        ASSERT_TRUE(dataSet->Load(difference)) << WStringToUtf8(dataSet->GetLastError());
        // Frame 1500 lies on the circular part, where the measured elevation is the marked 100 mm.
        EXPECT_NEAR(dataSet->GetParameter(difference).GetItem(1500), 0, 0.5);
        const auto provider = Shown(LEVEL, c.code);
        provider->SelectRange(1, 1);
        provider->UpdateItem(1, Coord(1200), 120);
        const VCurve& curve = Curves(c.code).GetItem(0);
        EXPECT_EQ(LevelFrames(curve), (std::vector<std::uint64_t>{800, 1200, 1840, 2080}));
        // Normalised: both marks of the circular part take their mean.
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(curve.GetLevelMark(j).value, (j == 1 || j == 2) ? 110 : 0) << j;
        // The marked elevation becomes (120 + 100) / 2 = 110 mm against a measured 100 mm, a gap
        // of 10. Frame 1500 still lies on the circular part, between the moved mark at 1200 and
        // the one at 1840. The absolute value leaves the sign of the difference open.
        EXPECT_NEAR(std::fabs(dataSet->GetParameter(difference).GetItem(1500)), 10, 0.5);
        EXPECT_TRUE(dataSet->IsChanged(c.code));
        EXPECT_EQ(PlanFrames(curve), (std::vector<std::uint64_t>{800, 1040, 1840, 2080}));
    }
}

TEST_F(VCurveMarksDataTest, AnInactiveProviderNeitherMovesNorDeletes)
{
    Open(CurveSpec(false));
    const auto provider = Shown();
    // Selected while the provider is still active, so curve 0 is ready for editing and the
    // refusals below come from SetActive(false) alone.
    provider->SelectRange(1, 1);
    provider->SetActive(false);
    provider->UpdateItem(1, Coord(1200), 70);
    provider->DeleteItem(1);
    EXPECT_EQ(PlanFrames(Curves().GetItem(0)), (std::vector<std::uint64_t>{800, 1040, 1840, 2080}));
    EXPECT_EQ(provider->GetCount(), 4u);
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
}

TEST_F(VCurveMarksDataTest, SelectingAMarkOffersItsCurveTheMarkingAndKeepsTheSelection)
{
    Open(CurveSpec(false));
    struct Case
    {
        VCurve first;
        std::int64_t activeBefore;
        std::int64_t activeAfter;
    };
    // Entry 5 is a mark of the second curve; an incomplete curve being marked keeps the marking.
    const Case cases[] = {{RightCurve(), -1, 1},
                          {RightCurve(), 0, 1},
                          {MakeCurve({400, 640, 800}, {0, 600, 600}, {0, 50, 50}), 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.activeBefore);
        SetCurves(CURVE_MARKS, {c.first, LeftCurve()});
        Curves().SetActiveCurve(c.activeBefore);
        const auto provider = Shown();
        // The qualified call runs the base class version, which sets the selection without
        // offering a curve for marking. The override called next must leave this selection as it
        // is.
        provider->VDataProvider::SelectRange(1, 2);
        // The end of the range, 9, lies past the last point and does not stop the offer. Behind a
        // first curve of four marks entry 5 is mark 1 of the second curve; behind one of three
        // marks it is mark 2.
        provider->SelectRange(5, 9);
        EXPECT_EQ(Curves().GetActiveCurve(), c.activeAfter);
        EXPECT_EQ(provider->GetSelection(), (std::vector<std::size_t>{1, 2}));
        // Beyond the marks nothing is offered.
        provider->SelectRange(8, 8);
        EXPECT_EQ(Curves().GetActiveCurve(), c.activeAfter);
    }
}

TEST_F(VCurveMarksDataTest, ClearingTheSelectionEndsOnlyACompleteMarking)
{
    Open(CurveSpec(false));
    struct Case
    {
        VCurve curve;
        std::int64_t activeAfter;
    };
    // Three marks leave the marking unfinished, so the curve stays active. Four marks make it
    // complete, and clearing the selection then sets the active index to -1.
    const Case cases[] = {{MakeCurve({400, 640, 800}, {0, 600, 600}, {0, 50, 50}), 0}, {RightCurve(), -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.curve.GetPlanMarkCount());
        SetCurves(CURVE_MARKS, {c.curve});
        Curves().SetActiveCurve(0);
        const auto provider = Shown();
        provider->ClearSelection();
        EXPECT_EQ(Curves().GetActiveCurve(), c.activeAfter);
    }
}

TEST_F(VCurveMarksDataTest, DeletingAMarkTakesItFromItsCurve)
{
    Open(CurveSpec(false));
    for (const int kind : {CURV, LEVEL})
    {
        SCOPED_TRACE(kind);
        SetCurves(CURVE_MARKS, {RightCurve(), LeftCurve()});
        const auto provider = Shown(kind);
        // No curve is being marked: the mark's own curve becomes active.
        provider->DeleteItem(5);
        EXPECT_EQ(Curves().GetActiveCurve(), 1);
        const VCurve& curve = Curves().GetItem(1);
        // The first curve takes entries 0 to 3, so entry 5 is mark 1 of the second curve and frame
        // 1840 has to go. The marks of the kind not shown keep all four frames.
        const std::vector<std::uint64_t> rest{1600, 2000, 2240};
        const std::vector<std::uint64_t> all{1600, 1840, 2000, 2240};
        EXPECT_EQ(PlanFrames(curve), kind == LEVEL ? all : rest);
        EXPECT_EQ(LevelFrames(curve), kind == LEVEL ? rest : all);
        EXPECT_EQ(PlanFrames(Curves().GetItem(0)), (std::vector<std::uint64_t>{400, 640, 800, 1040}));
        // The provider renumbers its points after the delete without another Show: eight become
        // seven, numbered 0 to 6.
        EXPECT_EQ(provider->GetCount(), 7u);
        if (kind == CURV)
        {
            Curves().GetItem(1).RestoreMarks();
            EXPECT_EQ(PlanFrames(Curves().GetItem(1)), all);
        }
        // Past the marks nothing happens.
        provider->DeleteItem(7);
        EXPECT_EQ(provider->GetCount(), 7u);
    }
    EXPECT_TRUE(dataSet->IsChanged(CURVE_MARKS));
}

TEST_F(VCurveMarksDataTest, DeletingTheLastMarkOfACurveRemovesTheCurve)
{
    Open(CurveSpec(false));
    struct Case
    {
        int kind;
        VCurve curve;
        std::size_t curvesLeft;
    };
    VCurve planOnly;
    planOnly.AddPlanMark(1200, 10);
    VCurve levelOnly;
    levelOnly.AddLevelMark(1200, 10);
    VCurve both = planOnly;
    both.AddLevelMark(1300, 10);
    // The third curve keeps a level mark once its single plan mark is gone, so it survives and
    // stays active, even though the plan provider has no points left. The other two become empty
    // and are removed, which sets the active index back to -1.
    const Case cases[] = {{CURV, planOnly, 0}, {LEVEL, levelOnly, 0}, {CURV, both, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.curvesLeft);
        SetCurves(CURVE_MARKS, {c.curve});
        Curves().SetActiveCurve(0);
        const auto provider = Shown(c.kind);
        provider->DeleteItem(0);
        EXPECT_EQ(Curves().GetCount(), c.curvesLeft);
        EXPECT_EQ(Curves().GetActiveCurve(), c.curvesLeft == 0 ? -1 : 0);
        EXPECT_EQ(provider->GetCount(), 0u);
    }
}

TEST_F(VCurveMarksDataTest, ADeleteNeverLandsOnTheCurveBeingMarked)
{
    for (const int kind : {CURV, LEVEL})
    {
        SCOPED_TRACE(kind);
        Open(CurveSpec(false));
        // The first curve is being marked and is incomplete, so the second cannot become active:
        // mark 0 of the second curve (entry 3) must not delete mark 0 of the first.
        const VCurve marking = MakeCurve({400, 640, 800}, {0, 600, 600}, {0, 50, 50});
        SetCurves(CURVE_MARKS, {marking, LeftCurve()});
        Curves().SetActiveCurve(0);
        const auto provider = Shown(kind);
        provider->DeleteItem(3);
        // The refusal is silent: the active curve, the marks of both curves, the point count and
        // the changed state all stay as they were.
        EXPECT_EQ(Curves().GetActiveCurve(), 0);
        ASSERT_EQ(Curves().GetCount(), 2u);
        EXPECT_EQ(PlanFrames(Curves().GetItem(0)), (std::vector<std::uint64_t>{400, 640, 800}));
        EXPECT_EQ(LevelFrames(Curves().GetItem(0)), (std::vector<std::uint64_t>{400, 640, 800}));
        EXPECT_EQ(PlanFrames(Curves().GetItem(1)), (std::vector<std::uint64_t>{1600, 1840, 2000, 2240}));
        EXPECT_EQ(LevelFrames(Curves().GetItem(1)), (std::vector<std::uint64_t>{1600, 1840, 2000, 2240}));
        EXPECT_EQ(provider->GetCount(), 7u);
        EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
    }
}

TEST_F(VCurveMarksDataTest, MarksTheCurvesChangedUnderSinceTheLastPaintAreNotEdited)
{
    Open(CurveSpec(false));
    struct Case
    {
        const char* name;
        std::function<void(VCurveMarksData&)> edit;
    };
    // The edits would be legal ones on the wrong curve. Frame 1700 lies between 1600 and 2000, 100
    // frames clear of the nearer mark, so mark 1 of the left curve would move there if the
    // outdated index were followed by number.
    const Case cases[] = {{"move", [](VCurveMarksData& p) { p.UpdateItem(1, Coord(1700), 0); }},
                          {"delete", [](VCurveMarksData& p) { p.DeleteItem(1); }},
                          {"select", [](VCurveMarksData& p) { p.SelectRange(1, 1); }}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCurves(CURVE_MARKS, {RightCurve(), LeftCurve()});
        // The index is built here and not again before the edit, so it goes on describing two
        // curves after one of them is deleted.
        const auto provider = Shown();
        // Another chart removes the first curve: mark 1 of the index is gone, and mark 1 of what
        // is now the first curve is not the one the index names.
        Curves().DeleteCurve(0);
        c.edit(*provider);
        ASSERT_EQ(Curves().GetCount(), 1u);
        EXPECT_EQ(PlanFrames(Curves().GetItem(0)), (std::vector<std::uint64_t>{1600, 1840, 2000, 2240}));
        EXPECT_EQ(Curves().GetActiveCurve(), -1);
    }
    // Deleting through the curve list does not set the changed state, so a true value here could
    // come from one of the edits alone.
    EXPECT_FALSE(dataSet->IsChanged(CURVE_MARKS));
}

TEST_F(VCurveMarksDataTest, AnInsertGoesToTheCurveBeingMarkedWhereTheDataSetAllowsIt)
{
    // The first curve (frames 400, 640, 800) is being marked; the second lies on 1600 .. 2240.
    struct Case
    {
        double x;
        std::vector<std::uint64_t> marks;
    };
    // Frame 1000 lies past the last mark and extends the curve, while 500 falls between 400 and
    // 640 and goes in at its place in the order.
    const Case cases[] = {{Coord(1000), {400, 640, 800, 1000}},
                          {Coord(500), {400, 500, 640, 800}},
                          // On a mark already there, inside the other curve, outside the trip.
                          {Coord(640), {400, 640, 800}},
                          {Coord(1800), {400, 640, 800}},
                          {Coord(0) - 10, {400, 640, 800}},
                          {Coord(3199) + 10, {400, 640, 800}}};
    for (const int kind : {CURV, LEVEL})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", x " << c.x);
            // A fresh trip for each case keeps an inserted mark, and the changed state it leaves,
            // out of the next one.
            Open(CurveSpec(false));
            SetCurves(CURVE_MARKS, {MakeCurve({400, 640, 800}, {0, 600, 600}, {0, 50, 50}), LeftCurve()});
            Curves().SetActiveCurve(0);
            const auto provider = Shown(kind);
            provider->InsertItem(c.x, 0.1, 0, 0, L"", 0);
            ASSERT_EQ(Curves().GetCount(), 2u);
            EXPECT_EQ(Curves().GetActiveCurve(), 0);
            const VCurve& curve = Curves().GetItem(0);
            EXPECT_EQ(kind == LEVEL ? LevelFrames(curve) : PlanFrames(curve), c.marks);
            EXPECT_EQ(kind == LEVEL ? PlanFrames(curve) : LevelFrames(curve),
                      (std::vector<std::uint64_t>{400, 640, 800}));
            const bool added = c.marks.size() == 4;
            EXPECT_EQ(provider->GetCount(), added ? 8u : 7u);
            EXPECT_EQ(dataSet->IsChanged(CURVE_MARKS), added);
        }
    }
}

TEST_F(VCurveMarksDataTest, ANewCurveIsTheOneToBeMarkedEvenBesideAnUnfinishedOne)
{
    Open(CurveSpec(false));
    // A curve of one mark left by an earlier marking, no curve active.
    VCurve unfinished;
    unfinished.AddPlanMark(400, 5);
    SetCurves(CURVE_MARKS, {unfinished, LeftCurve()});
    const auto provider = Shown();
    provider->InsertItem(Coord(1200), 7, 0, 0, L"", 0);
    ASSERT_EQ(Curves().GetCount(), 3u);
    // The new curve takes index 1 and not the end of the list, because curves are kept in order
    // along the trip: 1200 lies between the unfinished curve at 400 and the left one from 1600.
    // The active index has to name that place.
    EXPECT_EQ(Curves().GetActiveCurve(), 1);
    // This mark goes to the active curve, although curve 0 with its single mark is unfinished too.
    provider->InsertItem(Coord(1300), 7, 0, 0, L"", 0);
    EXPECT_EQ(PlanFrames(Curves().GetItem(0)), std::vector<std::uint64_t>{400});
    EXPECT_EQ(PlanFrames(Curves().GetItem(1)), (std::vector<std::uint64_t>{1200, 1300}));
    EXPECT_EQ(PlanFrames(Curves().GetItem(2)), (std::vector<std::uint64_t>{1600, 1840, 2000, 2240}));
    // Inside another curve no curve begins.
    Curves().SetActiveCurve(-1);
    // With no curve active and the one from 1200 gone, an insert could only begin a new curve.
    // Frame 1800 falls within 1600 .. 2240, so it is ignored.
    Curves().DeleteCurve(1);
    provider->InsertItem(Coord(1800), 7, 0, 0, L"", 0);
    EXPECT_EQ(Curves().GetCount(), 2u);
    EXPECT_EQ(Curves().GetActiveCurve(), -1);
}

TEST_F(VCurveMarksDataTest, VisibleRangesTakeWholeCurvesAndTwoMarksBeyond)
{
    Open(CurveSpec(false));
    // Marks 0-3 on frames 400 .. 1040, 4-7 on 1600 .. 2240 and 8-11 on 2400 .. 2960.
    SetCurves(CURVE_MARKS, {RightCurve(), LeftCurve(), OneRadiusCurve(2400, 20, 800, 40)});
    struct Case
    {
        std::uint64_t from;
        std::uint64_t to;
        std::uint64_t xRangeFrom;
        std::vector<std::size_t> expected;
    };
    // The range 1700 .. 1900 touches the second curve, marks 4-7, which two marks on either side
    // widen to 2-9. A range between curves takes the next one, so 1100 .. 1500 gives 2-9 as well.
    // Past the last curve the last one is taken, 8-11 widened to 6-11. The widening stops at the
    // first and last mark.
    const Case cases[] = {{0, 3199, 0, {0, 11}},     {1700, 1900, 0, {2, 9}}, {0, 100, 0, {0, 5}},
                          {3000, 3199, 0, {6, 11}},  {1100, 1500, 0, {2, 9}}, {640, 640, 0, {0, 5}},
                          {0, 3199, 2500, {6, 11}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to << " from " << c.xRangeFrom);
        VCurveMarksData provider(dataSet, CURV, CURVE_MARKS);
        // The x range narrows the choice of curves before the widening: 2500 lies inside the third
        // curve, which is still taken whole, and marks 6 and 7 come in as the two before it.
        if (c.xRangeFrom != 0)
            provider.SetXRange(VInterval(Coord(c.xRangeFrom), DBL_MAX, true, true));
        EXPECT_EQ(provider.GetVisibleRanges(Coord(c.from), 0, Coord(c.to), 0), c.expected);
    }
    SetCurves(CURVE_MARKS, {});
    VCurveMarksData empty(dataSet, CURV, CURVE_MARKS);
    // Without marks the result is an empty vector and not a pair of numbers, so a caller has to
    // check before reading the first one.
    EXPECT_TRUE(Show(empty).empty());
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST_F(VCurveMarksDataTest, EditedMarksAreThereWhenTheTripIsOpenedAgain)
{
    struct Case
    {
        bool storedCurves;
    };
    for (const Case c : {Case{true}, Case{false}})
    {
        SCOPED_TRACE(c.storedCurves);
        // The default trip of the providers' tests stores no curves.
        Open(c.storedCurves ? CurveSpec(false) : Spec(800));
        // At 4 frames a metre, 650 m from the first frame is frame 2600. Taking the start from the
        // data set lets the same distance serve both trips.
        const double start = dataSet->GetAbsCoord().GetItem(0);
        const auto provider = Shown();
        if (c.storedCurves)
        {
            provider->SelectRange(0, 0);
            provider->UpdateItem(0, Coord(700), 0);
            // Ends the marking of the moved curve, which is complete. Were it still active, the
            // mark inserted next would be meant for it instead of beginning a curve of its own.
            provider->ClearSelection();
            ASSERT_EQ(Curves().GetActiveCurve(), -1);
        }
        provider->InsertItem(start + 650, 7.5, 0, 0, L"", 0);
        ASSERT_TRUE(dataSet->Save()) << WStringToUtf8(dataSet->GetLastError());
        dataSet.reset();

        // A second data set reads the file back, so the checks depend on what Save wrote and not
        // on marks still in memory.
        const auto reopened = boost::make_shared<VDataSet>();
        reopened->Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(reopened->IsOpen());
        ASSERT_TRUE(reopened->Load(CURVE_MARKS)) << WStringToUtf8(reopened->GetLastError());
        const VCurveList& curves = reopened->GetCurveList(CURVE_MARKS);
        ASSERT_EQ(curves.GetCount(), c.storedCurves ? 2u : 1u);
        if (c.storedCurves)
        {
            EXPECT_EQ(PlanFrames(curves.GetItem(0)), (std::vector<std::uint64_t>{700, 1040, 1840, 2080}));
        }
        // Frame 2600 lies beyond the stored curve's end at 2080, so the new curve is the last one
        // in both cases.
        const VCurve& added = curves.GetItem(curves.GetCount() - 1);
        EXPECT_EQ(PlanFrames(added), std::vector<std::uint64_t>{2600});
        // 7.5 is exact in single precision, so plain equality holds even though the value was
        // narrowed on insertion.
        EXPECT_EQ(added.GetPlanMark(0).value, 7.5);
    }
}

} // namespace
