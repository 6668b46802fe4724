#pragma once

#include <cstdint>
#include <memory>

class VObjectGlyph;

// The flags of a station-way object as its provider packs them: the side code in the high half,
// the type code in the low one.
std::uint64_t ObjectFlags(std::uint32_t code, std::int32_t side);

// The glyph CreateObjectGlyph makes of one object of the type, side and length.
std::shared_ptr<VObjectGlyph> MakeObjectGlyph(std::uint32_t code, std::int32_t side = 0, double length = 0);
