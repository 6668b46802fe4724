/*
 * Asks for a package name in a modal dialog, which closes with OK once the name is accepted, and
 * then hands the name and the ticked forms' text to the packages.
 */
#include "report/savepackagedialog.h"

#include "report/reportpackages.h"

#include <wx/button.h>

VPackageTextEntryDialog::VPackageTextEntryDialog(wxWindow* parent, const std::wstring& current,
                                                 std::vector<std::wstring> entries) :
    VTextEntryDialog(parent, L"Введите имя пакета", PACKAGE_SAVE_CAPTION, current),
    current(current),
    entries(std::move(entries))
{
    // OnOK does not skip the event, so no other handler of this button runs after it and closes
    // the dialog for a refused name.
    Bind(wxEVT_BUTTON, &VPackageTextEntryDialog::OnOK, this, wxID_OK);
}

void VPackageTextEntryDialog::OnOK(wxCommandEvent&)
{
    // The entered text reaches the dialog's value only through the transfer.
    if (!Validate() || !TransferDataFromWindow())
        return;
    if (AcceptPackageName(GetPackageName(), current, entries, this))
        EndModal(wxID_OK);
}

bool SavePackageWithDialog(wxWindow* parent, VReportPackages& packages, const std::wstring& checkedText)
{
    VPackageTextEntryDialog dialog(parent, packages.GetProposedName(), packages.GetEntries());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return packages.Save(dialog.GetPackageName(), checkedText, parent);
}
