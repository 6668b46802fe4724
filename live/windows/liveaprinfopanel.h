#pragma once

// The page that shows what the car has just passed: on the left the objects of the a-priori
// track description and the changes of administrative units, on the right the operator's marks
// of the measurement frames. Each row is banded by its km.

#include "t6flib/coords/waycoord.h"

#include <wx/panel.h>

#include <cstdint>
#include <string>

class VFileConfig;
class VLiveListCtrl;

// The cells of one row of either list.
struct VLiveAprRow
{
    std::uint32_t key = 0;
    std::wstring km;
    // Whole metres in fixed notation.
    std::wstring metres;
};
VLiveAprRow MakeAprRow(const VWayCoord& coord);

class VLiveAprInfoPanel : public wxPanel
{
public:
    static constexpr const wchar_t* OBJECTS_LAYOUT = L"AprObjs";
    static constexpr const wchar_t* MARKS_LAYOUT = L"OpMarks";

    // equalProportions: both boxes share the width equally, otherwise the objects take 3 parts
    // and the marks 2.
    VLiveAprInfoPanel(wxWindow* parent, bool equalProportions);

    void AddObject(const std::wstring& text, const VWayCoord& coord);
    void AddMark(const std::wstring& text, const VWayCoord& coord);
    // Empties both lists, as at the start of a ride.
    void Clear();
    // A separator row in each list, as at a restart of the registration.
    void AddSeparators();

    void LoadColumnWidths(const VFileConfig& settings);
    void SaveColumnWidths(VFileConfig& settings) const;

    VLiveListCtrl* GetObjectList() const { return objects; }
    VLiveListCtrl* GetMarkList() const { return marks; }

private:
    VLiveListCtrl* objects = nullptr;
    VLiveListCtrl* marks = nullptr;
};
