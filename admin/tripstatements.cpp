#include "admin/tripstatements.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/statementtable.h"
#include "uilib/importexport/savetabledialog.h"
#include "uilib/importexport/tripreport.h"
#include "uilib/messages/messagebox.h"

#include <wx/msgdlg.h>

void SaveTripStatement(wxWindow* parent, int id, const std::vector<VFileName>& files,
                       const std::shared_ptr<VIBDatabase>& database)
{
    const VStatementItem* item = FindStatementItem(id);
    if (item == nullptr)
    {
        ShowMessageBox(L"Неизвестный тип ведомости", L"Ошибка", wxOK | wxICON_ERROR, parent);
        return;
    }
    if (files.empty())
    {
        ShowNoFileSelected(parent);
        return;
    }
    VTripReport report(item->type, files.front(), database);
    VSaveTableDialog dialog(parent, VSaveTableDialog::KIND_FILE, files.front(), report.GetDefaultFileName(),
                            database);
    if (dialog.ShowModal() != wxID_OK)
        return;
    dialog.CheckBuildError(report.Build(dialog.GetOutputPath()));
}

void VAdminMainFrame::OnTripStatement(wxCommandEvent& event)
{
    UpdateSelection();
    SaveTripStatement(this, event.GetId(), GetSelectedFiles(), database);
}
