/*
 * Joins the configuration folder with KEEPER_SETTINGS and hands the path to LoadPeerSettings.
 */
#include "keeper/app/keeperstartup.h"

#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/http/peersettingsload.h"

void PrepareKeeperStartup(const VFileName& configFolder)
{
    LoadPeerSettings(VFileName(configFolder, KEEPER_SETTINGS));
}
