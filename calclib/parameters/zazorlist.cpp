#include "calclib/parameters/zazorlist.h"

#include "baselib/helpers/gapinterpolation.h"
#include "calclib/parameters/parameter.h"

void VZazorList::InterpolateParameter(VParameter& parameter) const
{
    std::vector<std::uint64_t> frames;
    frames.reserve(items.size());
    for (const VZazor& gap : items)
        frames.push_back(gap.frameIndex);

    // A set of flags shorter than the parameter knows nothing of the frames past its end.
    VParameterCorrupt& corrupt = *parameter.GetCorrupt();
    InterpolateBetweenGaps(
        std::move(frames), parameter.GetCount(),
        [&](std::uint64_t frame) -> float& { return parameter.GetItem(frame); },
        [&](std::uint64_t frame) { return frame < corrupt.GetCount() && corrupt.Get(frame); },
        [&](std::uint64_t frame) {
            if (frame < corrupt.GetCount())
                corrupt.Set(frame, false);
        });
}
