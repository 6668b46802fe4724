/*
 * Builds a resizable window from a finished report text; it neither reads the file nor changes the
 * text. The constructor creates both controls as children of the dialog, which destroys them, so
 * the stored pointers are valid only as long as the dialog.
 */
#include "admin/structurereportdialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/dialogs/dialogsize.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

VStructureReportDialog::VStructureReportDialog(wxWindow* parent, const std::wstring& path, const std::wstring& report)
    : wxDialog(parent, wxID_ANY, wxString(path), wxDefaultPosition, GetDialogSize(1),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Without wrapping each report item stays on one line.
    text = new wxTextCtrl(this, wxID_ANY, wxString(report), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    ok = new wxButton(this, wxID_OK, L"OK");
    auto* layout = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the text all spare height, while the button row keeps its own.
    layout->Add(text, 1, wxEXPAND | wxALL, wxSizerFlags::GetDefaultBorder());
    layout->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, wxSizerFlags::GetDefaultBorder());
    SetSizer(layout);
    Layout();
    SetAffirmativeId(wxID_OK);
    // Escape ends the dialog like the OK button, as there is no cancel button.
    SetEscapeId(wxID_OK);
    ok->SetDefault();
    Centre(wxBOTH);
    ApplyWindowTheme(this);
}
