#include "calclib/parameters/shiftedcorrelation.h"

#include "baselib/stats/correlationaccumulator.h"

double CalcShiftedCorrelation(const VParameter& a, const VParameter& b, std::size_t offset, std::size_t margin)
{
    const std::size_t count = a.GetCount();
    if (!a.IsLoaded() || !b.IsLoaded() || b.GetCount() != count || count < 4 * margin)
        return 0;

    const VParameterCorrupt& corruptA = *a.GetCorrupt();
    const VParameterCorrupt& corruptB = *b.GetCorrupt();
    VCorrelationAccumulator accumulator;
    for (std::size_t i = 2 * margin; i + 2 * margin < count; ++i)
    {
        // i is at least 2 margin, so j is never below 0.
        const std::size_t j = i + offset - margin;
        if (j >= count)
            continue;
        if ((!corruptA.IsEmpty() && corruptA.Get(i)) || (!corruptB.IsEmpty() && corruptB.Get(j)))
            continue;
        accumulator.Put(a.GetItem(i), b.GetItem(j));
    }
    // Without a single pair the coefficient would be 0/0.
    return accumulator.GetCount() == 0 ? 0 : accumulator.GetCoefficient();
}
