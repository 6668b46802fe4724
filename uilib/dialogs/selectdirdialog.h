#pragma once

#include "baselib/dialogs/auiselectdirdialog.h"

#include <wx/dirdlg.h>

#include <string>

// The folder chooser of a chart window; keeps the last folder.
class VSelectDirDialog : public VAUISelectDirDialog
{
public:
    VSelectDirDialog(wxWindow* parent, const std::wstring& message);

    bool ShowModal() override;
    void SetPath(const std::wstring& path) override;
    std::wstring GetPath() const override;

    wxDirDialog& GetDialog() { return dialog; }

private:
    wxDirDialog dialog;
    // The desktop's chooser forgets a folder set before it is shown: the last one is kept here.
    std::wstring path;
};
