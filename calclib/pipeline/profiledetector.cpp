#include "calclib/pipeline/profiledetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/situation/situation.h"
#include "baselib/signal/findexcess.h"

#include <boost/make_shared.hpp>

#include <array>
#include <cstdint>

namespace {

// The degrees of the profile condition a half-wave is judged at.
constexpr std::int32_t DEGREES = 3;
// The shortest stretch reported (m).
constexpr double MIN_LENGTH = 5;

bool IsPositive(const VPoint& sample) { return sample.value >= 0; }

} // namespace

VProfileOverstepDetector::~VProfileOverstepDetector() { ReportUnprocessedData(L"VProfileOverstepDetector"); }

void VProfileOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VPoint sample = GetProfileDeviationSample(*frame);
    if (!halfWave.empty() && IsPositive(sample) != IsPositive(halfWave.back()))
        Process();
    halfWave.push_back(sample);
}

void VProfileOverstepDetector::Flush()
{
    Process();
}

void VProfileOverstepDetector::Process()
{
    if (halfWave.empty())
        return;
    const VSituation& situation = CurrentSituation();
    std::array<VFindExcess, DEGREES> finders;
    for (const VPoint& sample : halfWave)
    {
        const VSpeeds speeds = situation.GetSpeeds(sample.coordinate);
        for (std::int32_t degree = 0; degree < DEGREES; ++degree)
            finders[degree].Put(sample, VJaggyProfileCondition(degree, speeds));
    }
    // The finders are not flushed: a stretch still above the limit at the last sample is no
    // candidate. Of equal amplitudes the earliest candidate, the lowest degree first, wins.
    boost::shared_ptr<VExcess> worst;
    for (VFindExcess& finder : finders)
        for (; finder.Ready(); finder.Pop())
        {
            const boost::shared_ptr<VExcess>& run = finder.Front();
            if (run->GetLength() >= MIN_LENGTH && run->IsAllValid() &&
                (!worst || run->GetMaxAbsValue() > worst->GetMaxAbsValue()))
                worst = run;
        }
    if (worst)
        outputQueue.push_back(boost::make_shared<VProfileOverstep>(*worst, halfWave.front(), halfWave.back(), situation));
    halfWave.clear();
}
