#pragma once

#include <string>

// The folder chooser of the window that shows a chart; it keeps the folder set or chosen last.
class VAUISelectDirDialog
{
public:
    virtual ~VAUISelectDirDialog() = default;

    // Modal; true when the user confirmed a folder, false when he cancelled (the folder stays).
    virtual bool ShowModal() = 0;
    virtual void SetPath(const std::wstring& path) = 0;
    virtual std::wstring GetPath() const = 0;
};
