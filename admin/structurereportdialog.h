#pragma once

// The structure report of a trip data file in a window: the text read-only and scrolling, so that
// a file of many blocks keeps its OK button on the screen; the path of the file as the caption.
// The size is that of the large dialogs of the display (GetDialogSize(1)).

#include <wx/dialog.h>

#include <string>

class wxButton;
class wxTextCtrl;

class VStructureReportDialog : public wxDialog
{
public:
    VStructureReportDialog(wxWindow* parent, const std::wstring& path, const std::wstring& report);

    wxTextCtrl* GetText() const { return text; }
    wxButton* GetOkButton() const { return ok; }

private:
    wxTextCtrl* text = nullptr;
    wxButton* ok = nullptr;
};
