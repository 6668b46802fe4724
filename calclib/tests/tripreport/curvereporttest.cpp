/*
 * Turns an opened synthetic trip into a curves report page, reads the page back and checks its
 * tables. OpenTrip has to come first, because the export reads the data set it opens. ExportTable
 * goes through ExportPage and Export, so each call writes the mode's page again. The grid check
 * and the row filter work on a parsed table alone and need no trip.
 */
#include "calclib/tests/tripreport/curvereporttest.h"

#include "baselib/text/numberlocale.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tripreport/exportcurveshtml.h"
#include "t6flib/files/filename.h"

#include <iomanip>
#include <map>
#include <sstream>

void VCurveReportTest::OpenTrip(const VSyntheticTripSpec& spec)
{
    trip = WriteCurveReportTrip(Path("curves.t6f"), spec);
    // A fatal assertion leaves only this function; the calling test runs on unless it checks for
    // the failure itself.
    ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 1)) << dataSet.GetLastError();
}

std::wstring VCurveReportTest::Page(int mode) const
{
    return Path("curves" + std::to_string(mode) + ".html");
}

std::wstring VCurveReportTest::Export(int mode)
{
    return ExportCurvesHtml(mode, dataSet, VFileName(Page(mode)), nullptr);
}

std::string VCurveReportTest::ExportPage(int mode)
{
    const std::wstring result = Export(mode);
    EXPECT_EQ(result, L"") << "mode " << mode;
    // The expectation above does not stop the test, so a failed export returns here before a page
    // that may not exist is read.
    if (!result.empty() || !Exists(Page(mode)))
        return std::string();
    return ReadBytes(Page(mode));
}

VHtmlTable VCurveReportTest::ExportTable(int mode)
{
    const std::vector<VHtmlTable> tables = ReadHtmlTables(ExportPage(mode));
    EXPECT_EQ(tables.size(), 1u) << "mode " << mode;
    return tables.empty() ? VHtmlTable() : tables[0];
}

VSyntheticTripSpec CurveReportWearSpec()
{
    VSyntheticTripSpec spec = MakeCurveReportTripSpec();
    for (std::int32_t code : {WEAR_LEFT, WEAR_RIGHT, WIDTH_FRONT, WIDTH_BACK})
        spec.codes.push_back(code);
    for (std::int32_t code : VSyntheticTripSpec::RailWearCodes())
        spec.codes.push_back(code);
    return spec;
}

std::wstring CheckTableGrid(const VHtmlTable& table)
{
    if (table.empty())
        return L"no rows";
    // Rows still to be covered by a cell above, per column.
    std::map<std::size_t, std::size_t> pending;
    std::size_t width = 0;
    std::size_t group = table.front().group;
    for (std::size_t r = 0; r < table.size(); ++r)
    {
        const VHtmlRow& row = table[r];
        const std::wstring where = L"row " + std::to_wstring(r) + L": ";
        if (row.group != group)
        {
            if (!pending.empty())
                return where + L"a row span reaches past its row group";
            group = row.group;
        }
        // Spans left for the row below are gathered apart, so that a span opened in this row does
        // not cover the row itself.
        std::map<std::size_t, std::size_t> next;
        std::size_t column = 0;
        std::size_t filled = 0;
        const auto skipCovered = [&] {
            while (pending.count(column))
            {
                // A cell with rowSpan 4 leaves 3 here; the next rows lower it to 2 and 1, and the
                // row that finds 1 is the last one covered.
                if (pending[column] > 1)
                    next[column] = pending[column] - 1;
                ++column;
                ++filled;
            }
        };
        for (const VHtmlCell& cell : row.cells)
        {
            if (cell.columnSpan == 0 || cell.rowSpan == 0)
                return where + L"a cell of no columns or rows: " + cell.text;
            skipCovered();
            for (std::size_t c = 0; c < cell.columnSpan; ++c, ++column)
            {
                if (cell.rowSpan > 1)
                    next[column] = cell.rowSpan - 1;
            }
            filled += cell.columnSpan;
        }
        // Columns covered from above may also follow the row's last own cell, or make up the whole
        // row when it has none.
        skipCovered();
        for (const auto& [c, rows] : pending)
        {
            // A covered column still at or beyond the end means a gap lies before it.
            if (c >= column)
                return where + L"a cell above spans past the row's end";
        }
        if (r == 0)
            width = filled;
        else if (filled != width)
            return where + std::to_wstring(filled) + L" columns of " + std::to_wstring(width);
        pending = next;
    }
    if (!pending.empty())
        return L"a row span reaches past the table";
    return std::wstring();
}

std::vector<VHtmlRow> GroupRows(const VHtmlTable& table, std::size_t group)
{
    std::vector<VHtmlRow> rows;
    for (const VHtmlRow& row : table)
    {
        if (row.group == group)
            rows.push_back(row);
    }
    return rows;
}

std::wstring Fixed(double value, int decimals)
{
    std::wostringstream text;
    // The stream would otherwise take the global locale, whose decimal separator may differ.
    text.imbue(NumberLocale());
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}
