#pragma once

// The appearance the user chose for the program in the shared settings file ".ui": 0 follows the
// system, 1 light, 2 dark.

#include "t6flib/files/filename.h"

inline constexpr wchar_t UI_SETTINGS[] = L".ui";

// The integer "appearance" of ".ui" in the config folder, logged; 0 when the file or the key is
// missing or the value is no integer.
int ReadUiAppearance(const VFileName& configFolder);
