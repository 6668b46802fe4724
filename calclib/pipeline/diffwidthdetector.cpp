#include "calclib/pipeline/diffwidthdetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

namespace {

// Curves of this radius and more are not examined, m.
constexpr double MAX_EXAMINED_RADIUS = 650.0;
// The shortest run that counts, exclusive, m.
constexpr double MIN_RUN_LENGTH = 5.0;

} // namespace

void VDiffWidthOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VPoint sample = GetDiffWidthSample(*frame);
    if (CurrentSituation().GetZeroLineRadius(sample.coordinate) >= MAX_EXAMINED_RADIUS)
        return;
    // A spread of too few channels says nothing about their agreement.
    if (sample.corrupt)
        finder.Flush();
    else
        finder.Put(sample, VDiffWidthCondition(true));
    DrainFinder();
}

void VDiffWidthOverstepDetector::Flush()
{
    finder.Flush();
    DrainFinder();
}

void VDiffWidthOverstepDetector::DrainFinder()
{
    for (; !finder.Empty(); finder.Pop())
    {
        const boost::shared_ptr<VExcess>& run = finder.Front();
        if (run->GetLength() > MIN_RUN_LENGTH)
            outputQueue.push_back(boost::make_shared<VDiffWidthOverstep>(run, CurrentSituation()));
    }
}
