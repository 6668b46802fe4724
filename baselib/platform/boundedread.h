#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

// The rest of the stream's bytes, or none when reading fails or they come to more than the bound.
// The bound holds while reading, not only by the size taken before: a file may grow meanwhile.
std::optional<std::string> ReadUpTo(std::istream& stream, std::uintmax_t bound);
