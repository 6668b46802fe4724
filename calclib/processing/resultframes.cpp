/*
 * Buffers a result's values beside one mark per flag; Commit writes every value back, but only the
 * flags that were set.
 */
#include "calclib/processing/resultframes.h"

namespace {

constexpr std::int8_t flagUntouched = -1;

} // namespace

VResultFrames::VResultFrames(const VParameter& result) : values(result.GetCount()), flags(result.GetCount(), flagUntouched)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = result.GetItem(i);
}

void VResultFrames::Commit(VParameter& result) const
{
    result.SetValues(values);
    VParameterCorrupt& corrupt = *result.GetCorrupt();
    // Resized first, so that each mark has a flag entry to go to.
    if (corrupt.GetCount() != flags.size())
        corrupt.Resize(flags.size());
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != flagUntouched)
            corrupt.Set(i, flags[i] != 0);
}
