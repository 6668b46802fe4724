/*
 * Checks the table of model curves cell by cell against the curve operations it is made from. A
 * test opens the fixture's trip, exports the page, parses it and picks the rows of one curve with
 * GroupRows: the first row is the whole curve, the following ones its radii. The expected cells
 * are calculated from the same data set that the export used, so the curve list has to be loaded
 * before Curve or AllKinds is called. The width of the table depends on how many speed kinds the
 * curves have together.
 */
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/curvereporttest.h"
#include "t6flib/coords/speeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Columns of a model curve's rows up to the speed blocks.
constexpr std::size_t NUMBER = 0;
constexpr std::size_t PLAN_START = 1;
constexpr std::size_t ANGLE = 9;
constexpr std::size_t RADIUS = 10;
constexpr std::size_t DESIGN_LEVEL = 11;
constexpr std::size_t MEASURED_LEVEL = 12;
constexpr std::size_t PLAN_RAMP = 13;
constexpr std::size_t LEVEL_RAMP = 14;
// From here six blocks follow, each with one column per speed kind: kind k of block b stands at 15
// + b * m + k for m kinds. The columns after them therefore have no fixed number.
constexpr std::size_t SPEED_BLOCKS = 15;

class ModelCurveTableHtmlTest : public VCurveReportTest
{
protected:
    // Counts from 0, while GroupRows counts the curves from 1. The tests call it after an export
    // or a Load of their own.
    const VCurve& Curve(std::size_t i) { return dataSet.GetCurveList(MODEL_CURVES).GetItem(i); }
    // The speed kinds of all the model curves, ascending.
    std::vector<VSpeedCategory> AllKinds()
    {
        // A set, so a kind that several curves share gives one column, not one per curve.
        VSpeedCategorySet kinds;
        const VCurveList& list = dataSet.GetCurveList(MODEL_CURVES);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const VSpeedCategorySet own = list.GetItem(i).GetSpeedCategories(dataSet);
            kinds.insert(own.begin(), own.end());
        }
        return std::vector<VSpeedCategory>(kinds.begin(), kinds.end());
    }
    static std::wstring SpeedList(const std::vector<VCurveSpeedSegment>& speeds)
    {
        // Speeds are joined by a single backslash, with none before the first. An empty list gives
        // an empty text, not the "-" of the cells without a value.
        std::wstring text;
        for (std::size_t i = 0; i < speeds.size(); ++i)
            text += (i == 0 ? L"" : L"\\") + SpeedToString(speeds[i].speed);
        return text;
    }
};

TEST_F(ModelCurveTableHtmlTest, EveryModelCurveHasARowPerPartAndItsStatusSpansThem)
{
    OpenTrip();
    const std::string page = ExportPage(8);
    const VHtmlTable table = ReadHtmlTables(page).at(0);
    ASSERT_EQ(CheckTableGrid(table), L"");
    ASSERT_EQ(AllKinds().size(), 3u);
    struct VCase
    {
        std::size_t curve;
        std::size_t rows;
        std::wstring status;
    };
    // The row count is one for the whole curve plus one per radius, so the second curve, with 3
    // rows, has two radii. The first status holds markup characters, which the parsed cell shows
    // as plain text and the raw page as entities.
    const VCase cases[] = {
        {0, 2, L"Соответствует паспорту [радиус <R> & возвышение]"},
        {1, 3, L"Требует выправочных работ"},
        {2, 2, L"Не оценивалась"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.curve);
        const std::vector<VHtmlRow> rows = GroupRows(table, c.curve + 1);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].cells.back().text, c.status);
        EXPECT_EQ(rows[0].cells.back().rowSpan, c.rows);
        // The number is followed by a line break and further text. Two characters are enough for
        // the comparison as long as the curve numbers have one digit.
        EXPECT_EQ(rows[0].cells[NUMBER].text.substr(0, 2), std::to_wstring(c.curve + 1) + L"\n");
        for (std::size_t e = 1; e < c.rows; ++e)
        {
            EXPECT_EQ(rows[e].cells[NUMBER].text, L"R" + std::to_wstring(e));
            // One cell fewer than the first row, whose status cell reaches down over these rows.
            EXPECT_EQ(rows[e].cells.size(), rows[0].cells.size() - 1);
        }
    }
    // The comment is text of the trip file.
    EXPECT_NE(page.find(WStringToUtf8(L"Соответствует паспорту [радиус &lt;R&gt; &amp; возвышение]</td></tr>")),
              std::string::npos);
}

TEST_F(ModelCurveTableHtmlTest, TheSimpleModelCurveShowsItsMarkedRadiusAndElevation)
{
    OpenTrip();
    const std::vector<VHtmlRow> rows = GroupRows(ExportTable(8), 1);
    ASSERT_EQ(rows.size(), 2u);
    // The whole curve starts at 200 m, while its only radius begins 60 m later, at 260 m.
    EXPECT_EQ(rows[0].cells[PLAN_START].text, L"2 км 200 м");
    EXPECT_EQ(rows[1].cells[PLAN_START].text, L"2 км 260 м");
    EXPECT_EQ(rows[1].cells[RADIUS].text, L"600");
    EXPECT_EQ(rows[1].cells[DESIGN_LEVEL].text, L"100");
}

TEST_F(ModelCurveTableHtmlTest, CellsAreTheCurveOperationsOfEveryKindOfTheTrip)
{
    OpenTrip();
    const VHtmlTable table = ExportTable(8);
    const std::vector<VSpeedCategory> kinds = AllKinds();
    const std::size_t m = kinds.size();
    VDataSet& d = dataSet;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const VCurve& curve = Curve(i);
        const std::vector<VHtmlRow> rows = GroupRows(table, i + 1);
        ASSERT_EQ(rows.size(), curve.GetRadiusCount() + 1);
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            // Element -1 is the whole curve and 0 upwards are the radii, so row 0 gives -1 and row
            // 2 gives 1.
            const int g = static_cast<int>(row) - 1;
            SCOPED_TRACE(testing::Message() << "curve " << i << " element " << g);
            const std::vector<std::wstring> texts = rows[row].Texts();
            EXPECT_EQ(texts.at(ANGLE), Fixed(curve.GetTurnAngle(d, g).GetDegrees(), 2));
            EXPECT_EQ(texts.at(RADIUS), Fixed(curve.GetAvgRadius(d, g), 0));
            EXPECT_EQ(texts.at(DESIGN_LEVEL), Fixed(curve.GetAvgLevel(d, g), 0));
            EXPECT_EQ(texts.at(MEASURED_LEVEL), Fixed(curve.GetAvgMeasuredLevel(d, g), 0));
            // The ramps are taken by row, not by element: with two radii the rows 0, 1 and 2 show
            // the ramps 0, 1 and 2.
            EXPECT_EQ(texts.at(PLAN_RAMP), Fixed(curve.GetAvgCurvatureOtvod(d, row), 2));
            EXPECT_EQ(texts.at(LEVEL_RAMP), Fixed(curve.GetAvgLevelOtvod(d, row), 2));
            for (std::size_t k = 0; k < m; ++k)
            {
                SCOPED_TRACE(kinds[k]);
                // Decides between a number and "-" in the first two blocks only; the four speed
                // lists below are compared in either case.
                const bool set = curve.HasVpz(d, kinds[k], g);
                EXPECT_EQ(texts.at(SPEED_BLOCKS + k), set ? Fixed(curve.GetAvgAnp(d, kinds[k], g), 2) : L"-");
                EXPECT_EQ(texts.at(SPEED_BLOCKS + m + k),
                          set ? Fixed(curve.GetMaxPsi(d, nullptr, kinds[k], g), 2) : L"-");
                EXPECT_EQ(texts.at(SPEED_BLOCKS + 2 * m + k), SpeedList(curve.GetVpz(d, kinds[k], g)));
                EXPECT_EQ(texts.at(SPEED_BLOCKS + 3 * m + k), SpeedList(curve.GetVkr(d, kinds[k], g)));
                EXPECT_EQ(texts.at(SPEED_BLOCKS + 4 * m + k), SpeedList(curve.GetViz(d, kinds[k], g)));
                EXPECT_EQ(texts.at(SPEED_BLOCKS + 5 * m + k), SpeedList(curve.GetVpr(d, kinds[k], false, g)));
                // The last curve lies where no speed is set.
                if (i == 2)
                {
                    // Makes sure that the trip really reaches the "-" branch; otherwise the checks
                    // above could pass without having tried it.
                    EXPECT_FALSE(set);
                }
            }
            // With the 3 kinds of this trip the offsets start at 15 + 18 = 33. Four of them
            // follow, and the first row adds the status, which makes 38 cells there and 37 in the
            // others.
            const std::size_t offsets = SPEED_BLOCKS + 6 * m;
            EXPECT_EQ(texts.at(offsets), Fixed(curve.GetAvgPlanOffset(d, g), 2));
            EXPECT_EQ(texts.at(offsets + 1), Fixed(curve.GetMaxPlanOffset(d, g), 2));
            EXPECT_EQ(texts.at(offsets + 2), Fixed(curve.GetAvgLevelOffset(d, g), 2));
            EXPECT_EQ(texts.at(offsets + 3), Fixed(curve.GetMaxLevelOffset(d, g), 2));
            EXPECT_EQ(texts.size(), offsets + (row == 0 ? 5 : 4));
        }
    }
    // The header names the kinds of every block.
    const VHtmlRow& names = table.at(1);
    // In this second header row six cells come before the speed kinds, so the first kind of block
    // 1 is cell 6 + 3 = 9 when there are 3 kinds.
    for (std::size_t block = 0; block < 6; ++block)
    {
        for (std::size_t k = 0; k < m; ++k)
            EXPECT_EQ(names.cells.at(6 + block * m + k).text, SpeedCategoryName(kinds[k]));
    }
}

// The speed blocks of model curves without speeds would have no columns.
TEST_F(ModelCurveTableHtmlTest, WithoutSpeedKindsThePageHasNoSpeedColumns)
{
    OpenTrip();
    ASSERT_TRUE(dataSet.Load(ABS_COORD));
    // The curves are loaded here and not left to the export, because their speeds have to be
    // cleared before the page is made.
    ASSERT_TRUE(dataSet.Load(MODEL_CURVES));
    VCurveList& curves = dataSet.GetCurveList(MODEL_CURVES);
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
        curves.GetItem(i).speeds = VSpeeds();
    // Guards the test itself: with a kind left over, the counts below would describe another
    // table.
    ASSERT_TRUE(AllKinds().empty());
    const std::string page = ExportPage(8);
    EXPECT_EQ(page.find("colspan=0"), std::string::npos);
    const VHtmlTable table = ReadHtmlTables(page).at(0);
    EXPECT_EQ(CheckTableGrid(table), L"");
    EXPECT_EQ(table.at(0).cells.size(), 12u);
    EXPECT_EQ(table.at(1).cells.size(), 10u);
    // 15 columns before the speed blocks, none in them, 4 offsets and the status make 20.
    EXPECT_EQ(GroupRows(table, 2).at(0).cells.size(), 20u);
}

} // namespace
