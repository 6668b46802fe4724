#pragma once

// The network peers' settings as ".admin" keeps them, for the program's start.

#include "t6flib/files/filename.h"
#include "uilib/http/peersettings.h"

class wxConfigBase;

// One key per member: "UpdateServer", "UpdatePort", "FtpPort", "ConnectTimeout", "ReadTimeout",
// "ExchangeTimeout" (milliseconds), "MaxReplySize", "MaxDownloadSize" (bytes). A missing key
// keeps the structure's value; a value that is no whole number of its range (a port 1 to 65535,
// a positive duration or size) is logged and the structure's value kept.
VPeerSettings ReadPeerSettings(const wxConfigBase& config);

// Puts the peers of ".admin" in the folder into force (SetPeerSettings).
void LoadPeerSettings(const VFileName& configFolder);
