/*
 * Keeps one settings object for the process behind a mutex and copies it whole in and out, so no
 * caller sees a half-changed set.
 */
#include "uilib/http/peersettings.h"

#include <mutex>

namespace
{
std::mutex& SettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

VPeerSettings& Settings()
{
    static VPeerSettings settings;
    return settings;
}
}

VPeerSettings GetPeerSettings()
{
    const std::lock_guard lock(SettingsMutex());
    return Settings();
}

void SetPeerSettings(const VPeerSettings& settings)
{
    const std::lock_guard lock(SettingsMutex());
    Settings() = settings;
}
