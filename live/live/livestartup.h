#pragma once

// What the live program checks and puts in place once at its start, before its main window: the
// display it needs for the ride panes, and the network peers' bounds of its uploads from
// ".realtime" in the configuration folder. The program enters no trips or curve rows into the
// database (its trip files are entered by the evaluation program), so it needs no curve card
// painter. The program's start and its tests call these alike.

#include "t6flib/files/filename.h"

#include <wx/gdicmn.h>

#include <string>

inline constexpr wchar_t SCREEN_SIZE_CAPTION[] = L"Недопустимое разрешение экрана";
inline constexpr wchar_t SCREEN_TOO_NARROW[] = L"Минимальная допустимая ширина экрана 1024px";
inline constexpr wchar_t SCREEN_TOO_LOW[] = L"Минимальная допустимая высота экрана 600px";

// The message for a display too small for the program (the width checked first), empty for one
// of at least 1024 × 600 pixels.
std::wstring CheckLiveScreenSize(const wxSize& display);

// The peer settings of the uploads in force (SetPeerSettings) from ".realtime"; a missing file
// keeps the structure's values.
void PrepareLiveStartup(const VFileName& configFolder);
