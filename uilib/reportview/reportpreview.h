#pragma once

// The modal preview of an export document before it is sent: the HTML text in a web view and
// the buttons "Продолжить" (OK) and "Отмена" (Cancel). Cancel, and closing the window, mean
// stop.

#include <wx/dialog.h>

#include <istream>
#include <string>

class wxWebView;

class VReportPreview : public wxDialog
{
public:
    // The HTML text is read whole from the stream (UTF-8).
    VReportPreview(wxWindow* parent, std::istream& html, const std::wstring& caption);

    wxWebView* GetWebView() const { return webView; }

private:
    wxWebView* webView = nullptr;
};
