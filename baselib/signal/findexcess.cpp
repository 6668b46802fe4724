/*
 * Extends the open run while its condition holds and, at the first failing sample or at Flush,
 * copies the run with its companions into a new excess on the output queue.
 */
#include "baselib/signal/findexcess.h"

#include <boost/make_shared.hpp>

#include <cmath>

bool VFindExcess::Accept(const VPoint& sample, const VOverstepCondition& condition)
{
    const double length = run.empty() ? 0.0 : std::fabs(run.front().coordinate - sample.coordinate);
    if (condition.Test(sample.value, length))
    {
        run.push_back(sample);
        return true;
    }
    Flush();
    return false;
}

void VFindExcess::Put(const VPoint& sample, const VOverstepCondition& condition)
{
    Accept(sample, condition);
}

void VFindExcess::PutWithCompanion(const VPoint& sample, const VOverstepCondition& condition, const VPoint& companion)
{
    // A rejected sample's companion is dropped with it, which keeps companions matched to the
    // samples of the run.
    if (Accept(sample, condition))
        companions.push_back(companion);
}

void VFindExcess::Flush()
{
    if (run.empty())
        return;
    auto excess = boost::make_shared<VExcess>();
    excess->points.assign(run.begin(), run.end());
    excess->companions.assign(companions.begin(), companions.end());
    outputQueue.push_back(excess);
    run.clear();
    companions.clear();
}
