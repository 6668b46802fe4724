/*
 * Gathers samples of equal value into a run and passes on one sample per run when the value
 * changes or at Flush, until an overlong run switches the filter to passing through.
 */
#include "baselib/signal/constantfilter.h"

#include "baselib/log/log.h"

#include <cmath>

void VConstantFilter::Put(const VPoint& sample)
{
    if (!enabled)
    {
        outputQueue.push_back(sample);
        return;
    }
    // A NaN differs from everything, itself included.
    if (!run.empty() && !(run.back().value == sample.value))
        Flush();
    run.push_back(sample);
    const double distance = std::fabs(run.front().coordinate - run.back().coordinate);
    if (distance > length)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Значение параметра не менялось на длине " << distance << L" м";
        Flush();
        // The flush above has emptied the run, so later samples can bypass it without overtaking
        // earlier ones.
        enabled = false;
    }
}

void VConstantFilter::Flush()
{
    if (run.empty())
        return;
    const double middle = (run.front().coordinate + run.back().coordinate) / 2;
    outputQueue.push_back(*FindNearestSample(run, middle));
    run.clear();
}
