/*
 * Shows a trip's comment in a multiline box and stores the edited text when the user confirms. The
 * constructor reads the comment through the dialog's data set and OnOk saves through that same
 * object, so the data set has to live as long as the dialog.
 */
#include "uilib/importexport/commentdialog.h"

#include "baselib/theme/windowtheme.h"
#include "calclib/dataset/dataset.h"
#include "uilib/importexport/tripcomment.h"
#include "uilib/messages/errormessages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

VCommentDialog::VCommentDialog(wxWindow* parent, const std::wstring& path)
    : wxDialog(parent, wxID_ANY, L"Комментарий", wxDefaultPosition, wxSize(460, 330),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      dataSet(new VDataSet)
{
    text = new wxTextCtrl(this, wxID_ANY, ReadTripComment(*dataSet, path), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"ОК"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    Layout();
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    // The handler does not skip the event, so the standard OK handling does not close the dialog;
    // only OnOk's own EndModal does.
    Bind(wxEVT_BUTTON, &VCommentDialog::OnOk, this, wxID_OK);
}

void VCommentDialog::OnOk(wxCommandEvent&)
{
    // An empty string means the save succeeded; other text is the message to show.
    const std::wstring error = SaveTripComment(*dataSet, text->GetValue().ToStdWstring());
    if (!error.empty())
    {
        ShowErrorMessage(error, this);
        return;
    }
    EndModal(wxID_OK);
}
