#pragma once

// The dialog in which the user names the package the ticked forms are saved as ("Сохранение",
// "Введите имя пакета"). Its OK closes it only for a name AcceptPackageName takes: a refused name
// or a No to replacing another package keeps it open. GUI thread only.

#include "uilib/messages/textentry.h"

#include <optional>
#include <string>
#include <vector>

class VReportPackages;

class VPackageTextEntryDialog : public VTextEntryDialog
{
public:
    // The current name is the one the dialog opens with; the entries are the package list's, the
    // free choice included, as they are now.
    VPackageTextEntryDialog(wxWindow* parent, const std::wstring& current, std::vector<std::wstring> entries);

    std::wstring GetPackageName() const { return GetValue().ToStdWstring(); }

private:
    void OnOK(wxCommandEvent& event);

    std::wstring current;
    std::vector<std::wstring> entries;
};

// Asks for the name over the parent, proposing the selected package's, and stores the ticked
// forms' text under it (VReportPackages::Save). False when the dialog was cancelled or the write
// failed (then shown).
bool SavePackageWithDialog(wxWindow* parent, VReportPackages& packages, const std::wstring& checkedText);
