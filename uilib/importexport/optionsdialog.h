#pragma once

#include <wx/dialog.h>

#include <string>

class VOptions;
class VOptionsGrid;

// The editor of one option registry, the calling program's own set, which outlives the dialog:
// the options grouped in a grid over a copy of the registry, and "Применить" (wxID_APPLY),
// "Сохранить" (wxID_OK) and "Отмена" (wxID_CANCEL). "Экспорт" (101) writes the copy to a file of
// the user's choice, "Импорт" (102) reads one into the copy and "По умолчанию" (103) resets the
// copy to the defaults; passwords never travel in those files (optionsfile.h). Nothing reaches
// the registry or its file before "Применить" or "Сохранить"; "Отмена" only ends the dialog. GUI
// thread only.
//   VOptionsDialog dialog(frame, L"Настройка расшифровки", detectOptions);
//   dialog.ShowModal();   // wxID_OK after "Сохранить", wxID_CANCEL after "Отмена"
class VOptionsDialog : public wxDialog
{
public:
    enum
    {
        ID_EXPORT = 101,
        ID_IMPORT = 102,
        ID_DEFAULTS = 103,
    };

    VOptionsDialog(wxWindow* parent, const std::wstring& title, VOptions& registry);

    // Checks the rows and, when they pass, takes them into the copy, the copy into the registry
    // and the registry into its option file (when it has one). False, with a box, when a check
    // fails (nothing changes) or the file cannot be written.
    bool ApplyOptions();
    // The identifier of the diagnostic vehicle (row VPS_VEKTON), blanks at both ends aside, holds
    // only Latin letters and digits; otherwise a warning box over the grid and false. A registry
    // without that row passes.
    bool CheckOptions();

    VOptionsGrid* GetGrid() const { return grid; }

private:
    void OnApply(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnDefaults(wxCommandEvent& event);

    VOptions& registry;
    VOptionsGrid* grid = nullptr;
};
