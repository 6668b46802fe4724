/*
 * Runs VAprinfoCurves over hand-made plan and level curves and checks the fillers, overlap
 * messages, zero lines, gauge widths and threads it produces. Curves go into curvePlanList or
 * curveLevelList, a Check method is called for a section, and the lists it filled on the same
 * object are compared with plain expected rows. CheckPlanOverlaps and CheckLevelOverlaps also take
 * a VAprinfo, which supplies the kilometres for the messages and the norms for straights. Small
 * helpers build the input records and do the comparing, so a test body is mostly numbers along the
 * way.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/math/trackformulas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A curve or filler reduced to what the completion tests compare. Equality is exact on doubles,
// which works because completion is expected to pass the given bounds on unchanged.
struct Bounds
{
    double base;
    double end;
    bool present;

    bool operator==(const Bounds&) const = default;
};

// Google Test finds this through argument-dependent lookup when a comparison fails, so a mismatch
// reads as "filler [0, 100]" and not as raw bytes. It has to stay in the namespace of Bounds for
// that.
std::ostream& operator<<(std::ostream& stream, const Bounds& bounds)
{
    return stream << (bounds.present ? "curve [" : "filler [") << bounds.base << ", " << bounds.end << "]";
}

// Builds a present curve without marks. The id is the base cut to a whole number, 100 for a curve
// from 100, so with the non-negative bases used here it differs from the -1 of a filler.
template <class Curve>
Curve MakeCurve(double base, double end)
{
    Curve curve;
    curve.base = base;
    curve.end = end;
    curve.isThere = 1;
    curve.id = static_cast<std::int64_t>(base);
    return curve;
}

// Keeps the list order, so a comparison also checks where each filler was put.
template <class Curve>
std::vector<Bounds> CurveBounds(const VAprinfoParameter<Curve>& list)
{
    std::vector<Bounds> result;
    for (const Curve& curve : list.GetItems())
        result.push_back({curve.base, curve.end, curve.isThere != 0});
    return result;
}

// Expected element whose value runs from valueBase to valueEnd. In the sections with curves,
// zlType 1 goes with a straight, 2 with an element that starts or ends at a zero mark, and 3 with
// one between two non-zero marks.
struct ZeroLineElement
{
    double base;
    double end;
    std::int32_t zlType;
    double valueBase;
    double valueEnd;
};

// The count is asserted first because each expected index is then passed to GetItem. A fatal
// assertion leaves only this helper, so the calling test goes on after a mismatch. Values get a
// tolerance of 1e-9 since they can come from interpolation.
void ExpectZeroLine(const VAprinfoParameter<VAprinfoZLRecord>& list, const std::vector<ZeroLineElement>& expected)
{
    ASSERT_EQ(list.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VAprinfoZLRecord& element = list.GetItem(i);
        EXPECT_DOUBLE_EQ(element.base, expected[i].base) << i;
        EXPECT_DOUBLE_EQ(element.end, expected[i].end) << i;
        EXPECT_EQ(element.zlType, expected[i].zlType) << i;
        EXPECT_NEAR(element.value_base, expected[i].valueBase, 1e-9) << i;
        EXPECT_NEAR(element.value_end, expected[i].valueEnd, 1e-9) << i;
    }
}

// Expected gauge element. The radius carries the sign of the curve's orientation and is 0 outside
// circular parts.
struct WidthElement
{
    double base;
    double end;
    std::int32_t zlType;
    float radius;
    float widthBegin;
    float widthEnd;
    float wear;
};

// The single expected wear is checked at both ends, so a wear that changes along an element cannot
// be expressed here.
void ExpectWidths(const VAprinfoParameter<VAprinfoWidthRecord>& list, const std::vector<WidthElement>& expected)
{
    ASSERT_EQ(list.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VAprinfoWidthRecord& width = list.GetItem(i);
        EXPECT_DOUBLE_EQ(width.base, expected[i].base) << i;
        EXPECT_DOUBLE_EQ(width.end, expected[i].end) << i;
        EXPECT_EQ(width.zlType, expected[i].zlType) << i;
        EXPECT_FLOAT_EQ(width.Radius, expected[i].radius) << i;
        EXPECT_FLOAT_EQ(width.width_begin, expected[i].widthBegin) << i;
        EXPECT_FLOAT_EQ(width.width_end, expected[i].widthEnd) << i;
        EXPECT_FLOAT_EQ(width.wear_begin, expected[i].wear) << i;
        EXPECT_FLOAT_EQ(width.wear_end, expected[i].wear) << i;
    }
}

// The meaning of the value depends on the list the record is added to: level, gauge or thread.
VAprinfoIndexRecord Index(double base, double end, std::int32_t value)
{
    VAprinfoIndexRecord record;
    record.base = base;
    record.end = end;
    record.value = value;
    return record;
}

// Marks must be non-empty and sorted by coordinate, because the first and last become the bounds
// of the curve. Bounds given to MakeCurve earlier are overwritten; the id is not.
template <class Curve>
void AddMarks(Curve& curve, const std::vector<std::pair<double, float>>& marks)
{
    for (const auto& [coord, value] : marks)
    {
        VAprinfoCrvLabel label;
        label.coord = coord;
        label.value = value;
        curve.label.push_back(label);
    }
    curve.base = marks.front().first;
    curve.end = marks.back().first;
}

// One circular part. Parts are stored in the order in which the marks reach them along the way.
VAprinfoPlanRadius Part(double radius, double width, double wear)
{
    VAprinfoPlanRadius part;
    part.radius = radius;
    part.width = width;
    part.wear = wear;
    return part;
}

// A container whose way coordinates run km 5 from 0 and km 6 from 1000.
VAprinfo MakeAprinfo()
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({VAprinfoKmRecord(5, 0, 1000), VAprinfoKmRecord(6, 1000, 2000)});
    return aprinfo;
}

// One row of the completion table: curves as base and end, the section from a to b, the records
// expected afterwards and the overlap messages.
struct CompletionCase
{
    const char* name;
    std::vector<std::pair<double, double>> curves;
    double a;
    double b;
    std::vector<Bounds> expected;
    std::vector<std::wstring> texts;
};

TEST(AprinfoCurves, CompletionFillsStretchesBetweenCurvesAndReportsOverlaps)
{
    // Curves touching at 200 get a filler of no length between them, overlapping ones get none. No
    // filler is expected at a section edge that a curve already reaches. The far case fixes the
    // number format of the message: six significant digits, so 1300000.5 appears as 1.3e+06.
    const CompletionCase cases[] = {
        {"no curves", {}, 0, 5000, {{0, 5000, false}}, {}},
        {"two apart",
         {{100, 200}, {300, 400}},
         0,
         1000,
         {{0, 100, false}, {100, 200, true}, {200, 300, false}, {300, 400, true}, {400, 1000, false}},
         {}},
        {"overlapping",
         {{100, 250}, {200, 400}},
         0,
         1000,
         {{0, 100, false}, {100, 250, true}, {200, 400, true}, {400, 1000, false}},
         {L"Перекрывающиеся кривые на плане на участке 200 - 250"}},
        {"touching",
         {{100, 200}, {200, 300}},
         0,
         1000,
         {{0, 100, false}, {100, 200, true}, {200, 200, false}, {200, 300, true}, {300, 1000, false}},
         {}},
        {"single", {{100, 200}}, 0, 1000, {{0, 100, false}, {100, 200, true}, {200, 1000, false}}, {}},
        {"covering the section", {{0, 600}, {500, 1000}}, 0, 1000, {{0, 600, true}, {500, 1000, true}},
         {L"Перекрывающиеся кривые на плане на участке 500 - 600"}},
        {"far coordinates",
         {{1200000, 1300000.5}, {1250000, 1400000}},
         1200000,
         1400000,
         {{1200000, 1300000.5, true}, {1250000, 1400000, true}},
         {L"Перекрывающиеся кривые на плане на участке 1.25e+06 - 1.3e+06"}},
    };
    for (const CompletionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VAprinfoCurves curves;
        for (const auto& [base, end] : c.curves)
            curves.curvePlanList.Add(MakeCurve<VAprinfoPlanCurve>(base, end));
        EXPECT_EQ(curves.CheckPlanCurveOverlaps(c.a, c.b), c.texts);
        EXPECT_EQ(CurveBounds(curves.curvePlanList), c.expected);
        // A filler must carry no marks, orientation or real id that a later step could take for a
        // curve.
        for (const VAprinfoPlanCurve& curve : curves.curvePlanList.GetItems())
        {
            if (curve.isThere == 0)
            {
                EXPECT_EQ(curve.id, -1);
                EXPECT_TRUE(curve.label.empty());
                EXPECT_EQ(curve.orientation, 0);
            }
        }
    }
}

TEST(AprinfoCurves, LevelCompletionNamesTheLevel)
{
    VAprinfoCurves curves;
    curves.curveLevelList.Add(MakeCurve<VAprinfoLevelCurve>(100, 250));
    curves.curveLevelList.Add(MakeCurve<VAprinfoLevelCurve>(200, 400));
    // The section ends at 400 together with the last curve, so there is no trailing filler.
    EXPECT_EQ(curves.CheckLevelCurveOverlaps(0, 400),
              std::vector<std::wstring>{L"Перекрывающиеся кривые на уровне на участке 200 - 250"});
    EXPECT_EQ(CurveBounds(curves.curveLevelList),
              (std::vector<Bounds>{{0, 100, false}, {100, 250, true}, {200, 400, true}}));
    EXPECT_FALSE(curves.curveLevelList.isDefault);
}

// A completion once more over the same section finds the fillers of the first one: it must not
// add more of them, and a set made up by the defaults stays made up.
TEST(AprinfoCurves, CompletingAgainChangesNothing)
{
    const VAprinfo aprinfo = MakeAprinfo();
    VAprinfoCurves curves;
    // Naming the type of the first pair lets the element type be deduced for the bare braces after
    // it. The bounds include a touch at 200 and an overlap from 250 to 300.
    for (const auto& [base, end] : {std::pair{100.0, 200.0}, {200.0, 300.0}, {250.0, 400.0}})
    {
        VAprinfoPlanCurve plan = MakeCurve<VAprinfoPlanCurve>(base, end);
        AddMarks(plan, {{base, 0}, {(base + end) / 2, 100}, {end, 0}});
        plan.radius.push_back(Part(500, 1520, 0));
        curves.curvePlanList.Add(plan);
        curves.curveLevelList.Add(MakeCurve<VAprinfoLevelCurve>(base, end));
    }
    const auto firstPlan = curves.CheckPlanOverlaps(0, 1000, aprinfo);
    const auto firstLevel = curves.CheckLevelOverlaps(0, 1000, aprinfo);
    const VAprinfoCurves first = curves;
    // Three curves and three fillers: 0 to 100, the one of no length at 200, and 400 to 1000.
    ASSERT_EQ(first.curvePlanList.GetCount(), 6u);

    EXPECT_EQ(curves.CheckPlanOverlaps(0, 1000, aprinfo), firstPlan);
    EXPECT_EQ(curves.CheckLevelOverlaps(0, 1000, aprinfo), firstLevel);
    EXPECT_EQ(CurveBounds(curves.curvePlanList), CurveBounds(first.curvePlanList));
    EXPECT_EQ(CurveBounds(curves.curveLevelList), CurveBounds(first.curveLevelList));
    EXPECT_EQ(curves.zlPlanList.GetCount(), first.zlPlanList.GetCount());
    EXPECT_EQ(curves.widthList.GetCount(), first.widthList.GetCount());
    EXPECT_EQ(curves.threadList.GetCount(), first.threadList.GetCount());

    VAprinfoCurves made;
    made.CheckPlanCurveOverlaps(0, 1000);
    // Flags the lone filler as a default by hand; a pass over the same section must keep both the
    // filler and the flag.
    made.curvePlanList.isDefault = true;
    made.CheckPlanCurveOverlaps(0, 1000);
    EXPECT_EQ(CurveBounds(made.curvePlanList), (std::vector<Bounds>{{0, 1000, false}}));
    EXPECT_TRUE(made.curvePlanList.isDefault);
    // A longer section does change the list: the filler 0 to 1000 gives way to 0 to 2000 instead
    // of gaining a neighbour, and the flag is dropped.
    made.CheckPlanCurveOverlaps(0, 2000);
    EXPECT_EQ(CurveBounds(made.curvePlanList), (std::vector<Bounds>{{0, 2000, false}}));
    EXPECT_FALSE(made.curvePlanList.isDefault);
}

TEST(AprinfoCurves, LevelZeroLineOfASectionWithoutCurves)
{
    VAprinfo aprinfo = MakeAprinfo();
    VAprinfoCurves curves;
    EXPECT_TRUE(curves.CheckLevelOverlaps(0, 5000, aprinfo).empty());
    EXPECT_EQ(CurveBounds(curves.curveLevelList), (std::vector<Bounds>{{0, 5000, false}}));
    ExpectZeroLine(curves.zlLevelList, {{0, 5000, 0, 0, 0}});

    aprinfo.nlevelStraightList.Add(Index(0, 1000, 0));
    aprinfo.nlevelStraightList.Add(Index(2000, 5000, 10));
    // The same object is completed again, so the earlier zero line must be replaced. The norms
    // leave 1000 to 2000 open, and that gap becomes a ramp from 0 to 10.
    curves.CheckLevelOverlaps(0, 5000, aprinfo);
    ExpectZeroLine(curves.zlLevelList, {{0, 1000, 0, 0, 0}, {1000, 2000, 1, 0, 10}, {2000, 5000, 0, 10, 10}});
}

TEST(AprinfoCurves, LevelZeroLineOfCurvesMeetsOverlapsAndTheNorms)
{
    VAprinfo aprinfo = MakeAprinfo();
    aprinfo.nlevelStraightList.Add(Index(0, 2000, 5));
    VAprinfoCurves curves;
    // The zeros are replaced by AddMarks, which takes 100 and 300 from the marks.
    VAprinfoLevelCurve first = MakeCurve<VAprinfoLevelCurve>(0, 0);
    AddMarks(first, {{100, 0}, {150, 60}, {250, 60}, {300, 0}});
    VAprinfoLevelCurve second = MakeCurve<VAprinfoLevelCurve>(0, 0);
    AddMarks(second, {{290, 0}, {340, 80}, {440, 80}, {490, 0}});
    curves.curveLevelList.Add(first);
    curves.curveLevelList.Add(second);

    // The overlap is reported twice, once for the curves in way coordinates and once for the zero
    // line in kilometres and metres. Km 5 starts at 0, so 290 reads as 5 km 290 m. The elements
    // are later parted in the middle, (290 + 300) / 2 = 295.
    const std::vector<std::wstring> texts = {
        L"Перекрывающиеся кривые на уровне на участке 290 - 300",
        L"Перекрывающиеся элементы паспортной линии на уровне в районе 5 км 290 м - 5 км 300 м\n"};
    EXPECT_EQ(curves.CheckLevelOverlaps(0, 1000, aprinfo), texts);
    // The curve ends take the norm of the straight; the overlapping ends meet at 295, where a
    // straight of no length joins them.
    ExpectZeroLine(curves.zlLevelList, {{0, 100, 1, 5, 5},
                                        {100, 150, 2, 5, 60},
                                        {150, 250, 3, 60, 60},
                                        {250, 295, 2, 60, 5},
                                        {295, 295, 1, 5, 5},
                                        {295, 340, 2, 5, 80},
                                        {340, 440, 3, 80, 80},
                                        {440, 490, 2, 80, 5},
                                        {490, 1000, 1, 5, 5}});
}

// Marks outside the section still shape the result: an element is shortened to the section and
// takes its values from its own line at the cut points.
TEST(AprinfoCurves, ElementsAreCutToTheSectionOnTheirLine)
{
    const VAprinfo aprinfo = MakeAprinfo();
    VAprinfoCurves curves;
    VAprinfoLevelCurve level = MakeCurve<VAprinfoLevelCurve>(0, 0);
    AddMarks(level, {{0, 0}, {100, 20}, {900, 80}, {1000, 0}});
    curves.curveLevelList.Add(level);
    curves.CheckLevelOverlaps(300, 500, aprinfo);
    // The line rises by 60 over the 800 from 100 to 900, so 300 gives 20 + 60 * 200 / 800 = 35 and
    // 500 gives 20 + 60 * 400 / 800 = 50.
    ExpectZeroLine(curves.zlLevelList, {{300, 500, 3, 35, 50}});

    VAprinfoPlanCurve plan = MakeCurve<VAprinfoPlanCurve>(0, 0);
    AddMarks(plan, {{0, 0}, {1000, 100}});
    plan.radius.push_back(Part(500, 1520, 0));
    curves.curvePlanList.Add(plan);
    curves.CheckPlanOverlaps(200, 700, aprinfo);
    // The rise is 0.1 per unit, giving 20 at 200 and 70 at 700. The type stays 2 although the zero
    // mark itself was cut off.
    ExpectZeroLine(curves.zlPlanList, {{200, 700, 2, 20, 70}});
}

TEST(AprinfoCurves, PlanZeroLinesNormsAndThreadsOfACurve)
{
    VAprinfo aprinfo = MakeAprinfo();
    aprinfo.nwidthStraightList.Add(Index(0, 1000, 1520));
    VAprinfoCurves curves;
    VAprinfoPlanCurve curve = MakeCurve<VAprinfoPlanCurve>(0, 0);
    // Kept as a float because AddMarks takes float values. The same quotient as a double differs
    // by about 2.5e-6, more than the 1e-9 allowed by ExpectZeroLine.
    const float curvature = 50000.0f / 600;
    AddMarks(curve, {{100, 0}, {150, curvature}, {250, curvature}, {300, 0}});
    curve.radius.push_back(Part(600, 1530, 6));
    curve.orientation = 1;
    curves.curvePlanList.Add(curve);

    EXPECT_TRUE(curves.CheckPlanOverlaps(0, 1000, aprinfo).empty());
    ExpectZeroLine(curves.zlPlanList, {{0, 100, 1, 0, 0},
                                       {100, 150, 2, 0, curvature},
                                       {150, 250, 3, curvature, curvature},
                                       {250, 300, 2, curvature, 0},
                                       {300, 1000, 1, 0, 0}});
    // The second zero line has the same elements with converted values.
    const double rich = CurvatureToRich(curvature);
    ExpectZeroLine(curves.zlRichList, {{0, 100, 1, 0, 0},
                                       {100, 150, 2, 0, rich},
                                       {150, 250, 3, rich, rich},
                                       {250, 300, 2, rich, 0},
                                       {300, 1000, 1, 0, 0}});
    // The gauge ramps from the norm 1520 to 1530 and back over the transitions. Only the circular
    // part has a radius, while the wear of 6 covers the transitions too.
    ExpectWidths(curves.widthList, {{0, 100, 1, 0, 1520, 1520, 0},
                                    {100, 150, 2, 0, 1520, 1530, 6},
                                    {150, 250, 3, 600, 1530, 1530, 6},
                                    {250, 300, 2, 0, 1530, 1520, 6},
                                    {300, 1000, 1, 0, 1520, 1520, 0}});
    // One thread record spans the curve with both transitions. With orientation 1 its value is -1,
    // against 1 on the straight before it.
    ASSERT_EQ(curves.threadList.GetCount(), 3u);
    EXPECT_EQ(curves.threadList.GetItem(1).value, -1);
    EXPECT_DOUBLE_EQ(curves.threadList.GetItem(1).base, 100);
    EXPECT_DOUBLE_EQ(curves.threadList.GetItem(1).end, 300);
    EXPECT_EQ(curves.threadList.GetItem(0).value, 1);
    EXPECT_FALSE(curves.widthList.isDefault);
}

TEST(AprinfoCurves, TransitionBetweenCircularPartsTakesTheWearOfTheSharperOne)
{
    const VAprinfo aprinfo = MakeAprinfo();
    VAprinfoCurves curves;
    VAprinfoPlanCurve curve = MakeCurve<VAprinfoPlanCurve>(0, 0);
    // The marks match the radii below: 50000 / 800 = 62.5 and 50000 / 600 is about 83.3.
    AddMarks(curve, {{100, 0}, {150, 62.5f}, {250, 62.5f}, {300, 83.3f}, {400, 83.3f}, {450, 0}});
    curve.radius = {Part(800, 1524, 4), Part(600, 1530, 8)};
    curve.orientation = -1;
    curves.curvePlanList.Add(curve);
    // Calls the zero line step directly, without completing the curves. The section is exactly the
    // curve, so no straights appear in the result.
    curves.CheckPlanZeroLineOverlaps(100, 450, aprinfo);
    // Orientation -1 makes the radii negative. Element type 4 joins the two circular parts and
    // takes the wear 8 of the 600 part. No gauge norm was given, so the outer ends lie at 1520.
    ExpectWidths(curves.widthList, {{100, 150, 2, 0, 1520, 1524, 4},
                                    {150, 250, 3, -800, 1524, 1524, 4},
                                    {250, 300, 4, 0, 1524, 1530, 8},
                                    {300, 400, 3, -600, 1530, 1530, 8},
                                    {400, 450, 2, 0, 1530, 1520, 8}});

    // Marks asking for a second circular part the curve does not have: the last one stands in.
    curves.curvePlanList.GetItem(0).radius.pop_back();
    curves.CheckPlanZeroLineOverlaps(100, 450, aprinfo);
    ASSERT_EQ(curves.widthList.GetCount(), 5u);
    // Item 3 is the stretch from 300 to 400, which had the radius -600 before the part was
    // removed.
    EXPECT_FLOAT_EQ(curves.widthList.GetItem(3).Radius, -800);
}

TEST(AprinfoCurves, PlanOfASectionWithoutCurveElements)
{
    VAprinfo aprinfo = MakeAprinfo();
    VAprinfoCurves curves;
    EXPECT_TRUE(curves.CheckPlanOverlaps(0, 5000, aprinfo).empty());
    ExpectZeroLine(curves.zlPlanList, {{0, 5000, 0, 0, 0}});
    ExpectZeroLine(curves.zlRichList, {{0, 5000, 0, 0, 0}});
    // With neither curves nor norms the gauge falls back to 1520 and the thread to 1, both flagged
    // as defaults.
    ExpectWidths(curves.widthList, {{0, 5000, 0, 0, 1520, 1520, 0}});
    ASSERT_EQ(curves.threadList.GetCount(), 1u);
    EXPECT_EQ(curves.threadList.GetItem(0).value, 1);
    EXPECT_TRUE(curves.widthList.isDefault);
    EXPECT_TRUE(curves.threadList.isDefault);

    // Norms on straights: the gauge ramps between them, threads of no length are left out.
    aprinfo.nwidthStraightList.Add(Index(0, 1000, 1520));
    aprinfo.nwidthStraightList.Add(Index(1000, 5000, 1530));
    aprinfo.threadStraightList.Add(Index(0, 2000, 1));
    aprinfo.threadStraightList.Add(Index(2000, 2000, 2));
    aprinfo.threadStraightList.Add(Index(2000, 5000, 2));
    curves.CheckPlanOverlaps(0, 5000, aprinfo);
    // The ramp is 100 long and centred on the change at 1000, hence 950 to 1050.
    ExpectWidths(curves.widthList, {{0, 950, 0, 0, 1520, 1520, 0},
                                    {950, 1050, 0, 0, 1520, 1530, 0},
                                    {1050, 5000, 0, 0, 1530, 1530, 0}});
    ASSERT_EQ(curves.threadList.GetCount(), 2u);
    EXPECT_EQ(curves.threadList.GetItem(1).value, 2);
}

TEST(AprinfoCurves, RecordBuildersFromIndexRecords)
{
    const std::vector<VAprinfoIndexRecord> norms = {Index(0, 100, 10), Index(100, 300, 20)};
    // A norm is constant over its stretch, so each record gets the same value at both ends, and
    // the type is the one passed in.
    const auto elements = VAprinfoCurves::MakeZeroLineRecords(norms, 1);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_DOUBLE_EQ(elements[1].base, 100);
    EXPECT_DOUBLE_EQ(elements[1].end, 300);
    EXPECT_EQ(elements[1].zlType, 1);
    EXPECT_DOUBLE_EQ(elements[1].value_base, 20);
    EXPECT_DOUBLE_EQ(elements[1].value_end, 20);

    // The change at 100 gets its own ramp from 100 - 50 to 100 + 50, so two norms yield three
    // records.
    const auto widths = VAprinfoCurves::MakeWidthRecords(norms, 1);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_DOUBLE_EQ(widths[1].base, 50);
    EXPECT_DOUBLE_EQ(widths[1].end, 150);
    EXPECT_FLOAT_EQ(widths[1].width_begin, 10);
    EXPECT_FLOAT_EQ(widths[1].width_end, 20);
    // No norms give no records, so the fallback gauge of 1520 does not come from this builder.
    EXPECT_TRUE(VAprinfoCurves::MakeWidthRecords({}, 1).empty());
}

} // namespace
