#pragma once

// The built-in viewer of a produced HTML document: a maximized frame with the page in a web
// view and the tools "Сохранить" (a copy of the page as it is shown now), "Печать" and "Закрыть"
// (as Escape does). It is destroyed when the user closes it.

#include <wx/frame.h>

#include <string>

class wxWebView;

class VReportView : public wxFrame
{
public:
    enum
    {
        ID_SAVE = 10001,
        ID_PRINT = 10002,
    };

    // The document is a file path or an address.
    VReportView(wxWindow* parent, const std::wstring& path, const std::wstring& caption);

    wxWebView* GetWebView() const { return webView; }
    // The page the view shows now, with the changes its scripts made.
    wxString GetShownPage() const;
    // Writes the page the view shows as a UTF-8 file with a byte order mark and CR LF line
    // ends, whole or not at all; a file that cannot be written is reported in the error box.
    bool SavePage(const std::wstring& target);

private:
    void OnSave(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);

    wxWebView* webView = nullptr;
    std::wstring path;

    wxDECLARE_EVENT_TABLE();
};
