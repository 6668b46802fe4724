#pragma once

#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/tripfiles/infotree.h"

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>

class VIBDatabase;
class wxTreeCtrl;

// What the database holds of one stored trip, read once as the dialog is made: the header rows
// and the record count of every measurement table, in a tree that can be saved as an HTML page.
// The caller shows it modally and destroys it.
class VTrailInfoDialog : public wxDialog
{
public:
    // Reads the trip of the file name (without folders) before any window is made, so that a
    // database failure leaves the constructor as its exception with no dialog. A name no trip has
    // is told in a box "Информация о поездке не найдена в базе"; the dialog then holds the name
    // alone. Kind 1 is a station-way trip, 0 a main-way one.
    VTrailInfoDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database, const std::wstring& fileName,
                     const VTripProgressFactory& newProgress = NewProgressWindow, std::int32_t kind = 0);

    wxTreeCtrl* GetTree() const { return tree; }
    const VInfoRows& GetRows() const { return rows; }

    // Asks for the page's path in the report folder, writes the tree there and opens it; a page
    // that cannot be written is told under "Ошибка" with its path and not opened.
    void SaveReport();

private:
    void OnSaveReport(wxCommandEvent& event);

    std::wstring fileName;
    VInfoRows rows;
    wxTreeCtrl* tree = nullptr;

    wxDECLARE_EVENT_TABLE();
};
