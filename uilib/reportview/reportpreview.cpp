/*
 * Drains the stream into a string, makes that string the page of a new web view and stacks the
 * view above the button row. The buttons carry the standard OK and Cancel identifiers, so wxDialog
 * ends the modal loop itself and no handler is needed.
 */
#include "uilib/reportview/reportpreview.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/dialogs/dialogsize.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <iterator>

VReportPreview::VReportPreview(wxWindow* parent, std::istream& html, const std::wstring& caption)
    : wxDialog(parent, wxID_ANY, wxString(caption), wxDefaultPosition, GetDialogSize(2),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const std::string text{std::istreambuf_iterator<char>(html), std::istreambuf_iterator<char>()};
    webView = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, wxSize(1000, 700));
    // The bytes must be valid UTF-8, since FromUTF8 gives an empty string for a malformed
    // sequence.
    webView->SetPage(wxString::FromUTF8(text.data(), text.size()), wxString());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, wxString::FromUTF8("Продолжить")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("Отмена")), 0, wxALL, 5);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(webView, 1, wxEXPAND | wxALL, 5);
    layout->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizerAndFit(layout);
    Centre(wxBOTH);
    ApplyWindowTheme(this);
}
