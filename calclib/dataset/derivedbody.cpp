/*
 * Computes per-frame parameters from loaded channels (tilt, summed accelerations, the comfort
 * indicator, curvature from course) and lists the runs where two of them leave their limits. The
 * parameter functions share one course: return if loaded, check the inputs, create zeros, fill
 * them. The list functions feed a rounded channel frame by frame to a run finder, move closed runs
 * into the list and flush the finder after the last frame. The steps build on each other: the
 * integral acceleration feeds the comfort indicator, which feeds its overstep list.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/math/interval.h"
#include "baselib/math/numeric.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/pointfunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace {

// Whether every input is loaded; otherwise the reason is the not-loaded status.
bool InputsLoaded(const VDataSet& dataSet, std::initializer_list<std::int32_t> codes, std::wstring& reason)
{
    // Only tests the inputs and loads nothing, so they must be loaded before the compute function
    // is called. The first missing one ends the check.
    for (std::int32_t code : codes)
    {
        if (!dataSet.IsLoaded(code))
        {
            reason = L"Необходимый параметр не загружен";
            return false;
        }
    }
    return true;
}

// A new parameter of one zero per frame of the data set.
VParameter& CreateResult(VDataSet& dataSet, std::int32_t code)
{
    VParameter& result = dataSet.GetParameter(code);
    result.Create(dataSet.GetFrameCount(), 1, 0.0f);
    return result;
}

// Moves the runs the finder closed into the list as oversteps of the kind.
template <class Overstep>
void TakeRuns(VFindExcess& finder, VOverstepList& list, const VAprinfo& aprinfo)
{
    while (finder.Ready())
    {
        // The overstep is built before Pop takes the run off the finder. The shared pointer is
        // made straight from the derived pointer, so it deletes the object as its real type.
        list.Add(boost::shared_ptr<VBasicOverstep>(new Overstep(*finder.Front(), aprinfo)));
        finder.Pop();
    }
}

} // namespace

bool ComputeTilt(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!InputsLoaded(dataSet, {LEVEL, WIDTH}, reason))
        return false;
    const VParameter& level = dataSet.GetParameter(LEVEL);
    const VParameter& width = dataSet.GetParameter(WIDTH);
    VParameter& tilt = CreateResult(dataSet, code);
    for (std::size_t i = 0; i < tilt.GetCount(); ++i)
    {
        // For a level of 80 and a width of 1520 the ratio is about 0.0526 and the angle about
        // 0.0527 rad, some 3 degrees. A zero width gives infinity or NaN here, which the finite
        // test below catches; a ratio beyond 1 has no arcsine.
        const float ratio = level.GetItem(i) / width.GetItem(i);
        // A corrupt or zero gauge, or a level beyond it, gives no angle: 0 and flagged.
        if (level.IsCorrupt(i) || width.IsCorrupt(i) || !std::isfinite(ratio) || std::fabs(ratio) > 1.0f)
            tilt.GetCorrupt()->Set(i, true);
        else
            tilt.GetItem(i) = std::asin(ratio);
    }
    // The items were changed one by one after Create, so anything cached from the earlier values
    // has to go.
    tilt.ResetCaches();
    return true;
}

bool ComputeSummaryAcceleration(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!InputsLoaded(dataSet, {USK_VERT, USK_HOR}, reason))
        return false;
    CalcGeoSum(dataSet.GetParameter(USK_VERT), dataSet.GetParameter(USK_HOR), CreateResult(dataSet, code));
    return true;
}

bool ComputeIntegralAcceleration(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!InputsLoaded(dataSet, {USK_VERT, USK_HOR, USK_LINEAR}, reason))
        return false;
    CalcGeoSum3(dataSet.GetParameter(USK_VERT), dataSet.GetParameter(USK_HOR), dataSet.GetParameter(USK_LINEAR),
                CreateResult(dataSet, code));
    return true;
}

bool ComputeComfortIndicator(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!InputsLoaded(dataSet, {ABS_COORD, SPEED, USK_INTEGRAL}, reason))
        return false;
    constexpr double WINDOW_SECONDS = 2;
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VParameter& speed = dataSet.GetParameter(SPEED);
    const VParameter& integral = dataSet.GetParameter(USK_INTEGRAL);
    VParameter& comfort = CreateResult(dataSet, code);
    for (std::size_t i = 0; i < comfort.GetCount(); ++i)
    {
        // Mean and swing are taken over the same two-second window, so its length in track grows
        // with the speed.
        const double mean = integral.GetMeanOverTime(i, WINDOW_SECONDS, coordinate, speed);
        const double range = integral.GetSwingOverTime(i, WINDOW_SECONDS, coordinate, speed);
        // The mean counts by size, not by sign. A swing of 1.0 with a mean of -0.5 gives 100 *
        // (0.0846 + 0.06525), about 14.99.
        comfort.GetItem(i) = static_cast<float>(100 * std::max(0.0, 0.0846 * range + 0.1305 * std::fabs(mean)));
    }
    comfort.ResetCaches();
    return true;
}

bool ComputeComfortIndicatorOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    list.Unload();
    // Without the indicator the result is a success with an empty list, which then counts as
    // loaded: an indicator computed later reaches the list only after it is unloaded.
    if (dataSet.IsLoaded(COMFORT_INDICATOR_DISCRETE))
    {
        // DBL_MAX leaves both intervals without a practical upper limit, so the lower bounds of 10
        // and 0 do the selecting.
        const VRangeCondition condition(VInterval(10, DBL_MAX, false, false), VInterval(0, DBL_MAX, true, true));
        const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
        const VParameter& comfort = dataSet.GetParameter(COMFORT_INDICATOR_DISCRETE);
        VFindExcess finder;
        for (std::size_t i = 0; i < comfort.GetCount(); ++i)
        {
            // The finder judges whole units: 10.4 goes in as 10 and 10.6 as 11.
            finder.Put(VPoint(coordinate.GetItem(i), RoundTo(comfort.GetItem(i), 0)), condition);
            TakeRuns<VComfortIndicatorDiscreteOverstep>(finder, list, dataSet.GetAprinfo());
        }
        // A run still open at the end of the trip is the last defect of the trip, not noise.
        finder.Flush();
        TakeRuns<VComfortIndicatorDiscreteOverstep>(finder, list, dataSet.GetAprinfo());
    }
    list.SetLoaded();
    return true;
}

bool ComputeSummaryAccelerationOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    list.Unload();
    if (dataSet.IsLoaded(USK_SUMMARY))
    {
        const VSummmaryAccelerationCondition conditions[] = {VSummmaryAccelerationCondition(2),
                                                             VSummmaryAccelerationCondition(3),
                                                             VSummmaryAccelerationCondition(4)};
        // One finder per condition, index for index, so a run open in one band is not ended by
        // what happens in another.
        VFindExcess finders[3];
        const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
        const VParameter& summary = dataSet.GetParameter(USK_SUMMARY);
        const std::size_t count = summary.GetCount();
        // Runs one step past the last frame: that extra pass only flushes, then shares the
        // TakeRuns below. With no frames it is the only pass.
        for (std::size_t i = 0; i <= count; ++i)
        {
            for (std::size_t band = 0; band < 3; ++band)
            {
                // After the last frame the open runs are closed, so that the trip's last defect is kept.
                if (i < count)
                    finders[band].Put(VPoint(coordinate.GetItem(i), RoundTo(summary.GetItem(i), 2)), conditions[band]);
                else
                    finders[band].Flush();
            }
            // Draining every finder at each step lists the runs in the order they close, across
            // bands; those closing together follow the order of the finders.
            for (VFindExcess& finder : finders)
                TakeRuns<VSummaryAccelerationOverstep>(finder, list, dataSet.GetAprinfo());
        }
    }
    list.SetLoaded();
    return true;
}

bool ComputeCurvFromKurs(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    if (dataSet.IsLoaded(code))
        return true;
    if (!InputsLoaded(dataSet, {ABS_COORD, COURSE}, reason))
        return false;
    // Curvature 50000/R from the course's slope (rad/m) over 20 m. The slope along the coordinate
    // turns with the track; the car's curvature channels turn with the car, and so does this one.
    constexpr double BASE = 20;
    constexpr float CURVATURE_SCALE = 50000;
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    VParameter& curvature = dataSet.GetParameter(code);
    // Sized by the coordinate, along which the slope is taken, and not by the frame count as in
    // CreateResult.
    curvature.Create(coordinate.GetCount(), 1, 0.0f);
    CalcDerivate(dataSet.GetParameter(COURSE), curvature, coordinate, BASE);
    // On a curve of radius 1000 m the course turns 0.001 rad per metre, which becomes 50; a side
    // factor of -1 would make it -50.
    const float scale = CURVATURE_SCALE * static_cast<float>(dataSet.GetCarSideFactor());
    for (std::size_t i = 0; i < curvature.GetCount(); ++i)
        curvature.GetItem(i) *= scale;
    curvature.ResetCaches();
    return true;
}
