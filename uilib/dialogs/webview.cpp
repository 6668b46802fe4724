#include "uilib/dialogs/webview.h"

#include <wx/utils.h>

VWebView::VWebView(wxWindow* parent) : parent(parent)
{
}

bool VWebView::Open(const std::wstring& address)
{
    // What the browser makes of it is its own affair.
    wxLaunchDefaultBrowser(address, 0);
    return true;
}
