#pragma once

// What the report forms program puts in place once, before its main window: the network peers of
// its update check, from ".report" in the configuration folder. The program enters no trips or
// curve rows into the database, so it needs no curve card painter. The program's start and its
// tests call it alike.

#include "t6flib/files/filename.h"

void PrepareReportStartup(const VFileName& configFolder);
