#include "calclib/tests/tripreport/curvepagetest.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

class CurveSpeedAreasHtmlTest : public VCurvePageTest
{
protected:
    void SetUp() override
    {
        OpenReportTrip();
        ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    }
};

// One area per speed zone and kilometre of a curve: the compound curve lies in three zones, the
// middle one across the boundary of km 3 (2000 m), so four areas with the zones' set speeds; the
// curve without set speeds has none of them.
TEST_F(CurveSpeedAreasHtmlTest, AreasFollowTheSpeedZonesAndKilometres)
{
    const VHtmlTable table = Table(4, dataSet->GetCurveList(CURVE_MARKS));
    ExpectWellFormed(table);
    const std::vector<VHtmlRow> compound = GroupRows(table, 2);
    ASSERT_EQ(compound.size(), 4u);
    EXPECT_EQ(compound[0].cells[0].text, L"3");
    EXPECT_EQ(compound[0].cells[0].rowSpan, 4u);
    const struct
    {
        std::wstring start;
        std::wstring end;
        std::wstring setSpeed;
    } areas[] = {
        {L"2 км 790 м", L"2 км 900 м", L"120"},
        {L"2 км 900 м", L"3 км 0 м", L"100"},
        {L"3 км 0 м", L"3 км 100 м", L"100"},
        {L"3 км 100 м", L"3 км 330 м", L"90"},
    };
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        std::vector<VHtmlCell> cells = compound[i].cells;
        if (i == 0)
            cells.erase(cells.begin());
        ASSERT_EQ(cells.size(), 19u);
        EXPECT_EQ(cells[0].text, areas[i].start);
        EXPECT_EQ(cells[1].text, areas[i].end);
        EXPECT_EQ(cells[4].text, L"пасс");
        EXPECT_EQ(cells[4].cssClass, L"center");
        EXPECT_EQ(cells[5].text, areas[i].setSpeed);
        for (std::size_t k = 9; k < 19; ++k)
        {
            if (k != 13 && k != 16 && k != 18)
            {
                EXPECT_EQ(cells[k].text.find(L'.'), cells[k].text.size() - 3) << k << ": two decimals";
            }
        }
    }
    const std::vector<VHtmlRow> unset = GroupRows(table, 3);
    ASSERT_EQ(unset.size(), 1u);
    const std::vector<std::wstring> texts = unset[0].Texts();
    EXPECT_EQ(std::vector<std::wstring>(texts.begin() + 6, texts.begin() + 10),
              (std::vector<std::wstring>{L"-", L"-", L"-", L"-"}));
}

// A row for every picket of a curve; a pair is bold exactly when its set speed is above the
// permitted one, and the pickets of a curve without set speeds have empty cells.
TEST_F(CurveSpeedAreasHtmlTest, PicketRowsMarkTheRestrictedPairs)
{
    const VHtmlTable table = Table(14, dataSet->GetCurveList(CURVE_MARKS));
    ExpectWellFormed(table);
    const std::vector<VHtmlRow> first = GroupRows(table, 1);
    std::vector<std::wstring> pickets;
    for (const VHtmlRow& row : first)
        pickets.push_back(row.cells.at(row.cells.size() - 4).text);
    EXPECT_EQ(pickets, (std::vector<std::wstring>{L"2 км 3 пк", L"2 км 4 пк", L"2 км 5 пк", L"2 км 6 пк"}));
    EXPECT_EQ(first[0].cells[0].rowSpan, 4u);
    EXPECT_EQ(first[0].cells[2].text, L"пасс\u00A0120/100\nгруз\u00A080/105\nср взв\u00A060/90");

    const std::regex pair("(<b>)?([0-9]+|-)/([0-9]+|-)(</b>)?");
    std::size_t bold = 0;
    std::size_t plain = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), pair); it != std::sregex_iterator(); ++it)
    {
        const std::smatch& m = *it;
        const int set = m[2] == "-" ? -1 : std::stoi(m[2]);
        const int permitted = m[3] == "-" ? -1 : std::stoi(m[3]);
        EXPECT_EQ(m[1].matched, set > permitted) << m.str();
        EXPECT_EQ(m[4].matched, m[1].matched) << m.str();
        ++(m[1].matched ? bold : plain);
    }
    EXPECT_GT(bold, 0u);
    EXPECT_GT(plain, 0u);

    const std::vector<VHtmlRow> unset = GroupRows(table, 3);
    ASSERT_EQ(unset.size(), 3u);
    for (const VHtmlRow& row : unset)
    {
        const std::vector<std::wstring> texts = row.Texts();
        EXPECT_EQ(std::vector<std::wstring>(texts.end() - 3, texts.end()),
                  (std::vector<std::wstring>{L"", L"", L""}));
    }
}

} // namespace
