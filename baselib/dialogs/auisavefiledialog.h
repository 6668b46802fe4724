#pragma once

#include <string>

// The save-file dialog of the window that shows a chart: a file name chosen for writing, with the
// wildcard of the offered types. The dialog keeps the path set or chosen last.
class VAUISaveFileDialog
{
public:
    virtual ~VAUISaveFileDialog() = default;

    // Modal; true when the user confirmed a path, false when he cancelled (the path stays).
    virtual bool ShowModal() = 0;
    virtual void SetWildcard(const std::wstring& wildcard) = 0;
    virtual std::wstring GetWildcard() const = 0;
    // The full path proposed before showing and chosen after.
    virtual void SetPath(const std::wstring& path) = 0;
    virtual std::wstring GetPath() const = 0;
};
