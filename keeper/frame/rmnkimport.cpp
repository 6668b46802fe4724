/*
 * Runs one package import as a chain whose early steps, from the pending changes to the dialog,
 * can each end the command with no outcome. Once the frame's transaction is rolled back the order
 * is fixed: run, destroy the dialog, start the transaction again, then check the database and
 * reload the grids. ImportRmnkPackage calls the service members without testing them, and an empty
 * std::function throws, so the services must pass through RealRmnkImportServices first.
 */
#include "keeper/frame/rmnkimport.h"

#include "dblib/connection/database.h"
#include "keeper/commands/maintenance.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/packagecommand.h"
#include "keeper/rmnk/rmnkimportdialog.h"
#include "uilib/databasedialogs/failurebox.h"

#include <memory>
#include <utility>

VRmnkImportServices RealRmnkImportServices(VRmnkImportServices services)
{
    if (!services.chooseFolder)
        services.chooseFolder = ChoosePackageFolder;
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
    if (!PrepareFrameForImport(connection, RMNK_IMPORT_CAPTION))
        return std::nullopt;
    const std::wstring folder = services.chooseFolder(parent);
    if (folder.empty())
        return std::nullopt;

    std::unique_ptr<VImportFromBPDRMNK> dialog;
    // The dialog is dereferenced only when its construction succeeded; otherwise the || skips
    // showDialog and the command ends.
    if (!RunShowingFailure([&] { dialog = std::make_unique<VImportFromBPDRMNK>(parent, connection.GetDatabase(), folder); },
                           parent) ||
        services.showDialog(*dialog) != RMNK_IMPORT_ID)
        return std::nullopt;

    // The frame's transaction holds no changes now; ended here, no reattach can leave it stale.
    VIBTransaction& frameTransaction = *connection.GetTransaction();
    // A zero handle leaves nothing to roll back. A rollback that fails ends the command before the
    // run.
    if (frameTransaction.handle &&
        !RunShowingFailure([&] { connection.GetDatabase()->Rollback(frameTransaction); }, parent))
        return std::nullopt;
    const VRmnkRunOutcome outcome = dialog->RunImport(services.runUser(parent));
    // Read while the dialog still exists; the check itself waits until the frame has a transaction
    // again.
    const bool check = dialog->GetContext().checkRequested;
    dialog.reset();
    RunShowingFailure([&] { connection.StartTransaction(); }, parent);
    if (check)
        CheckFrameDatabase(connection);
    if (outcome == VRmnkRunOutcome::COMMITTED)
        connection.GetView().ReloadMasterGrids();
    return outcome;
}
