/*
 * Brings a package from a folder or a ZIP archive to one shared path, RunVektonDialog, which shows
 * the dialog and, on its import code, runs the import. Both commands settle the frame's pending
 * changes before they ask for a package, since the frame's transaction is later rolled back and
 * not committed. The ZIP command also empties the unpack folder before unpacking and keeps a guard
 * that empties it after the dialog and the run. The services must have been filled by
 * RealVektonImportServices, as their functions are called untested.
 */
#include "keeper/frame/vektonimport.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "dblib/connection/database.h"
#include "keeper/commands/maintenance.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/packagecommand.h"
#include "keeper/imports/vektonimportdialog.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace {

void WriteLog(const std::wstring& text, int level)
{
    VLog::Instance().Write(VLogRecord(text, level));
}

// Empties the unpack folder when the command leaves, whichever way: what the package left there
// is never imported with the next one.
class VUnpackFolderCleanup
{
public:
    explicit VUnpackFolderCleanup(std::wstring folder) : folder(std::move(folder)) {}
    // A destructor has no caller to return the error to, so it goes to the log.
    ~VUnpackFolderCleanup()
    {
        const std::wstring error = EmptyUnpackFolder(folder);
        if (!error.empty())
            WriteLog(error, LOG_LEVEL_ERROR);
    }
    // Not copyable, since a copy's destructor would empty the folder while the original's owner
    // still uses it.
    VUnpackFolderCleanup(const VUnpackFolderCleanup&) = delete;
    VUnpackFolderCleanup& operator=(const VUnpackFolderCleanup&) = delete;

private:
    std::wstring folder;
};

// The common part of both commands. The result is empty only when the dialog could not be created;
// otherwise it is the dialog's code, whatever followed.
std::optional<int> RunVektonDialog(VKeeperConnection& connection, const VVektonImportServices& services,
                                   const std::wstring& folder, const std::wstring& packageName)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    std::unique_ptr<VImportFromVEKTONDialog> dialog;
    if (!RunShowingFailure(
            [&] {
                // The dialog gets a new transaction object of its own, so the import never works
                // in the frame's transaction.
                dialog = std::make_unique<VImportFromVEKTONDialog>(
                    parent, connection.GetDatabase(), std::make_shared<VIBTransaction>(), folder, packageName);
            },
            parent))
        return std::nullopt;
    const int code = services.showDialog(*dialog);
    if (code == wxID_OPEN)
    {
        // The frame's transaction holds no changes now; ended here, no reattach can leave it stale.
        VIBTransaction& frameTransaction = *connection.GetTransaction();
        // When the rollback fails the import does not run, yet the code is still returned because
        // the dialog was shown.
        if (frameTransaction.handle &&
            !RunShowingFailure([&] { connection.GetDatabase()->Rollback(frameTransaction); }, parent))
            return code;
        services.runImport(*dialog);
        // Copied out before the dialog is destroyed. The check comes after the restart below, so
        // the frame has its transaction again by then.
        const bool check = dialog->GetContext().checkRequested;
        dialog.reset();
        RunShowingFailure([&] { connection.StartTransaction(); }, parent);
        if (check)
            CheckFrameDatabase(connection);
        // Reloaded whatever the run's outcome was, since runImport returns none.
        connection.GetView().ReloadMasterGrids();
    }
    else if (code == wxID_NETWORK)
        WriteLog(WEB_NOT_SUPPORTED, LOG_LEVEL_ERROR);
    return code;
}

} // namespace

VVektonImportServices RealVektonImportServices(VVektonImportServices services)
{
    if (!services.chooseFolder)
        services.chooseFolder = ChoosePackageFolder;
    if (!services.showDialog)
        services.showDialog = [](VImportFromVEKTONDialog& dialog) { return dialog.ShowModal(); };
    if (!services.runUser)
        services.runUser = [](wxWindow* parent) {
            VVektonRunUser user;
            user.parent = parent;
            return user;
        };
    // Must come after runUser is filled: the lambda keeps its own copy of it, so a later change of
    // services.runUser does not reach this function. The dialog itself is passed as the parent
    // window.
    if (!services.runImport)
        services.runImport = [runUser = services.runUser](VImportFromVEKTONDialog& dialog) {
            dialog.RunImport(runUser(&dialog));
        };
    if (services.unpackFolder.empty())
        services.unpackFolder = VProgramFolders::Instance().GetVektonFolder().GetPath();
    return services;
}

std::wstring VektonFolderPackageName(const std::wstring& folder)
{
    std::filesystem::path path = ToFsPath(folder);
    // A path that ends in a separator has an empty file name: "D:\bpd\17\" becomes "D:\bpd\17" and
    // gives "17". The test for a relative part stops the loop at a root such as "D:\", whose name
    // stays empty.
    while (path.filename().empty() && path.has_relative_path())
        path = path.parent_path();
    return FromFsPath(path.filename());
}

std::optional<int> ImportVektonFolder(VKeeperConnection& connection, const VVektonImportServices& services)
{
    if (!PrepareFrameForImport(connection, VEKTON_IMPORT_CAPTION))
        return std::nullopt;
    const std::wstring folder = services.chooseFolder(connection.GetSetup().connection.parent);
    if (folder.empty())
        return std::nullopt;
    return RunVektonDialog(connection, services, folder, VektonFolderPackageName(folder));
}

std::optional<int> ImportVektonZip(VKeeperConnection& connection, const VVektonImportServices& services)
{
    if (!PrepareFrameForImport(connection, VEKTON_IMPORT_CAPTION))
        return std::nullopt;
    VFileChoice choice;
    choice.message = L"Открыть БПД ZIP...";
    choice.fileTypes = L"Файлы ZIP (*.zip)|*.zip";
    choice.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    choice.parent = connection.GetSetup().connection.parent;
    const std::optional<VChosenFile> archive = ChooseFile(choice);
    if (!archive)
        return std::nullopt;

    // A package that cannot be unpacked is said in a box, not left to the log alone.
    const auto refuse = [&](const std::wstring& error, const std::wstring& detail = L"") {
        // The box shows only the error; the detail goes to the log at debug level.
        WriteLog(error, LOG_LEVEL_ERROR);
        if (!detail.empty())
            WriteLog(detail, LOG_LEVEL_DEBUG);
        ShowMessageBox(error, L"Ошибка", wxOK | wxICON_ERROR, choice.parent);
        return std::nullopt;
    };
    // Emptied before unpacking, so that files left from an earlier archive cannot mix with this
    // package.
    if (const std::wstring error = EmptyUnpackFolder(services.unpackFolder); !error.empty())
        return refuse(error);
    const VZipUnpacking unpacking = UnpackVektonZip(archive->path, services.unpackFolder, VektonZipBounds());
    if (!unpacking.error.empty())
        return refuse(unpacking.error, unpacking.detail);
    // Created only after a successful unpacking, so the refusals above do not empty the folder. It
    // is destroyed after RunVektonDialog has returned or thrown, when the dialog no longer uses
    // the files.
    const VUnpackFolderCleanup cleanup(services.unpackFolder);
    // The package name keeps the extension: "D:\in\pack.zip" gives "pack.zip".
    return RunVektonDialog(connection, services, unpacking.packageFolder,
                           FromFsPath(ToFsPath(archive->path).filename()));
}
