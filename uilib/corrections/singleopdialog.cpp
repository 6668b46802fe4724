#include "uilib/corrections/singleopdialog.h"

#include "baselib/log/log.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "uilib/corrections/correctioncommands.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {

wxArrayString Choices(const std::vector<std::wstring>& texts)
{
    wxArrayString choices;
    for (const std::wstring& text : texts)
        choices.Add(text);
    return choices;
}

} // namespace

VOverstepCorrectionControl::SingleOpDialog::SingleOpDialog(wxWindow* parent,
                                                           const boost::shared_ptr<VOverstepAnalysis>& overstep,
                                                           int kind)
    : wxDialog(parent, wxID_ANY, SingleOpDialogTitle(kind), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      overstep(overstep)
{
    reasonBox = new wxRadioBox(this, wxID_ANY, L"Причина корректировки", wxDefaultPosition, wxDefaultSize,
                               Choices(CorrectionCauseChoices()), 1, wxRA_SPECIFY_COLS);
    reasonBox->SetSelection(3);
    // The title ends in a Latin "p".
    pointBox = new wxRadioBox(this, wxID_ANY, L"Причина корректировки по 1378/p", wxDefaultPosition, wxDefaultSize,
                              Choices(CorrectionPointChoices()), 1, wxRA_SPECIFY_COLS);
    pointBox->SetSelection(0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(reasonBox, 0, wxEXPAND | wxALL, 5);
    sizer->Add(pointBox, 0, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTRE);
    SetSizerAndFit(sizer);
    ApplyWindowTheme(this);
    Centre(wxBOTH);
    if (overstep)
        VLogStream(LOG_LEVEL_INFO) << SingleOpLogLine(*overstep);
}

int VOverstepCorrectionControl::SingleOpDialog::GetReasonSelection() const
{
    return reasonBox->GetSelection();
}

int VOverstepCorrectionControl::SingleOpDialog::GetPointSelection() const
{
    return pointBox->GetSelection();
}
