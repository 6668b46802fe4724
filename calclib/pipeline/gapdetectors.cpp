#include "calclib/pipeline/gapdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/situation/situation.h"
#include "baselib/math/interval.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace {

// A closed joint farther than this from the last one of the series ends the series (m).
constexpr double MAX_JOINT_SPACING = 26;
// Closed joints more than this apart make a series worth reporting whatever its count (m).
constexpr double LONG_RAIL = 24;
// A series of this many closed joints is reported.
constexpr std::size_t MIN_SERIES_COUNT = 4;
// Closed joints at this rail temperature or above are expected and not gathered (°C).
constexpr double WARM_RAIL = 50;

bool IsReportedSeries(const std::deque<VPoint>& series)
{
    if (series.size() >= MIN_SERIES_COUNT)
        return true;
    for (std::size_t i = 1; i < series.size(); ++i)
        if (std::fabs(series[i].coordinate - series[i - 1].coordinate) > LONG_RAIL)
            return true;
    return false;
}

} // namespace

VZazorOverstepDetector::VZazorOverstepDetector(std::int32_t side) : side(side) {}

VZazorOverstepDetector::~VZazorOverstepDetector() { ReportUnprocessedData(L"VZazorOverstepDetector"); }

void VZazorOverstepDetector::Put(const VFramePtr& frame)
{
    const VPoint gap = GetZazorSample(*frame, side);
    if (gap.value <= 0 || !gap.IsValid())
        return;
    const VSituation& situation = CurrentSituation();
    const double x = frame->absCoord;
    const double tolerance = DebugOptionValue<debugtags::SWITCH_X_TOLERANCE>();
    const bool nearFrog = situation.HasSwitchFrogIn(VInterval(x - tolerance, x + tolerance, true, true), side);
    if (!VZazorCondition(situation.GetSpeeds(x), situation.GetHoleDiameter(x), false, nearFrog).Test(gap.value, 0))
        return;
    const double temperature = GetTemperatureSample(*frame, side).value;
    outputQueue.push_back(boost::make_shared<VZazorOverstep>(gap, temperature, side, situation));
}

VZeroZazorOverstepDetector::VZeroZazorOverstepDetector(std::int32_t side) : side(side) {}

VZeroZazorOverstepDetector::~VZeroZazorOverstepDetector() { ReportUnprocessedData(L"VZeroZazorOverstepDetector"); }

void VZeroZazorOverstepDetector::Put(const VFramePtr& frame)
{
    const VPoint gap = GetZazorSample(*frame, side);
    lastTemperature = GetTemperatureSample(*frame, side).value;
    if (gap.value > 0 ||
        (!series.empty() && std::fabs(series.back().coordinate - frame->absCoord) > MAX_JOINT_SPACING))
        EndSeries(lastTemperature);
    // A closed joint beyond the spacing has just ended the series above, so it starts a new one.
    if (!gap.corrupt && gap.value == 0 && lastTemperature < WARM_RAIL)
        series.push_back(gap);
}

void VZeroZazorOverstepDetector::End() { EndSeries(lastTemperature); }

void VZeroZazorOverstepDetector::EndSeries(double temperature)
{
    if (IsReportedSeries(series))
        outputQueue.push_back(boost::make_shared<VZeroZazorOverstep>(series.front().coordinate,
                                                                     series.back().coordinate,
                                                                     static_cast<double>(series.size()),
                                                                     temperature, side, CurrentSituation()));
    series.clear();
}
