#pragma once

#include "baselib/dialogs/auiselectdirdialog.h"

#include <string>

class wxWindow;

// The folder chooser of a chart window; keeps the last folder. Made when it is shown, as the
// save-file chooser (savefiledialog.h).
class VSelectDirDialog : public VAUISelectDirDialog
{
public:
    VSelectDirDialog(wxWindow* parent, const std::wstring& message);

    bool ShowModal() override;
    void SetPath(const std::wstring& path) override;
    std::wstring GetPath() const override;

    // The window the chooser stands over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
    std::wstring message;
    std::wstring path;
};
