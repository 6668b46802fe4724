/*
 * Two of the detectors compare the working gauge with four other gauge channels frame by frame,
 * keeping one accumulator per channel, and judge the totals in End. The third takes only the
 * coordinate from the frames and reads its result from a state shared by the whole process under a
 * mutex. End places its records at the last coordinate and in the current situation, so it has to
 * run after the last Put.
 */
#include "calclib/pipeline/servicedetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/situation/situation.h"

#include "baselib/log/log.h"

#include <cmath>
#include <cstdint>

namespace {

// A gauge channel: its sample (corrupt while its use option is off) and its record codes.
struct VGaugeSource
{
    VPoint (*sample)(const VLiveParameter&);
    std::uint32_t zeroCode;
    std::uint32_t correlationCode;
};

// The position in this table is also the index into differences and correlations, so the order
// must stay the same between Put and End.
const std::array<VGaugeSource, 4> GAUGE_SOURCES{{{GetWidthStandardSample, 10027, 10031},
                                                 {GetPprWidthSample, 10028, 10032},
                                                 {GetWidthFrontSample, 10029, 10033},
                                                 {GetWidthBackSample, 10030, 10034}}};

constexpr std::uint64_t MIN_ZERO_COUNT = 1000;
constexpr double MAX_ZERO_MEAN = 2.0;
constexpr std::uint64_t MIN_CORRELATION_COUNT = 10000;
constexpr double MIN_CORRELATION = 0.9;

} // namespace

VWayMarkerCorrection& GetWheelDiameterState()
{
    // Built on the first call; the language makes that step thread-safe, but later access to the
    // contents needs the mutex.
    static VWayMarkerCorrection state = VWayMarkerCorrection();
    return state;
}

std::mutex& GetWheelDiameterMutex()
{
    static std::mutex mutex;
    return mutex;
}

VServiceDetector::~VServiceDetector() { ReportUnprocessedData(className); }

void VServiceDetector::UpdateLastCoord(double x)
{
    // Zero means that no coordinate is stored yet. From 100.4, a frame at 101.2 gives 101; going
    // down from 100.4, a frame at 99.3 gives 100.
    if (lastCoord == 0)
        lastCoord = x;
    else
        lastCoord = x > lastCoord ? std::floor(x) : std::ceil(x);
}

void VServiceDetector::Report(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    outputQueue.push_back(overstep);
    VLogStream(LOG_LEVEL_WARN) << overstep->GetDescription();
}

void VWidthZeroDetector::Put(const VFramePtr& frame)
{
    const VPoint working = VWidthExtractor{}(*frame);
    if (frame->marks.curveSide == 0 && !working.corrupt)
    {
        for (std::size_t i = 0; i < GAUGE_SOURCES.size(); ++i)
        {
            const VPoint source = GAUGE_SOURCES[i].sample(*frame);
            // Channels are filtered one by one, so a corrupt sample in one does not cost the
            // others their difference, and a channel that is switched off stays at count 0 and is
            // not reported.
            if (!source.corrupt)
                differences[i].Add(working.value - source.value);
        }
    }
    UpdateLastCoord(frame->absCoord);
}

void VWidthZeroDetector::End()
{
    for (std::size_t i = 0; i < GAUGE_SOURCES.size(); ++i)
    {
        const VRunningStat& stat = differences[i];
        // Both limits are strict: 1500 differences with a mean of -2.4 give a record, a mean of
        // exactly 2.0 gives none.
        if (stat.GetCount() > MIN_ZERO_COUNT && std::fabs(stat.GetMean()) > MAX_ZERO_MEAN)
            Report(boost::shared_ptr<VBasicOverstep>(
                new VWidthZeroOverstep(lastCoord, stat.GetMean(), 0.0, GAUGE_SOURCES[i].zeroCode, CurrentSituation())));
    }
}

void VCorrelationVerificator::Put(const VFramePtr& frame)
{
    const VPoint working = VWidthExtractor{}(*frame);
    if (!working.corrupt)
    {
        for (std::size_t i = 0; i < GAUGE_SOURCES.size(); ++i)
        {
            const VPoint source = GAUGE_SOURCES[i].sample(*frame);
            if (!source.corrupt)
                correlations[i].Put(working.value, source.value);
        }
    }
    // Kept unrounded, unlike in the other two detectors.
    lastCoord = frame->absCoord;
}

void VCorrelationVerificator::End()
{
    for (std::size_t i = 0; i < GAUGE_SOURCES.size(); ++i)
    {
        const double coefficient = correlations[i].GetCoefficient();
        // A coefficient that is not a number fails the comparison and gives nothing.
        if (correlations[i].GetCount() > MIN_CORRELATION_COUNT && coefficient < MIN_CORRELATION)
            Report(boost::shared_ptr<VBasicOverstep>(new VWidthCorrelationOverstep(
                lastCoord, lastCoord, coefficient, GAUGE_SOURCES[i].correlationCode, CurrentSituation())));
    }
}

void VWheelDiameterDetector::Put(const VFramePtr& frame) { UpdateLastCoord(frame->absCoord); }

void VWheelDiameterDetector::End()
{
    // Held to the end of the method, because state is a reference to the shared object and both
    // the validity test and the slope must see the same contents.
    const std::lock_guard<std::mutex> lock(GetWheelDiameterMutex());
    const VWayMarkerCorrection& state = GetWheelDiameterState();
    if (state.IsValid())
        outputQueue.push_back(boost::shared_ptr<VBasicOverstep>(
            new VWheelDiameterOverstep(lastCoord, state.GetMeanSlope(), CurrentSituation())));
}
