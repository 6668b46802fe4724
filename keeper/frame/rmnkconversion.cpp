/*
 * Runs both conversions through one template that differs only in the dialog type, the way the
 * dialog is shown and the function that converts. Control passes from the settled frame to the
 * folder, the dialog, the end of the frame's transaction, the run and the new start. A cancelled
 * or failed step before the run returns no outcome.
 */
#include "keeper/frame/rmnkconversion.h"

#include "dblib/connection/database.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/packagecommand.h"
#include "keeper/imports/rmnkconversiondialogs.h"
#include "keeper/rmnk/conversion/adminsections.h"
#include "keeper/rmnk/conversion/tableconversion.h"
#include "uilib/databasedialogs/failurebox.h"

#include <memory>

// Members already set are kept, so calling this again on its own result changes nothing.
VRmnkConversionServices RealRmnkConversionServices(VRmnkConversionServices services)
{
    if (!services.chooseFolder)
        services.chooseFolder = ChoosePackageFolder;
    if (!services.showAdminSectionsDialog)
        services.showAdminSectionsDialog = [](VConvertAdminSectionsFromRMNKDialog& dialog) {
            return dialog.ShowModal();
        };
    if (!services.showTablesDialog)
        services.showTablesDialog = ShowRmnkTablesDialog;
    if (!services.runUser)
        services.runUser = [](wxWindow* parent) {
            VRmnkConversionUser user;
            user.parent = parent;
            return user;
        };
    return services;
}

namespace {

// The command over its dialog: the frame settled, the folder chosen, the dialog made and shown,
// then the run between the end of the frame's transaction and its new start.
template <typename Dialog>
std::optional<VRmnkConversionOutcome> RunConversionCommand(
    VKeeperConnection& connection, const VRmnkConversionServices& services,
    const std::function<int(Dialog& dialog)>& show,
    const std::function<VRmnkConversionOutcome(Dialog& dialog, const VRmnkConversionUser& user)>& run)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    if (!PrepareFrameForImport(connection, RMNK_CONVERSION_CAPTION))
        return std::nullopt;
    const std::wstring folder = services.chooseFolder(parent);
    if (folder.empty())
        return std::nullopt;

    std::unique_ptr<Dialog> dialog;
    // A constructor that throws has its failure shown and leaves the pointer empty; the short
    // circuit then keeps show from dereferencing it. A cancelled dialog returns here, before the
    // frame's transaction is touched.
    if (!RunShowingFailure(
            [&] {
                dialog = std::make_unique<Dialog>(parent, folder, connection.GetDatabase(), connection.GetTransaction());
            },
            parent) ||
        show(*dialog) != wxID_OK)
        return std::nullopt;

    // The frame's transaction holds no changes now; the run has its own.
    VIBTransaction& frameTransaction = *connection.GetTransaction();
    // Without a handle there is nothing to end. A failed rollback stops the command before the
    // run.
    if (frameTransaction.handle &&
        !RunShowingFailure([&] { connection.GetDatabase()->Rollback(frameTransaction); }, parent))
        return std::nullopt;
    std::optional<VRmnkConversionOutcome> outcome;
    // If the run throws, the failure is shown and outcome stays empty, yet the steps below still
    // go on, so the frame gets its transaction back.
    RunShowingFailure([&] { outcome = run(*dialog, services.runUser(parent)); }, parent);
    // The dialog was given the frame's transaction, so it is destroyed before that transaction
    // starts again.
    dialog.reset();
    RunShowingFailure([&] { connection.StartTransaction(); }, parent);
    // An empty outcome compares unequal to COMMITTED, so a failed run does not reload the grids.
    if (outcome == VRmnkConversionOutcome::COMMITTED)
        connection.GetView().ReloadMasterGrids();
    return outcome;
}

} // namespace

std::optional<VRmnkConversionOutcome> ConvertRmnkAdminStructure(VKeeperConnection& connection,
                                                            const VRmnkConversionServices& services)
{
    return RunConversionCommand<VConvertAdminSectionsFromRMNKDialog>(
        connection, services, services.showAdminSectionsDialog,
        [](VConvertAdminSectionsFromRMNKDialog& dialog, const VRmnkConversionUser& user) {
            // The choices are read after the dialog has closed, which is why the template keeps
            // the dialog object alive until the run ends.
            return ConvertRmnkAdminSections(dialog.GetChoices(), user);
        });
}

std::optional<VRmnkConversionOutcome> ConvertRmnkTableExports(VKeeperConnection& connection,
                                                              const VRmnkConversionServices& services)
{
    return RunConversionCommand<VConvertFromRMNKToTORV6Dialog>(
        connection, services, services.showTablesDialog,
        [](VConvertFromRMNKToTORV6Dialog& dialog, const VRmnkConversionUser& user) {
            return ConvertRmnkTables(dialog.GetChoices(), user);
        });
}
