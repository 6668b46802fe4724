/*
 * Runs two modal dialogs, one inside the other: the outer collects the checked parts and the
 * encryption flag, and its OK button opens the inner table and turns the table's result into its
 * own. Nothing is exported here. The choices stay in the controls and the accessors read them from
 * there, so the caller has to ask before the dialog is destroyed. A part's row in the list, its
 * VPart value and its index in PART_ITEMS are the same number, which ties the texts here to the
 * enum in the header.
 */
#include "uilib/importexport/lirsexportdialog.h"

#include "baselib/theme/windowtheme.h"
#include "calclib/options/detectoptions.h"
#include "uilib/importexport/exportsettingsrows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <array>

namespace {

// Matched by position alone with the values array in the confirmation constructor. Index 3, the
// car identifier, is also the cell painted red there, so moving a column means changing all three
// places.
const std::array<const wchar_t*, 7> SETTINGS_COLUMNS = {
    L"Имя файла",   L"Производитель",    L"Название ВПС",         L"ID вагона",
    L"Источник ШК", L"Источник зазоров", L"Источник температуры",
};

// Indexed by VPart. A surplus text does not compile, but a missing one becomes a null pointer
// without a compile error, so a new enum value needs its text here at the same position.
const std::array<const wchar_t*, VLIRS_ExportDialog::PART_COUNT> PART_ITEMS = {
    L"ГРК",         L"Профиль",      L"ТЕЛМ",
    L"Кривые",      L"ГРК (ФПО)",    L"Кривые (ФПО)",
    L"Пространственное сканирование", L"Плавность хода",
};

} // namespace

VLIRS_ExportDialog::VSettingsConfirmationDialog::VSettingsConfirmationDialog(wxWindow* parent,
                                                                             const std::vector<std::wstring>& files)
    : wxDialog(parent, wxID_ANY, L"Подтвердите настройки экспорта", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    const std::vector<VExportSettingsRow> rows = GetExportSettingsRows(files, DetectOptions());
    grid = new wxGrid(this, wxID_ANY);
    grid->CreateGrid(static_cast<int>(rows.size()), static_cast<int>(SETTINGS_COLUMNS.size()),
                     wxGrid::wxGridSelectRows);
    for (std::size_t column = 0; column < SETTINGS_COLUMNS.size(); ++column)
        grid->SetColLabelValue(static_cast<int>(column), SETTINGS_COLUMNS[column]);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const VExportSettingsRow& row = rows[i];
        const int r = static_cast<int>(i);
        // Pointers to the row's own strings spare a copy; they hold because rows does not change
        // during the loop.
        const std::array<const std::wstring*, 7> values = {&row.fileName,    &row.vendor,      &row.vps,
                                                           &row.vektonCode,  &row.widthSource, &row.zazorSource,
                                                           &row.temperatureSource};
        for (std::size_t column = 0; column < values.size(); ++column)
            grid->SetCellValue(r, static_cast<int>(column), *values[column]);
        // An invalid identifier is only marked; the confirm button stays enabled and the user may
        // still go on.
        if (!row.vektonCodeValid)
            grid->SetCellBackgroundColour(r, 3, wxColour(255, 0, 0));
    }
    // Sizing follows the filling because the widths are taken from the cell texts.
    grid->AutoSizeColumns();
    grid->SetRowLabelSize(0);
    grid->EnableEditing(false);
    grid->EnableDragGridSize(false);
    grid->EnableDragCell(false);
    grid->DisableDragRowSize();
    grid->DisableDragColSize();
    grid->DisableDragColMove();
    grid->SetCellHighlightPenWidth(0);
    grid->SetCellHighlightROPenWidth(0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Indents the buttons by a third of the grid's best width less 10: a width of 900 gives 290.
    // Below 30 the result would be negative, hence the lower bound of 0. The grid must already be
    // filled and sized at this point.
    buttons->AddSpacer(std::max(0, grid->GetBestSize().x / 3 - 10));
    buttons->Add(new wxButton(this, wxID_YES, L"Подтвердить", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), 1,
                 wxTOP, 10);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), 1,
                 wxTOP, 10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    // The dialog's own handler ends it with the button's identifier only for OK and Cancel.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_YES); }, wxID_YES);
    ApplyWindowTheme(this);
    Centre(wxBOTH);
}

VLIRS_ExportDialog::VLIRS_ExportDialog(wxWindow* parent, const std::vector<std::wstring>& files)
    : wxDialog(parent, wxID_ANY, L"Экспорт в ВЕКТОН ЛИРС", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      files(files)
{
    auto* panel = new wxPanel(this);
    wxArrayString items;
    for (const wchar_t* item : PART_ITEMS)
        items.Add(item);
    parts = new wxCheckListBox(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    encryption = new wxCheckBox(panel, wxID_ANY, L"Использовать шифрование");
    // A new dialog has encryption on and no part checked, so confirming it at once leaves
    // NothingChosen() true.
    encryption->SetValue(true);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(panel, wxID_OK, L"Экспорт", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), 1,
                 wxTOP, 10);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(panel, wxID_CANCEL, L"Отмена", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), 1,
                 wxTOP, 10);
    buttons->AddSpacer(30);
    buttons->Add(new wxButton(panel, wxID_SELECTALL, L"Выбрать все", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
                 1, wxTOP | wxRIGHT, 10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(parts, 1, wxEXPAND | wxALL, 10);
    sizer->Add(encryption, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    panel->SetSizer(sizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);

    // The buttons belong to the panel, but command events travel up to the dialog, so binding here
    // is enough. OnExport does not skip the event, which keeps the standard OK handling from
    // closing the dialog before the confirmation; Cancel is left to that standard handling.
    Bind(wxEVT_BUTTON, &VLIRS_ExportDialog::OnExport, this, wxID_OK);
    Bind(wxEVT_BUTTON, &VLIRS_ExportDialog::OnSelectAll, this, wxID_SELECTALL);
    ApplyWindowTheme(this);
    Centre(wxBOTH);
}

bool VLIRS_ExportDialog::IsChosen(VPart part) const
{
    return parts->IsChecked(part);
}

bool VLIRS_ExportDialog::UseEncryption() const
{
    return encryption->GetValue();
}

bool VLIRS_ExportDialog::NothingChosen() const
{
    for (int part = 0; part < PART_COUNT; ++part)
        if (IsChosen(static_cast<VPart>(part)))
            return false;
    return true;
}

void VLIRS_ExportDialog::OnExport(wxCommandEvent&)
{
    VSettingsConfirmationDialog confirmation(this, files);
    // Refusing the table ends this dialog too, with wxID_CANCEL; the user is not taken back to the
    // part list.
    EndModal(confirmation.ShowModal() == wxID_YES ? wxID_OK : wxID_CANCEL);
}

void VLIRS_ExportDialog::OnSelectAll(wxCommandEvent&)
{
    for (int part = 0; part < PART_COUNT; ++part)
        parts->Check(part, true);
}
