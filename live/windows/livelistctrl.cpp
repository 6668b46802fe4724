#include "live/windows/livelistctrl.h"

#include "baselib/text/strlib.h"
#include "live/settings/fileconfig.h"
#include "uilib/controls/listheader.h"

#include <algorithm>

namespace
{
constexpr int TEXT_COLOUR = 3;
constexpr int BAND_COLOUR = 5;
constexpr int OTHER_BAND_COLOUR = 6;

std::wstring ColumnKey(const std::wstring& layout, int column)
{
    return layout + L"_" + std::to_wstring(column);
}
}

VLiveListCtrl::VLiveListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT), colours(this)
{
    KeepHeaderOverRows(*this);
}

VLiveListCtrl::~VLiveListCtrl() = default;

void VLiveListCtrl::ColourRow(long row)
{
    SetItemTextColour(row, colours.GetColour(TEXT_COLOUR));
    if (row == 0)
    {
        SetItemBackgroundColour(row, colours.GetColour(BAND_COLOUR));
        return;
    }
    const wxColour above = GetItemBackgroundColour(row - 1);
    if (GetItemData(row) == GetItemData(row - 1))
        SetItemBackgroundColour(row, above);
    else if (above == colours.GetColour(BAND_COLOUR))
        SetItemBackgroundColour(row, colours.GetColour(OTHER_BAND_COLOUR));
    else
        SetItemBackgroundColour(row, colours.GetColour(BAND_COLOUR));
}

void VLiveListCtrl::EnsureNewRowVisible(long row)
{
    if (GetItemCount() == 0)
        return;
    if (HasFocus() && HasSelection())
        return;
    EnsureVisible(row);
    // Scrolling lays the new rows out at once, and the report view then no longer repaints them
    // when it is idle: without this the row appears only when something else repaints the list.
    // The row alone: refreshing the whole control would repaint its header for every row too.
    RefreshItem(row);
}

bool VLiveListCtrl::HasSelection()
{
    // The toolkit finds a selected row by walking every row, which over a long ride would take
    // most of the time a new row costs; the row found last is checked first, as the one the user
    // clicked stays selected while the rows come.
    if (lastSelected < 0 || lastSelected >= GetItemCount() || GetItemState(lastSelected, wxLIST_STATE_SELECTED) == 0)
        lastSelected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return lastSelected >= 0;
}

long VLiveListCtrl::GetRowAt(const wxPoint& point) const
{
    // Only the rows on the screen can be under a point of it.
    const long top = std::max(GetTopItem(), 0L);
    const long end = std::min(top + GetCountPerPage() + 2, static_cast<long>(GetItemCount()));
    for (long row = top; row < end; ++row)
    {
        wxRect rect;
        if (GetItemRect(row, rect) && rect.Contains(point))
            return row;
    }
    return -1;
}

long VLiveListCtrl::AddSeparator()
{
    const long row = InsertItem(GetItemCount(), SEPARATOR_TEXT);
    if (row < 0)
        return row;
    SetItemData(row, 0);
    for (int column = 1; column < GetColumnCount(); ++column)
        SetItem(row, column, SEPARATOR_TEXT);
    return row;
}

long VLiveListCtrl::AppendRow(const wxString& label, std::uint32_t key)
{
    const long row = InsertItem(GetItemCount(), label);
    if (row >= 0)
        SetItemData(row, key);
    return row;
}

void VLiveListCtrl::SaveColumnWidths(VFileConfig& settings, const std::wstring& layout) const
{
    for (int column = 0; column < GetColumnCount(); ++column)
        settings.SetString(ColumnKey(layout, column), std::to_wstring(GetColumnWidth(column)));
}

void VLiveListCtrl::LoadColumnWidths(const VFileConfig& settings, const std::wstring& layout)
{
    for (int column = 0; column < GetColumnCount(); ++column)
    {
        const std::wstring key = ColumnKey(layout, column);
        if (!settings.Has(key) || settings.Find(key).type != MULTIDATA_STRING)
            return;
        SetColumnWidth(column, std::clamp(WStringToInt(settings.GetString(key, std::wstring())), MIN_COLUMN_WIDTH,
                                          MAX_COLUMN_WIDTH));
    }
}
