/*
 * Asks for a route's name in a modal dialog, for creating or renaming. The text lives in the field
 * while it is edited and reaches the name member only when OnOK accepts it, so after a cancel the
 * member still holds the name passed in.
 */
#include "report/routenamedialog.h"

#include "uilib/messages/messagebox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(VRouteNameDialog, wxDialog)
    EVT_BUTTON(wxID_OK, VRouteNameDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, VRouteNameDialog::OnCancel)
wxEND_EVENT_TABLE()

std::wstring RouteNameError(const std::wstring& name)
{
    return name.empty() ? L"Маршрут не может иметь пустое имя" : std::wstring();
}

VRouteNameDialog::VRouteNameDialog(wxWindow* parent, bool create, const std::wstring& name) :
    wxDialog(parent, wxID_ANY, create ? L"Создание маршрута" : L"Переименование маршрута", wxDefaultPosition,
             wxSize(300, 150)),
    name(name)
{
    auto* grid = new wxFlexGridSizer(2);
    // Columns count from 0, so the text field takes the extra width, not the label.
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, L"Введите имя маршрута:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Wide enough for a name of some words: the dialog is fitted to its contents.
    field = new wxTextCtrl(this, wxID_ANY, name, wxDefaultPosition, wxSize(200, -1));
    grid->Add(field, 1, wxALL | wxEXPAND, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    // Fitting replaces the size given to the base class, so centring comes after it, when the
    // final size is known.
    SetSizerAndFit(top);
    Centre();
}

void VRouteNameDialog::OnOK(wxCommandEvent&)
{
    const std::wstring typed = field->GetValue().ToStdWstring();
    const std::wstring error = RouteNameError(typed);
    if (!error.empty())
    {
        // Returning without EndModal keeps the dialog open with the typed text for correction.
        ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, this);
        return;
    }
    // Stored before the modal loop ends, so the name is ready when ShowModal returns.
    name = typed;
    EndModal(wxID_OK);
}

void VRouteNameDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
