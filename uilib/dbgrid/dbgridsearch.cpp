/*
 * Walks the rows as a ring from the start row and stops at the first cell that matches, reading
 * the texts straight from the model. Comparisons that ignore case upper-case both sides through
 * one facet shared by all calls.
 */
#include "uilib/dbgrid/dbgridsearch.h"

#include <locale>
#include <stdexcept>

namespace
{

// Letter case of every script, whatever locale the process runs in.
const std::ctype<wchar_t>& Letters()
{
    // Static because the returned facet reference is valid only while a locale holding it lives.
    static const std::locale locale = [] {
        try
        {
            return std::locale("C.UTF-8");
        }
        catch (const std::runtime_error&)
        {
            return std::locale("");
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

std::wstring Upper(std::wstring text)
{
    Letters().toupper(text.data(), text.data() + text.size());
    return text;
}

bool Matches(const std::wstring& cell, const VDBGridSearch& search)
{
    if (!search.wholeWord)
        return Upper(cell).find(Upper(search.text)) != std::wstring::npos;
    return search.matchCase ? cell == search.text : Upper(cell) == Upper(search.text);
}

} // namespace

std::optional<std::pair<int, int>> FindDBGridCell(const VDBGridModel& model, int startRow, const VDBGridSearch& search)
{
    const int rows = static_cast<int>(model.GetRowCount());
    if (rows == 0)
        return std::nullopt;
    // With 10 rows, a start of -1 going down becomes 9, so the first step examines row 0.
    if (startRow < 0 || startRow >= rows)
        startRow = search.down ? rows - 1 : 0;
    int row = startRow;
    for (int examined = 0; examined < rows; ++examined)
    {
        // Adding rows before the modulo keeps the result from going negative at row 0.
        row = search.down ? (row + 1) % rows : (row + rows - 1) % rows;
        for (std::size_t column = 0; column < model.GetColumnCount(); ++column)
            if (Matches(model.GetText(static_cast<std::size_t>(row), column), search))
                return std::make_pair(row, static_cast<int>(column));
    }
    return std::nullopt;
}
