/*
 * Readies the connection for an import and asks for the folder to read.
 */
#include "keeper/frame/importlaunch.h"

#include "dblib/connection/database.h"
#include "keeper/connection/keeperconnection.h"
#include "uilib/databasedialogs/failurebox.h"

#include <wx/dirdlg.h>

bool PrepareFrameForImport(VKeeperConnection& connection, const std::wstring& caption)
{
    if (!connection.IsConnected())
    {
        // Without a connection a transaction start is tried, so that its failure is shown to the
        // user; the answer is false either way.
        RunShowingFailure(
            [&] { connection.GetDatabase()->StartReadCommittedTransaction(*connection.GetTransaction()); },
            connection.GetSetup().connection.parent);
        return false;
    }
    return connection.CloseTransaction(caption);
}

std::wstring ChoosePackageFolder(wxWindow* parent)
{
    wxDirDialog dialog(parent, L"Выберите папку", wxEmptyString);
    // A cancelled dialog gives an empty string, which callers must tell from a path.
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}
