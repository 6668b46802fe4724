#include "calclib/lists/line.h"
#include "calclib/tests/tripreport/curvepagetest.h"
#include "calclib/tripreport/curvelineshtml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CurveLinesHtmlTest : public VCurvePageTest
{
protected:
    static std::vector<std::int32_t> SupportedCodes() { return VSyntheticTripSpec::SupportedCodes(); }
    // The curve trip of the codes with its curve stored as a model curve and the course not
    // heading north at its start, so that its plan starts at once; no straight marks.
    void OpenModelCurveTrip(const std::vector<std::int32_t>& codes)
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.codes = codes;
        spec.curveMarkBlocks = {VCurveList::MODEL_CURVES_BLOCK};
        spec.startCourse = 0.5;
        OpenTrip(spec);
        ASSERT_TRUE(dataSet->Load(ABS_COORD));
    }
    VHtmlTable LinesTable()
    {
        if (!dataSet->IsLoaded(MODEL_CURVES))
        {
            EXPECT_TRUE(dataSet->Load(MODEL_CURVES)) << dataSet->GetLastError();
        }
        return Table(12, dataSet->GetCurveList(MODEL_CURVES));
    }
    // The sub-index, the row span of the "сум" cell (0 without one) and whether a turn angle is
    // written, of each data row.
    struct VRowShape
    {
        std::wstring number;
        std::wstring subIndex;
        std::size_t totalSpan;
        bool turn;
        bool operator==(const VRowShape&) const = default;
    };
    static std::vector<VRowShape> Shapes(const VHtmlTable& table)
    {
        std::vector<VRowShape> shapes;
        for (std::size_t i = 2; i < table.size(); ++i)
        {
            const VHtmlRow& row = table[i];
            const bool total = row.cells.size() == 15;
            shapes.push_back({row.cells.at(0).text, row.cells.at(1).text, total ? row.cells.back().rowSpan : 0,
                              row.cells.at(12).text != L"\u00A0"});
        }
        return shapes;
    }
};

// The straights between the model curves, the one between the last two cut by the straight marks
// into a main straight and two parts: each group in a row group of its own, the main straight's
// total spanning its parts, which have their turn angles.
TEST_F(CurveLinesHtmlTest, MainStraightsCarryTheTotalOfTheirParts)
{
    OpenReportTrip();
    const VHtmlTable table = LinesTable();
    ASSERT_EQ(failure, L"");
    ExpectWellFormed(table);
    EXPECT_EQ(Shapes(table), (std::vector<VRowShape>{{L"1", L"0", 1, false},
                                                      {L"2", L"0", 1, false},
                                                      {L"3", L"0", 3, false},
                                                      {L"4", L"1", 0, true},
                                                      {L"5", L"2", 0, true},
                                                      {L"6", L"0", 1, false}}));
    std::vector<std::size_t> groups;
    for (std::size_t i = 2; i < table.size(); ++i)
        groups.push_back(table[i].group);
    EXPECT_EQ(groups, (std::vector<std::size_t>{1, 2, 3, 3, 3, 4}));
    // A main straight alone: its total is its own largest offset.
    EXPECT_EQ(table[3].cells.at(14).text, table[3].cells.at(13).text);
    // The whole row of the straight between the first two curves (1520 m to 1800 m).
    EXPECT_EQ(table[3].cells.at(2).text, L"2 км 520 м");
    EXPECT_EQ(table[3].cells.at(6).text, L"2 км 800 м");
    EXPECT_EQ(table[3].cells.at(10).text, L"280");
    EXPECT_NE(page.find("<!-- cur subIndex is 2; next is 0 -->"), std::string::npos);
    EXPECT_NE(page.find("<!-- cur subIndex is 0; next is 1 -->"), std::string::npos);
}

// Straights of no frames have no row and no number, and the total of their group spans the rows
// written; a group whose main straight is such a one still has its total on its first row.
TEST_F(CurveLinesHtmlTest, StraightsOfNoFramesAreLeftOut)
{
    OpenReportTrip();
    LinesTable();
    ASSERT_EQ(failure, L"");
    VLineList lines;
    lines.Assign({{0, 400, 0}, {400, 400, 1}, {400, 800, 2}, {800, 800, 0}, {800, 1000, 1}, {1000, 1200, 0}},
                 trip.frameCount);
    VUtf8Stream writer;
    writer << std::fixed << L"<table><thead><tr><th>1</th><th>2</th><th>3</th><th>4</th><th>5</th><th>6</th>"
                            L"<th>7</th><th>8</th><th>9</th><th>10</th><th>11</th><th>12</th><th>13</th><th>14</th>"
                            L"<th>15</th></tr><tr><th colspan=15>-</th></tr></thead><tbody>";
    const VSpeedCategorySet kinds;
    VCurveList& curves = dataSet->GetCurveList(MODEL_CURVES);
    WriteLineRows(VCurvePage{*dataSet, writer, 12, curves, kinds, 0}, lines);
    writer << L"</table>";
    writer.Flush();
    const std::vector<VHtmlTable> tables = ReadHtmlTables(writer.GetBuffer());
    ASSERT_EQ(tables.size(), 1u);
    ExpectWellFormed(tables[0]);
    EXPECT_EQ(Shapes(tables[0]), (std::vector<VRowShape>{{L"1", L"0", 2, false},
                                                          {L"2", L"2", 0, true},
                                                          {L"3", L"1", 1, true},
                                                          {L"4", L"0", 1, false}}));
}

// Without the straight marks the page is written, with a warning in the log.
TEST_F(CurveLinesHtmlTest, WithoutStraightMarksTheWarningIsLogged)
{
    OpenModelCurveTrip(SupportedCodes());
    const std::size_t firstRecord = VLog::Instance().GetRecordCount();
    const VHtmlTable table = LinesTable();
    EXPECT_EQ(failure, L"");
    ExpectWellFormed(table);
    EXPECT_EQ(table.size(), 4u) << page;
    bool warned = false;
    for (std::size_t i = firstRecord; i < VLog::Instance().GetRecordCount(); ++i)
        warned = warned || (VLog::Instance().GetRecord(i).GetText() == L"Не загружена разметка прямых" &&
                            VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_WARN);
    EXPECT_TRUE(warned);
}

// Model curves that overlap give no plan elements, so no straights; a trip without its course
// has no plan. Either way nothing is written.
TEST_F(CurveLinesHtmlTest, WithoutStraightsOrPlanNothingIsWritten)
{
    OpenModelCurveTrip(SupportedCodes());
    VCurveList& curves = dataSet->GetCurveList(MODEL_CURVES);
    ASSERT_TRUE(dataSet->Load(MODEL_CURVES));
    curves.Assign({Curve(1100, 50, 100, 600, 100), Curve(1250, 50, 100, 600, 100)}, trip.frameCount);
    LinesTable();
    EXPECT_EQ(failure, L"Не загружены прямые");
}

TEST_F(CurveLinesHtmlTest, WithoutThePlanNothingIsWritten)
{
    std::vector<std::int32_t> codes = SupportedCodes();
    std::erase(codes, KURS);
    OpenModelCurveTrip(codes);
    LinesTable();
    EXPECT_EQ(failure, L"Не загружен план");
}

} // namespace
