#pragma once

#include "baselib/dialogs/auisavefiledialog.h"

#include <string>

class wxWindow;

// The save-file chooser of a chart window: asks before overwriting and keeps the last path. The
// toolkit's chooser is made when it is shown: one made before its window is on the screen stands
// over whichever window is active then, and goes with that window.
class VSaveFileDialog : public VAUISaveFileDialog
{
public:
    VSaveFileDialog(wxWindow* parent, const std::wstring& message, const std::wstring& wildcard);

    bool ShowModal() override;
    void SetWildcard(const std::wstring& wildcard) override;
    std::wstring GetWildcard() const override;
    void SetPath(const std::wstring& path) override;
    std::wstring GetPath() const override;

    // The window the chooser stands over.
    wxWindow* GetParent() const { return parent; }

private:
    wxWindow* parent;
    std::wstring message;
    std::wstring wildcard;
    std::wstring path;
};
