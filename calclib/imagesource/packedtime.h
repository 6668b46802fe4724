#pragma once

#include <cstdint>
#include <string>

// The base name of an lsf file of rail cross-section pictures, "yyyy_mm_dd_hh_mi", from its code:
// year in bits 20-31, month in 16-19, day in 11-15, hour in 6-10, minute in 0-5. The file on the
// picture server is this name with ".lsf".
std::wstring FormatPackedTime(std::uint32_t code);
