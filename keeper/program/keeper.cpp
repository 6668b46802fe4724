// The entry of the database editor: the toolkit's standard entry for a GUI application.
#include "keeper/app/keeperapp.h"

wxIMPLEMENT_APP(VKeeperApp);
