/*
 * Hosts the correction list above the degree boxes and the two closing buttons. A change of a box
 * rebuilds the set of degrees from all three boxes, hands it to the list and refreshes the rows.
 * The buttons carry standard ids and are left to wxDialog, which ends the modal session; saving is
 * up to the caller, who reads the control afterwards.
 */
#include "uilib/corrections/overstepcorrectiondialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/corrections/overstepcorrectioncontrol.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

// The three boxes share one id, so this single entry catches them all, and the handler looks at
// the boxes instead of the event.
wxBEGIN_EVENT_TABLE(VOverstepCorrectionDialog, wxDialog)
    EVT_CHECKBOX(VOverstepCorrectionDialog::ID_DEGREE_FILTER, VOverstepCorrectionDialog::OnDegreeFilter)
wxEND_EVENT_TABLE()

namespace {

// The degree each box stands for, by position.
constexpr int BOX_DEGREES[3] = {0, 2, 3};

} // namespace

VOverstepCorrectionDialog::VOverstepCorrectionDialog(wxWindow* parent, VOverstepAnalysisList& list,
                                                     VAprinfo& aprinfo, VTemplateParameter<double>& absCoord,
                                                     VTemplateParameter<unsigned int>& dpp,
                                                     VTemplateParameter<double>& latitude,
                                                     VTemplateParameter<double>& longitude,
                                                     VTemplateParameter<double>& altitude)
    : wxDialog(parent, wxID_ANY, L"Корректировка отступлений", wxDefaultPosition, wxSize(900, 600),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX)
{
    control = new VOverstepCorrectionControl(this, list, aprinfo, absCoord, dpp, latitude, longitude, altitude);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wchar_t* labels[3] = {L"Без степени", L"2 степень", L"3 степень"};
    for (int i = 0; i < 3; ++i)
    {
        degreeBoxes[i] = new wxCheckBox(this, ID_DEGREE_FILTER, labels[i]);
        // Setting the value in code sends no event, so the filter does not run here; until a box
        // is clicked the list uses its own default degrees.
        degreeBoxes[i]->SetValue(true);
        row->Add(degreeBoxes[i], 0, wxALL | wxALIGN_CENTRE_VERTICAL, 1);
    }
    row->AddStretchSpacer();
    row->Add(new wxButton(this, wxID_OK, L"OK"), 0, wxALL, 5);
    row->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control, 1, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);
    Layout();
    ApplyWindowTheme(this);
    // Centring comes before maximising, so the window returns to a centred place when the operator
    // restores it.
    Centre(wxBOTH);
    Maximize();
}

void VOverstepCorrectionDialog::OnDegreeFilter(wxCommandEvent&)
{
    std::set<int> degrees;
    for (int i = 0; i < 3; ++i)
    {
        if (degreeBoxes[i]->GetValue())
            degrees.insert(BOX_DEGREES[i]);
    }
    // The setter only stores the set, so the refresh must follow. With the first and third box
    // ticked the set is {0, 3}; with none it is empty.
    control->SetShownDegrees(degrees);
    control->RefreshRows();
}
