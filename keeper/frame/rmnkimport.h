#pragma once

// "Импортировать из БПД РМНК": the pending changes of the frame's transaction settled first, then
// the package folder, the import dialog and the run on the frame's connection. The connection
// stays attached throughout; the frame's transaction is ended only when the run starts, so that
// the index statistics, which attach the connection again, leave no stale handle behind, and it
// is started again afterwards. GUI thread only.

#include "keeper/rmnk/rmnkrun.h"

#include <functional>
#include <optional>
#include <string>

class VImportFromBPDRMNK;
class VKeeperConnection;
class wxWindow;

// The caption of the question about the frame's pending changes before the import.
inline constexpr wchar_t RMNK_IMPORT_CAPTION[] = L"Импорт из БПД РМНК";

// What the command shows. Empty members are the real ones.
struct VRmnkImportServices
{
    // The package folder; empty when the user cancelled. Real: the folder dialog "Выберите папку"
    // starting with no folder.
    std::function<std::wstring(wxWindow* parent)> chooseFolder;
    // Shows the dialog modally and gives the code it ended with. Real: ShowModal.
    std::function<int(VImportFromBPDRMNK& dialog)> showDialog;
    // The user's side of the run. Real: the boxes over the parent and the progress window.
    std::function<VRmnkRunUser(wxWindow* parent)> runUser;
};

// The folder dialog "Выберите папку" starting with no folder; empty when the user cancelled.
std::wstring ChooseRmnkFolder(wxWindow* parent);

// The services with every empty member filled with the real one.
VRmnkImportServices RealRmnkImportServices(VRmnkImportServices services);

// The command. Nothing is changed and the frame keeps its transaction when the question, the
// folder or the dialog is cancelled, and a detached frame only shows why it cannot import; after
// a committed import the master grids are reloaded.
// The outcome of the run, none when it did not start.
std::optional<VRmnkRunOutcome> ImportRmnkPackage(VKeeperConnection& connection, const VRmnkImportServices& services);
