/*
 * Lets the user enter a coordinate in two spin boxes, where the limits of the metre box follow the
 * km chosen. The limits come from the range functions, which read them from the shared data set.
 * Each change of km sets the metre limits again. Only OK copies the two values into coord, so
 * leaving the dialog by Cancel keeps the initial coordinate.
 */
#include "uilib/importexport/waycoordinatedialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/importexport/waycoordinaterange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

VWayCoordinateDialog::VWayCoordinateDialog(wxWindow* parent, const VWayCoord& initial,
                                           const boost::shared_ptr<VDataSet>& dataSet)
    : wxDialog(parent, wxID_ANY, L"Координата"), dataSet(dataSet), coord(initial)
{
    const VSpinRange kms = GetWayKmRange(dataSet.get());
    kmControl = new wxSpinCtrl(this, ID_KM, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, kms.low,
                               kms.high, initial.km);
    // The limits 0 to 10000 are provisional. SetMetreRange reads the km box and changes the metre
    // box, so both must exist before it is called.
    metreControl = new wxSpinCtrl(this, ID_METRE, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                  0, 10000, static_cast<int>(initial.m));
    SetMetreRange();
    // Set again now that the limits are those of the initial km. The cast drops the fraction: 12.7
    // m is shown as 12.
    metreControl->SetValue(static_cast<int>(initial.m));

    // One row: the km, its unit, the metre, its unit.
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    fields->Add(kmControl, 1, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxStaticText(this, wxID_ANY, L"км"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    fields->Add(metreControl, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    fields->Add(new wxStaticText(this, wxID_ANY, L"м"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(sizer);
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    Bind(wxEVT_SPINCTRL, &VWayCoordinateDialog::OnKm, this, ID_KM);
    Bind(wxEVT_BUTTON, &VWayCoordinateDialog::OnOk, this, wxID_OK);
}

void VWayCoordinateDialog::SetMetreRange()
{
    // Reads the km from the box, because coord keeps the initial value until OK.
    const VSpinRange metres = GetWayMetreRange(dataSet.get(), kmControl->GetValue());
    metreControl->SetRange(metres.low, metres.high);
}

void VWayCoordinateDialog::OnKm(wxSpinEvent&)
{
    SetMetreRange();
}

void VWayCoordinateDialog::OnOk(wxCommandEvent&)
{
    // Must come before EndModal, since the caller reads coord once the dialog has ended.
    coord = VWayCoord(kmControl->GetValue(), static_cast<float>(metreControl->GetValue()));
    EndModal(wxID_OK);
}
