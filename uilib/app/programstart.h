#pragma once

// Steps that every program's start takes alike.

#include "t6flib/files/filename.h"
#include "uilib/app/optionfiles.h"

#include <string>

class wxTopLevelWindow;

// The first steps of a start, before any window: the end signals' handlers (HandleEndSignals),
// the progress windows' stop question through ShowMessageBox,
// the toolkit's release defaults (no assertion boxes, its own messages from the information level
// up), the locale, the per-user folders, the log "<program>[YYYYMMDD.hhmmss.pid].log" (naming the
// program folder), the option sets of the choice, the database accounts, the sample when the
// database list names no database (MakeSampleAtFirstStart), and the database client loaded (its
// own signal handlers replaced by the program's). Throws what a step throws, an option file that
// cannot be read included.
void BeginProgramStart(const std::wstring& programName, VOptionSetChoice choice);

// The last steps of a start, once the main window wrote its head of the run: the theme mode line,
// the program's outdated logs removed, the icon "<program>.png" of the program folder, the window
// shown, then maximised (the frame placed itself on the display first: PlaceOnDisplay), the end
// signals' handlers installed again over the database client's.
void ShowProgramMainWindow(wxTopLevelWindow& window, const std::wstring& programName, int themeMode);

// The window icon from a PNG file beside the program files. A missing or damaged file leaves the
// window without an icon and a debug line in the log, never an error box.
void SetProgramIcon(wxTopLevelWindow& window, const VFileName& pngFile);

// The program's logs older than 30 days go, each named in the log ("Удален устаревший журнал:
// ..."); one that cannot be deleted is logged as an error and keeps the program from nothing.
void RemoveOutdatedLogs(const VFileName& logFolder, const std::wstring& programName);
