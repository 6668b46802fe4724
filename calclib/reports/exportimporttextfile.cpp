/*
 * Collects a table of texts in memory and writes it out in one go, as delimited text or as an HTML
 * page. Values are stored per column name, and a separate list of names gives the display order.
 * SetHeader and AddRow together keep all columns of the current header equally long, and RowCount
 * and Save rely on that when they index rows.
 */
#include "calclib/reports/exportimporttextfile.h"

#include "baselib/core/exception.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "t6flib/datafile/basedatafile.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

const int DELIMITED_MODE = 1;
const int HTML_MODE = 2;

} // namespace

VExportImportTextFile::VExportImportTextFile(const std::wstring& path, int mode, const std::wstring& title)
    : path(path), title(title), mode(mode)
{
}

void VExportImportTextFile::SetHeader(const std::vector<std::wstring>& names)
{
    if (names.empty())
        throw RUNTIME_ERROR("Заголовки столбцов не заданы");
    // A sorted copy brings equal names side by side, {B, A, B} becoming {A, B, B}, while the
    // caller's order is kept for display. A repeated name would make AddRow push two values of one
    // row into the same column.
    std::vector<std::wstring> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
    if (repeated != sorted.end())
        throw RUNTIME_ERROR(
            (boost::format("Заголовки столбцов должны быть уникальны [%1%]") % WStringToUtf8(*repeated)).str());
    // Columns of a new header that hold different numbers of values would leave rows with holes.
    const auto countOf = [this](const std::wstring& name) {
        const auto column = values.find(name);
        return column == values.end() ? std::size_t(0) : column->second.size();
    };
    // After three rows under {A, B}, the headers {B, A} and {A} pass, and so does {C, D} with no
    // rows yet. {A, C} throws, as A holds 3 values and C none.
    for (const std::wstring& name : names)
        if (countOf(name) != countOf(names.front()))
            throw RUNTIME_ERROR(
                (boost::format("Столбцы должны содержать одинаковое число значений [%1%]") % WStringToUtf8(name)).str());
    // Assigned only after every check, which is what leaves the earlier header in place on a
    // throw.
    columns = names;
}

void VExportImportTextFile::AddRow(const std::vector<std::wstring>& row)
{
    if (row.size() != columns.size())
        throw RUNTIME_ERROR((boost::format("Число значений строки (%1%) не совпадает с числом столбцов (%2%)") %
                             row.size() % columns.size())
                                .str());
    // The first row creates the entry of each column. As the count was checked beforehand, every
    // column grows by one value.
    for (std::size_t i = 0; i < columns.size(); ++i)
        values[columns[i]].push_back(row[i]);
}

std::size_t VExportImportTextFile::RowCount() const
{
    if (columns.empty())
        return 0;
    // The first column speaks for all. A header without rows has no entry in the map yet, so it is
    // looked up without creating one.
    const auto first = values.find(columns.front());
    return first == values.end() ? 0 : first->second.size();
}

bool VExportImportTextFile::Save()
{
    if (mode != DELIMITED_MODE && mode != HTML_MODE)
        return true;
    VUtf8Stream out(false);
    const std::size_t rows = RowCount();
    if (mode == DELIMITED_MODE)
    {
        separator = GetListSeparator();
        // Writes one line from a function that gives the text of column i, so the header and the
        // rows share the same quoting and separators.
        const auto line = [this, &out](const auto& cellOf) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                out << (i == 0 ? L"" : separator) << CsvCell(cellOf(i), separator);
            out << L"\n";
        };
        line([this](std::size_t i) { return columns[i]; });
        // The lookup by at cannot miss here: a row count above zero means that every column has an
        // entry of that length.
        for (std::size_t r = 0; r < rows; ++r)
            line([this, r](std::size_t i) { return values.at(columns[i])[r]; });
    }
    else
    {
        out << HtmlPageBegin(HtmlEscape(title), L"", 1) << L"<table>\n<thead><tr>";
        for (const std::wstring& name : columns)
            out << HtmlHeaderCell(HtmlEscape(name));
        out << L"</tr></thead>\n<tbody>\n";
        for (std::size_t r = 0; r < rows; ++r)
        {
            out << HtmlRowBegin();
            for (const std::wstring& name : columns)
                out << HtmlCellWithClass(L"left", HtmlEscape(values.at(name)[r]));
            out << HtmlRowEnd() << L"\n";
        }
        out << L"</tbody>\n</table>\n" << HtmlPageEnd();
    }
    // The file is touched only here, once the whole text stands in memory.
    if (out.SaveToFile(path))
        return true;
    VLogStream(LOG_LEVEL_ERROR) << VBaseDataFile::SaveFileErrorText(path);
    return false;
}
