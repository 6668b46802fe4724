#include "calclib/tripreport/exportpu32html.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/tripreport/ratingtrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VCells = std::vector<std::wstring>;

class ExportPu32HtmlTest : public VRatingTripTest
{
protected:
    // The page's tables; the test fails when the page is not written.
    std::vector<VHtmlTable> Export()
    {
        const std::wstring result = ExportPu32Html(*dataSet, VFileName(output));
        EXPECT_EQ(result, L"");
        return result.empty() ? Tables(output) : std::vector<VHtmlTable>();
    }
    // The summary rows below its two head rows.
    static std::vector<VCells> SummaryRows(const VHtmlTable& table)
    {
        std::vector<VCells> rows;
        for (std::size_t i = 2; i < table.size(); ++i)
            rows.push_back(table[i].Texts());
        return rows;
    }

    const std::wstring output = Path("pu_32.html");
};

// A summary row of a distance without oversteps whose kilometres all grade 5.
VCells Unrestricted(const std::wstring& name, const std::wstring& km)
{
    return {name, km, km, L"0.000", L"0.000", L"0.000", L"0.000", L"0", L"0", L"0"};
}

TEST_F(ExportPu32HtmlTest, EachDistanceWithRatedKilometresHasItsSummaryRowAndTable)
{
    struct VCase
    {
        double length;
        std::vector<VCells> summary;
        std::vector<std::size_t> kmRows; // per distance table, below its two head rows
    };
    const VCase cases[] = {
        // A kilometre's piece in a distance counts by its share of the kilometre: km 13 has 0.4
        // in ПЧ-5 and 0.6 in ПЧ-6.
        {3000,
         {Unrestricted(L"ПЧ-5", L"1.400"), Unrestricted(L"ПЧ-6", L"1.600"), Unrestricted(L"Итого", L"3.000")},
         {2, 2}},
        // km 14 half ridden: 499.75 of 1000 m.
        {2500,
         {Unrestricted(L"ПЧ-5", L"1.400"), Unrestricted(L"ПЧ-6", L"1.100"), Unrestricted(L"Итого", L"2.500")},
         {2, 2}},
        // ПЧ-6 not reached; km 13 ridden over 299.75 m.
        {1300, {Unrestricted(L"ПЧ-5", L"1.300"), Unrestricted(L"Итого", L"1.300")}, {2}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        VTrip trip;
        trip.length = c.length;
        const VNormOptions options(L"УТН-436/р");
        OpenTrip(trip);
        const std::vector<VHtmlTable> tables = Export();
        ASSERT_EQ(tables.size(), 1 + c.kmRows.size());
        EXPECT_EQ(SummaryRows(tables[0]), c.summary);
        for (std::size_t i = 0; i < c.kmRows.size(); ++i)
            EXPECT_EQ(tables[1 + i].size(), 2 + c.kmRows[i]);
    }
    const std::string page = ReadBytes(output);
    EXPECT_NE(page.find(WStringToUtf8(L"<h4>Оценка участков ПЧ</h4>\r\n<table><thead><tr><th rowspan=2>ПЧ</th>")),
              std::string::npos);
    EXPECT_NE(page.find(WStringToUtf8(
                  L"<h4>Покилометровая оценка ПЧ-5</h4>\r\n<table><thead>\r\n<tr><th rowspan=2>№ км</th>")),
              std::string::npos);
    EXPECT_NE(page.find(WStringToUtf8(L"<th rowspan=2>Длина</th><th rowspan=2>Адм. подчинение</th>")),
              std::string::npos);
    EXPECT_NE(page.find(WStringToUtf8(L"<strong>Инструкция:</strong> УТН-436/р</p>")), std::string::npos);
    EXPECT_NE(page.find(WStringToUtf8(L"<title>Балловая оценка участка проезда (ПУ-32)</title>")), std::string::npos);
    EXPECT_EQ(windows.GetWindows().back().title, L"Экспорт ведомости ПУ-32 в таблицу HTML");
}

TEST_F(ExportPu32HtmlTest, TheAverageScoreTakesTheExtraAndCurveScoresOnlyUnder436)
{
    struct VCase
    {
        const wchar_t* instruction;
        std::vector<std::wstring> averages; // ПЧ-5, ПЧ-6, Итого
    };
    // A degree-3 pit of 30 points and a joint gap on km 12; the rated lengths 1.4, 1.6 and 3.
    const VCase cases[] = {
        // The pit's 30 and the gap's 20: 50 / 1.4, 0 / 1.6, 50 / 3.
        {L"УТН-436/р", {L"35", L"0", L"16"}},
        // The kilometre counter: 150 points for the pit's kilometre, 10 for every other piece:
        // 160 / 1.4, 20 / 1.6, 180 / 3.
        {L"ГН-515", {L"114", L"12", L"60"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.instruction);
        VTrip trip;
        trip.instruction = c.instruction;
        trip.oversteps = {RatedOverstep(5, 3, 300).Penalty(30), RatedOverstep(21, 0, 500)};
        OpenTrip(trip);
        const std::vector<VHtmlTable> tables = Export();
        ASSERT_EQ(tables.size(), 3u);
        const std::vector<VCells> rows = SummaryRows(tables[0]);
        ASSERT_EQ(rows.size(), 3u);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].back(), c.averages[i]) << rows[i][0];
    }
}

TEST_F(ExportPu32HtmlTest, AKilometreExcludedOverItsWholeLengthHasNoRowAndAddsNothing)
{
    VTrip trip;
    // Degree 4 of the gauge on km 12 and km 13 (ПЧ-5).
    trip.oversteps = {RatedOverstep(1, 4, 300), RatedOverstep(1, 4, 1200)};
    // A crossover over the whole of km 12.
    trip.sideways = {{0, 4000, VSideway::CROSSOVER}};
    OpenTrip(trip);
    const std::vector<VHtmlTable> tables = Export();
    ASSERT_EQ(tables.size(), 3u);
    const std::vector<VCells> rows = SummaryRows(tables[0]);
    ASSERT_EQ(rows.size(), 3u);
    // km 12 adds nothing; the overstep over the crossover is excluded, the one on km 13 counts.
    EXPECT_EQ(rows[0][1], L"0.400");
    EXPECT_EQ(rows[0][7], L"1");
    EXPECT_EQ(rows[2][1], L"2.000");
    EXPECT_EQ(rows[2][7], L"1");
    ASSERT_EQ(tables[1].size(), 3u);
    EXPECT_EQ(tables[1][2].cells.at(0).text, L"13");
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Подготовка данных", L"Построение отчета"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(ExportPu32HtmlTest, ARepeatedOverstepIsNotRatedTwice)
{
    VTrip trip;
    trip.oversteps = {RatedOverstep(1, 4, 300), RatedOverstep(2, 4, 600)};
    trip.edit = [](VOverstepAnalysisList& list) { RepeatFirstOfCode(list, 1); };
    OpenTrip(trip);
    ASSERT_EQ(dataSet->Load(OVRS3), true);
    ASSERT_EQ(dataSet->GetOverstepAnalysis().GetEntries().size(), 3u);
    const std::vector<VHtmlTable> tables = Export();
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(SummaryRows(tables[0]).at(0).at(7), L"2");
}

TEST_F(ExportPu32HtmlTest, AMissingParameterFailsWithTheDataSetsText)
{
    // A trip without stored oversteps.
    VSyntheticTripSpec spec;
    spec.length = 3000;
    spec.codes = {ABS_COORD};
    spec.aprinfoBlocks = {10};
    VDataSet bare;
    ASSERT_TRUE(bare.Open(VFileName(WriteTrip("bare.t6f", spec)), 1));
    const std::wstring result = ExportPu32Html(bare, VFileName(output));
    EXPECT_NE(result, L"");
    EXPECT_EQ(result, bare.GetLastError());
    EXPECT_FALSE(Exists(output));
}

} // namespace
