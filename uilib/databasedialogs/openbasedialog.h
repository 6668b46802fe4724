#pragma once

// The dialog that lists the databases of ".databases" and lets the user open one and, when
// editable, add, change and remove entries (title "Открыть БД"). It keeps no copy of the list:
// every action reads and writes the settings file, which the caller owns and keeps alive. The
// result is wxID_OPEN when an entry was opened (it is then the active entry, and the file has
// been written) or wxID_CANCEL. "Новая", "Изменить" and "Удалить" reach the file when its owner
// flushes it. A line that does not parse is listed as such (see BROKEN_ENTRY_NAME): it can be
// deleted, not opened or changed, and the file keeps a copy of itself before it is written.

#include <wx/dialog.h>

#include <string>
#include <vector>

class VSettingsFile;
class wxListEvent;
class wxListView;

// The name column of a line that does not parse; its database column shows the line.
inline constexpr wchar_t BROKEN_ENTRY_NAME[] = L"Запись повреждена";

// The question before an entry is removed from the list.
std::wstring RemoveDatabaseQuestion(const std::wstring& name);

class VOpenBaseDialog : public wxDialog
{
public:
    VOpenBaseDialog(wxWindow* parent, bool editable, VSettingsFile& settings);

    // Fills the list from the file, the lines that do not parse among them.
    void Refill();

    wxListView* GetList() const { return list; }

private:
    void OnNew(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnUpdateButton(wxUpdateUIEvent& event);
    // The number of the entry in the only selected row, 0 when not exactly one row is selected
    // or its line does not parse.
    int GetSelectedNumber() const;
    void EditEntry(int number);

    bool editable;
    VSettingsFile& settings;
    wxListView* list = nullptr;
    // Per row: its line does not parse.
    std::vector<bool> broken;
};
