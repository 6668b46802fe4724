#pragma once

#include "baselib/dialogs/auiwebview.h"

#include <string>

class wxWindow;

// Hands addresses and files to the desktop's browser.
class VWebView : public VAUIWebView
{
public:
    explicit VWebView(wxWindow* parent);

    bool Open(const std::wstring& address) override;

private:
    wxWindow* parent;
};
