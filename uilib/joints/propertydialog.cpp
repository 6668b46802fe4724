/*
 * Asks for one choice in a single-row property grid above the two standard buttons. The
 * constructor shows an initial choice without recording it; only the grid's change event, through
 * OnPropertyChanged, writes the result that GetValue returns.
 */
#include "uilib/joints/propertydialog.h"

#include "uilib/joints/choiceproperty.h"
#include "uilib/joints/propertyedits.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <limits>

PropertyDialog::PropertyDialog(wxWindow* parent, const std::wstring& title, const std::wstring& label,
                               const std::wstring& name, const VChoiceList& choices)
    : wxDialog(parent, wxID_ANY, title)
{
    grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(600, -1));
    // An empty list has no front() to read, so CHOICE_NONE is passed instead.
    property = CreateChoiceProperty(label, name, choices, choices.empty() ? CHOICE_NONE : choices.front().code);
    grid->Append(property);
    grid->Bind(wxEVT_PG_CHANGED, &PropertyDialog::OnPropertyChanged, this);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, L"ОК"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, L"Отмена"));
    buttons->Realize();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 1);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

void PropertyDialog::OnPropertyChanged(wxPropertyGridEvent& event)
{
    // The number arrives as long long and is narrowed only when it fits: 2147483648, or a value
    // without a number, leaves the earlier choice standing.
    const auto chosen = GetPropertyNumber(event.GetProperty()->GetValue());
    if (chosen && *chosen >= std::numeric_limits<std::int32_t>::min() &&
        *chosen <= std::numeric_limits<std::int32_t>::max())
        value = static_cast<std::int32_t>(*chosen);
}
