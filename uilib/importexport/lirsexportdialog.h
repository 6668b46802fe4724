#pragma once

// The settings of the diagnostics-system (ЛИРС) export of chosen trip files: which parts of the
// package are produced and whether its entries are encrypted. "Экспорт" first shows the car and
// source settings of every file for confirmation; only a confirmation ends the dialog with OK.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCheckBox;
class wxCheckListBox;
class wxGrid;

class VLIRS_ExportDialog : public wxDialog
{
public:
    // The read-only table of the settings per file (exportsettingsrows.h): "Подтвердить" ends it
    // with wxID_YES (5103), "Отмена" with wxID_CANCEL.
    class VSettingsConfirmationDialog : public wxDialog
    {
    public:
        VSettingsConfirmationDialog(wxWindow* parent, const std::vector<std::wstring>& files);

        wxGrid* GetGrid() const { return grid; }

    private:
        wxGrid* grid = nullptr;
    };

    // The package parts in list order.
    enum VPart
    {
        PART_GRK,
        PART_PROFILE,
        PART_TELM,
        PART_CURVES,
        PART_GRK_FPO,
        PART_CURVES_FPO,
        PART_SPATIAL_SCAN,
        PART_RIDE_QUALITY,
        PART_COUNT
    };

    // The files are kept by reference for the confirmation: they must outlive the dialog.
    VLIRS_ExportDialog(wxWindow* parent, const std::vector<std::wstring>& files);

    bool WantsGrk() const { return IsChosen(PART_GRK); }
    bool WantsProfile() const { return IsChosen(PART_PROFILE); }
    bool WantsTelm() const { return IsChosen(PART_TELM); }
    bool WantsCurves() const { return IsChosen(PART_CURVES); }
    bool WantsGrkFpo() const { return IsChosen(PART_GRK_FPO); }
    bool WantsCurvesFpo() const { return IsChosen(PART_CURVES_FPO); }
    bool WantsSpatialScan() const { return IsChosen(PART_SPATIAL_SCAN); }
    bool WantsRideQuality() const { return IsChosen(PART_RIDE_QUALITY); }
    bool UseEncryption() const;
    // No part checked: the caller refuses the export after OK.
    bool NothingChosen() const;

    wxCheckListBox* GetPartList() const { return parts; }
    wxCheckBox* GetEncryptionBox() const { return encryption; }

private:
    bool IsChosen(VPart part) const;
    void OnExport(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);

    const std::vector<std::wstring>& files;
    wxCheckListBox* parts = nullptr;
    wxCheckBox* encryption = nullptr;
};
