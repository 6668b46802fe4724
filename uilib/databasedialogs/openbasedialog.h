#pragma once

// The dialog that lists the databases of ".databases" and lets the user open one and, when
// editable, add, change and remove entries (title "Открыть БД"). It keeps no copy of the list:
// every action reads and writes the settings file, which the caller owns and keeps alive. The
// result is wxID_OPEN when an entry was opened (it is then the active entry, and the file has
// been written) or wxID_CANCEL. "Новая", "Изменить" and "Удалить" reach the file when its owner
// flushes it.

#include <wx/dialog.h>

#include <string>

class VSettingsFile;
class wxListEvent;
class wxListView;

// The question before an entry is removed from the list.
std::wstring RemoveDatabaseQuestion(const std::wstring& name);

class VOpenBaseDialog : public wxDialog
{
public:
    // A list line that does not parse throws its parse error, and no window is made.
    VOpenBaseDialog(wxWindow* parent, bool editable, VSettingsFile& settings);

    // Fills the list from the file; a line that does not parse throws its parse error and leaves
    // the list empty.
    void Refill();

    wxListView* GetList() const { return list; }

private:
    void OnNew(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnUpdateButton(wxUpdateUIEvent& event);
    // The number of the entry in the only selected row, 0 when not exactly one row is selected.
    int GetSelectedNumber() const;
    void EditEntry(int number);

    bool editable;
    VSettingsFile& settings;
    wxListView* list = nullptr;
};
