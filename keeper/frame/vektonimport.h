#pragma once

// "Импортировать из ВЕКТОН" and "Импортировать из ВЕКТОН (из ZIP-архива)": the pending changes of
// the frame's transaction settled first, then the package (a folder, or a ZIP archive unpacked
// into the user's folder "vekton"), the import dialog over the frame's database with an import
// transaction of its own, and on its import code the run. The frame's transaction, left without
// changes by the question, is ended when the run starts, so that the index statistics, which
// attach the connection again, leave no stale handle behind; it is started again afterwards and
// sees what the run committed once the master grids are reloaded. GUI thread only.

#include "keeper/imports/vektonzip.h"
#include "keeper/vekton/vektonrun.h"

#include <functional>
#include <optional>
#include <string>

class VImportFromVEKTONDialog;
class VKeeperConnection;
class wxWindow;

// The caption of the question about the frame's pending changes before the import.
inline constexpr wchar_t VEKTON_IMPORT_CAPTION[] = L"Импорт из ВЕКТОН";
// The error record of the dialog's web-service source, which the program does not support.
inline constexpr wchar_t WEB_NOT_SUPPORTED[] = L"WEB is not supported";

// What the commands show and where they unpack. Empty members are the real ones.
struct VVektonImportServices
{
    // The package folder; empty when the user cancelled. Real: ChoosePackageFolder.
    std::function<std::wstring(wxWindow* parent)> chooseFolder;
    // Shows the dialog modally and gives the code it ended with. Real: ShowModal.
    std::function<int(VImportFromVEKTONDialog& dialog)> showDialog;
    // The user's side of the run. Real: the boxes over the dialog and the progress window.
    std::function<VVektonRunUser(wxWindow* parent)> runUser;
    // Runs the import on the dialog, which ended with the open code. Real: RunImport with runUser
    // over the dialog.
    std::function<void(VImportFromVEKTONDialog& dialog)> runImport;
    // The unpack folder of ZIP packages. Real: VProgramFolders::GetVektonFolder.
    std::wstring unpackFolder;
};

// The services with every empty member that has a real one filled with it.
VVektonImportServices RealVektonImportServices(VVektonImportServices services);

// The package name of a folder: its own name, the last component of its path.
std::wstring VektonFolderPackageName(const std::wstring& folder);

// The dialog's end, in both commands: on the open code (wxID_OPEN) the run, then the master grids
// reloaded; on the network code (wxID_NETWORK) only the error record WEB_NOT_SUPPORTED; any
// other end is a cancel and changes nothing. A detached frame, or a question, folder or file
// choice cancelled, ends the command before any dialog. The code the dialog ended with, none when
// it was not shown; an exception of the run is left to the caller.

// "Импортировать из ВЕКТОН": the folder from chooseFolder, its own name as the package name.
std::optional<int> ImportVektonFolder(VKeeperConnection& connection, const VVektonImportServices& services);

// "Импортировать из ВЕКТОН (из ZIP-архива)": the archive from the file dialog "Открыть БПД ZIP..."
// ("Файлы ZIP (*.zip)|*.zip"); the unpack folder emptied (EmptyUnpackFolder), the archive
// unpacked into it (UnpackVektonZip within VektonZipBounds), the dialog over the folder that holds
// the package with the archive's file name and extension as the package name, and the unpack
// folder emptied again once the dialog and the run have ended. A problem of the folder or the
// archive is an error record of the log (with libzip's text as a debug record when an entry
// cannot be opened), and then no dialog shows; the files unpacked before it stay until the next
// ZIP import empties the folder.
std::optional<int> ImportVektonZip(VKeeperConnection& connection, const VVektonImportServices& services);
