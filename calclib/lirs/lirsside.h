#pragma once

#include <cstdint>

// The rail side of an overstep as the tables write it: "Левая" (-1), "Обе" (0), "Правая" (1);
// "ERROR", with an error record, for a side the receiver does not know.
const wchar_t* LirsSideText(std::int64_t side);
