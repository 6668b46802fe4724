#pragma once

#include "grlib/paramdrawing/waysectionentry.h"

#include <deque>
#include <memory>
#include <string>

#include <wx/dialog.h>

class VIBDatabase;
class wxCheckBox;
class wxComboBox;
class wxFilePickerCtrl;
class wxUpdateUIEvent;

// Chooses the way section and the file of a trolley or car run to import: the direction, one of
// its ways (their sections from the database), the file and, when asked, whether to invert the
// coordinates. "Продолжить" ends the dialog with ID_CONTINUE, and only while a way is chosen and a
// file named. The database's errors are not caught.
class VImportCartTrailDialog : public wxDialog
{
public:
    enum
    {
        ID_DIRECTION = 0,
        ID_WAY = 1,
        ID_CONTINUE = 5100,
        ID_CANCEL = 5101,
    };

    VImportCartTrailDialog(wxWindow* parent, const std::shared_ptr<VIBDatabase>& database,
                           const VWaySectionEntry& initial, bool showInvert);

    bool IsWaySelected() const;
    // The chosen way's entry; std::out_of_range when none is chosen.
    const VWaySectionEntry& GetSelectedWay() const;
    // False when the box is not shown.
    bool IsInvertChecked() const;
    std::wstring GetFilePath() const;

    wxComboBox* GetDirectionBox() const { return directionBox; }
    wxComboBox* GetWayBox() const { return wayBox; }
    wxCheckBox* GetInvertBox() const { return invertBox; }
    wxFilePickerCtrl* GetFilePicker() const { return filePicker; }

private:
    void FillWays();
    void OnDirectionChanged(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    std::shared_ptr<VIBDatabase> database;
    wxComboBox* directionBox = nullptr;
    wxComboBox* wayBox = nullptr;
    wxCheckBox* invertBox = nullptr;
    wxFilePickerCtrl* filePicker = nullptr;
    std::deque<VWaySectionEntry> ways;
};
