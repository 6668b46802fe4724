#pragma once

// The network peers' settings as a program's settings file keeps them, for the program's start.

#include "t6flib/files/filename.h"
#include "uilib/http/peersettings.h"

#include <string>

class wxConfigBase;

// The log line of a value of a settings file that cannot be used: "Неверное значение <key> в файле
// настроек: "<text>"".
void LogBadSettingsValue(const std::wstring& key, const std::wstring& text);

// One key per member: "UpdateServer", "UpdatePort", "FtpPort", "ConnectTimeout", "ReadTimeout",
// "ExchangeTimeout" (milliseconds), "MaxReplySize", "MaxDownloadSize" (bytes). A missing key
// keeps the structure's value; a value that is no whole number of its range (a port 1 to 65535,
// a positive duration or size) is logged and the structure's value kept.
VPeerSettings ReadPeerSettings(const wxConfigBase& config);

// Puts the peers of the settings file (".admin", ".report") into force (SetPeerSettings); a missing
// file keeps the structure's values.
void LoadPeerSettings(const VFileName& settingsFile);
