// The entry of the on-board program: the toolkit's standard entry for a GUI application.
#include "live/live/liveapp.h"

wxIMPLEMENT_APP(VLiveApp);
