#pragma once

#include "baselib/dialogs/auiinputdialog.h"

#include <string>

class wxWindow;

// One line of text asked over the parent.
class VInputDialog : public VAUIInputDialog
{
public:
    explicit VInputDialog(wxWindow* parent);

    bool Ask(const std::wstring& message, const std::wstring& defaultValue) override;
    std::wstring GetValue() const override;

    // The window the dialogs stand over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
    std::wstring value;
};
