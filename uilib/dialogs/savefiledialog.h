#pragma once

#include "baselib/dialogs/auisavefiledialog.h"

#include <wx/filedlg.h>

#include <string>

// The save-file chooser of a chart window: asks before overwriting and keeps the last path.
class VSaveFileDialog : public VAUISaveFileDialog
{
public:
    VSaveFileDialog(wxWindow* parent, const std::wstring& message, const std::wstring& wildcard);

    bool ShowModal() override;
    void SetWildcard(const std::wstring& wildcard) override;
    std::wstring GetWildcard() const override;
    void SetPath(const std::wstring& path) override;
    std::wstring GetPath() const override;

    wxFileDialog& GetDialog() { return dialog; }

private:
    wxFileDialog dialog;
    // The desktop's chooser forgets a path set before it is shown: the last one is kept here.
    std::wstring path;
};
