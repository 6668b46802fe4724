#include "calclib/tests/tripreport/curvepagetest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CurveWearHtmlTest : public VCurvePageTest
{
protected:
    void SetUp() override { OpenCurveTrip(); }
};

// Without wear or gauge there are no pickets or links to show: the curve still fills one row,
// its number and a dash across the table.
TEST_F(CurveWearHtmlTest, ACurveWithoutRecordsFillsOneRow)
{
    const struct
    {
        int mode;
        std::size_t columns;
    } cases[] = {{2, 27}, {3, 16}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const VHtmlTable table = Table(c.mode, {curvetrip::FixtureCurve(100, false)});
        ExpectWellFormed(table);
        ASSERT_EQ(table.size(), 3u) << page;
        ASSERT_EQ(table[2].cells.size(), 2u);
        EXPECT_EQ(table[2].cells[0].text, L"1");
        EXPECT_EQ(table[2].cells[1].text, L"-");
        EXPECT_EQ(table[2].cells[1].columnSpan, c.columns);
    }
}

// One row per picket over the curve (1200-1520 m: pickets 3 to 6 of km 2), the number spanning
// them: a class with runs gives their count and length, one without is empty, and a corrupt
// share of 0 is a dash. A second curve after the first gets the same cells.
TEST_F(CurveWearHtmlTest, PicketRowsShowTheWearClasses)
{
    // 6 mm on the thrust rail over 1300-1350 m, 13 mm on the other over 1400-1420 m.
    EnterWear(Step(1300, 1350, 6), Step(1400, 1420, 13));
    const VCurve curve = curvetrip::FixtureCurve(100, false);
    const VHtmlTable table = Table(2, {curve, curve});
    ExpectWellFormed(table);
    const std::vector<VHtmlRow> rows = GroupRows(table, 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells[0].rowSpan, 4u);
    const std::wstring nbsp = L"\u00A0";
    const struct
    {
        std::vector<std::wstring> picket;
        std::vector<std::wstring> loadedClasses;
        std::wstring unloadedMax;
        std::vector<std::wstring> unloadedClasses;
    } expected[] = {
        {{L"2", L"3", L"2 км 200 м", L"2 км 300 м"}, {nbsp, nbsp, nbsp, nbsp}, L"0", {nbsp, nbsp, nbsp, nbsp}},
        {{L"2", L"4", L"2 км 300 м", L"2 км 400 м"}, {L"1 (50 м)", nbsp, nbsp, nbsp}, L"0", {nbsp, nbsp, nbsp, nbsp}},
        {{L"2", L"5", L"2 км 400 м", L"2 км 500 м"}, {nbsp, nbsp, nbsp, nbsp}, L"13", {nbsp, L"1 (20 м)", nbsp, nbsp}},
        {{L"2", L"6", L"2 км 500 м", L"2 км 520 м"}, {nbsp, nbsp, nbsp, nbsp}, L"0", {nbsp, nbsp, nbsp, nbsp}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<std::wstring> texts = rows[i].Texts();
        if (i == 0)
            texts.erase(texts.begin());
        ASSERT_EQ(texts.size(), 27u);
        const auto part = [&texts](std::size_t from, std::size_t count) {
            return std::vector<std::wstring>(texts.begin() + from, texts.begin() + from + count);
        };
        EXPECT_EQ(part(0, 4), expected[i].picket);
        EXPECT_EQ(texts[7], L"-") << "no corrupt frames";
        EXPECT_EQ(part(8, 4), expected[i].loadedClasses);
        EXPECT_EQ(texts[14], expected[i].unloadedMax);
        EXPECT_EQ(texts[15], L"-");
        EXPECT_EQ(part(16, 4), expected[i].unloadedClasses);
        EXPECT_EQ(part(20, 4), (std::vector<std::wstring>{L"1520", L"0", L"1520", L"-"}));
        EXPECT_EQ(part(24, 3), (std::vector<std::wstring>{L"120/80 (120)", L"120/80 (120)", L"600"}));
        for (const VHtmlCell& cell : rows[i].cells)
            EXPECT_FALSE(cell.strong) << "nothing is restricted";
    }
    const std::vector<VHtmlRow> second = GroupRows(table, 2);
    ASSERT_EQ(second.size(), rows.size());
    EXPECT_EQ(second[0].cells[0].text, L"2");
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(second[i].Texts(), rows[i].Texts());
}

// Links of at most 25 m between the joints: the wear of 28 mm over 1250-1500 m lowers the
// permitted speeds of the links it lies in, whose largest wear and restricted speeds are then
// bold; a link without it has nothing bold. Corrupt shares are numbers, and no link is НТД.
TEST_F(CurveWearHtmlTest, LinkRowsMarkTheRestrictedLinks)
{
    EnterWear(Step(1250, 1500, 28), Step(1400, 1420, 13));
    const VHtmlTable table = Table(3, {curvetrip::FixtureCurve(100, false)});
    ExpectWellFormed(table);
    const std::vector<VHtmlRow> rows = GroupRows(table, 1);
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0].rowSpan, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<VHtmlCell> cells = rows[i].cells;
        if (i == 0)
            cells.erase(cells.begin());
        ASSERT_EQ(cells.size(), 16u);
        const bool worn = cells[4].text == L"28";
        EXPECT_EQ(cells[4].strong, worn);
        EXPECT_EQ(cells[13].strong, worn);
        EXPECT_FALSE(cells[7].strong) << "the other rail is never bold";
        EXPECT_EQ(cells[12].text, L"120/80");
        EXPECT_EQ(cells[13].text, worn ? L"50/50" : L"120/80");
        EXPECT_EQ(cells[5].text, L"0");
        EXPECT_EQ(cells[14].text, L"");
    }
    EXPECT_EQ(rows[0].cells[1].text, L"2 км 190 м");
    EXPECT_EQ(rows[0].cells[3].text, L"25");
    EXPECT_FALSE(rows[0].cells[5].strong);
    EXPECT_TRUE(rows[3].cells[4].strong);
}

// 22 mm over 20 m is a side-wear overstep that lowers the speeds of its picket: the picket's
// largest wear and its restricted speeds are bold, nothing else is, and the other pickets keep
// the set speeds.
TEST_F(CurveWearHtmlTest, ARestrictedPicketIsBold)
{
    EnterWear(Step(1310, 1330, 22), Step(0, 0, 0));
    const VHtmlTable table = Table(2, {curvetrip::FixtureCurve(100, false)});
    ExpectWellFormed(table);
    const std::vector<VHtmlRow> rows = GroupRows(table, 1);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<VHtmlCell> cells = rows[i].cells;
        if (i == 0)
            cells.erase(cells.begin());
        ASSERT_EQ(cells.size(), 27u);
        const bool restricted = i == 1;
        for (std::size_t k = 0; k < cells.size(); ++k)
            EXPECT_EQ(cells[k].strong, restricted && (k == 6 || k == 25)) << k;
        EXPECT_EQ(cells[25].text, restricted ? L"50/50 (50)" : L"120/80 (120)");
    }
    EXPECT_EQ(rows[1].cells[6].text, L"22");
    EXPECT_EQ(rows[1].cells[11].text, L"1 (20 м)") << "above 20 mm";
}

} // namespace
