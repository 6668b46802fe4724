/*
 * Turns one provider row into a glyph by unpacking its flags and bisecting the table of makers.
 */
#include "grlib/glyphs/objectglyphfactory.h"

#include "grlib/glyphs/objectglyph.h"
#include "grlib/glyphs/objectglyphtable.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>

std::shared_ptr<VObjectGlyph> CreateObjectGlyph(const VDataProvider& provider, std::size_t i)
{
    const std::uint64_t flags = provider.GetFlags(i);
    const auto code = static_cast<std::uint32_t>(flags);
    const auto side = static_cast<std::int32_t>(static_cast<std::uint32_t>(flags >> 32));
    const std::span<const VObjectGlyphType> types = ObjectGlyphTypes();
    const auto found = std::ranges::lower_bound(types, code, {}, &VObjectGlyphType::code);
    // lower_bound gives the first code not below the wanted one: 80 lands on 1011, which must be
    // rejected.
    if (found == types.end() || found->code != code)
        return std::make_shared<VDefaultGlyph>();
    return found->make(side, provider.GetSizeX(i));
}
