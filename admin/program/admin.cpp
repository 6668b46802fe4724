// The entry of the admin program: the toolkit's standard entry for a GUI application.
#include "admin/adminapp.h"

wxIMPLEMENT_APP(VAdminApp);
