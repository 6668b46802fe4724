/*
 * Splits the work into a step that loads and checks a parameter and a read per frame that relies
 * on it.
 */
#include "grlib/providers/frameparameter.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameter.h"

void LoadFrameParameter(VDataSet& dataSet, std::int32_t code)
{
    if (code == 0)
        return;
    dataSet.Load(code);
    // Called for its exception alone; the result is dropped.
    dataSet.GetParameter(code);
}

double GetFrameParameter(VDataSet& dataSet, std::int32_t code, std::uint64_t frame)
{
    if (code == 0)
        return 0;
    const VParameter& parameter = dataSet.GetParameter(code);
    return frame < parameter.GetCount() ? parameter.GetItem(static_cast<std::size_t>(frame)) : 0.0;
}
