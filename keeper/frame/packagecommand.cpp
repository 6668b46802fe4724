/*
 * Settles what a package command needs before it starts: an attached database, no undecided
 * changes and a folder. The attachment check comes first and cuts the condition short, so a
 * detached frame is not asked about changes.
 */
#include "keeper/frame/packagecommand.h"

#include "dblib/connection/database.h"
#include "keeper/connection/keeperconnection.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/failurebox.h"

#include <wx/dirdlg.h>

std::wstring ChoosePackageFolder(wxWindow* parent)
{
    // Never the desktop's recent files nor the working folder: the user's own folders.
    wxDirDialog dialog(parent, L"Выберите папку", VProgramFolders::Instance().GetRootFolder().GetPath());
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

bool IsPackageDatabaseAttached(VKeeperConnection& connection, wxWindow* parent)
{
    if (connection.IsConnected())
        return true;
    // The attempt serves only to bring out the failure text; its result is ignored and false
    // follows in any case.
    RunShowingFailure([&] { connection.GetDatabase()->StartReadCommittedTransaction(*connection.GetTransaction()); },
                      parent);
    return false;
}

bool PrepareFrameForImport(VKeeperConnection& connection, const std::wstring& caption)
{
    return IsPackageDatabaseAttached(connection, connection.GetSetup().connection.parent) &&
           connection.CloseTransaction(caption);
}
