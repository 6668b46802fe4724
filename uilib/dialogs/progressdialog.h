#pragma once

#include "baselib/progress/auiprogressdialog.h"

#include <string>

class VProgressWindow;
class wxWindow;

// The progress of calculation code as a modeless progress window over the parent (not owned).
// Without an open window every call but Start is ignored.
class VProgressDialog : public VAUIProgressDialog
{
public:
    explicit VProgressDialog(wxWindow* parent);
    ~VProgressDialog() override;

    // Keeps the window and its title when one is open.
    void Start(int bars, const std::wstring& title) override;
    void Finish() override;
    void SetRange(int bar, int maximum) override;
    void SetPosition(int bar, int value) override;
    void SetMessage(int bar, const std::wstring& text) override;
    // True after the user confirmed Cancel; false without a window.
    bool GetStopFlag() override;

    // The open window, or null.
    VProgressWindow* GetWindow() const { return window; }

    // The window the dialogs stand over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
    VProgressWindow* window = nullptr;
};
