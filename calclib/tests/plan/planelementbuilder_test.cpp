#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/lists/linemark.h"
#include "calclib/lists/sideway.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A frame every metre over kilometres 12 to 14 of the test way.
constexpr std::size_t FRAMES = 3000;

// Kind, first and last frame of an element.
using VSpan = std::tuple<std::int32_t, std::uint32_t, std::uint32_t>;

VCurve Curve(std::initializer_list<std::uint64_t> marks)
{
    VCurve curve;
    for (std::uint64_t frame : marks)
        curve.AddPlanMark(frame, 100);
    return curve;
}

class PlanElemBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        coordinates.Create(FRAMES, 0, 0.0);
        for (std::size_t i = 0; i < FRAMES; ++i)
            coordinates.GetItem(i) = static_cast<double>(i);
        curves.Assign({}, FRAMES);
        sideways.Assign({}, FRAMES);
        marks.Assign({}, FRAMES);
    }

    bool Build(bool byParts = false, bool split = true)
    {
        return list.Build(curves, marks, sideways, aprinfo, coordinates, byParts, split);
    }

    // Two curves (one from frame 0), a crossover touching the second curve, a half-curve section
    // and two side-track kinds that lie on straights.
    bool BuildMixed()
    {
        curves.Assign({Curve({500, 550, 650, 700}), Curve({0, 20, 80, 100})}, FRAMES);
        sideways.Assign({{700, 800, VSideway::CROSSOVER},
                         {1200, 1300, VSideway::HALF_CURVE},
                         {1500, 1600, VSideway::UNMARKED_CURVE},
                         {1700, 1800, VSideway::WAY}},
                        FRAMES);
        return Build();
    }

    std::vector<VSpan> Spans() const
    {
        std::vector<VSpan> spans;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            spans.emplace_back(list.GetItem(i).kind, list.GetItem(i).startFrame, list.GetItem(i).endFrame);
        return spans;
    }

    VTemplateParameter<double> coordinates;
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VCurveList curves;
    VLineMarkList marks;
    VSidewayList sideways;
    VPlanElemList list;
};

// Without curves and side tracks the trip is one straight; marks inside make it a complex
// straight, or cut it into straights when split.
TEST_F(PlanElemBuildTest, TripWithoutCurvesIsOneStraight)
{
    ASSERT_TRUE(Build());
    EXPECT_EQ(Spans(), (std::vector<VSpan>{{0, 0, 2999}}));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(list.GetStatus(), L"");

    marks.Assign({VLineMark{1000}, VLineMark{2000}}, FRAMES);
    const struct
    {
        bool split;
        std::vector<VSpan> spans;
    } cases[] = {
        {false, {{2, 0, 2999}}},
        {true, {{0, 0, 1000}, {0, 1000, 2000}, {0, 2000, 2999}}},
    };
    for (const auto& c : cases)
    {
        VPlanElemList fresh;
        ASSERT_TRUE(fresh.Build(curves, marks, sideways, aprinfo, coordinates, false, c.split));
        list = fresh;
        EXPECT_EQ(Spans(), c.spans) << c.split;
    }
}

// Curves, crossovers and half-curve sections become elements with their coordinates; other
// side-track kinds lie on straights; touching elements and a curve at frame 0 get zero-length
// straights; the list is in frame order.
TEST_F(PlanElemBuildTest, ElementsAndStraightsBetween)
{
    ASSERT_TRUE(BuildMixed()) << list.GetStatus();
    EXPECT_EQ(Spans(), (std::vector<VSpan>{{0, 0, 0},
                                           {3, 0, 100},
                                           {0, 100, 500},
                                           {3, 500, 700},
                                           {0, 700, 700},
                                           {5, 700, 800},
                                           {0, 800, 1200},
                                           {4, 1200, 1300},
                                           {0, 1300, 2999}}));
    const VPlanElement& curve = list.GetItem(3);
    EXPECT_EQ(curve.curveIndex, 0);
    EXPECT_EQ(list.GetItem(1).curveIndex, 1);
    EXPECT_EQ(list.GetItem(5).curveIndex, -1);
    EXPECT_DOUBLE_EQ(curve.startCoord, 500);
    EXPECT_DOUBLE_EQ(curve.endCoord, 700);
    EXPECT_EQ(curve.section.start, VWayCoord(12, 500));
    EXPECT_EQ(curve.section.end, VWayCoord(12, 700));

    // A shared coordinate belongs to the earlier element; a point off the trip to none.
    const struct
    {
        double x;
        std::int64_t element;
        bool curve;
        bool sideway;
    } finds[] = {
        {0, 0, false, false},   {50, 1, true, false},     {700, 3, true, false}, {750, 5, false, true},
        {1250, 7, false, true}, {1550, 8, false, false}, {-1, -1, false, false}, {3000, -1, false, false},
    };
    for (const auto& f : finds)
    {
        EXPECT_EQ(list.FindElement(f.x), f.element) << f.x;
        EXPECT_EQ(list.IsOnCurve(f.x), f.curve) << f.x;
        EXPECT_EQ(list.IsOnSideway(f.x), f.sideway) << f.x;
    }
}

// The cursor answers as the search, whichever way the coordinates go, on built lists and on lists
// whose ends are out of order or not a number.
TEST_F(PlanElemBuildTest, CursorFindsTheSearchesElement)
{
    ASSERT_TRUE(BuildMixed()) << list.GetStatus();
    std::vector<double> queries;
    for (double x = -5; x <= 3005; x += 0.5)
        queries.push_back(x);
    const std::vector<double> forward = queries;
    queries.insert(queries.end(), forward.rbegin(), forward.rend());
    for (double x : {1550.0, 0.0, 2999.0, 700.0, std::numeric_limits<double>::quiet_NaN(), 700.0, -1e300, 1e300})
        queries.push_back(x);

    const auto element = [](double start, double end) {
        VPlanElement e;
        e.startCoord = start;
        e.endCoord = end;
        return e;
    };
    VPlanElemList unordered;
    unordered.Assign({element(0, 500), element(100, 50), element(600, 900), element(1000, 3000)}, FRAMES);
    VPlanElemList notNumbers;
    notNumbers.Assign({element(0, 500), element(500, std::numeric_limits<double>::quiet_NaN()), element(900, 3000)},
                      FRAMES);
    for (const VPlanElemList* elements : {&list, &unordered, &notNumbers})
    {
        VPlanElemCursor cursor(*elements);
        for (double x : queries)
            ASSERT_EQ(cursor.Find(x), elements->FindElement(x)) << x;
    }
}

// A frame belongs to every element whose frame span holds it: a shared boundary to all elements
// that meet there, a zero-length straight included; a frame off the trip to none.
TEST_F(PlanElemBuildTest, ElementsAtFrame)
{
    ASSERT_TRUE(BuildMixed()) << list.GetStatus();
    const struct
    {
        std::uint32_t frame;
        std::vector<std::size_t> elements;
    } cases[] = {
        {0, {0, 1}}, {50, {1}}, {100, {1, 2}}, {700, {3, 4, 5}}, {750, {5}}, {2999, {8}}, {3000, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.GetElementsAt(c.frame), c.elements) << c.frame;
}

// An interval meets a curve or side-track element when they share a point: a closed element end
// counts only where the interval's own end there is inclusive; side-track kinds that lie on
// straights, an empty or reversed interval and a span off the trip meet nothing.
TEST_F(PlanElemBuildTest, IntervalsAgainstCurvesAndSideways)
{
    ASSERT_TRUE(BuildMixed()) << list.GetStatus();
    const struct
    {
        const char* name;
        VInterval interval;
        bool curve;
        bool sideway;
    } cases[] = {
        {"inside a straight", {300, 400, true, true}, false, false},
        {"a curve's end point", {100, 100, true, true}, true, false},
        {"open between two curves", {100, 500, false, false}, false, false},
        {"closed at the second curve", {100, 500, false, true}, true, false},
        {"inside a half-curve section", {1250, 1250, true, true}, false, true},
        {"closed at the crossover end", {800, 1200, true, false}, false, true},
        {"open at both side-track ends", {800, 1200, false, false}, false, false},
        {"unmarked curve and way", {1500, 1800, true, true}, false, false},
        {"reversed", {750, 50, true, true}, false, false},
        {"empty at a curve", {600, 600, true, false}, false, false},
        {"whole trip", VInterval::All(), true, true},
        {"past the trip", {3000, 4000, true, true}, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(list.CurveIntersects(c.interval), c.curve) << c.name;
        EXPECT_EQ(list.SidewayIntersects(c.interval), c.sideway) << c.name;
    }
}

// By parts a curve gives its transitions and circular parts in turn, touching parts with a
// zero-length straight between them.
TEST_F(PlanElemBuildTest, CurveByParts)
{
    curves.Assign({Curve({100, 150, 250, 300}), Curve({1000, 1050, 1100, 1150, 1200})}, FRAMES);
    ASSERT_TRUE(Build(true));
    EXPECT_EQ(Spans(), (std::vector<VSpan>{{0, 0, 100},       {7, 100, 150},     {0, 150, 150},
                                           {6, 150, 250},     {0, 250, 250},     {7, 250, 300},
                                           {0, 300, 1000},    {7, 1000, 1050},   {0, 1050, 1050},
                                           {6, 1050, 1100},   {0, 1100, 1100},   {7, 1100, 1150},
                                           {0, 1150, 1150},   {6, 1150, 1200},   {0, 1200, 2999}}));
}

// An element may start exactly where the one before it ends, not a metre earlier; an element
// past the last frame fails the build before any coordinate is read; without coordinates or
// a-priori information nothing is built.
TEST_F(PlanElemBuildTest, RefusedLayouts)
{
    const struct
    {
        const char* name;
        std::vector<VCurve> curves;
        bool built;
        std::wstring status;
    } cases[] = {
        {"touching", {Curve({100, 300}), Curve({300, 400})}, true, L""},
        {"a metre earlier",
         {Curve({100, 300}), Curve({299, 400})},
         false,
         L"Элементы плана пересекаются: кривая (конец 12 км 300 м) и кривая (начало 12 км 299 м)"},
        {"past the end", {Curve({2900, 3000})}, false, L"Элемент плана пересекается с концом пути"},
        {"a side track a metre earlier",
         {Curve({100, 300})},
         false,
         L"Элементы плана пересекаются: кривая (конец 12 км 300 м) и боковой путь (начало 12 км 299 м)"},
    };
    for (const auto& c : cases)
    {
        curves.Assign(c.curves, FRAMES);
        sideways.Assign({}, FRAMES);
        if (std::string(c.name) == "a side track a metre earlier")
            sideways.Assign({{299, 400, VSideway::CROSSOVER}}, FRAMES);
        VPlanElemList fresh;
        EXPECT_EQ(fresh.Build(curves, marks, sideways, aprinfo, coordinates, false, true), c.built) << c.name;
        EXPECT_EQ(fresh.IsLoaded(), c.built) << c.name;
        EXPECT_EQ(fresh.GetStatus(), c.status) << c.name;
        // A refused plan leaves no elements behind: half a plan read as a plan would mislead.
        if (!c.built)
        {
            EXPECT_EQ(fresh.GetCount(), 0u) << c.name;
        }
    }

    VPlanElemList noAprinfo;
    EXPECT_FALSE(noAprinfo.Build(curves, marks, sideways, VAprinfo(), coordinates, false, true));
    EXPECT_EQ(noAprinfo.GetStatus(), L"Необходимый параметр не загружен");
    VPlanElemList noCoordinates;
    EXPECT_FALSE(noCoordinates.Build(curves, marks, sideways, aprinfo, VTemplateParameter<double>(), false, true));
    EXPECT_EQ(noCoordinates.GetStatus(), L"Необходимый параметр не загружен");
}

} // namespace
