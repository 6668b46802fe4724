/*
 * Finds stretches of rail canting, external wear and equivalent conicity that meet their overstep
 * conditions and stores them in lists. The three loaders share one shape: samples go one by one
 * into a VFindExcess with a condition, the matching Take function drains the runs it has closed,
 * and a flush after the last frame closes the run still open, so one more drain has to follow it.
 * A list already loaded is returned as it is; otherwise it is emptied, filled and only then marked
 * loaded.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/math/numeric.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/rangecondition.h"
#include "baselib/stats/medianaccumulator.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/norms/cantingcondition.h"
#include "calclib/norms/conicitycondition.h"
#include "calclib/oversteps/conicityoverstep.h"
#include "calclib/oversteps/extwearoverstep.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/coords/tracktexts.h"

#include <cfloat>
#include <cmath>

namespace {

// Moves the runs the finder closed into the list.
void TakeExtWearRuns(VFindExcess& finder, VOverstepList& list, double threshold, std::int32_t side)
{
    while (finder.Ready())
    {
        const VExcess& run = *finder.Front();
        // Each closed run is kept here, with no test of its length or of corrupt samples. The ends
        // are the coordinates of the first and last points, so a run of one point starts and ends
        // at the same place.
        list.Add(boost::shared_ptr<VBasicOverstep>(new VExtWearOverstep(
            run.GetPoints().front().coordinate, run.GetPoints().back().coordinate, run.GetMaxValue(), threshold,
            run.GetMeanValue(), side)));
        // The run belongs to the finder's front entry, so it is popped only after the overstep has
        // been built from it.
        finder.Pop();
    }
}

// Moves the runs the finder closed into the list when they are whole and long enough.
void TakeConicityRuns(VFindExcess& finder, VOverstepList& list, double minLength, const VSituation& situation)
{
    while (finder.Ready())
    {
        const VExcess& run = *finder.Front();
        // The length must be strictly greater: with a minimum of 10, a run of 10 is dropped and
        // one of 10.5 is kept.
        if (!run.HasCorrupt() && run.GetLength() > minLength)
            list.Add(boost::shared_ptr<VBasicOverstep>(new VEquivalentConicityOverstep(run, situation)));
        finder.Pop();
    }
}

// Moves the closed underslope runs that are whole and longer than 4 m into the list; the samples
// of a run touching a switch go to the switch median instead.
void TakeCantingRuns(VFindExcess& finder, VOverstepList& list, std::int32_t side, const VSituation& situation,
                     VMedianAccumulator& switchSamples)
{
    while (finder.Ready())
    {
        const VExcess& run = *finder.Front();
        if (!run.HasCorrupt() && run.GetLength() > 4)
        {
            // A run is not split at the edge of a switch: it goes as a whole either to the median
            // or to the list.
            if (situation.IsOnSwitch(run.GetCoordinateInterval()).first)
            {
                for (const VPoint& sample : run.GetPoints())
                    if (!sample.corrupt)
                        switchSamples.Put(sample.value);
            }
            else
                list.Add(boost::shared_ptr<VBasicOverstep>(new VCantingOverstep(run, side, situation)));
        }
        finder.Pop();
    }
}

} // namespace

bool ComputeCantingOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    // A repeated call returns here, so the switch check at the end is logged only when the list is
    // really computed.
    if (list.IsLoaded())
        return true;
    const std::int32_t side = code == CANTING_LEFT_OVERSTEPS ? -1 : 1;
    const VParameter& canting = dataSet.GetParameter(side == -1 ? PPR_POD_LEFT : PPR_POD_RIGHT);
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VSituation& situation = dataSet.GetSituation();
    const VSidewayList& sideways = dataSet.GetSideways();
    list.Unload();
    VFindExcess finder;
    VMedianAccumulator switchSamples;
    for (std::size_t i = 0; i < canting.GetCount(); ++i)
    {
        // These samples are passed over without a flush, so this loop does not itself close a run
        // at the gap, unlike FindBallastRuns, which flushes at a bad sample.
        if (canting.IsCorrupt(i) || sideways.IsOnCrossover(i))
            continue;
        const double x = coordinate.GetItem(i);
        // The condition is built anew for each frame because it depends on the place: on the size
        // of the passport level without its sign, and on whether this rail lies on the side the
        // passport gives for the curve.
        const double levelNorm = std::fabs(aprinfo.GetPassportLevelZeroLine(x));
        const bool outerRail = aprinfo.GetPassportCurveSide(x) == side;
        finder.Put(VPoint(x, canting.GetItem(i), false), VCantingCondition(levelNorm, outerRail));
        TakeCantingRuns(finder, list, side, situation, switchSamples);
    }
    finder.Flush();
    TakeCantingRuns(finder, list, side, situation, switchSamples);
    list.SetLoaded();
    // The underslope at switches must be near zero.
    const double gradient = switchSamples.GetMedian() / 100;
    // A switch median of 0.8 gives a gradient of 0.008, which is logged as normal; -1.5 gives
    // -0.015, beyond 0.01 in size, and is logged as a warning. The outcome reaches only the log,
    // not the list or the return value. The text leaves its bracket open, and both branches below
    // close it.
    const std::wstring text = L"Подуклонка на стрелках [" + SideName(side) + FormatGradient(gradient);
    if (std::fabs(gradient) <= 0.01)
        VLogStream(LOG_LEVEL_DEBUG) << text << L"] в норме";
    else
        VLogStream(LOG_LEVEL_WARN) << text << L"] требуется проверка";
    return true;
}

bool ComputeExtWearOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    const std::int32_t side = code == EXT_WEAR_LEFT_OVERSTEPS ? -1 : 1;
    const VParameter& wear = dataSet.GetParameter(side == -1 ? PPR_IZN_EXT_LEFT : PPR_IZN_EXT_RIGHT);
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    const double threshold = options.GetOption(L"EXT_WEAR_THRESHOLD").GetDouble();
    // Wear counts from the threshold upwards, so the first interval has no practical upper end.
    const VRangeCondition condition(VInterval(threshold, DBL_MAX, true, false), VInterval(0, DBL_MAX, true, true));
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    list.Unload();
    VFindExcess finder;
    for (std::size_t i = 0; i < wear.GetCount(); ++i)
    {
        // Corrupt samples never enter the finder, so the runs and their maximum and mean are made
        // of good samples only.
        if (wear.IsCorrupt(i))
            continue;
        finder.Put(VPoint(coordinate.GetItem(i), wear.GetItem(i)), condition);
        TakeExtWearRuns(finder, list, threshold, side);
    }
    // The last defect of a trip is kept: a run open at the last frame closes there.
    finder.Flush();
    TakeExtWearRuns(finder, list, threshold, side);
    list.SetLoaded();
    return true;
}

bool ComputeConicityOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    const double minLength = options.GetOption(L"EQUIVALENT_CONICITY_LENGTH").GetDouble();
    const VEquivalentConicityCondition condition;
    const VParameter& conicity = dataSet.GetParameter(EQUIVALENT_CONICITY);
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VSituation& situation = dataSet.GetSituation();
    list.Unload();
    VFindExcess finder;
    for (std::size_t i = 0; i < conicity.GetCount(); ++i)
    {
        const double x = coordinate.GetItem(i);
        // Frames outside the direction are left out, while corrupt ones go in with their flag set,
        // so that TakeConicityRuns can refuse the whole run that holds one.
        if (!situation.IsInsideDirection(x))
            continue;
        finder.Put(VPoint(x, conicity.GetItem(i), conicity.IsCorrupt(i)), condition);
        TakeConicityRuns(finder, list, minLength, situation);
    }
    // The last defect of a trip is kept: a run open at the last frame closes there.
    finder.Flush();
    TakeConicityRuns(finder, list, minLength, situation);
    list.SetLoaded();
    return true;
}
