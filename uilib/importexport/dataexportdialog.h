#pragma once

// The choice of the kinds of trip data that entering, updating or deleting trips covers: one check
// box per kind of the kind table (calclib/trips/tripkinds.h) in three groups. In the ordinary mode
// the last choice is kept in ".admin_dataexport" of the config folder, one "1" or "0" per kind
// under its settings key; a missing key or file reads as checked. OK is disabled while no box is
// checked.

#include "calclib/trips/tripkinds.h"

#include <wx/dialog.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxButton;
class wxCheckBox;

inline constexpr wchar_t DATA_EXPORT_SETTINGS[] = L".admin_dataexport";

// One group of the dialog: its caption and its kinds, top to bottom.
struct VDataKindGroup
{
    std::wstring caption;
    std::vector<int> kinds;
};
// The three groups in their order; together they hold every kind 0 to 21 once.
const std::vector<VDataKindGroup>& GetDataKindGroups();

class VDataExportDialog : public wxDialog
{
public:
    enum
    {
        ID_CLEAR_ALL = 104,
        ID_SELECT_ALL = 105,
    };

    // startEmpty: every box starts cleared and the settings file is neither read nor written.
    VDataExportDialog(wxWindow* parent, const std::wstring& title, bool startEmpty);

    // The kinds of the checked boxes; in the ordinary mode the boxes' states are saved too, so
    // call it only after OK.
    VTripDataKinds GetChosenKinds();
    void SetAll(bool checked);
    // OK is enabled only while this holds.
    bool IsAnyKindChosen() const;
    void LoadChoices();
    // A file that cannot be written is logged, and the choice is then not remembered.
    void SaveChoices();

    // The box of the kind (0 to 21).
    wxCheckBox* GetKindBox(int kind) const { return boxes.at(kind); }
    wxButton* GetSelectAllButton() const { return selectAllButton; }
    wxButton* GetClearAllButton() const { return clearAllButton; }

private:
    void OnSelectAll(wxCommandEvent& event);
    void OnClearAll(wxCommandEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);

    std::array<wxCheckBox*, TRIP_DATA_KIND_COUNT> boxes{};
    wxButton* selectAllButton = nullptr;
    wxButton* clearAllButton = nullptr;
    const bool startEmpty;
};

// Shows the dialog modally: the chosen kinds after OK, nothing after "Отмена".
using VDataKindsChooser =
    std::function<std::optional<VTripDataKinds>(wxWindow* parent, const std::wstring& title, bool startEmpty)>;
std::optional<VTripDataKinds> ChooseDataKinds(wxWindow* parent, const std::wstring& title, bool startEmpty);
