#pragma once

// "Сравнить БД ТОРВ-6 с БПД ВЕКТОН": the package folder, the comparison dialog over the frame's
// database and the comparison run. The comparison only reads, on connections of its own: the
// frame's attachment and transaction stay as they are. GUI thread only.

#include <functional>
#include <string>

class VCompareVEKTONDialog;
class VKeeperConnection;
class wxWindow;

// What the command shows. Empty members are the real ones.
struct VVektonCompareServices
{
    // The package folder; empty when the user cancelled. Real: ChoosePackageFolder.
    std::function<std::wstring(wxWindow* parent)> chooseFolder;
    // Shows the dialog modally and gives the code it ended with. Real: ShowModal.
    std::function<int(VCompareVEKTONDialog& dialog)> showDialog;
    // The comparison after "Сравнить". Real: VCompareVEKTONDialog::RunComparison.
    std::function<void(VCompareVEKTONDialog& dialog)> runComparison;
};

// The services with every empty member filled with the real one.
VVektonCompareServices RealVektonCompareServices(VVektonCompareServices services);

// The command. A detached frame only shows why it cannot compare; a cancelled folder or dialog
// ends it with nothing done. After a comparison, whether it ended well or not, the master grids
// are reloaded; a failure of the run is shown over the frame.
void CompareWithVekton(VKeeperConnection& connection, const VVektonCompareServices& services);
