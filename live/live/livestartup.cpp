/*
 * Checks the display, where exactly 1024 by 600 still passes, and loads the peer settings from the
 * live settings file.
 */
#include "live/live/livestartup.h"

#include "live/settings/liveconfig.h"
#include "uilib/http/peersettingsload.h"

std::wstring CheckLiveScreenSize(const wxSize& display)
{
    if (display.GetWidth() < 1024)
        return SCREEN_TOO_NARROW;
    if (display.GetHeight() < 600)
        return SCREEN_TOO_LOW;
    return std::wstring();
}

void PrepareLiveStartup(const VFileName& configFolder)
{
    LoadPeerSettings(VFileName(configFolder, LIVE_SETTINGS));
}
