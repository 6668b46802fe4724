#pragma once

#include <cstdint>
#include <memory>
#include <span>

class VObjectGlyph;

// A type code that has a symbol and how its glyph is made from the object's side and length.
struct VObjectGlyphType
{
    std::uint32_t code;
    std::shared_ptr<VObjectGlyph> (*make)(int side, double length);
};

// Every type code with a symbol, ascending.
std::span<const VObjectGlyphType> ObjectGlyphTypes();
