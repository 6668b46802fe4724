// The entry of the database editor: the set-up "keeper install" runs before any part of the GUI
// toolkit, so that it also runs without a display; any other command line starts the toolkit's
// application.
#include "keeper/app/install.h"
#include "keeper/app/keeperapp.h"

#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(VKeeperApp);

int main(int argc, char** argv)
{
    if (IsInstallCommand(std::vector<std::string>(argv + 1, argv + argc)))
        return RunInstallCommand(argc, argv);
    return wxEntry(argc, argv);
}
