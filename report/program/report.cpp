// The entry of the report forms program: the toolkit's standard entry for a GUI application.
#include "report/reportapp.h"

wxIMPLEMENT_APP(VReportApp);
