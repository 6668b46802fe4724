/*
 * Hands the ".report" file name in the given folder to LoadPeerSettings.
 */
#include "report/reportstartup.h"

#include "uilib/http/peersettingsload.h"

void PrepareReportStartup(const VFileName& configFolder)
{
    LoadPeerSettings(VFileName(configFolder, L".report"));
}
