/*
 * Takes the user from a folder to a finished comparison, leaving early when the frame is detached,
 * the folder is empty or the dialog ends with anything but wxID_OK. The service members are called
 * untested, so they must have been filled by RealVektonCompareServices.
 */
#include "keeper/frame/vektoncompare.h"

#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/packagecommand.h"
#include "keeper/imports/vektoncomparedialog.h"
#include "uilib/databasedialogs/failurebox.h"

#include <memory>

VVektonCompareServices RealVektonCompareServices(VVektonCompareServices services)
{
    if (!services.chooseFolder)
        services.chooseFolder = ChoosePackageFolder;
    if (!services.showDialog)
        services.showDialog = [](VCompareVEKTONDialog& dialog) { return dialog.ShowModal(); };
    if (!services.runComparison)
        services.runComparison = [](VCompareVEKTONDialog& dialog) { dialog.RunComparison(); };
    return services;
}

void CompareWithVekton(VKeeperConnection& connection, const VVektonCompareServices& services)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    // Only the attachment is tested: no question about pending changes is asked, so they may still
    // be open while the comparison runs.
    if (!IsPackageDatabaseAttached(connection, parent))
        return;
    const std::wstring folder = services.chooseFolder(parent);
    if (folder.empty())
        return;
    std::unique_ptr<VCompareVEKTONDialog> dialog;
    // The order of the || matters: showDialog gets a reference to the dialog, which exists only
    // when the construction succeeded.
    if (!RunShowingFailure(
            [&] {
                dialog = std::make_unique<VCompareVEKTONDialog>(parent, connection.GetDatabase(),
                                                                connection.GetTransaction(), folder);
            },
            parent) ||
        services.showDialog(*dialog) != wxID_OK)
        return;
    // The result is ignored on purpose of the flow below: the dialog is destroyed and the grids
    // are reloaded after a failure as well.
    RunShowingFailure([&] { services.runComparison(*dialog); }, parent);
    // The dialog's comparator waits for its workers as it goes.
    dialog.reset();
    connection.GetView().ReloadMasterGrids();
}
