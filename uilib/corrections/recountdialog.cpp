#include "uilib/corrections/recountdialog.h"

#include "baselib/core/exception.h"
#include "baselib/progress/progressbox.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/parameters/parameterregistry.h"
#include "uilib/controls/screenbox.h"
#include "uilib/messages/errormessages.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <exception>

namespace {

constexpr int FIELD_WIDTH = 100;
constexpr int TITLE_WIDTH = 240;
const wxSize DIALOG_SIZE(480, 640);

} // namespace

VRecountDialog::VRecountDialog(wxWindow* parent, const VFileName& trip)
    : wxDialog(parent, wxID_ANY, L"Пересчёт файла с поправками", wxDefaultPosition, DIALOG_SIZE,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      recount(trip)
{
    SetMinSize(DIALOG_SIZE);
    values = new VScreenBox(this, L"Координаты", 1);
    values->AddTextValue(RECOUNT_SHIFT_LABEL, FIELD_WIDTH, ID_SHIFT, false);
    values->AddTextValue(RECOUNT_STRETCH_LABEL, FIELD_WIDTH, ID_STRETCH, false);
    values->AddTextValue(RECOUNT_SYSCOORD_LABEL, FIELD_WIDTH, ID_SYSCOORD, false);
    values->FitWindowToSizer();
    for (std::size_t line = 0; line < values->GetCount(); ++line)
        values->SetValue(line, L"0");

    auto* parameters = new wxStaticBoxSizer(wxVERTICAL, this, L"Параметры");
    grid = new wxGrid(parameters->GetStaticBox(), wxID_ANY);
    grid->CreateGrid(0, 3);
    grid->SetRowLabelSize(0);
    parameters->Add(grid, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_SAVE, L"Сохранить"), 0, wxALL, 10);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxALL, 10);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(values, 0, wxEXPAND | wxALL, 10);
    top->Add(parameters, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(top);

    {
        VProgressBox progress(NewProgressWindow(1, trip.GetName(), false));
        progress.SetMessage(0, L"Подготовка файла");
        const std::set<std::int32_t> stored = recount.GetCodes();
        codes.assign(stored.begin(), stored.end());
        grid->AppendRows(static_cast<int>(codes.size()));
        grid->SetColLabelValue(COLUMN_TITLE, L"Параметр");
        grid->SetColLabelValue(COLUMN_OFFSET, L"Смещение");
        grid->SetColLabelValue(COLUMN_SCALE, L"Масштаб");
        progress.SetRange(0, static_cast<int>(codes.size()));
        progress.SetMessage(0, L"Загрузка параметров [" + std::to_wstring(codes.size()) + L"]");
        progress.SetPosition(0, 0);
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            const int row = static_cast<int>(i);
            grid->SetCellValue(row, COLUMN_TITLE, GetParameterTitle(codes[i]));
            grid->SetCellValue(row, COLUMN_OFFSET, L"0");
            grid->SetCellValue(row, COLUMN_SCALE, L"1");
            grid->SetReadOnly(row, COLUMN_TITLE);
            progress.SetPosition(0, row + 1);
        }
        grid->SetColSize(COLUMN_TITLE, TITLE_WIDTH);
        grid->AutoSizeColumn(COLUMN_OFFSET);
        grid->AutoSizeColumn(COLUMN_SCALE);
        values->EnableValue(LINE_SYSCOORD, recount.HasSysCoord());

        Bind(wxEVT_BUTTON, &VRecountDialog::OnSave, this, ID_SAVE);
        SetEscapeId(ID_CANCEL);
        grid->Bind(wxEVT_GRID_SELECT_CELL, &VRecountDialog::OnCellSelect, this);
        grid->Bind(wxEVT_GRID_EDITOR_SHOWN, &VRecountDialog::OnCellSelect, this);
        Layout();
        ApplyWindowTheme(this);
        Centre(wxBOTH);
    }
}

VRecountTexts VRecountDialog::GetTexts() const
{
    VRecountTexts texts;
    texts.shift = values->GetText(LINE_SHIFT).ToStdWstring();
    texts.stretch = values->GetText(LINE_STRETCH).ToStdWstring();
    texts.sysCoord = values->GetText(LINE_SYSCOORD).ToStdWstring();
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        const int row = static_cast<int>(i);
        texts.rows.push_back({codes[i], grid->GetCellValue(row, COLUMN_OFFSET).ToStdWstring(),
                              grid->GetCellValue(row, COLUMN_SCALE).ToStdWstring()});
    }
    return texts;
}

void VRecountDialog::OnSave(wxCommandEvent&)
{
    // A cell being edited keeps its text in the editor until it is put into the grid.
    grid->SaveEditControlValue();
    std::wstring error;
    try
    {
        if (recount.Apply(GetTexts(), error))
        {
            EndModal(ID_SAVE);
            return;
        }
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e, this);
        return;
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e, this);
        return;
    }
    ShowErrorMessage(error, this);
}

void VRecountDialog::OnCellSelect(wxGridEvent& event)
{
    if (event.GetCol() == COLUMN_SCALE)
    {
        const wxString text = grid->GetCellValue(event.GetRow(), COLUMN_SCALE);
        const std::wstring toggled = ToggleYesNoCell(text.ToStdWstring());
        if (toggled != text.ToStdWstring())
            grid->SetCellValue(event.GetRow(), COLUMN_SCALE, toggled);
    }
    event.Skip();
}
