#include "uilib/databasedialogs/openbasedialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/controls/listheader.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/editbasedialog.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

enum VColumn
{
    NAME_COLUMN,
    DATABASE_COLUMN,
    FILES_COLUMN,
    COLUMN_COUNT
};

// As wide as its widest text, its heading included: a short name would cut "Название".
void FitColumn(wxListView& list, int column)
{
    list.SetColumnWidth(column, wxLIST_AUTOSIZE);
    const int contents = list.GetColumnWidth(column);
    list.SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    list.SetColumnWidth(column, std::max(contents, list.GetColumnWidth(column)));
}

} // namespace

std::wstring RemoveDatabaseQuestion(const std::wstring& name)
{
    return L"Удалить базу \"" + name + L"\" из списка? При этом файлы базы априорных данных и файлы поездок сохранятся";
}

VOpenBaseDialog::VOpenBaseDialog(wxWindow* parent, bool editable, VSettingsFile& settings)
    : editable(editable), settings(settings)
{
    Create(parent, wxID_ANY, L"Открыть БД", wxDefaultPosition, GetDialogSize(1),
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    list = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    KeepHeaderOverRows(*list);
    list->AppendColumn(L"Название");
    list->AppendColumn(L"База");
    list->AppendColumn(L"Файлы");

    auto* editing = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, label] : {std::pair{wxID_NEW, L"Новая"}, {wxID_EDIT, L"Изменить"}, {wxID_DELETE, L"Удалить"}})
    {
        auto* button = new wxButton(this, id, label);
        button->Show(editable);
        editing->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
        Bind(wxEVT_UPDATE_UI, &VOpenBaseDialog::OnUpdateButton, this, id);
    }
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(list, 1, wxEXPAND | wxRIGHT, 5);
    middle->Add(editing, 0);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, wxID_OPEN, L"Открыть"), 0, wxRIGHT, 5);
    bottom->Add(new wxButton(this, wxID_CANCEL, L"Отмена"));
    Bind(wxEVT_UPDATE_UI, &VOpenBaseDialog::OnUpdateButton, this, wxID_OPEN);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(middle, 1, wxEXPAND | wxALL, 10);
    top->Add(bottom, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    Layout();
    Centre();
    ApplyWindowTheme(this);

    Bind(wxEVT_BUTTON, &VOpenBaseDialog::OnNew, this, wxID_NEW);
    Bind(wxEVT_BUTTON, &VOpenBaseDialog::OnEdit, this, wxID_EDIT);
    Bind(wxEVT_BUTTON, &VOpenBaseDialog::OnDelete, this, wxID_DELETE);
    Bind(wxEVT_BUTTON, &VOpenBaseDialog::OnOpen, this, wxID_OPEN);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &VOpenBaseDialog::OnActivated, this);
    Refill();
}

void VOpenBaseDialog::Refill()
{
    list->DeleteAllItems();
    broken.clear();
    // Lines another program spoilt meanwhile are listed as well, and the file keeps a copy.
    FindBrokenDatabaseEntries(settings);
    const std::vector<VDatabaseEntry> entries = ReadDatabaseEntries(settings.GetConfig());
    for (const VDatabaseEntry& entry : entries)
    {
        broken.push_back(!entry.description);
        if (!entry.description)
        {
            const long row = list->InsertItem(list->GetItemCount(), BROKEN_ENTRY_NAME);
            list->SetItem(row, DATABASE_COLUMN, entry.text);
            list->SetItemTextColour(row, *wxRED);
            continue;
        }
        const long row = list->InsertItem(list->GetItemCount(), entry.description->name);
        list->SetItem(row, DATABASE_COLUMN, entry.description->GetConnectionString());
        list->SetItem(row, FILES_COLUMN, entry.description->tripFolder);
    }
    for (int column = 0; column < COLUMN_COUNT; ++column)
        FitColumn(*list, column);
}

int VOpenBaseDialog::GetSelectedNumber() const
{
    if (list->GetSelectedItemCount() != 1)
        return 0;
    const long row = list->GetFirstSelected();
    if (row < 0 || static_cast<std::size_t>(row) >= broken.size() || broken[static_cast<std::size_t>(row)])
        return 0;
    return static_cast<int>(row) + 1;
}

void VOpenBaseDialog::OnNew(wxCommandEvent&)
{
    RunShowingFailure([this] {
        VDatabaseDescription entry;
        entry.name = L"Новая база";
        entry.server = L"localhost";
        VEditBaseDialog dialog(this, entry, false);
        if (dialog.ShowModal() != wxID_SAVE)
            return;
        WriteDatabaseEntry(settings.GetConfig(), list->GetItemCount() + 1, dialog.description);
        Refill();
    }, this);
}

void VOpenBaseDialog::EditEntry(int number)
{
    RunShowingFailure([this, number] {
        VEditBaseDialog dialog(this, ReadDatabaseEntry(settings.GetConfig(), number), false);
        if (dialog.ShowModal() != wxID_SAVE)
            return;
        WriteDatabaseEntry(settings.GetConfig(), number, dialog.description);
        Refill();
    }, this);
}

void VOpenBaseDialog::OnEdit(wxCommandEvent&)
{
    if (const int number = GetSelectedNumber())
        EditEntry(number);
}

void VOpenBaseDialog::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (editable && row >= 0 && static_cast<std::size_t>(row) < broken.size() &&
        !broken[static_cast<std::size_t>(row)])
        EditEntry(static_cast<int>(row) + 1);
}

void VOpenBaseDialog::OnDelete(wxCommandEvent&)
{
    const long row = list->GetFirstSelected();
    if (row < 0)
        return;
    RunShowingFailure([this, row] {
        // A damaged line is named by its text.
        const bool damaged = static_cast<std::size_t>(row) < broken.size() && broken[static_cast<std::size_t>(row)];
        const std::wstring name = list->GetItemText(row, damaged ? DATABASE_COLUMN : NAME_COLUMN).ToStdWstring();
        if (ShowMessageBox(RemoveDatabaseQuestion(name), L"Удаление базы", wxYES_NO, this) == wxYES)
            RemoveDatabaseEntry(settings.GetConfig(), static_cast<int>(row) + 1);
        Refill();
    }, this);
}

void VOpenBaseDialog::OnOpen(wxCommandEvent&)
{
    const int number = GetSelectedNumber();
    if (!number)
        return;
    if (RunShowingFailure([this, number] { OpenDatabaseEntry(settings, number); }, this))
        EndModal(wxID_OPEN);
}

void VOpenBaseDialog::OnUpdateButton(wxUpdateUIEvent& event)
{
    const int selected = list->GetSelectedItemCount();
    // A damaged line can only be deleted.
    const bool parsed = GetSelectedNumber() != 0;
    switch (event.GetId())
    {
    case wxID_NEW:
        event.Enable(editable);
        break;
    case wxID_EDIT:
        event.Enable(editable && parsed);
        break;
    case wxID_DELETE:
        event.Enable(editable && selected >= 1);
        break;
    default:
        event.Enable(parsed);
        break;
    }
}
