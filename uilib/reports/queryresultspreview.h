#pragma once

// The report builder's preview answered by the query results dialog: each preview runs the dialog
// modally over the window given, and the rows the user kept selected go on. GUI thread only.

#include "grlib/reports/preview.h"

class wxWindow;

class VQueryResultsPreview : public VPreview
{
public:
    // The window may be none; it must outlive the builds that use the preview.
    explicit VQueryResultsPreview(wxWindow* parent) : parent(parent) {}

    // False when the user closed the dialog with "Отмена".
    bool ShowPreview(const std::wstring& title, const VIBDataHandlerParameter& rows,
                     const std::wstring& columns) override;
    std::vector<bool> GetSelection() override { return selection; }

private:
    wxWindow* parent;
    std::vector<bool> selection;
};
