#include "calclib/curves/curve.h"

#include "calclib/aprinfo/kmrecord.h"
#include "calclib/curves/curvelist.h"
#include "calclib/curves/picketspeedrecord.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"
#include "baselib/text/strlib.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double CURVATURE = 50000.0 / 600;

// A curve with plan and level marks of the values, 10 frames apart from the first frame on.
VCurve MakeCurve(const std::vector<double>& plan, const std::vector<double>& level = {}, std::uint64_t first = 0)
{
    VCurve curve;
    for (std::size_t i = 0; i < plan.size(); ++i)
        curve.AddPlanMark(first + 10 * i, plan[i]);
    for (std::size_t i = 0; i < level.size(); ++i)
        curve.AddLevelMark(first + 10 * i, level[i]);
    return curve;
}

// Coordinates of frames 0 .. count - 1, 2 m apart from 100 m on, but frames 50 and 51 share one.
VTemplateParameter<double> Coordinates(std::size_t count)
{
    VTemplateParameter<double> coordinates;
    coordinates.Create(count, 0, 0.0);
    for (std::size_t i = 0; i < count; ++i)
        coordinates.GetItem(i) = 100 + 2.0 * static_cast<double>(i > 50 ? i - 1 : i);
    return coordinates;
}

std::vector<VCurveMark> Marks(const VCurve& curve, bool plan)
{
    std::vector<VCurveMark> marks;
    for (std::size_t i = 0; i < (plan ? curve.GetPlanMarkCount() : curve.GetLevelMarkCount()); ++i)
        marks.push_back(plan ? curve.GetPlanMark(i) : curve.GetLevelMark(i));
    return marks;
}

} // namespace

TEST(CurveModel, NewCurveTakesTheInstructionOfTheOptionAndTheDefaultSpeeds)
{
    const struct
    {
        const wchar_t* option;
        int instruction;
    } cases[] = {{L"УТН-436/р", INSTRUCTION_436}, {L"ГН-617", INSTRUCTION_GN617}};
    for (const auto& c : cases)
    {
        VScopedDetectOption instruction(L"INSTRUCTION", c.option);
        const VCurve curve;
        EXPECT_EQ(curve.instruction, c.instruction);
        EXPECT_EQ(curve.status, 0);
        EXPECT_EQ(curve.speeds.GetSpeed(SPEED_PASSENGER), 100);
        EXPECT_EQ(curve.speeds.GetSpeed(SPEED_FREIGHT), 80);
        EXPECT_EQ(curve.speeds.GetSpeed(SPEED_AVERAGE_FREIGHT), 60);
        EXPECT_FALSE(curve.speeds.HasSpeed(SPEED_EMPTY_FREIGHT));
        EXPECT_FALSE(curve.isModel);
        EXPECT_TRUE(curve.IsHistoryEmpty());
        EXPECT_FALSE(curve.GetPlanTraits().richValues);
    }
}

// A copy (constructed or assigned) keeps the attributes, the marks and the cache, but not the
// history, and its plan traits have rich values.
TEST(CurveModel, CopyKeepsMarksAndCacheButNotTheHistory)
{
    VCurve source = MakeCurve({0, 500, 500, 0}, {0, 80, 80, 0});
    source.status = 2;
    source.comment = L"кривая";
    source.isModel = true;
    source.speeds.SetSpeed(SPEED_TARVEL, 160);
    source.StoreMarks();
    source.AddPlanMark(45, 100);
    source.GetCache().frameRange = {0, 30};
    source.GetCache().rampBase = 30;
    ASSERT_FALSE(source.IsHistoryEmpty());

    VCurve assigned = MakeCurve({0, 1, 1, 0});
    assigned.StoreMarks();
    ASSERT_FALSE(assigned.IsHistoryEmpty());
    assigned = source;
    const VCurve constructed(source);
    for (const VCurve* copy : {&constructed, static_cast<const VCurve*>(&assigned)})
    {
        const VCurve& curve = *copy;
        EXPECT_EQ(Marks(curve, true), Marks(source, true));
        EXPECT_EQ(Marks(curve, false), Marks(source, false));
        EXPECT_EQ(curve.status, 2);
        EXPECT_EQ(curve.comment, L"кривая");
        EXPECT_TRUE(curve.isModel);
        EXPECT_TRUE(curve.speeds == source.speeds);
        EXPECT_EQ(curve.GetCache().frameRange, (std::vector<std::uint64_t>{0, 30}));
        EXPECT_EQ(curve.GetCache().rampBase, 30);
        EXPECT_TRUE(curve.IsHistoryEmpty());
        EXPECT_TRUE(curve.GetPlanTraits().richValues);
    }
    EXPECT_FALSE(source.GetPlanTraits().richValues);

    // The curve being edited in a list keeps its history while the list grows.
    VCurveList list;
    list.Add(source);
    list.GetItem(0).StoreMarks();
    ASSERT_FALSE(list.GetItem(0).IsHistoryEmpty());
    for (int i = 0; i < 40; ++i)
        list.Add(constructed);
    EXPECT_FALSE(list.GetItem(0).IsHistoryEmpty());
}

// A mark on a frame that has one keeps the old value and the cache; a new one empties the cache.
TEST(CurveModel, MarkOnAMarkedFrameChangesNothing)
{
    VCurve curve = MakeCurve({0, 500, 500, 0}, {0, 80, 80, 0});
    curve.GetCache().frameRange = {0, 30};
    curve.AddPlanMark(10, 900);
    curve.AddLevelMark(20, 150);
    EXPECT_EQ(curve.GetPlanMark(1), (VCurveMark{10, 500}));
    EXPECT_EQ(curve.GetLevelMark(2), (VCurveMark{20, 80}));
    EXPECT_EQ(curve.GetCache().frameRange.size(), 2u);
    curve.AddLevelMark(25, 40);
    EXPECT_TRUE(curve.GetCache().frameRange.empty());
    curve.GetCache().frameRange = {0, 30};
    curve.AddPlanMark(35, 40);
    EXPECT_TRUE(curve.GetCache().frameRange.empty());
}

// The reader keeps marks in the order of the store; the model values walk them as they are, and
// a new mark puts the list in frame order (a frame already marked anywhere adds nothing).
TEST(CurveModel, MarksOutOfOrderFromAStore)
{
    VMultiData store;
    const std::vector<std::pair<std::int64_t, double>> stored = {{0, 0}, {40, 100}, {20, 300}, {80, 0}};
    store.SetInt(L"0.planMark.recCount", static_cast<std::int64_t>(stored.size()));
    for (std::size_t j = 0; j < stored.size(); ++j)
    {
        store.SetInt(MakeMultiDataKey(L"0.planMark", j, L"index"), stored[j].first);
        store.SetDouble(MakeMultiDataKey(L"0.planMark", j, L"value"), stored[j].second);
    }
    VCurve curve;
    ASSERT_TRUE(curve.Load(store, 0, std::wstring()));
    ASSERT_EQ(curve.GetPlanMark(2).index, 20u);

    // Frame 30 lies between the first two marks (frames 0 and 40): 60 m of 80 m.
    const VTemplateParameter<double> coordinates = Coordinates(100);
    EXPECT_DOUBLE_EQ(curve.GetModelCurvatureAt(30, coordinates), 75);
    EXPECT_DOUBLE_EQ(curve.GetModelRadiusAt(30, coordinates), 500);

    curve.AddPlanMark(20, 9);
    EXPECT_EQ(curve.GetPlanMarkCount(), 4u);
    curve.AddPlanMark(10, 7);
    EXPECT_EQ(Marks(curve, true), (std::vector<VCurveMark>{{0, 0}, {10, 7}, {20, 300}, {40, 100}, {80, 0}}));
}

TEST(CurveModel, MarkIndexOfEachRadius)
{
    const struct
    {
        const char* name;
        std::vector<double> plan;
        int radius;
        std::vector<std::size_t> marks; // positions 0 .. 3
    } cases[] = {
        {"one radius, whole curve", {0, 500, 500, 0}, WHOLE_CURVE, {0, 1, 2, 3}},
        {"one radius, radius 0", {0, 500, 500, 0}, 0, {0, 1, 2, 3}},
        {"one radius, any number", {0, 500, 500, 0}, 3, {0, 1, 2, 3}},
        {"sharper first, whole curve", {0, 100, 100, 50, 50, 0}, WHOLE_CURVE, {0, 1, 4, 5}},
        {"sharper first, radius 0", {0, 100, 100, 50, 50, 0}, 0, {0, 1, 2, 3}},
        {"sharper first, radius 1", {0, 100, 100, 50, 50, 0}, 1, {3, 3, 4, 5}},
        {"sharper second, radius 0", {0, 50, 50, 100, 100, 0}, 0, {0, 1, 2, 2}},
        {"sharper second, radius 1", {0, 50, 50, 100, 100, 0}, 1, {2, 3, 4, 5}},
        {"equal radii go with the first mark", {0, -70, -70, 70, 70, 0}, 1, {2, 3, 4, 5}},
        {"inner radius of three", {0, 90, 90, 60, 60, 120, 120, 0}, 1, {3, 3, 4, 4}},
    };
    for (const auto& c : cases)
    {
        const VCurve curve = MakeCurve(c.plan);
        for (int position = 0; position < 4; ++position)
            EXPECT_EQ(curve.GetMarkIndex(c.radius, position), c.marks[static_cast<std::size_t>(position)])
                << c.name << ", position " << position;
        EXPECT_EQ(curve.GetMarkIndex(c.radius, 4), 0u) << c.name;
    }
    EXPECT_EQ(MakeCurve({0, 500, 500, 0}).GetRadiusCount(), 1u);
    EXPECT_EQ(MakeCurve({0, 100, 100, 50, 50, 0}).GetRadiusCount(), 2u);
    EXPECT_EQ(MakeCurve({0, 100}).GetRadiusCount(), 0u);
    EXPECT_EQ(VCurve().GetRadiusCount(), 0u);
}

TEST(CurveModel, ElementsAndMarkFrames)
{
    VCurve curve = MakeCurve({0, 100, 100, -2000, 50, 0}, {0, 20, 30, 40, 50, 0});
    const std::vector<int> kinds = {CURVE_ELEMENT_END_TRANSITION, CURVE_ELEMENT_ARC, CURVE_ELEMENT_INNER_TRANSITION,
                                    CURVE_ELEMENT_ARC, CURVE_ELEMENT_END_TRANSITION};
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        EXPECT_EQ(curve.GetElementKind(i), kinds[i]) << i;
        EXPECT_EQ(VCurve::IsRadiusElement(i), kinds[i] == CURVE_ELEMENT_ARC) << i;
    }
    EXPECT_THROW(curve.GetElementKind(5), std::out_of_range);
    EXPECT_EQ(MakeCurve({0, 500, 500, 0}).GetElementKind(1), CURVE_ELEMENT_ARC);
    EXPECT_EQ(MakeCurve({0, 500, 500, 0}).GetElementKind(2), CURVE_ELEMENT_END_TRANSITION);

    EXPECT_DOUBLE_EQ(curve.GetElementRadius(0), 500);     // 0 counts as 50000
    EXPECT_DOUBLE_EQ(curve.GetElementRadius(2), 25);      // the sign does not count
    EXPECT_DOUBLE_EQ(curve.GetElementRadius(4), 1000);
    EXPECT_DOUBLE_EQ(curve.GetElementLevel(1), 25);
    EXPECT_THROW(curve.GetElementRadius(5), std::out_of_range);
    EXPECT_THROW(curve.GetElementLevel(5), std::out_of_range);

    // Level marks on other frames: the outer frames of both lists for the "both" kind.
    const VCurve level = MakeCurve({}, {0, 80, 80, 0}, 95);
    const VCurve both = [&] {
        VCurve c = MakeCurve({0, 500, 500, 0}, {}, 100);
        for (const std::uint64_t frame : {95u, 112u, 118u, 133u})
            c.AddLevelMark(frame, 1);
        return c;
    }();
    const std::vector<std::uint64_t> plan = {100, 110, 120, 130};
    const std::vector<std::uint64_t> outer = {95, 110, 120, 133};
    for (int position = 0; position < 4; ++position)
    {
        const auto p = static_cast<std::size_t>(position);
        EXPECT_EQ(both.GetMarkFrame(CURVE_MARK_PLAN, position, WHOLE_CURVE), plan[p]);
        EXPECT_EQ(both.GetMarkFrame(CURVE_MARK_LEVEL, position, 0), both.GetLevelMark(p).index);
        EXPECT_EQ(both.GetMarkFrame(CURVE_MARK_BOTH, position, WHOLE_CURVE), outer[p]) << position;
    }
    EXPECT_THROW(both.GetMarkFrame(3, 0, WHOLE_CURVE), std::out_of_range);
    EXPECT_THROW(level.GetMarkFrame(CURVE_MARK_PLAN, 0, WHOLE_CURVE), std::out_of_range);
}

// The marks interpolated by coordinate: the end values outside, the mean where two marks share a
// coordinate; the radius of the sharper of the two marks around a frame.
TEST(CurveModel, ModelValuesBetweenTheMarks)
{
    const VTemplateParameter<double> coordinates = Coordinates(100);
    const VCurve curve = MakeCurve({0, 300, 500, 0}, {0, 40, 60, 0}, 10); // frames 10, 20, 30, 40
    const struct
    {
        std::uint64_t frame;
        double curvature;
        double level;
        double radius;
    } cases[] = {
        {0, 0, 0, 50000}, // before the first mark
        {15, 150, 20, 50000 / 300.0},
        {20, 300, 40, 50000 / 300.0},
        {25, 400, 50, 100},
        {35, 250, 30, 100},
        {40, 0, 0, 50000},
        {99, 0, 0, 50000},  // after the last mark
        {100, 0, 0, 50000}, // past the coordinates
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(curve.GetModelCurvatureAt(c.frame, coordinates), c.curvature) << c.frame;
        EXPECT_DOUBLE_EQ(curve.GetModelLevelAt(c.frame, coordinates), c.level) << c.frame;
        EXPECT_DOUBLE_EQ(curve.GetModelRadiusAt(c.frame, coordinates), c.radius) << c.frame;
    }
    // Two marks on one coordinate give their mean; fewer than four marks give nothing.
    VCurve same;
    for (const auto& [frame, value] : {std::pair{0u, 0.0}, std::pair{50u, 100.0}, std::pair{51u, 300.0},
                                       std::pair{60u, 0.0}})
        same.AddPlanMark(frame, value);
    EXPECT_DOUBLE_EQ(same.GetModelCurvatureAt(51, coordinates), 200);
    EXPECT_DOUBLE_EQ(MakeCurve({0, 300, 300}).GetModelCurvatureAt(10, coordinates), 0);

    EXPECT_EQ(MakeCurve({0, 300, -300, 0}).GetOrientation(), 0);
    EXPECT_EQ(MakeCurve({0, 300, -200, 0}).GetOrientation(), 1);
    EXPECT_EQ(MakeCurve({0, -300, 200, 0}).GetOrientation(), -1);
    EXPECT_EQ(VCurve().GetOrientation(), 0);
}

TEST(CurveModel, StatusTexts)
{
    const struct
    {
        std::int32_t status;
        const wchar_t* text;
    } cases[] = {{0, L"Не оценивалась"},
                 {1, L"Соответствует паспорту"},
                 {2, L"Требует выправочных работ"},
                 {3, L"Не соответствует установленной скорости"},
                 {4, L"Неизвестный статус модели"},
                 {5, L"Не оценивалась"},
                 {7, L"Не оценивалась"},
                 {-1, L"Не оценивалась"}};
    for (const auto& c : cases)
    {
        VCurve curve;
        curve.status = c.status;
        EXPECT_EQ(curve.GetStatusText(), c.text) << c.status;
    }
}

// Each mark with the other list interpolated at its frame; a plan and a level mark on one frame
// give two entries; nothing without a speed of the category.
TEST(CurveModel, UnbalancedAccelerationAtTheMarks)
{
    const VTemplateParameter<double> coordinates = Coordinates(100);
    VCurve curve = MakeCurve({0, 300, 300, 0}, {0, 100, 100, 0}, 30); // frames 30 .. 60
    curve.AddLevelMark(35, 50);
    curve.speeds.SetSpeed(SPEED_PASSENGER, 120);
    const auto anp = [](double speed, double curvature, double level) {
        return speed * speed * curvature / 650000 - 0.0061 * level;
    };
    const std::vector<std::pair<std::uint64_t, double>> marks = curve.GetMarkAnp(coordinates, SPEED_PASSENGER);
    const std::vector<std::pair<std::uint64_t, double>> expected = {
        {30, anp(120, 0, 0)},     {30, anp(120, 0, 0)},       {35, anp(120, 150, 50)},
        {40, anp(120, 300, 100)}, {40, anp(120, 300, 100)},   {50, anp(120, 300, 100)},
        {50, anp(120, 300, 100)}, {60, anp(120, 0, 0)},       {60, anp(120, 0, 0)}};
    ASSERT_EQ(marks.size(), expected.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
    {
        EXPECT_EQ(marks[i].first, expected[i].first) << i;
        EXPECT_NEAR(marks[i].second, expected[i].second, 1e-12) << i;
    }
    // A negative curve gives the same: absolute values.
    VCurve left = MakeCurve({0, -300, -300, 0}, {0, -100, -100, 0}, 30);
    EXPECT_NEAR(left.GetMarkAnp(coordinates, SPEED_FREIGHT).at(2).second, anp(80, 300, 100), 1e-12);
    EXPECT_TRUE(curve.GetMarkAnp(coordinates, SPEED_EMPTY_FREIGHT).empty());
    curve.speeds = VSpeeds();
    EXPECT_TRUE(curve.GetMarkAnp(coordinates, SPEED_PASSENGER).empty());
}

// The frames that the neighbours of a list's active curve leave to its marks.
TEST(CurveModel, MarkBoundsOfTheActiveCurve)
{
    VCurveList list;
    list.Add(MakeCurve({0, 1, 1, 0}, {0, 1, 1, 0}, 100));  // 100 .. 130
    list.Add(MakeCurve({0, 1, 1, 0}, {0, 1, 1, 0}, 400));
    VCurve third = MakeCurve({0, 1, 1, 0}, {}, 800);
    for (const std::uint64_t frame : {795u, 810u, 820u, 835u})
        third.AddLevelMark(frame, 0);
    list.Add(third);
    const struct
    {
        std::int64_t active;
        std::uint64_t planLower, planUpper, levelLower, levelUpper;
    } cases[] = {{0, 0, 400, 0, 400}, {1, 130, 800, 130, 795}, {2, 430, 1999, 430, 1999}, {3, 0, 1999, 0, 1999}};
    for (const auto& c : cases)
    {
        list.SetActiveCurve(c.active);
        ASSERT_EQ(list.GetActiveCurve(), c.active);
        EXPECT_EQ(VCurve::GetMarkLowerBound(list, CURVE_MARK_PLAN), c.planLower) << c.active;
        EXPECT_EQ(VCurve::GetMarkUpperBound(list, 2000, CURVE_MARK_PLAN), c.planUpper) << c.active;
        EXPECT_EQ(VCurve::GetMarkLowerBound(list, CURVE_MARK_LEVEL), c.levelLower) << c.active;
        EXPECT_EQ(VCurve::GetMarkUpperBound(list, 2000, CURVE_MARK_LEVEL), c.levelUpper) << c.active;
        list.ApplyActiveCurve();
    }
    // A neighbour without marks of the kind has no bound to give.
    list.Add(MakeCurve({0, 1, 1, 0}, {}, 1200));
    list.SetActiveCurve(2);
    EXPECT_EQ(VCurve::GetMarkUpperBound(list, 2000, CURVE_MARK_PLAN), 1200u);
    EXPECT_THROW(VCurve::GetMarkUpperBound(list, 2000, CURVE_MARK_LEVEL), std::out_of_range);
    EXPECT_THROW(VCurve::GetMarkLowerBound(VCurveList(), CURVE_MARK_PLAN), std::out_of_range);
}

TEST(CurveModel, PicketSpeedLimits)
{
    VPicketSpeedRecord record;
    record.vkr[0] = {100, 90};
    record.vpr[1] = {80, 80};
    record.viz[1] = {80, 75};
    record.viz[3] = {60, 70};
    const struct
    {
        std::uint16_t category;
        bool vkr, vpr, viz;
    } cases[] = {{0, true, false, false}, {1, false, false, true}, {3, false, false, false}, {4, false, false, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(record.IsVkrLimited(c.category), c.vkr) << c.category;
        EXPECT_EQ(record.IsVprLimited(c.category), c.vpr) << c.category;
        EXPECT_EQ(record.IsVizLimited(c.category), c.viz) << c.category;
        EXPECT_EQ(record.IsLimited(c.category), c.vkr || c.vpr || c.viz) << c.category;
    }
}

namespace {

// The fixture curve on its trip.
class CurveOnTripTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(MakeCurveTripSpec());
        place = trip.curves.at(0);
        curve = MakeCurve({}, {});
        for (const std::size_t frame : {place.start, place.bodyFirst, place.bodyLast, place.end})
        {
            const bool inner = frame != place.start && frame != place.end;
            curve.AddPlanMark(frame, inner ? CURVATURE : 0);
            curve.AddLevelMark(frame, inner ? 100 : 0);
        }
    }

    double X(std::size_t frame) const { return trip.CoordinateOf(frame); }

    VSyntheticCurvePlace place;
    VCurve curve;
};

} // namespace

TEST_F(CurveOnTripTest, ElementCoordinatesAndPlacement)
{
    VDataSet& d = *dataSet;
    EXPECT_DOUBLE_EQ(curve.GetElementStartCoord(d, 1), X(place.bodyFirst));
    EXPECT_DOUBLE_EQ(curve.GetElementEndCoord(d, 1), X(place.bodyLast));
    EXPECT_NEAR(curve.GetElementLength(d, 0), 60, 0.5);
    EXPECT_NEAR(curve.GetElementLength(d, 1), 200, 0.5);
    EXPECT_THROW(curve.GetElementStartCoord(d, 3), std::out_of_range);
    EXPECT_DOUBLE_EQ(curve.GetMarkAbsCoord(d, CURVE_MARK_LEVEL, CURVE_EXIT_END, WHOLE_CURVE), X(place.end));
    const double middle = (X(place.start) + X(place.end)) / 2;
    EXPECT_DOUBLE_EQ(curve.GetMiddleCoord(d), middle);

    const VWaySection section = curve.GetRangeText(d, CURVE_MARK_PLAN, 0);
    EXPECT_EQ(section, d.GetAprinfo().GetRealSection(lix::interval<double>(X(place.start), X(place.end))));
    EXPECT_NEAR(section.end.m - section.start.m, X(place.end) - X(place.start), 0.01);

    EXPECT_EQ(curve.GetWayCategory(d), 7);

    // The section of the a-priori information holds the middle, its end excluded; the trip's
    // stored section spans its kms.
    EXPECT_TRUE(curve.IsInsideSection(d));
    d.GetAprinfo().SetKmList({VAprinfoKmRecord(2, 1000, middle)});
    EXPECT_FALSE(curve.IsInsideSection(d));
    d.GetAprinfo().SetKmList({VAprinfoKmRecord(2, middle, 2000)});
    EXPECT_TRUE(curve.IsInsideSection(d));

    // Only a crossover holds the middle, its end excluded.
    EXPECT_FALSE(curve.IntersectsSideway(d));
    const std::size_t centre = trip.FrameAt(middle);
    ASSERT_DOUBLE_EQ(X(centre), middle);
    d.GetSideways().Assign({}, trip.frameCount);
    d.GetSideways().Add(VSideway{place.start, centre, VSideway::CROSSOVER});
    EXPECT_FALSE(curve.IntersectsSideway(d));
    d.GetSideways().Add(VSideway{centre, place.end, VSideway::UNMARKED_CURVE});
    EXPECT_FALSE(curve.IntersectsSideway(d));
    d.GetSideways().Add(VSideway{centre, centre + 1, VSideway::CROSSOVER});
    EXPECT_TRUE(curve.IntersectsSideway(d));
}

// A model curve's cache has the categories of its own speeds, "ср взв" among them.
TEST_F(CurveOnTripTest, SpeedCategoriesOfTheCache)
{
    curve.isModel = true;
    curve.speeds.SetSpeed(SPEED_TARVEL, 160);
    for (const auto& [category, has] : std::vector<std::pair<VSpeedCategory, bool>>{
             {SPEED_PASSENGER, true}, {SPEED_FREIGHT, true}, {SPEED_AVERAGE_FREIGHT, true}, {SPEED_TARVEL, true},
             {SPEED_EMPTY_FREIGHT, false}, {SPEED_FREIGHT_120, false}})
        EXPECT_EQ(curve.HasSpeedCategory(*dataSet, category), has) << category;
    EXPECT_FALSE(VCurve().HasSpeedCategory(*dataSet, SPEED_PASSENGER)); // no marks, no frames
}

// The course change over the curve: the turn of the circular part and half of each transition.
TEST_F(CurveOnTripTest, TurnAngleOfTheCurve)
{
    VDataSet& d = *dataSet;
    ASSERT_TRUE(LoadCourseFromKurs(d));
    const VParameter& course = d.GetParameter(COURSE);
    const double turn = curve.GetTurnAngle(d, WHOLE_CURVE).GetRadians();
    EXPECT_EQ(turn, double(course.GetItem(place.end) - course.GetItem(place.start)));
    EXPECT_NEAR(std::abs(turn), 260.0 / 600, 0.01);
    EXPECT_EQ(curve.GetTurnAngle(d, 0).GetRadians(), turn);
}

// The member bounds ask the list of the curve's kind; the data set's checks keep to them.
TEST_F(CurveOnTripTest, MarkBoundsFromTheListOfTheCurve)
{
    VDataSet& d = *dataSet;
    ASSERT_TRUE(d.Load(CURVE_MARKS));
    VCurveList& marked = d.GetCurveList(CURVE_MARKS);
    ASSERT_EQ(marked.GetCount(), 1u);
    marked.Add(MakeCurve({0, 1, 1, 0}, {0, 1, 1, 0}, place.end + 100));
    marked.SetActiveCurve(0);
    EXPECT_EQ(curve.GetPlanMarkLowerBound(d), 0u);
    EXPECT_EQ(curve.GetPlanMarkUpperBound(d), place.end + 100);
    EXPECT_EQ(curve.GetLevelMarkUpperBound(d), place.end + 100);
    marked.ApplyActiveCurve();
    marked.SetActiveCurve(1);
    EXPECT_EQ(curve.GetLevelMarkLowerBound(d), place.end);
    EXPECT_EQ(curve.GetPlanMarkUpperBound(d), trip.frameCount - 1);
    // Before the first curve no span holds the frame: only the bound refuses it.
    EXPECT_FALSE(d.IsLevelMarkAllowed(place.start - 10, CURVE_MARKS));
    EXPECT_FALSE(d.IsPlanMarkAllowed(place.start - 10, CURVE_MARKS));
    EXPECT_TRUE(d.IsLevelMarkAllowed(place.end + 50, CURVE_MARKS));
    EXPECT_TRUE(d.IsPlanMarkAllowed(place.end + 50, CURVE_MARKS));

    // A model curve asks the model list, which has no active curve and no curves.
    curve.isModel = true;
    EXPECT_THROW(curve.GetPlanMarkLowerBound(d), std::out_of_range);
    d.GetCurveList(MODEL_CURVES).Add(curve);
    EXPECT_EQ(curve.GetPlanMarkUpperBound(d), place.start);
}

// The key/value form of one curve.

namespace {

VCurve StoredCurve()
{
    VCurve curve = MakeCurve({0, 500, 500, 0}, {0, 80, 80, 0}, 100);
    curve.AddLevelMark(135, 0);
    curve.status = 3;
    curve.comment = L"кривая №4";
    curve.isModel = true;
    curve.instruction = INSTRUCTION_GN617;
    curve.speeds.SetSpeed(SPEED_TARVEL, 200);
    return curve;
}

void ExpectSameCurve(const VCurve& a, const VCurve& b)
{
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.comment, b.comment);
    EXPECT_TRUE(a.speeds == b.speeds);
    EXPECT_EQ(a.isModel, b.isModel);
    EXPECT_EQ(a.instruction, b.instruction);
    EXPECT_EQ(Marks(a, true), Marks(b, true));
    EXPECT_EQ(Marks(a, false), Marks(b, false));
}

} // namespace

TEST(CurveKeyValue, CurveWritesExactlyItsKeysWithTheirTypes)
{
    VMultiData store;
    ASSERT_TRUE(StoredCurve().Save(store, 3, std::wstring()));
    std::vector<std::pair<std::wstring, std::int32_t>> keys = {
        {L"3.model.status", MULTIDATA_INT},      {L"3.model.comment", MULTIDATA_STRING},
        {L"3.model.spd", MULTIDATA_SPEEDS},      {L"3.isModel", MULTIDATA_INT},
        {L"3.instruction", MULTIDATA_INT},       {L"3.planMark.recCount", MULTIDATA_INT},
        {L"3.levelMark.recCount", MULTIDATA_INT}};
    for (std::size_t j = 0; j < 5; ++j)
    {
        for (const wchar_t* list : {L"3.planMark.", L"3.levelMark."})
        {
            if (j == 4 && std::wstring(list) == L"3.planMark.")
                continue;
            keys.emplace_back(list + std::to_wstring(j) + L".index", MULTIDATA_INT);
            keys.emplace_back(list + std::to_wstring(j) + L".value", MULTIDATA_DOUBLE);
        }
    }
    EXPECT_EQ(store.GetCount(), keys.size());
    for (const auto& [key, type] : keys)
        EXPECT_EQ(store.Find(key).type, type) << WStringToUtf8(key);
    EXPECT_EQ(store.GetInt(L"3.levelMark.recCount", -1), 5);
    EXPECT_EQ(store.GetInt(L"3.levelMark.4.index", -1), 135);
    EXPECT_EQ(store.GetDouble(L"3.planMark.1.value", -1), 500);
    EXPECT_EQ(store.GetInt(L"3.instruction", -1), INSTRUCTION_GN617);

    // Without marks only the attributes and two counts of 0; a prefix goes before each key.
    VMultiData empty;
    ASSERT_TRUE(VCurve().Save(empty, 0, L"curves"));
    EXPECT_EQ(empty.GetCount(), 7u);
    EXPECT_EQ(empty.GetInt(L"curves.0.planMark.recCount", -1), 0);
    EXPECT_EQ(empty.GetInt(L"curves.0.levelMark.recCount", -1), 0);
}

TEST(CurveKeyValue, CurveReadsBackEqual)
{
    const VCurve written = StoredCurve();
    VMultiData store;
    written.Save(store, 0, L"p");
    written.Save(store, 1, L"p");
    VCurve read = MakeCurve({0, 1, 1, 0});
    read.GetCache().frameRange = {0, 5};
    ASSERT_TRUE(read.Load(store, 1, L"p"));
    ExpectSameCurve(read, written);
    EXPECT_TRUE(read.GetCache().frameRange.empty());

    // No speeds stored: none at all, not those of a new curve; no counts: no marks.
    VMultiData bare;
    bare.SetInt(L"0.model.status", 1);
    bare.SetInt(L"0.planMark.recCount", -4);
    ASSERT_TRUE(read.Load(bare, 0, std::wstring()));
    EXPECT_FALSE(read.speeds.IsDefined());
    EXPECT_FALSE(read.speeds.HasSpeed(SPEED_PASSENGER));
    EXPECT_TRUE(read.GetMarkAnp(Coordinates(10), SPEED_PASSENGER).empty());
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.instruction, 0);
    EXPECT_FALSE(read.isModel);
    EXPECT_EQ(read.GetPlanMarkCount(), 0u);
    EXPECT_EQ(read.GetLevelMarkCount(), 0u);
}

// A store that disagrees with itself is refused whole: the curve stays as it was, and a huge
// count costs no more than the marks stored.
TEST(CurveKeyValue, DamagedMarksAreRefused)
{
    const struct
    {
        const char* name;
        const wchar_t* key;
        std::int64_t count; // written as an integer, unless the key names a value
    } cases[] = {
        {"count beyond the marks", L"0.planMark.recCount", 5},
        {"count of 2^40", L"0.levelMark.recCount", 1LL << 40},
        {"count below the marks", L"0.planMark.recCount", 3},
        {"negative frame", L"0.levelMark.2.index", -7},
        {"frame stored as a double", L"0.planMark.1.index", 0},
        {"value stored as an integer", L"0.planMark.2.value", 10},
    };
    VCurve before = MakeCurve({0, 7, 7, 0});
    before.comment = L"прежняя";
    for (const auto& c : cases)
    {
        VMultiData store;
        StoredCurve().Save(store, 0, std::wstring());
        if (std::string(c.name) == "frame stored as a double")
            store.SetDouble(c.key, 12.0);
        else
            store.SetInt(c.key, c.count);
        VCurve curve = before;
        EXPECT_FALSE(curve.Load(store, 0, std::wstring())) << c.name;
        ExpectSameCurve(curve, before);
    }
}

// The list drops a curve that does not read or has a mark past the trip, and keeps the others.
TEST(CurveKeyValue, ListSkipsCurvesThatDoNotFitTheTrip)
{
    const struct
    {
        const char* name;
        const wchar_t* key;
        std::int64_t value;
    } cases[] = {
        {"frame past the trip", L"1.levelMark.4.index", 1000},
        {"first frame past the trip", L"1.planMark.0.index", 5000},
        {"count past the marks", L"1.planMark.recCount", 1LL << 40},
    };
    for (const auto& c : cases)
    {
        VMultiData store;
        for (std::uint64_t i = 0; i < 3; ++i)
            StoredCurve().Save(store, i, std::wstring());
        store.SetRecCount(3);
        store.SetInt(c.key, c.value);
        VCurveList list;
        ASSERT_TRUE(list.FromStore(store, 1000)) << c.name;
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_EQ(list.GetCount(), 2u) << c.name;
        EXPECT_EQ(list.GetStatus(), L"Кривая 2 пропущена: некорректная разметка\n") << c.name;
    }
    // The last frame of the trip is still on it.
    VMultiData store;
    StoredCurve().Save(store, 0, std::wstring());
    store.SetRecCount(1);
    store.SetInt(L"0.levelMark.4.index", 999);
    VCurveList list;
    ASSERT_TRUE(list.FromStore(store, 1000));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetStatus(), L"");
}
