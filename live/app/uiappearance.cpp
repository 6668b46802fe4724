/*
 * Reads one integer from the settings file, logs it and returns it as read, without checking that
 * it is 0, 1 or 2.
 */
#include "live/app/uiappearance.h"

#include "baselib/log/log.h"
#include "uilib/databasedialogs/settingsfile.h"

int ReadUiAppearance(const VFileName& configFolder)
{
    VSettingsFile settings(VFileName(configFolder, UI_SETTINGS));
    long appearance = 0;
    if (!settings.GetConfig().Read(L"appearance", &appearance))
        appearance = 0;
    VLogStream(LOG_LEVEL_INFO) << L"Оформление интерфейса: " << appearance;
    return int(appearance);
}
