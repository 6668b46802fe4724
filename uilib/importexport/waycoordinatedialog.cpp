#include "uilib/importexport/waycoordinatedialog.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <cmath>

VWayCoordinateDialog::VWayCoordinateDialog(wxWindow* parent, const VWayCoord& initial,
                                           const boost::shared_ptr<VDataSet>& dataSet)
    : wxDialog(parent, wxID_ANY, L"Координата"), dataSet(dataSet), coord(initial)
{
    kmControl = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                               10000, initial.km);
    metreControl = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                  0, 10000, static_cast<int>(initial.m));
    SetMetreRange();
    metreControl->SetValue(static_cast<int>(initial.m));

    auto* fields = new wxFlexGridSizer(2, 2, 5, 5);
    fields->Add(new wxStaticText(this, wxID_ANY, L"Км"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(kmControl, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, L"М"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(metreControl, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(sizer);

    kmControl->Bind(wxEVT_SPINCTRL, &VWayCoordinateDialog::OnKm, this);
    Bind(wxEVT_BUTTON, &VWayCoordinateDialog::OnOk, this, wxID_OK);
}

void VWayCoordinateDialog::SetMetreRange()
{
    int length = 10000;
    if (dataSet)
    {
        try
        {
            length = static_cast<int>(std::ceil(std::fabs(dataSet->GetAprinfo().GetKmLength(kmControl->GetValue()))));
        }
        catch (const std::exception&)
        {
            // A gap in the km numbering: any metre may be asked for.
        }
    }
    metreControl->SetRange(0, length);
}

void VWayCoordinateDialog::OnKm(wxSpinEvent&)
{
    SetMetreRange();
}

void VWayCoordinateDialog::OnOk(wxCommandEvent&)
{
    coord = VWayCoord(kmControl->GetValue(), static_cast<float>(metreControl->GetValue()));
    EndModal(wxID_OK);
}
