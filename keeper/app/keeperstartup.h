#pragma once

// What the database editor puts in place once at its start, before its main window: the peer
// settings of its update check (SetPeerSettings) from ".keeper", the structure's values where the
// file has none. The editor enters no trips and no measured curve rows into a database (its curve
// commands copy rows by SQL and draw no curve card), so it needs no curve card painter. The
// program's start and its tests call this alike.

#include "t6flib/files/filename.h"

void PrepareKeeperStartup(const VFileName& configFolder);
