/*
 * Runs the dialog and keeps its selection for GetSelection; clearing it first leaves nothing of an
 * earlier preview after a cancel.
 */
#include "uilib/reports/queryresultspreview.h"

#include "uilib/reports/queryresultsdialog.h"

bool VQueryResultsPreview::ShowPreview(const std::wstring& title, const VIBDataHandlerParameter& rows,
                                       const std::wstring& columns)
{
    selection.clear();
    VQueryResultsDialog dialog(parent, title, rows, columns);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    selection = dialog.GetSelection();
    return true;
}
