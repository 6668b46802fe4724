/*
 * Exports a list control as a table by collecting its column titles and letting SaveListTable
 * fetch each cell through a callback, so it works with virtual lists too.
 */
#include "uilib/tripfiles/listexport.h"

#include <wx/listctrl.h>

bool SaveListCtrl(wxListCtrl& list, const std::wstring& path, int format)
{
    std::vector<std::wstring> titles;
    for (int column = 0; column < list.GetColumnCount(); ++column)
    {
        wxListItem item;
        // GetColumn fills in just the fields named by the mask.
        item.SetMask(wxLIST_MASK_TEXT);
        titles.push_back(list.GetColumn(column, item) ? item.GetText().ToStdWstring() : std::wstring());
    }
    const auto rows = static_cast<std::size_t>(list.GetItemCount());
    return SaveListTable(titles, rows, [&list](std::size_t row, std::size_t column) {
        return list.GetItemText(static_cast<long>(row), static_cast<int>(column)).ToStdWstring();
    }, path, format);
}
