#include "calclib/oversteps/controlsectionlist.h"

#include "baselib/log/log.h"
#include "baselib/signal/excess.h"
#include "calclib/oversteps/controloversteps.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>

VControlSectionAccumulator::VControlSectionAccumulator(std::int32_t family, std::uint32_t meanType,
                                                       std::uint32_t sdType)
    : family(family), meanType(meanType), sdType(sdType)
{
}

void VControlSectionAccumulator::Add(const VPoint& sample)
{
    samples.push_back(sample);
}

bool VControlSectionAccumulator::HasEnoughSamples() const
{
    const auto sound = std::count_if(samples.begin(), samples.end(), [](const VPoint& p) { return !p.corrupt; });
    return static_cast<double>(sound) > 10.0;
}

std::vector<boost::shared_ptr<VBasicOverstep>> MakeControlSectionOversteps(const VControlSectionAccumulator& accumulator,
                                                                           const VSituation& situation)
{
    const VExcess run(accumulator.GetSamples(), {});
    std::vector<boost::shared_ptr<VBasicOverstep>> result;
    result.emplace_back(new VControlSectionOverstep(run, situation, accumulator.GetMeanType(), accumulator.GetFamily()));
    boost::shared_ptr<VBasicOverstep> sd(
        new VControlSectionOverstep(run, situation, accumulator.GetSdType(), accumulator.GetFamily()));
    if (sd->GetNorma() != 0 || DebugOptionValue<debugtags::FORCE_CONTROL_SECTION_SKO>())
        result.push_back(sd);
    return result;
}

std::vector<boost::shared_ptr<VBasicOverstep>> BuildControlSectionOversteps(const VControlSectionAccumulator& accumulator,
                                                                            const VSituation& situation)
{
    std::vector<boost::shared_ptr<VBasicOverstep>> result = MakeControlSectionOversteps(accumulator, situation);
    for (const auto& overstep : result)
        VLogStream(LOG_LEVEL_DEBUG) << overstep->GetDescription();
    return result;
}
