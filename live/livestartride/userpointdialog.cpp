/*
 * Edits the coordinate of a way point that the dialog shares with its caller through a copy of the
 * node's data. Each text change runs UpdateState, which parses both lines, writes what parses
 * straight into the point and switches OK.
 */
#include "live/livestartride/userpointdialog.h"

#include "baselib/text/strlib.h"
#include "uilib/controls/screenbox.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

constexpr int FIELD_WIDTH = 100;
// Positions of the lines in the order the constructor adds them; GetText reads by these, while the
// events go by the control identifiers.
constexpr std::size_t LINE_KM = 0;
constexpr std::size_t LINE_M = 1;

} // namespace

VLiveUserPointDialog::VLiveUserPointDialog(wxWindow* parent, const VLiveStartRideDialog::TreePointsData& data)
    : VLiveDialog(parent, wxID_ANY, L"Точка старта", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), data(data)
{
    values = new VScreenBox(this, L"Коорд. точки старта", 1);
    values->AddTextValue(L"км", FIELD_WIDTH, ID_KM, false);
    values->AddTextValue(L"м", FIELD_WIDTH, ID_M, false);
    values->FitWindowToSizer();

    ok = new wxButton(this, wxID_OK, L"OK");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(values, 0, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    FitToSizer(top);

    // Bound once the fields and OK exist, since UpdateState uses them all. The direct call then
    // sets OK before anything is typed.
    Bind(wxEVT_TEXT, &VLiveUserPointDialog::OnValueChanged, this, ID_KM);
    Bind(wxEVT_TEXT, &VLiveUserPointDialog::OnValueChanged, this, ID_M);
    UpdateState();
}

void VLiveUserPointDialog::UpdateState()
{
    int km = 0;
    const bool kmParsed = TryParseInt(values->GetText(LINE_KM).ToStdWstring(), km);
    if (kmParsed)
        data.point->coord.km = km;
    int m = 0;
    const bool mParsed = TryParseInt(values->GetText(LINE_M).ToStdWstring(), m);
    if (mParsed)
        data.point->coord.m = static_cast<float>(m);
    // A kilometre that does not parse keeps OK off whatever the metres.
    ok->Enable(kmParsed && mParsed);
}

void VLiveUserPointDialog::OnValueChanged(wxCommandEvent& event)
{
    UpdateState();
    event.Skip();
}
