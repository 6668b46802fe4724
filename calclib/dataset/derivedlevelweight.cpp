/*
 * Computes a weighted level in three steps that feed one another: curve sections marked by side, a
 * weight per frame derived from those sections, and the level multiplied by that weight. Each step
 * requests its own inputs, so asking for the weighted level pulls in the weight and, through it,
 * the sections. The result is zeroed before the inputs are checked, and a request that returns
 * false therefore still leaves one value per frame.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"

#include "baselib/core/singleton.h"
#include "baselib/math/angle.h"
#include "calclib/curves/findcurve.h"
#include "calclib/derived/levelweight.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>

namespace {

// A zero value per frame, so that a failed computation still leaves a usable parameter.
VParameter& MakeZeros(VDataSet& dataSet, std::int32_t code)
{
    VParameter& result = dataSet.GetParameter(code);
    result.Create(static_cast<std::size_t>(dataSet.GetFrameCount()), 1, 0.0f);
    return result;
}

// Marks the frames of a proto-curve with its side when it turns far enough over a long enough run.
void MarkCurve(VDataSet& dataSet, const VProtoCurve& curve, VParameter& sections)
{
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const VParameter& course = dataSet.GetParameter(COURSE);
    const double first = curve.GetPoints().front().coordinate;
    const double last = curve.GetPoints().back().coordinate;
    // The curve is given in coordinates but the sections are kept per frame, so both ends are
    // turned into frame indices.
    const std::size_t start = coordinate.FindIndex(first, true);
    const std::size_t end = coordinate.FindIndex(last, true);
    // The sign is dropped so that curves to either side meet the same bound: a course of 0.10 at
    // the start and 0.16 at the end is a turn of 0.06 rad.
    const double turn = std::abs(double(course.GetItem(end)) - course.GetItem(start));
    const VCalcOptions& options = VSingleton<VCalcOptions>::Instance();
    // The ends are put in ascending order for the range query, whichever way the coordinate runs
    // along the trip.
    const bool highSpeed = dataSet.GetAprinfo().HasHighSpeedInRange(std::min(first, last), std::max(first, last));
    // The option is in minutes of arc: 30 is half a degree, about 0.0087 rad.
    const double bound =
        VAngle::FromDegMinSec(0, static_cast<int>(options.GetMinCurveAngleBound(highSpeed)), 0).GetRadians();
    const double minLength = options.GetOption(L"MIN_CURVE_LENGTH").GetDouble();
    // Both limits are strict, so a curve exactly at a bound is not marked. The negated form also
    // refuses a turn that is NaN, which a test with <= would let through.
    if (!(turn > bound && curve.GetLength() > minLength))
        return;
    // The side comes from the sign of the curvature at the middle point; exactly 0 counts as the
    // negative side.
    const float side = curve.GetMiddlePoint().value > 0 ? 1.0f : -1.0f;
    for (std::size_t i = start; i <= end && i < sections.GetCount(); ++i)
        sections.GetItem(i) = side;
}

} // namespace

bool ComputeCurveSections(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    for (std::int32_t input : {APRINFO, COURSE, AWMA_CURV, ABS_COORD})
        dataSet.Load(input);
    VParameter& sections = MakeZeros(dataSet, code);
    if (!dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(AWMA_CURV) || !dataSet.IsLoaded(COURSE))
        return false;
    const VParameter& curvature = dataSet.GetParameter(AWMA_CURV);
    const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
    const double range = DebugOptionValue<debugtags::CURVE_DETECTION_RANGE>();
    const std::int64_t firstNonZero = curvature.GetFirstNonZero();
    const std::int64_t lastNonZero = curvature.GetLastNonZero();
    // No frame has a curvature value, so there are no curves and the zeros stand as a valid
    // result.
    if (firstNonZero < 0)
        return true;
    // A curve under way at the first or the last frame with a value is left out.
    std::size_t from = static_cast<std::size_t>(firstNonZero);
    std::size_t to = static_cast<std::size_t>(lastNonZero);
    // With a range of 5 and curvatures 9, 7, 4 the first two frames are skipped and the search
    // starts at the 4.
    while (from < static_cast<std::size_t>(lastNonZero) && std::abs(curvature.GetItem(from)) > std::abs(range))
        ++from;
    // When every frame exceeds the range, the two indices cross, the loop below does not run and
    // nothing is marked.
    while (to > static_cast<std::size_t>(firstNonZero) && std::abs(curvature.GetItem(to)) > std::abs(range))
        --to;
    VFindCurve finder(range);
    for (std::size_t k = from; k < to; ++k)
    {
        finder.Put(VPoint(coordinate.GetItem(k), curvature.GetItem(k)));
        // Finished curves are drained after each point, and each is marked before Pop removes it.
        // A curve still unfinished when the points run out is not marked.
        while (finder.Ready())
        {
            MarkCurve(dataSet, finder.Front(), sections);
            finder.Pop();
        }
    }
    return true;
}

bool ComputeLevelWeight(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    for (std::int32_t input : {CURVE_SECTIONS, ABS_COORD, MID_CURV, MID_LEVEL})
        dataSet.Load(input);
    VParameter& weight = MakeZeros(dataSet, code);
    // The sections are not checked here: when ComputeCurveSections fails on a missing input it
    // still leaves a zero per frame, which marks no curve.
    if (!dataSet.IsLoaded(ABS_COORD) || !dataSet.IsLoaded(MID_CURV))
        return false;
    // Without the mean level the side of the level is unknown: the wrong-side rule is skipped.
    const VParameter* meanLevel = dataSet.IsLoaded(MID_LEVEL) ? &dataSet.GetParameter(MID_LEVEL) : nullptr;
    const VLevelWeightSettings settings = {DebugOptionValue<debugtags::LEVEL_WEIGHT_BASE>(),
                                           DebugOptionValue<debugtags::LEVEL_WEIGHT_SCALE>(),
                                           DebugOptionValue<debugtags::ZERO_LEVEL_WEIGHT_ON_WRONG_SIDE>(),
                                           DebugOptionValue<debugtags::WRONG_LEVEL_SIDE_CURVE_THRESHOLD>()};
    BuildLevelWeight(dataSet.GetParameter(CURVE_SECTIONS), dataSet.GetAbsCoord(), dataSet.GetParameter(MID_CURV),
                     meanLevel, settings, weight);
    return true;
}

bool ComputeWeightedLevel(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring&)
{
    if (dataSet.IsLoaded(code))
        return true;
    dataSet.Load(LEVEL);
    dataSet.Load(LEVEL_WEIGHT);
    VParameter& weighted = MakeZeros(dataSet, code);
    if (!dataSet.IsLoaded(LEVEL) || !dataSet.IsLoaded(LEVEL_WEIGHT))
        return false;
    BuildWeightedLevel(dataSet.GetParameter(LEVEL), dataSet.GetParameter(LEVEL_WEIGHT), weighted);
    return true;
}
