/*
 * Checks the exported HTML curve table against the curve calculations behind it. Each test opens a
 * synthetic trip first, since the fixture's helpers read curves from the data set, then exports
 * the table and has Groups cut a curve's rows into one block for the whole curve and one per
 * circular part. A block holds one row per speed kind, and its first row also carries the cells
 * common to the kinds. Expected texts are built by calling the curve operations with the block's
 * element and transition numbers and formatting the results, with some literal values for the
 * known fixture curves.
 */
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/curvereporttest.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The whole curve's row holds this in its balanced elevation cells, while a circular part without
// a value shows a dash, so the two cases stay distinguishable.
const std::wstring NBSP = L"\u00a0";

// Columns of the first row of a curve's first group; the first row of a circular part's group
// has no t1 and t2 (so the columns after them come two places earlier) and no index cells.
enum VColumn : std::size_t
{
    // Each name is the first column of a run, and the gap to the next name is the run's width:
    // MARKS covers 5 to 8, RADIUS 12 to 15, WEAR 57 to 74. Tests address the rest of a run by
    // adding an offset, so inserting a column means renumbering everything after it.
    NUMBER = 0,
    PLAN_START = 1,
    PLAN_END = 2,
    LEVEL_START = 3,
    LEVEL_END = 4,
    MARKS = 5,
    ANGLE = 9,
    TANGENT1 = 10,
    TANGENT2 = 11,
    RADIUS = 12,
    LEVEL = 16,
    WIDTH = 21,
    WIDTH_DIFF = 26,
    SQUEEZE = 32,
    PLAN_RAMP = 34,
    LEVEL_RAMP = 36,
    TRANSITION = 38,
    // The speed cells of the first kind take the 14 columns 39 to 52, so this run must stay
    // SPEED_COLUMNS wide for V_PLUS to begin at 53.
    KIND = 39,
    V_PLUS = 53,
    V_MINUS = 54,
    BALANCED_LEVEL = 55,
    BALANCED_ANP = 56,
    WEAR = 57,
    INDICES = 75,
    P_SUM = 83,
    CURVE_COLUMNS = 84
};

// Columns of the speed cells of a kind from KIND on, and of a further kind's row.
enum VSpeedColumn : std::size_t
{
    // The values count from 0 in page order, which makes SPEED_COLUMNS equal 14, both the length
    // of a further kind's row and the size of the slice Speeds takes from a first row.
    S_KIND,
    S_VPZ,
    S_AVG_ANP,
    S_AVG_ANP_NORM,
    S_MAX_ANP,
    S_ANP_NORM,
    S_ANP_AT,
    S_VKR,
    S_MAX_PSI,
    S_PSI_NORM,
    S_PSI_AT,
    S_VIZ,
    S_VPR,
    S_VPR_REPAIR,
    SPEED_COLUMNS
};

// One group of a curve's rows as the page has them.
struct VGroupRows
{
    // WHOLE_CURVE for the first group, otherwise the zero-based circular part; it is passed
    // unchanged to the curve operations.
    int element;
    // The transition shown in the group's row: 0, the entry, for the whole curve, and for a
    // circular part the transition that follows it, so part 0 shows transition 1.
    std::size_t transition;
    std::vector<VHtmlRow> rows;

    bool IsWholeCurve() const { return element == WHOLE_CURVE; }
    // The first row's cell of a column of the whole curve's layout.
    const VHtmlCell& At(std::size_t column) const
    {
        // Columns up to TANGENT2 are not moved, later ones are: in a part's row RADIUS is read
        // from cell 10 and ANGLE from cell 9. Asking a part for TANGENT1 would therefore return
        // its first radius cell, so tangents may be read only from the whole curve.
        const std::size_t shift = !IsWholeCurve() && column > TANGENT2 ? 2 : 0;
        // Bounds are checked: a part's row has 73 cells, so INDICES, shifted to 73, throws instead
        // of reading past the end.
        return rows.at(0).cells.at(column - shift);
    }
    const std::wstring& Text(std::size_t column) const { return At(column).text; }
    // The speed cells of the group's row of the kind's place.
    const std::vector<VHtmlCell> Speeds(std::size_t row) const
    {
        // Rows after the first consist of speed cells alone and are returned entire; the first row
        // needs them cut out from among its other cells.
        const std::vector<VHtmlCell>& cells = rows.at(row).cells;
        if (row != 0)
            return cells;
        // The missing tangent cells move the start here too: 39 for the whole curve, 37 for a
        // circular part.
        const std::size_t first = KIND - (IsWholeCurve() ? 0 : 2);
        return std::vector<VHtmlCell>(cells.begin() + first, cells.begin() + first + SPEED_COLUMNS);
    }
};

class CurveTableHtmlTest : public VCurveReportTest
{
protected:
    // The curve of the marked list and its kinds, ascending.
    const VCurve& Curve(std::size_t i) { return dataSet.GetCurveList(CURVE_MARKS).GetItem(i); }
    std::vector<VSpeedCategory> Kinds(std::size_t i)
    {
        // The set is kept in a local so that both iterators come from the same object.
        const VSpeedCategorySet kinds = Curve(i).GetSpeedCategories(dataSet);
        return std::vector<VSpeedCategory>(kinds.begin(), kinds.end());
    }
    // The groups of the curve of the list index, from the table of mode 0 (the row group of the
    // curve: the one with bad marks, index 1, is left out).
    std::vector<VGroupRows> Groups(const VHtmlTable& table, std::size_t i)
    {
        // Row groups of curves are numbered from 1. With list index 1 absent from the table,
        // indices 0, 2 and 3 map to groups 1, 2 and 3. Index 1 must not be passed, as it would
        // yield the rows of curve 0.
        const std::size_t group = i == 0 ? 1 : i;
        const std::vector<VHtmlRow> rows = GroupRows(table, group);
        // A curve without kinds still has one row per group; a divisor of 0 here would also keep
        // the loop below from ever ending.
        const std::size_t kinds = std::max<std::size_t>(1, Kinds(i).size());
        std::vector<VGroupRows> groups;
        // With 3 kinds and 9 rows the groups take rows 0 to 2, 3 to 5 and 6 to 8, and the loop
        // stops at g = 3 because 9 is not below 9.
        for (std::size_t g = 0; g * kinds < rows.size(); ++g)
        {
            // Group 0 gets element -1, which IsWholeCurve expects to be WHOLE_CURVE; group 1 gets
            // part 0 and transition 1.
            VGroupRows entry{static_cast<int>(g) - 1, g, {}};
            // The end is capped so that a row count that is not a multiple of the kinds gives a
            // short last group rather than a range past the end.
            entry.rows.assign(rows.begin() + g * kinds, rows.begin() + std::min(rows.size(), (g + 1) * kinds));
            groups.push_back(entry);
        }
        return groups;
    }
    // Takes a coordinate along the trip, as the maximum searches return it, and converts it to the
    // track's own coordinate before formatting.
    std::wstring Way(double absCoord) { return WayCoordToString(dataSet.GetAprinfo().GetRealCoord(absCoord)); }
    // Joins the segment speeds with a backslash in segment order, for example 120\100\90; no
    // segments give an empty text.
    std::wstring SpeedList(const std::vector<VCurveSpeedSegment>& speeds)
    {
        std::wstring text;
        for (std::size_t i = 0; i < speeds.size(); ++i)
            text += (i == 0 ? L"" : L"\\") + SpeedToString(speeds[i].speed);
        return text;
    }
};

// Indices into the marked list, not positions in the table: index 1 is the curve with bad marks,
// which the table omits.
const std::size_t SIMPLE = 0;
const std::size_t COMPOUND = 2;
const std::size_t NO_SPEEDS = 3;

TEST_F(CurveTableHtmlTest, EveryGroupHasARowPerSpeedKindAndTheCurveCellsSpanTheWholeBlock)
{
    OpenTrip();
    const VHtmlTable table = ExportTable(0);
    ASSERT_EQ(CheckTableGrid(table), L"");
    // The two header rows are counted together; a column added to or removed from the heading
    // changes this sum.
    ASSERT_EQ(table.at(0).cells.size() + table.at(1).cells.size(), 35u + 64u);
    struct VCase
    {
        std::size_t curve;
        std::size_t kinds;
        std::size_t elements;
    };
    // The compound curve has three speed kinds over two circular parts; the last curve none.
    const VCase cases[] = {{SIMPLE, 3, 1}, {COMPOUND, 3, 2}, {NO_SPEEDS, 0, 1}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.curve);
        // The fixture has to supply the expected kinds, as every row count below is derived from
        // them.
        ASSERT_EQ(Kinds(c.curve).size(), c.kinds);
        const std::size_t rows = std::max<std::size_t>(1, c.kinds);
        const std::vector<VHtmlRow> body = GroupRows(table, c.curve == 0 ? 1 : c.curve);
        // One block for the whole curve and one per part: 3 * (1 + 1) = 6 rows for the simple
        // curve, 3 * (2 + 1) = 9 for the compound one and 1 * (1 + 1) = 2 for the one without
        // kinds.
        ASSERT_EQ(body.size(), rows * (c.elements + 1));
        const std::vector<VGroupRows> groups = Groups(table, c.curve);
        ASSERT_EQ(groups.size(), c.elements + 1);
        for (const VGroupRows& group : groups)
        {
            SCOPED_TRACE(group.element);
            // A part lacks the 2 tangent cells, the 8 index cells and the P_SUM cell, which leaves
            // 73 of the 84.
            EXPECT_EQ(group.rows[0].cells.size(), group.IsWholeCurve() ? CURVE_COLUMNS : CURVE_COLUMNS - 11);
            EXPECT_TRUE(group.At(NUMBER).header);
            // These cells do not depend on the speed kind, so each spans its own group's rows, 3
            // for a curve with three kinds.
            for (std::size_t column : std::initializer_list<std::size_t>{NUMBER, PLAN_START, ANGLE, RADIUS, TRANSITION, V_PLUS, WEAR})
                EXPECT_EQ(group.At(column).rowSpan, rows) << column;
            for (std::size_t row = 1; row < group.rows.size(); ++row)
                EXPECT_EQ(group.rows[row].cells.size(), std::size_t(SPEED_COLUMNS));
        }
        // Only the whole curve's row has these cells, and they must reach down over the parts'
        // groups as well: 9 rows for the compound curve. A shorter span would break the grid in
        // the parts' rows.
        for (std::size_t column : std::initializer_list<std::size_t>{TANGENT1, TANGENT2, INDICES, INDICES + 7, P_SUM})
            EXPECT_EQ(groups[0].At(column).rowSpan, rows * (c.elements + 1)) << column;
        // The number is the place in the marked list plus one, so the compound curve is 3 although
        // it comes second in the table; the omitted curve leaves a gap.
        EXPECT_EQ(groups[0].Text(NUMBER), std::to_wstring(c.curve + 1) + L"\n(" +
                                              SideName(Curve(c.curve).GetOrientation()) + L")");
        for (std::size_t e = 1; e < groups.size(); ++e)
            EXPECT_EQ(groups[e].Text(NUMBER), L"R" + std::to_wstring(e));
    }
}

// The simple curve: 1200-1520 m, its circular part 1260-1460 m of radius 600 m and 100 mm, the
// trip's kms 1000 m long from 1000 m.
TEST_F(CurveTableHtmlTest, TheSimpleCurveShowsItsKnownGeometry)
{
    OpenTrip();
    const std::vector<VGroupRows> groups = Groups(ExportTable(0), SIMPLE);
    ASSERT_EQ(groups.size(), 2u);
    const VGroupRows& whole = groups[0];
    const VGroupRows& arc = groups[1];
    // 1200 m lies 200 m into the km that starts at 1000 m, which is numbered 2.
    EXPECT_EQ(whole.Text(PLAN_START), L"2 км 200 м");
    EXPECT_EQ(whole.Text(PLAN_END), L"2 км 520 м");
    EXPECT_EQ(whole.Text(LEVEL_START), L"2 км 200 м");
    EXPECT_EQ(whole.Text(LEVEL_END), L"2 км 520 м");
    EXPECT_EQ(arc.Text(PLAN_START), L"2 км 260 м");
    EXPECT_EQ(arc.Text(PLAN_END), L"2 км 460 м");
    // The second radius cell is the average one.
    EXPECT_EQ(arc.Text(RADIUS + 1), L"600");
    // Only the beginning of each mark cell is compared: the mark's number from 0 to 3 and the line
    // break after it.
    for (std::size_t m = 0; m < 4; ++m)
        EXPECT_EQ(whole.Text(MARKS + m).substr(0, 2), std::to_wstring(m) + L"\n");
    // The whole curve shows the entry, the circular part its exit: both 60 m long.
    for (const VGroupRows* group : {&whole, &arc})
    {
        // The middles checked below come from the marks: the entry runs from 1200 to 1260 m with
        // its middle at 1230 m, the exit from 1460 to 1520 m with its middle at 1490 m.
        const std::wstring transition = group->Text(TRANSITION);
        EXPECT_NE(transition.find(L"(L=60, dH="), std::wstring::npos) << transition;
    }
    EXPECT_NE(whole.Text(TRANSITION).find(L"2 км 230 м"), std::wstring::npos) << whole.Text(TRANSITION);
    EXPECT_NE(arc.Text(TRANSITION).find(L"2 км 490 м"), std::wstring::npos) << arc.Text(TRANSITION);
}

// Each cell is its curve operation with its precision, on curves one after another.
TEST_F(CurveTableHtmlTest, GeometryAndWearCellsAreTheirCurveOperations)
{
    VSyntheticTripSpec spec = CurveReportWearSpec();
    // A working-face wear of 6 mm at its peak on the outer rail of the simple curve (the
    // fixture's wear is 2 mm).
    spec.defects.push_back({PPR_IZN_INT_LEFT, 1360, 20, 4});
    OpenTrip(spec);
    const VHtmlTable table = ExportTable(0);
    ASSERT_EQ(CheckTableGrid(table), L"");
    using VOperation = std::function<double(const VCurve&, int g, std::size_t t)>;
    // Ties a column to the operation that must produce it. Every operation receives both the
    // element and the transition number and uses the one it needs, so ramps and circular-part
    // values share one table.
    struct VCell
    {
        std::size_t column;
        VOperation value;
        int decimals;
    };
    // The lambdas below capture this reference by reference, so the table of cells is usable only
    // inside this test.
    VDataSet& d = dataSet;
    // The largest level ramp is not listed because norm letters may follow its number; the next
    // test compares that cell.
    const VCell cells[] = {
        {RADIUS, [&](const VCurve& c, int g, std::size_t) { return c.GetMinRadius(d, g); }, 0},
        {RADIUS + 1, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgRadius(d, g); }, 0},
        {RADIUS + 2, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxRadius(d, g); }, 0},
        {RADIUS + 3, [&](const VCurve& c, int g, std::size_t) { return c.GetRadiusSKO(d, g); }, 2},
        {LEVEL, [&](const VCurve& c, int g, std::size_t) { return c.GetMinLevel(d, g); }, 0},
        {LEVEL + 1, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgLevel(d, g); }, 0},
        {LEVEL + 2, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgMeasuredLevel(d, g); }, 0},
        {LEVEL + 3, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxLevel(d, g); }, 0},
        {LEVEL + 4, [&](const VCurve& c, int g, std::size_t) { return c.GetLevelSKO(d, g); }, 2},
        {WIDTH, [&](const VCurve& c, int g, std::size_t) { return c.GetMinWidth(d, g); }, 0},
        {WIDTH + 1, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgWidth(d, g); }, 0},
        {WIDTH + 2, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxWidth(d, g); }, 0},
        {WIDTH + 3, [&](const VCurve& c, int g, std::size_t) { return c.GetWidthSKO(d, g); }, 2},
        {WIDTH + 4, [&](const VCurve& c, int g, std::size_t) { return c.GetWidthCorruptPercent(d, g); }, 2},
        {WIDTH_DIFF, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgWidthIncrease(d, g); }, 2},
        {WIDTH_DIFF + 1, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxWidthIncrease(d, g); }, 2},
        {WIDTH_DIFF + 2, [&](const VCurve& c, int g, std::size_t) { return c.GetWidthFrontCorruptPercent(d, g); }, 2},
        {WIDTH_DIFF + 3, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgWidthDecrease(d, g); }, 2},
        {WIDTH_DIFF + 4, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxWidthDecrease(d, g); }, 2},
        {WIDTH_DIFF + 5, [&](const VCurve& c, int g, std::size_t) { return c.GetWidthBackCorruptPercent(d, g); }, 2},
        {PLAN_RAMP, [&](const VCurve& c, int, std::size_t t) { return c.GetAvgCurvatureOtvod(d, t); }, 2},
        {PLAN_RAMP + 1, [&](const VCurve& c, int, std::size_t t) { return c.GetMaxCurvatureOtvod(d, t); }, 2},
        {LEVEL_RAMP, [&](const VCurve& c, int, std::size_t t) { return c.GetAvgLevelOtvod(d, t); }, 2},
        {ANGLE, [&](const VCurve& c, int g, std::size_t) { return c.GetTurnAngle(d, g).GetDegrees(); }, 2},
        {WEAR, [&](const VCurve& c, int g, std::size_t) { return c.GetWearLenOver(d, 6, g); }, 0},
        {WEAR + 1, [&](const VCurve& c, int g, std::size_t) { return c.GetWearLenOver(d, 10, g); }, 0},
        {WEAR + 2, [&](const VCurve& c, int g, std::size_t) { return c.GetWearLenOver(d, 15, g); }, 0},
        {WEAR + 3, [&](const VCurve& c, int g, std::size_t) { return c.GetMinWear(d, g); }, 0},
        {WEAR + 4, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgWear(d, g); }, 0},
        {WEAR + 5, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxWear(d, g); }, 0},
        {WEAR + 6, [&](const VCurve& c, int g, std::size_t) { return c.GetSKOWear(d, g); }, 2},
        {WEAR + 7, [&](const VCurve& c, int g, std::size_t) { return c.GetCorrWear(d, g); }, 0},
        {WEAR + 8, [&](const VCurve& c, int g, std::size_t) { return c.GetWearCorruptPercent(d, g); }, 2},
        {WEAR + 9, [&](const VCurve& c, int g, std::size_t) { return c.GetCorrWearCorruptPercent(d, g); }, 2},
        {WEAR + 10, [&](const VCurve& c, int g, std::size_t) { return c.GetWearUnloadedLenOver(d, 6, g); }, 0},
        {WEAR + 11, [&](const VCurve& c, int g, std::size_t) { return c.GetWearUnloadedLenOver(d, 10, g); }, 0},
        {WEAR + 12, [&](const VCurve& c, int g, std::size_t) { return c.GetWearUnloadedLenOver(d, 15, g); }, 0},
        {WEAR + 13, [&](const VCurve& c, int g, std::size_t) { return c.GetMinWearUnloaded(d, g); }, 0},
        {WEAR + 14, [&](const VCurve& c, int g, std::size_t) { return c.GetAvgWearUnloaded(d, g); }, 0},
        {WEAR + 15, [&](const VCurve& c, int g, std::size_t) { return c.GetMaxWearUnloaded(d, g); }, 0},
        {WEAR + 16, [&](const VCurve& c, int g, std::size_t) { return c.GetSKOWearUnloaded(d, g); }, 2},
        {WEAR + 17, [&](const VCurve& c, int g, std::size_t) { return c.GetWearUnloadedCorruptPercent(d, g); }, 2},
    };
    for (std::size_t i : {SIMPLE, COMPOUND, NO_SPEEDS})
    {
        for (const VGroupRows& group : Groups(table, i))
        {
            SCOPED_TRACE(testing::Message() << "curve " << i << " element " << group.element);
            for (const VCell& cell : cells)
                EXPECT_EQ(group.Text(cell.column), Fixed(cell.value(Curve(i), group.element, group.transition),
                                                         cell.decimals))
                    << cell.column;
            // The length is truncated before formatting, so 59.9 m is expected as 59 and not as
            // 60. The middle is formatted directly, without Way, because the operation already
            // returns a track coordinate.
            const std::wstring transition = Fixed(Curve(i).GetTransitionMismatch(d, group.transition), 2) + L" @ " +
                                            WayCoordToString(Curve(i).GetTransitionMiddle(d, group.transition)) +
                                            L" (L=" + Fixed(std::trunc(Curve(i).GetTransitionLength(d, group.transition)), 0) +
                                            L", dH=" + Fixed(Curve(i).GetLevelChange(d, group.transition), 2) + L")";
            EXPECT_EQ(group.Text(TRANSITION), transition);
            // The squeezes are a circular part's own.
            if (group.IsWholeCurve())
            {
                // The cell is expected to be truly empty here, neither a dash nor a no-break
                // space.
                EXPECT_EQ(group.Text(SQUEEZE), L"");
                EXPECT_EQ(group.Text(SQUEEZE + 1), L"");
            }
            else
            {
                EXPECT_EQ(group.Text(SQUEEZE), Fixed(Curve(i).GetAvgDiffWidth(d, group.element), 2));
                EXPECT_EQ(group.Text(SQUEEZE + 1), Fixed(Curve(i).GetMaxDiffWidth(d, group.element), 2));
            }
        }
    }
    // The peak is the curve's largest wear; the curve evaluation counts lengths strictly above
    // a threshold, so that a rounded 6 mm is not over 6.
    const VGroupRows& arc = Groups(table, SIMPLE).at(1);
    EXPECT_EQ(arc.Text(WEAR + 5), L"6");
    EXPECT_EQ(arc.Text(WEAR), L"0");
}

TEST_F(CurveTableHtmlTest, TheLargestLevelRampIsBoldWithTheNormsItBreaks)
{
    OpenTrip();
    // The raw page is kept beside the parsed table because the cell text has no tags, while the
    // bold and superscript markup has to be checked too.
    const std::string page = ExportPage(0);
    const VHtmlTable table = ReadHtmlTables(page).at(0);
    // Both counts must end above zero, otherwise one of the two branches would have passed without
    // being exercised.
    std::size_t bold = 0;
    std::size_t plain = 0;
    for (std::size_t i : {SIMPLE, COMPOUND, NO_SPEEDS})
    {
        for (const VGroupRows& group : Groups(table, i))
        {
            SCOPED_TRACE(testing::Message() << "curve " << i << " element " << group.element);
            // The flag selects the norms: false the ordinary ones, marked N, and true the repair
            // ones, marked R. They are tested separately, so a cell can carry either letter or
            // both.
            const bool ordinary = Curve(i).IsTapLimited(dataSet, false, group.transition);
            const bool repair = Curve(i).IsTapLimited(dataSet, true, group.transition);
            const std::wstring value = Fixed(Curve(i).GetMaxLevelOtvod(dataSet, group.transition), 2);
            // In the parsed text the superscripts run on from the number: a ramp breaking both
            // norms reads as the number followed by NR, one breaking none as the bare number.
            EXPECT_EQ(group.Text(LEVEL_RAMP + 1), value + (ordinary ? L"N" : L"") + (repair ? L"R" : L""));
            if (ordinary || repair)
            {
                ++bold;
                const std::wstring markup = L"<b>" + value + (ordinary ? L"<sup>N</sup>" : L"") +
                                            (repair ? L"<sup>R</sup>" : L"") + L"</b></td>";
                // This finds the markup anywhere in the page, so it does not by itself tie it to
                // this group; the text comparison above does that.
                EXPECT_NE(page.find(WStringToUtf8(markup)), std::string::npos);
            }
            else
                ++plain;
        }
    }
    // The simple curve rises by 100 mm over 60 m at 120 km/h; the compound one keeps its
    // elevation between its parts.
    EXPECT_TRUE(Curve(SIMPLE).IsTapLimited(dataSet, false, 0));
    EXPECT_GT(plain, 0u);
    EXPECT_GT(bold, 0u);
}

TEST_F(CurveTableHtmlTest, SpeedCellsBelongToTheKindOfTheirRow)
{
    OpenTrip();
    const VHtmlTable table = ExportTable(0);
    VDataSet& d = dataSet;
    // The third curve is left out because it has no kinds to compare.
    for (std::size_t i : {SIMPLE, COMPOUND})
    {
        const std::vector<VSpeedCategory> kinds = Kinds(i);
        ASSERT_GE(kinds.size(), 2u);
        // The rows follow the ascending kinds, so row k of a group belongs to kinds[k]; that
        // pairing is what the loop below relies on.
        EXPECT_EQ(kinds[0], 0);
        EXPECT_EQ(kinds[1], 1);
        for (const VGroupRows& group : Groups(table, i))
        {
            const int g = group.element;
            for (std::size_t k = 0; k < kinds.size(); ++k)
            {
                SCOPED_TRACE(testing::Message() << "curve " << i << " element " << g << " kind " << kinds[k]);
                const VCurve& curve = Curve(i);
                // The two maximum searches fill in these places, so they have to run before the
                // expected texts are built from them.
                double anpAt = 0;
                double psiAt = 0;
                const double maxAnp = curve.GetMaxAnp(d, &anpAt, kinds[k], g);
                const double maxPsi = curve.GetMaxPsi(d, &psiAt, kinds[k], g);
                // The entries must stand in the order of VSpeedColumn, one for each of its 14
                // columns. The two GetVpr calls differ only in the flag, which is true for the
                // repair column.
                const std::vector<std::wstring> expected = {
                    SpeedCategoryName(kinds[k]),
                    SpeedList(curve.GetVpz(d, kinds[k], g)),
                    Fixed(curve.GetAvgAnp(d, kinds[k], g), 2),
                    Fixed(curve.GetAnpAverageNorm(kinds[k], g), 2),
                    Fixed(maxAnp, 2),
                    Fixed(curve.GetAnpNorm(kinds[k], g), 2),
                    Way(anpAt),
                    SpeedList(curve.GetVkr(d, kinds[k], g)),
                    Fixed(maxPsi, 2),
                    Fixed(curve.GetPsiNorm(kinds[k]), 2),
                    Way(psiAt),
                    SpeedList(curve.GetViz(d, kinds[k], g)),
                    SpeedList(curve.GetVpr(d, kinds[k], false, g)),
                    SpeedList(curve.GetVpr(d, kinds[k], true, g)),
                };
                std::vector<std::wstring> texts;
                for (const VHtmlCell& cell : group.Speeds(k))
                    texts.push_back(cell.text);
                // Comparing whole lists also catches a missing, extra or swapped cell.
                EXPECT_EQ(texts, expected);
                EXPECT_EQ(group.Speeds(k)[S_VPZ].cssClass, L"selected");
                EXPECT_EQ(group.Speeds(k)[S_KIND].cssClass, L"left");
            }
        }
    }
    // The compound curve crosses three speed zones.
    const std::vector<VGroupRows> compound = Groups(table, COMPOUND);
    // One speed per zone in the order of travel through the list, and each kind with its own
    // three: kind 0 in the first row, kind 1 in the second.
    EXPECT_EQ(compound[0].Speeds(0)[S_VPZ].text, L"120\\100\\90");
    EXPECT_EQ(compound[0].Speeds(1)[S_VPZ].text, L"80\\70\\60");
}

TEST_F(CurveTableHtmlTest, GroupSpeedsAndTheBalancedElevationBelongToTheCircularParts)
{
    OpenTrip();
    const VHtmlTable table = ExportTable(0);
    std::size_t found = 0;
    for (std::size_t i : {SIMPLE, COMPOUND, NO_SPEEDS})
    {
        const bool speeds = !Kinds(i).empty();
        for (const VGroupRows& group : Groups(table, i))
        {
            SCOPED_TRACE(testing::Message() << "curve " << i << " element " << group.element);
            const VCurve& curve = Curve(i);
            EXPECT_EQ(group.Text(V_PLUS), SpeedToString(curve.GetVPlus03(dataSet, group.element)));
            EXPECT_EQ(group.Text(V_MINUS), SpeedToString(curve.GetVMinus03(dataSet, group.element)));
            if (group.IsWholeCurve())
            {
                // The whole curve has no balanced elevation of its own, so the loop goes on before
                // asking for one.
                EXPECT_EQ(group.Text(BALANCED_LEVEL), NBSP);
                EXPECT_EQ(group.Text(BALANCED_ANP), NBSP);
                continue;
            }
            const VCurveBalancedLevel balanced = curve.GetBalancedLevel(dataSet, group.element, true);
            // A value appears only if the curve has speed kinds and the search succeeded; either
            // condition failing gives dashes in both cells.
            const bool shown = speeds && balanced.found;
            EXPECT_EQ(group.Text(BALANCED_LEVEL), shown ? Fixed(balanced.level, 2) : L"-");
            // The sign is dropped: an acceleration of -0.30 is shown as 0.30.
            EXPECT_EQ(group.Text(BALANCED_ANP), shown ? Fixed(std::abs(balanced.anp), 2) : L"-");
            // The flag adds 1 or 0, and the check after the loops makes sure that at least one
            // part really showed a value and not just dashes.
            found += shown;
        }
    }
    EXPECT_GT(found, 0u);
}

TEST_F(CurveTableHtmlTest, ACurveWithoutSpeedKindsHasPlaceholdersAndNoAccelerationIndices)
{
    OpenTrip();
    const VHtmlTable table = ExportTable(0);
    const std::vector<VGroupRows> groups = Groups(table, NO_SPEEDS);
    ASSERT_EQ(groups.size(), 2u);
    for (const VGroupRows& group : groups)
    {
        SCOPED_TRACE(group.element);
        // With no kinds the group keeps a single row, whose 14 speed cells, the kind's name
        // included, are all dashes.
        ASSERT_EQ(group.rows.size(), 1u);
        for (const VHtmlCell& cell : group.Speeds(0))
            EXPECT_EQ(cell.text, L"-");
    }
    const VGroupRows& whole = groups[0];
    const VCurve& curve = Curve(NO_SPEEDS);
    // The indices that do not need speeds are still calculated for this curve; only cells 4 and 5
    // of the run and the sum are dashes.
    EXPECT_EQ(whole.Text(INDICES), Fixed(curve.GetPpl(dataSet), 2));
    EXPECT_EQ(whole.Text(INDICES + 1), std::to_wstring(curve.GetSpl(dataSet)));
    EXPECT_EQ(whole.Text(INDICES + 2), Fixed(curve.GetPlev(dataSet), 2));
    EXPECT_EQ(whole.Text(INDICES + 3), std::to_wstring(curve.GetSlev(dataSet)));
    EXPECT_EQ(whole.Text(INDICES + 4), L"-");
    EXPECT_EQ(whole.Text(INDICES + 5), L"-");
    EXPECT_EQ(whole.Text(INDICES + 6), Fixed(curve.GetPdlt(dataSet), 2));
    EXPECT_EQ(whole.Text(INDICES + 7), std::to_wstring(curve.GetSdlt(dataSet)));
    EXPECT_EQ(whole.Text(P_SUM), L"-");

    const std::vector<VGroupRows> compound = Groups(table, COMPOUND);
    const VCurve& withSpeeds = Curve(COMPOUND);
    // The same three cells hold numbers on a curve that has kinds, which shows that the dashes
    // above come from the missing speeds and not from the columns themselves.
    EXPECT_EQ(compound[0].Text(INDICES + 4), Fixed(withSpeeds.GetPanp(dataSet), 2));
    EXPECT_EQ(compound[0].Text(INDICES + 5), std::to_wstring(withSpeeds.GetSanp(dataSet)));
    EXPECT_EQ(compound[0].Text(P_SUM), Fixed(withSpeeds.GetPint(dataSet), 2));
}

// A trip without corrupt flags has no side wear, no course and so no turn.
TEST_F(CurveTableHtmlTest, WithoutTheWearParametersTheLengthsAre0AndTheSharesCorrupt)
{
    VSyntheticTripSpec spec = MakeCurveReportTripSpec();
    // The code has to be removed before the trip is opened, since the data set is built from this
    // specification.
    std::erase(spec.codes, CORRUPT_BLOCK);
    OpenTrip(spec);
    const VHtmlTable table = ExportTable(0);
    ASSERT_EQ(CheckTableGrid(table), L"");
    for (std::size_t i : {SIMPLE, COMPOUND, NO_SPEEDS})
    {
        for (const VGroupRows& group : Groups(table, i))
        {
            SCOPED_TRACE(testing::Message() << "curve " << i << " element " << group.element);
            // The lengths over 6, 10 and 15 mm, first for the loaded columns and then for the
            // unloaded ones: with no wear data nothing lies above a threshold, so they are 0 and
            // not dashes.
            for (std::size_t column : std::initializer_list<std::size_t>{WEAR, WEAR + 1, WEAR + 2, WEAR + 10, WEAR + 11, WEAR + 12})
                EXPECT_EQ(group.Text(column), L"0") << column;
            // The corrupt shares go the other way: without data the whole length counts as
            // corrupt, which keeps the zero lengths from being read as an unworn rail.
            for (std::size_t column : std::initializer_list<std::size_t>{WEAR + 8, WEAR + 9, WEAR + 17})
                EXPECT_EQ(group.Text(column), L"100.00") << column;
            EXPECT_EQ(group.Text(WEAR + 16), L"0.00");
            // A missing angle is a dash, unlike the missing lengths, so a formatted 0.00 here
            // would be a failure.
            EXPECT_EQ(group.Text(ANGLE), L"-");
        }
    }
}

// The page is a table other programs read: every header cell is closed.
TEST_F(CurveTableHtmlTest, EveryHeaderCellIsClosed)
{
    OpenTrip();
    const std::string page = ExportPage(1);
    // The raw text is searched because the closing tag itself is the subject: it must stand
    // directly before the next header cell opens. The grid check after it covers the rest of the
    // table's layout in this mode.
    EXPECT_NE(page.find(WStringToUtf8(L"<th colspan=2>a<sub>нп</sub></th><th colspan=3>")), std::string::npos);
    EXPECT_EQ(CheckTableGrid(ReadHtmlTables(page).at(0)), L"");
}

} // namespace
