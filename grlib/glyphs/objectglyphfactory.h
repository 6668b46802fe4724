#pragma once

#include <cstddef>
#include <memory>

class VDataProvider;
class VObjectGlyph;

// The glyph of object i of a station-way object provider: the low 32 bits of its flags are the
// object's type code, the high 32 bits its side code (signed), its X size its length. A type code
// without a symbol of its own gives the default glyph.
std::shared_ptr<VObjectGlyph> CreateObjectGlyph(const VDataProvider& provider, std::size_t i);
