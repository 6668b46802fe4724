#pragma once

// The text of a way section for users.

#include "calclib/aprinfo/waysection.h"

#include <string>

// "12 км 350 м - 13 км 20 м": both ends with metres rounded to whole metres.
std::wstring FormatWaySection(const VWaySection& section);
