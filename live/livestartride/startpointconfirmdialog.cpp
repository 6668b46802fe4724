/*
 * Shows the measured position read-only and lets the operator edit the kilometre and metres of the
 * start point. The constructor fills both panels; from then on the text handlers copy what parses
 * into startPoint and set OK by the text just edited. The caller takes the point from
 * GetStartPoint after ShowModal has returned wxID_OK.
 */
#include "live/livestartride/startpointconfirmdialog.h"

#include "baselib/text/strlib.h"
#include "baselib/theme/windowtheme.h"
#include "uilib/controls/screenbox.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <cmath>
#include <limits>

namespace {

constexpr int INFO_WIDTH = 100;
constexpr int START_WIDTH = 50;

// Whole metres for display: 345.7 is shown as 346.
wxString Fixed0(double value)
{
    return wxString::Format(L"%.0f", value);
}

} // namespace

VLiveStartPointConfirmDialog::VLiveStartPointConfirmDialog(wxWindow* parent, float travelled, double absCoord,
                                                           const VWayCoord& start, const std::wstring& mark)
    : wxDialog(parent, wxID_ANY, L"Подтверждение точки старта", wxDefaultPosition, wxSize(600, 1000),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      startPoint(start)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    infoPanel = new VScreenBox(this, wxEmptyString, 1);
    // The order of the labels fixes the row numbers 0 to 2 filled below.
    for (const wchar_t* label : {L"Пройденный путь, м", L"Абс. координата, м", L"Метка оператора"})
        infoPanel->AddTextValue(label, INFO_WIDTH, wxID_ANY, false);
    infoPanel->FitWindowToSizer();
    infoPanel->SetValue(0, Fixed0(travelled));
    infoPanel->SetValue(1, Fixed0(absCoord));
    infoPanel->SetValue(2, mark);
    infoPanel->EnableAll(false);
    sizer->Add(infoPanel, 0, wxEXPAND | wxALL, 5);

    startPanel = new VScreenBox(this, L"Точка старта", 2);
    startPanel->AddTextValue(L"км", START_WIDTH, ID_KM, false);
    startPanel->AddTextValue(L"м", START_WIDTH, ID_METRES, false);
    startPanel->FitWindowToSizer();
    startPanel->SetValue(0, wxString::Format(L"%d", start.km));
    startPanel->SetValue(1, Fixed0(start.m));
    sizer->Add(startPanel, 0, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    okButton = new wxButton(this, wxID_OK, L"OK");
    buttons->Add(okButton, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER);
    SetSizerAndFit(sizer);
    ApplyWindowTheme(this);

    // Bound after the fields are filled, so that filling them does not write the rounded text
    // back. With a start at 345.7 m the field shows 346, and startPoint keeps 345.7 until the
    // operator edits it.
    Bind(wxEVT_TEXT, &VLiveStartPointConfirmDialog::OnKmText, this, ID_KM);
    Bind(wxEVT_TEXT, &VLiveStartPointConfirmDialog::OnMetresText, this, ID_METRES);
}

int VLiveStartPointConfirmDialog::ShowModal()
{
    SetMinSize(wxSize(350, -1));
    Centre(wxBOTH);
    return wxDialog::ShowModal();
}

void VLiveStartPointConfirmDialog::OnKmText(wxCommandEvent& event)
{
    // The whole 32-bit range: a kilometre cut to fewer bits would start the ride elsewhere.
    int km = 0;
    const bool parsed = TryParseInt(event.GetString().ToStdWstring(), km);
    // A text that does not parse leaves the last good kilometre in place.
    if (parsed)
        startPoint.km = km;
    okButton->Enable(parsed);
}

void VLiveStartPointConfirmDialog::OnMetresText(wxCommandEvent& event)
{
    const std::optional<double> metres = ParseDecimalText(event.GetString().ToStdWstring());
    // A number beyond the float range, or none at all, is no coordinate.
    const bool parsed = metres && std::isfinite(*metres) && std::abs(*metres) <= std::numeric_limits<float>::max();
    // The cast comes after the range check, because converting a double beyond the float range is
    // undefined.
    if (parsed)
        startPoint.m = static_cast<float>(*metres);
    okButton->Enable(parsed);
}
