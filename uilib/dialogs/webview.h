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

    // The window the dialogs stand over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
};
