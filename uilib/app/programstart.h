#pragma once

// Steps that every program's start takes alike.

#include "t6flib/files/filename.h"

#include <string>

class wxTopLevelWindow;

// The window icon from a PNG file beside the program files. A missing or damaged file leaves the
// window without an icon and a debug line in the log, never an error box.
void SetProgramIcon(wxTopLevelWindow& window, const VFileName& pngFile);

// The program's logs older than 30 days go, each named in the log ("Удален устаревший журнал:
// ..."); one that cannot be deleted is logged as an error and keeps the program from nothing.
void RemoveOutdatedLogs(const VFileName& logFolder, const std::wstring& programName);
