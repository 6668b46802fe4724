#pragma once

// The base of the live program's report lists (km list, overstep lists, control-section and gap
// lists, the a-priori panel's lists): rows are only appended, coloured in bands of equal keys,
// scrolled into view unless the user works in the list, and their column widths survive a
// restart through ".livegeometry".

#include "baselib/theme/windowtheme.h"

#include <wx/listctrl.h>

#include <cstdint>
#include <string>

class VFileConfig;

class VLiveListCtrl : public wxListCtrl
{
public:
    // The five hyphens of every cell of a separator row.
    static constexpr const wchar_t* SEPARATOR_TEXT = L"-----";
    // Stored widths below this are raised to it.
    static constexpr int MIN_COLUMN_WIDTH = 25;
    // Stored widths above this are lowered to it: a damaged file must not make the columns'
    // sum overflow the control's coordinates.
    static constexpr int MAX_COLUMN_WIDTH = 10000;

    VLiveListCtrl(wxWindow* parent, wxWindowID id);
    ~VLiveListCtrl() override;

    // Colours a row just appended after its key was set: text colour 3, and the background of the
    // row above for an equal key, otherwise the other one of colours 5 and 6 (row 0 gets 5).
    void ColourRow(long row);
    // Scrolls to a row just appended, unless the focus is in the list and a row is selected.
    void EnsureNewRowVisible(long row);
    // Appends a row whose label and every column read "-----", with key 0, neither coloured nor
    // scrolled to; its index, or -1 when the control refuses the row.
    long AddSeparator();

    // Sets "<layout>_<i>" to each column's width in the store; a list without columns sets nothing.
    void SaveColumnWidths(VFileConfig& settings, const std::wstring& layout) const;
    // Applies the widths "<layout>_0", "<layout>_1", … up to the first missing key, each within
    // MIN_COLUMN_WIDTH and MAX_COLUMN_WIDTH (a text that is not a number counts as 0).
    void LoadColumnWidths(const VFileConfig& settings, const std::wstring& layout);

    // The row shown at a point of the control's client area (as its list events give points);
    // -1 where no row is.
    long GetRowAt(const wxPoint& point) const;

    // The row key kept in the item data.
    wxUIntPtr GetRowKey(long row) const { return GetItemData(row); }
    const VThemeColours& GetColours() const { return colours; }

    // Appends a row with its label and key; the caller then sets the other columns and colours it.
    // The index, or a negative one when the control refuses the row.
    long AppendRow(const wxString& label, std::uint32_t key);

private:
    // Whether a row is selected; remembers the row found.
    bool HasSelection();

    VThemeColours colours;
    // The selected row found last, -1 for none.
    long lastSelected = -1;
};
