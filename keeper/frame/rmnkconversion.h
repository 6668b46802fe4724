#pragma once

// The two conversions of a folder of РМН-К table exports, "Конвертировать административную
// структуру из БД РМН-К (таблицы XML)" and "Конвертировать из БД РМН-К (таблицы XML)": the pending
// changes of the frame's transaction settled first, then the export folder, the dialog and the
// run, in a transaction of its own on the frame's connection. The frame's transaction, which the
// dialog may read in, is ended when the run starts and started again afterwards; after a
// committed run the master grids are reloaded. GUI thread only.

#include "keeper/rmnk/conversion/conversionrun.h"

#include <functional>
#include <optional>
#include <string>

class VConvertAdminSectionsFromRMNKDialog;
class VConvertFromRMNKToTORV6Dialog;
class VKeeperConnection;
class wxWindow;

// The caption of the question about the frame's pending changes before the conversion.
inline constexpr wchar_t RMNK_CONVERSION_CAPTION[] = L"Конвертация из БД РМН-К";

// What the command shows. Empty members are the real ones.
struct VRmnkConversionServices
{
    // The export folder; empty when the user cancelled. Real: ChoosePackageFolder.
    std::function<std::wstring(wxWindow* parent)> chooseFolder;
    // Shows the road dialog modally and gives the code it ended with. Real: ShowModal.
    std::function<int(VConvertAdminSectionsFromRMNKDialog& dialog)> showAdminSectionsDialog;
    // Shows the dialog of the directions and kinds and gives its end code; without directions to
    // offer, the message instead and wxID_CANCEL. Real: ShowRmnkTablesDialog.
    std::function<int(VConvertFromRMNKToTORV6Dialog& dialog)> showTablesDialog;
    // The user's side of the run. Real: the boxes over the parent and the progress window.
    std::function<VRmnkConversionUser(wxWindow* parent)> runUser;
};

// The services with every empty member filled with the real one.
VRmnkConversionServices RealRmnkConversionServices(VRmnkConversionServices services);

// The command. Nothing is changed and the frame keeps its transaction when the question, the
// folder or the dialog is cancelled; a detached frame only shows why it cannot convert. The
// outcome of the run, none when it did not start.
std::optional<VRmnkConversionOutcome> ConvertRmnkAdminStructure(VKeeperConnection& connection,
                                                            const VRmnkConversionServices& services);

// The same for the tables of the main ways: a folder whose "kv_putgl.xml" offers no direction
// shows "В выбранной папке нет XML файлов с корректными данными." and no dialog.
std::optional<VRmnkConversionOutcome> ConvertRmnkTableExports(VKeeperConnection& connection,
                                                              const VRmnkConversionServices& services);
