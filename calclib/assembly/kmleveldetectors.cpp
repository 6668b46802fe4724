/*
 * Turns the oversteps gathered between two flushes into summary oversteps. Each of the two base
 * classes fixes the flow: Put sorts or filters what comes in, and Flush hands what was kept to the
 * virtual Make of the kind and then empties the store. The accumulation kinds differ in what they
 * accept and in the test their result must pass, while the cant summaries make one overstep of
 * each filled bucket. Nothing reaches the output before Flush, and Make reads the current
 * situation then, so that must still be the one the oversteps belong to.
 */
#include "calclib/assembly/kmleveldetectors.h"

#include "calclib/oversteps/richgroupoversteps.h"
#include "calclib/situation/situation.h"
#include "t6flib/coords/speedinterval.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace {

constexpr std::uint32_t GAUGE_WIDEN_CODE = 1;
constexpr std::uint32_t GAUGE_NARROW_CODE = 2;
constexpr std::uint32_t LEVEL_CODE = 9;

// The highest set speed bands of the accumulation kinds: above 60 and above 25, up to 140 km/h.
constexpr VSpeedInterval ABOVE_60_SPEEDS(60, false, 140, true);
// The flags leave the lower bound out and take the upper one in: 25 fails, 140 passes.
constexpr VSpeedInterval ABOVE_25_SPEEDS(25, false, 140, true);

// A cant value above this goes into the first bucket of its rail.
constexpr double CANT_BUCKET_VALUE = 5;

// The degree must match exactly, so a worse overstep does not count in place of a milder one. Only
// the highest set speed is held against the band.
bool IsCounted(const VBasicOverstep& overstep, std::uint64_t degree, const VSpeedInterval& speeds)
{
    return overstep.GetDegree() == degree && !overstep.IsExcluded() &&
           speeds.Contains(overstep.GetSpeeds().GetMaxSpeed());
}

bool IsWaveKind(const VBasicOverstep& overstep)
{
    return IsPitKind(overstep) || IsRichKind(overstep) || IsDistortionKind(overstep);
}

double SumOfAmounts(const VOverstepSeries& series)
{
    double sum = 0;
    for (const auto& overstep : series)
        sum += overstep->GetAmount();
    return sum;
}

// The kind's overstep when the collected amounts sum above the limit.
template <class O>
boost::shared_ptr<VBasicOverstep> MakeAboveSum(const VOverstepSeries& collected, double limit)
{
    // The limit itself is not enough: amounts of 60 and 40 against 100 give null, 60 and 41 make
    // the overstep.
    if (SumOfAmounts(collected) <= limit)
        return {};
    return boost::make_shared<O>(collected, CheckedCurrentSituation());
}

}  // namespace

bool IsCantingCode(std::uint32_t code)
{
    return code >= 10039 && code <= 10042;
}

bool IsNPKCode(std::uint32_t code)
{
    return code >= 10076 && code <= 10079;
}

VKmAccumulationDetector::VKmAccumulationDetector(std::wstring name) : name(std::move(name)) {}

// The name is kept as a member because a base destructor can no longer reach anything of the
// derived class.
VKmAccumulationDetector::~VKmAccumulationDetector()
{
    ReportUnprocessedData(name);
}

void VKmAccumulationDetector::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (Accepts(*overstep))
        collected.push_back(overstep);
}

void VKmAccumulationDetector::Flush()
{
    if (collected.empty())
        return;
    // A null from Make means the kind's test failed; the collected oversteps are still cleared, so
    // they never add to the next flush.
    if (auto overstep = Make(collected))
        outputQueue.push_back(overstep);
    collected.clear();
}

bool VK100OverstepDetector::Accepts(const VBasicOverstep& overstep) const
{
    return IsCounted(overstep, 2, ABOVE_60_SPEEDS);
}

boost::shared_ptr<VBasicOverstep> VK100OverstepDetector::Make(const VOverstepSeries& collected) const
{
    return MakeAboveSum<VK100Overstep>(collected, 100.0);
}

bool VK60OverstepDetector::Accepts(const VBasicOverstep& overstep) const
{
    return IsCounted(overstep, 2, ABOVE_60_SPEEDS) && IsWaveKind(overstep);
}

boost::shared_ptr<VBasicOverstep> VK60OverstepDetector::Make(const VOverstepSeries& collected) const
{
    return MakeAboveSum<VK60Overstep>(collected, 60.0);
}

bool VW10OverstepDetector::Accepts(const VBasicOverstep& overstep) const
{
    const std::uint32_t code = overstep.GetCode();
    return (code == GAUGE_WIDEN_CODE || code == GAUGE_NARROW_CODE) && IsCounted(overstep, 3, ABOVE_25_SPEEDS);
}

boost::shared_ptr<VBasicOverstep> VW10OverstepDetector::Make(const VOverstepSeries& collected) const
{
    return MakeAboveSum<VW10Overstep>(collected, 10.0);
}

bool VD3OverstepDetector::Accepts(const VBasicOverstep& overstep) const
{
    return overstep.GetDegree() == 3 && !overstep.IsExcluded() &&
           (IsWaveKind(overstep) || overstep.GetCode() == LEVEL_CODE);
}

// There is no sum to reach: even one collected overstep is tried, and the finished overstep itself
// tells whether it restricts speed.
boost::shared_ptr<VBasicOverstep> VD3OverstepDetector::Make(const VOverstepSeries& collected) const
{
    auto overstep = boost::make_shared<VD3Overstep>(collected, CheckedCurrentSituation());
    if (!overstep->HasRestriction())
        return {};
    return overstep;
}

VKmCantSummaryDetector::VKmCantSummaryDetector(std::wstring name) : name(std::move(name)) {}

VKmCantSummaryDetector::~VKmCantSummaryDetector()
{
    ReportUnprocessedData(name);
}

void VKmCantSummaryDetector::Put(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    // The cast admits any rail-cant overstep without looking at its code, so canting and
    // inclination oversteps must be fed to separate detectors or they would share buckets.
    auto cant = boost::dynamic_pointer_cast<VRailCantOverstep>(overstep);
    if (!cant)
        return;
    // The rail gives the pair of buckets and the value the place in it: side -1 with value 7 goes
    // to 0, side 1 with value 5 to 2 + 1 = 3. Any side other than -1 counts as the second rail.
    const std::size_t rail = cant->GetSide() == -1 ? 0 : 2;
    const std::size_t low = cant->GetValue() > CANT_BUCKET_VALUE ? 0 : 1;
    buckets[rail + low].push_back(cant);
}

void VKmCantSummaryDetector::Flush()
{
    for (VCantSeries& bucket : buckets)
    {
        if (bucket.empty())
            continue;
        // The result is queued without a null check, so an override of Make must return an
        // overstep for every non-empty bucket, even one holding a single member.
        outputQueue.push_back(Make(bucket));
        bucket.clear();
    }
}

boost::shared_ptr<VBasicOverstep> VSummaryCantingOverstepDetector::Make(const VCantSeries& bucket) const
{
    return boost::make_shared<VSummaryCantingOverstep>(bucket, CheckedCurrentSituation());
}

boost::shared_ptr<VBasicOverstep> VSummaryNPKOverstepDetector::Make(const VCantSeries& bucket) const
{
    return boost::make_shared<VSummaryNPKOverstep>(bucket, CheckedCurrentSituation());
}
