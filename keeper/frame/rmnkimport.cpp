#include "keeper/frame/rmnkimport.h"

#include "dblib/connection/database.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/rmnk/rmnkimportdialog.h"
#include "uilib/databasedialogs/failurebox.h"

#include <wx/dirdlg.h>

#include <memory>
#include <utility>

std::wstring ChooseRmnkFolder(wxWindow* parent)
{
    wxDirDialog dialog(parent, L"Выберите папку", wxEmptyString);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

VRmnkImportServices RealRmnkImportServices(VRmnkImportServices services)
{
    if (!services.chooseFolder)
        services.chooseFolder = ChooseRmnkFolder;
    if (!services.showDialog)
        services.showDialog = [](VImportFromBPDRMNK& dialog) { return dialog.ShowModal(); };
    if (!services.runUser)
        services.runUser = [](wxWindow* parent) {
            VRmnkRunUser user;
            user.parent = parent;
            return user;
        };
    return services;
}

std::optional<VRmnkRunOutcome> ImportRmnkPackage(VKeeperConnection& connection, const VRmnkImportServices& services)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    // Without a database there is nothing to import into: the database's refusal to start a
    // transaction tells why before any folder is asked for.
    if (!connection.IsConnected())
    {
        RunShowingFailure(
            [&] { connection.GetDatabase()->StartReadCommittedTransaction(*connection.GetTransaction()); }, parent);
        return std::nullopt;
    }
    if (!connection.CloseTransaction(RMNK_IMPORT_CAPTION))
        return std::nullopt;
    const std::wstring folder = services.chooseFolder(parent);
    if (folder.empty())
        return std::nullopt;

    std::unique_ptr<VImportFromBPDRMNK> dialog;
    if (!RunShowingFailure([&] { dialog = std::make_unique<VImportFromBPDRMNK>(parent, connection.GetDatabase(), folder); },
                           parent) ||
        services.showDialog(*dialog) != RMNK_IMPORT_ID)
        return std::nullopt;

    // The frame's transaction holds no changes now; ended here, no reattach can leave it stale.
    VIBTransaction& frameTransaction = *connection.GetTransaction();
    if (frameTransaction.handle &&
        !RunShowingFailure([&] { connection.GetDatabase()->Rollback(frameTransaction); }, parent))
        return std::nullopt;
    const VRmnkRunOutcome outcome = dialog->RunImport(services.runUser(parent));
    dialog.reset();
    RunShowingFailure([&] { connection.StartTransaction(); }, parent);
    if (outcome == VRmnkRunOutcome::COMMITTED)
        connection.GetView().ReloadMasterGrids();
    return outcome;
}
