#include "keeper/frame/rmnkconversion.h"

#include "dblib/connection/database.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/packagecommand.h"
#include "keeper/imports/rmnkconversiondialogs.h"
#include "keeper/rmnk/conversion/adminsections.h"
#include "uilib/databasedialogs/failurebox.h"

#include <memory>

VRmnkConversionServices RealRmnkConversionServices(VRmnkConversionServices services)
{
    if (!services.chooseFolder)
        services.chooseFolder = ChoosePackageFolder;
    if (!services.showAdminSectionsDialog)
        services.showAdminSectionsDialog = [](VConvertAdminSectionsFromRMNKDialog& dialog) {
            return dialog.ShowModal();
        };
    if (!services.runUser)
        services.runUser = [](wxWindow* parent) {
            VRmnkConversionUser user;
            user.parent = parent;
            return user;
        };
    return services;
}

std::optional<VRmnkConversionOutcome> ConvertRmnkAdminStructure(VKeeperConnection& connection,
                                                            const VRmnkConversionServices& services)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    if (!PrepareFrameForImport(connection, RMNK_CONVERSION_CAPTION))
        return std::nullopt;
    const std::wstring folder = services.chooseFolder(parent);
    if (folder.empty())
        return std::nullopt;

    std::unique_ptr<VConvertAdminSectionsFromRMNKDialog> dialog;
    if (!RunShowingFailure(
            [&] {
                dialog = std::make_unique<VConvertAdminSectionsFromRMNKDialog>(parent, folder, connection.GetDatabase(),
                                                                               connection.GetTransaction());
            },
            parent) ||
        services.showAdminSectionsDialog(*dialog) != wxID_OK)
        return std::nullopt;

    // The frame's transaction holds no changes now; the run has its own.
    VIBTransaction& frameTransaction = *connection.GetTransaction();
    if (frameTransaction.handle &&
        !RunShowingFailure([&] { connection.GetDatabase()->Rollback(frameTransaction); }, parent))
        return std::nullopt;
    std::optional<VRmnkConversionOutcome> outcome;
    RunShowingFailure([&] { outcome = ConvertRmnkAdminSections(dialog->GetChoices(), services.runUser(parent)); },
                      parent);
    dialog.reset();
    RunShowingFailure([&] { connection.StartTransaction(); }, parent);
    if (outcome == VRmnkConversionOutcome::COMMITTED)
        connection.GetView().ReloadMasterGrids();
    return outcome;
}
