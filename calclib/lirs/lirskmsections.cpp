/*
 * Cuts the trip's frames into runs on one kilometre in a single pass, extending the last section
 * or opening a new one.
 */
#include "calclib/lirs/lirskmsections.h"

#include "calclib/dataset/dataset.h"

#include <algorithm>

std::vector<VLIRS_KmSection> CutKmSections(VDataSet& dataSet, const std::optional<VLIRS_Section>& repairSection)
{
    std::vector<VLIRS_KmSection> sections;
    const VTemplateParameter<double>& absCoord = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const std::size_t frames = std::min<std::size_t>(dataSet.GetFrameCount(), absCoord.GetCount());
    bool open = false;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const VWayCoord coord = aprinfo.GetRealCoord(absCoord.GetItem(i));
        if (repairSection && (coord.km < repairSection->startKm || coord.km > repairSection->endKm))
        {
            open = false;
            continue;
        }
        // The flag is tested first, so back() is never called on an empty list. Frames on
        // kilometres 5, 5, 6 give [0, 2) and [2, 3).
        if (!open || coord.km != sections.back().start.km)
        {
            sections.push_back(VLIRS_KmSection{coord, i, i});
            open = true;
        }
        sections.back().end = i + 1;
    }
    return sections;
}
