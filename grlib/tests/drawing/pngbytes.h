#pragma once

#include <cstdint>
#include <string>

// PNG bytes whose header chunk claims another size than its pixels hold (the header's checksum
// then no longer fits either), as a damaged or hostile trip file would hand them out.
std::string ClaimPngSize(std::string png, std::uint32_t width, std::uint32_t height);

// The text up to the " [file:line]" a located runtime error ends with; the whole text when it has
// no such end.
std::string UnlocatedText(const std::string& text);
