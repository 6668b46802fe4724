/*
 * Lets the user choose an SQL script, runs it in the frame's transaction and reloads the master
 * grids, showing failures with the file dialog's parent window.
 */
#include "keeper/query/sqlfile.h"

#include "keeper/connection/keeperconnection.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/dialogs/filechooser.h"

#include <wx/filedlg.h>

#include <optional>

bool RunKeeperSqlFile(VKeeperConnection& connection)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    VFileChoice choice;
    choice.message = L"Открыть файл...";
    choice.fileTypes = L"Файлы sql|*.sql";
    choice.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    choice.parent = parent;
    const std::optional<VChosenFile> file = ChooseFile(choice);
    if (!file)
        return false;
    RunShowingFailure(
        [&] { connection.GetDatabase()->RunScript(connection.StartTransaction(), WStringToUtf8(file->path)); },
        parent);
    // A call apart from the script's, so that a failed script is still followed by the reload.
    RunShowingFailure([&] { connection.GetView().ReloadMasterGrids(); }, parent);
    return true;
}
