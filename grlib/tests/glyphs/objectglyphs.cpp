/*
 * Wraps a single object in a deque and asks the factory for the glyph at index 0.
 */
#include "grlib/tests/glyphs/objectglyphs.h"

#include "grlib/glyphs/objectglyphfactory.h"
#include "grlib/providers/dequedata.h"

std::uint64_t ObjectFlags(std::uint32_t code, std::int32_t side)
{
    // Widened before the shift: side 1 and code 5 give 0x100000005.
    return (std::uint64_t{static_cast<std::uint32_t>(side)} << 32) | code;
}

std::shared_ptr<VObjectGlyph> MakeObjectGlyph(std::uint32_t code, std::int32_t side, double length)
{
    VDequeData objects;
    objects.AddPoint(100, length, 0, 0, L"Объект;100", ObjectFlags(code, side));
    return CreateObjectGlyph(objects, 0);
}
