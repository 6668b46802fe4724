// The wear list of a curve: its frame range cut at the joints of the rail on its turning side and
// into spans of at most 50 m, each with its wear, gauge and the speeds the wear permits.

#include "calclib/curves/curve.h"

#include "baselib/math/numeric.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/zazorlist.h"

#include <algorithm>
#include <optional>

namespace {

// A joint closer than this to the boundary before it adds none; a span shorter than this is
// left out, m.
constexpr double MIN_SPAN_LENGTH = 5;
// A piece longer than this is cut into pieces of SPAN_STEP from its start, m.
constexpr double MAX_SPAN_LENGTH = 50;
constexpr double SPAN_STEP = 25;
// The radius of a span whose largest wear lies on no circular part, m.
constexpr double STRAIGHT_RADIUS = 50000;
// The degree of the wear condition that lowers the speeds.
constexpr std::int64_t RESTRICTING_WEAR_DEGREE = 4;
// The step by which the speeds are lowered, km/h.
constexpr std::int32_t WEAR_SPEED_STEP = 5;

// Statistics of the valid frames of a parameter over the closed range [from, to].
struct VSpanValues
{
    double mean = 0;
    double max = 0;
    // The frame of the (first) largest value; nothing when no frame is valid.
    std::optional<std::size_t> maxFrame;
    double corruptPercent = 0;
};

VSpanValues GetSpanValues(const VParameter& parameter, std::size_t from, std::size_t to, bool round)
{
    VSpanValues result;
    std::size_t frame = parameterNoIndex;
    result.max = parameter.GetMaxValidWithIndex(from, to, &frame);
    result.mean = parameter.GetValidMean(from, to);
    if (round)
    {
        result.max = Round(result.max);
        result.mean = Round(result.mean);
    }
    if (frame != parameterNoIndex)
        result.maxFrame = frame;
    result.corruptPercent =
        static_cast<float>(parameter.GetCorruptCount(from, to)) * 100.0f / static_cast<float>(to - from + 1);
    return result;
}

// The joints of the rail on the side (-1 left, else right) by the data set's joint source;
// nothing when there is no source or its list does not load.
const VZazorList* FindJoints(VDataSet& dataSet, int side)
{
    const std::int32_t code = dataSet.GetZazorSourceCode(side);
    if (code == 0 || !EnsureParameterLoaded(dataSet, code))
        return nullptr;
    return &dataSet.GetZazorList(code);
}

} // namespace

std::vector<VCurveWearSpan> VCurve::GetWearSpans(VDataSet& dataSet) const
{
    VCurveCache& computed = GetCache();
    computed.CalcFrameRange(dataSet);
    computed.CalcSpeeds(dataSet, isModel);
    const std::int32_t widthCode = dataSet.GetWidthSourceCode();
    if (computed.frameRange.empty() || !EnsureParameterLoaded(dataSet, CORRUPT) ||
        !EnsureParameterLoaded(dataSet, UNI_WEAR) || !EnsureParameterLoaded(dataSet, UNI_WEAR_UNLOADED) ||
        !EnsureParameterLoaded(dataSet, widthCode))
        return {};
    const VParameter& wear = dataSet.GetParameter(UNI_WEAR);
    const VParameter& wearUnloaded = dataSet.GetParameter(UNI_WEAR_UNLOADED);
    const VParameter& width = dataSet.GetParameter(widthCode);
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const auto coord = [&](std::uint64_t frame) { return coordinates.GetItem(frame); };

    // The range's ends and the joints between them, walked along the coordinate, so that a ride
    // against the kilometres, whose coordinates fall along the frames, cuts the same spans.
    const bool falling = coordinates.IsFalling();
    const std::uint64_t first = falling ? computed.frameRange.back() : computed.frameRange.front();
    const std::uint64_t last = falling ? computed.frameRange.front() : computed.frameRange.back();
    const auto inside = [&](std::uint64_t frame) {
        return frame > computed.frameRange.front() && frame < computed.frameRange.back();
    };
    std::vector<std::uint64_t> met;
    if (const VZazorList* list = FindJoints(dataSet, GetOrientation() == -1 ? -1 : 1))
    {
        for (std::size_t k = 0; k < list->GetCount(); ++k)
            if (inside(list->GetItem(k).frameIndex))
                met.push_back(list->GetItem(k).frameIndex);
    }
    // The joints by their frames, which is the list's own order; from the last against the kilometres.
    std::stable_sort(met.begin(), met.end());
    if (falling)
        std::reverse(met.begin(), met.end());
    std::vector<std::uint64_t> joints{first};
    for (const std::uint64_t frame : met)
        if (coord(frame) - coord(joints.back()) >= MIN_SPAN_LENGTH)
            joints.push_back(frame);
    joints.push_back(last);

    // Long pieces cut from their start.
    std::vector<std::uint64_t> bounds = joints;
    for (std::size_t k = 0; k + 1 < joints.size(); ++k)
    {
        const double end = coord(joints[k + 1]);
        for (double rest = end - coord(joints[k]); rest > MAX_SPAN_LENGTH;)
        {
            rest -= SPAN_STEP;
            bounds.push_back(coordinates.FindIndex(end - rest, true));
        }
    }
    std::sort(bounds.begin(), bounds.end());
    if (falling)
        std::reverse(bounds.begin(), bounds.end());

    std::vector<VCurveWearSpan> spans;
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k)
    {
        const std::size_t from = std::min(bounds[k], bounds[k + 1]);
        const std::size_t to = std::max(bounds[k], bounds[k + 1]);
        VCurveWearSpan span;
        span.start = coord(bounds[k]);
        span.end = coord(bounds[k + 1]);
        if (span.end - span.start < MIN_SPAN_LENGTH)
            continue;
        span.startWay = aprinfo.GetRealCoord(span.start);
        span.endWay = aprinfo.GetRealCoord(span.end);

        const VSpanValues thrust = GetSpanValues(wear, from, to, true);
        span.wearAvg = thrust.mean;
        span.wearMax = thrust.max;
        span.wearCorruptPercent = thrust.corruptPercent;
        const VSpanValues unloaded = GetSpanValues(wearUnloaded, from, to, true);
        span.wearUnloadedAvg = unloaded.mean;
        span.wearUnloadedMax = unloaded.max;
        span.wearUnloadedCorruptPercent = unloaded.corruptPercent;
        const VSpanValues gauge = GetSpanValues(width, from, to, false);
        span.widthAvg = gauge.mean;
        span.widthMax = gauge.max;
        span.widthCorruptPercent = gauge.corruptPercent;

        // A span without a valid wear frame has no largest wear to place on a circular part.
        span.radius = STRAIGHT_RADIUS;
        for (std::size_t r = 0; thrust.maxFrame && r < GetRadiusCount(); ++r)
        {
            const int part = static_cast<int>(r);
            if (GetMarkFrame(CURVE_MARK_PLAN, CURVE_ENTRY_START, part) <= *thrust.maxFrame &&
                *thrust.maxFrame <= GetMarkFrame(CURVE_MARK_PLAN, CURVE_EXIT_END, part))
            {
                span.radius = GetAvgRadius(dataSet, part);
                break;
            }
        }

        span.setSpeeds = aprinfo.GetMaxSpeeds(span.start, span.end);
        span.wearSpeeds = span.setSpeeds;
        span.railType = aprinfo.GetRailsType((span.start + span.end) / 2);
        while (span.wearSpeeds.GetMaxSpeed() > 0 &&
               VWearCondition(RESTRICTING_WEAR_DEGREE, span.wearSpeeds, static_cast<float>(span.radius), span.railType)
                   .Test(static_cast<float>(span.wearMax), 0))
            span.wearSpeeds.DecreaseMaxSpeed(WEAR_SPEED_STEP);
        spans.push_back(span);
    }
    return spans;
}
