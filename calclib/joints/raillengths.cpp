/*
 * Turns the measured rail lengths of a trip into rails with a joint at each end. The load first
 * derives one scale from the whole trip, then walks the lengths again, finds the frames of both
 * rail ends, takes the nearest gap to each as its joint and adds wear and track coordinates. Each
 * rail keeps its measured length and the scale apart, so its length and consistency checks are
 * worked out on request. Gaps must be in frame order, because the nearest one is found by halving.
 */
#include "calclib/joints/raillengths.h"

#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>

namespace {

// The index of the gap whose frame lies nearest to the frame; on a tie the earlier gap. The gaps
// are in frame order and not empty.
std::size_t FindNearestGap(const VZazorList& gaps, std::uint64_t frame)
{
    // Halving leaves low at the first gap at or after the frame, or at the count when every gap
    // lies before it.
    std::size_t low = 0;
    std::size_t high = gaps.GetCount();
    while (low < high)
    {
        const std::size_t middle = (low + high) / 2;
        if (gaps.GetItem(middle).frameIndex < frame)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == gaps.GetCount())
        return low - 1;
    if (low == 0)
        return 0;
    // Neither unsigned difference can wrap: gap low is at or after the frame, gap low - 1 before
    // it. With gaps at frames 100 and 110, frame 105 gives 5 and 5, and the earlier gap wins.
    const std::uint64_t after = gaps.GetItem(low).frameIndex - frame;
    const std::uint64_t before = frame - gaps.GetItem(low - 1).frameIndex;
    return before <= after ? low - 1 : low;
}

// The corrupt flag of the gap exactly at the frame; false when no gap lies there.
bool IsGapCorruptAt(const VZazorList& gaps, std::uint64_t frame)
{
    const std::int64_t index = gaps.FindByIndex(frame);
    return index >= 0 && gaps.GetItem(static_cast<std::size_t>(index)).corrupt;
}

} // namespace

// Gap values are in millimetres, as Load divides them by 1000 before adding them to metres.
double GetJointGap(const VRailEndJoint& joint)
{
    return RoundTo(joint.gap.value, 0);
}

// The value is a reading only when hasTemperature is set, since MakeRailEndJoint fills the two
// together.
double GetJointTemperature(const VRailEndJoint& joint)
{
    return RoundTo(joint.temperature, 0);
}

VRailEndJoint MakeRailEndJoint(const VZazor& gap, const VTemplateParameter<unsigned int>& dpp,
                               const VTemplateParameter<double>& coordinate, const VAprinfo& aprinfo,
                               const VParameter* temperature, bool corrupt, std::int32_t gapId,
                               std::int32_t mark, std::int32_t kind)
{
    VRailEndJoint joint;
    joint.gap = gap;
    joint.corrupt = corrupt;
    joint.gapId = gapId;
    joint.insulated = mark;
    joint.kind = kind;
    const std::size_t frame = static_cast<std::size_t>(gap.frameIndex);
    // A gap beyond the coordinates keeps just the fields set above; the rest stay at their
    // defaults.
    if (gap.frameIndex >= coordinate.GetCount())
        return joint;
    // The DPP and temperature channels may be shorter than the coordinates, so each is checked
    // against its own count.
    if (frame < dpp.GetCount())
        joint.dpp = dpp.GetItem(frame);
    joint.coordinate = coordinate.GetItem(frame);
    if (temperature != nullptr && frame < temperature->GetCount())
    {
        joint.hasTemperature = true;
        joint.temperature = temperature->GetItem(frame);
    }
    joint.wayCoord = aprinfo.GetRealCoord(joint.coordinate);
    // A hit overrides the caller's mark; without one the mark stays as passed, -1 from Load.
    if (aprinfo.HasInsJoint(joint.coordinate, DebugOptionValue<debugtags::JOINT_DETECTION_RANGE>()))
        joint.insulated = 1;
    return joint;
}

VRailLength::VRailLength(const VRailEndJoint& startJoint, const VRailEndJoint& endJoint, const VZazor& measured,
                         const VWayCoord& startWayCoord, const VWayCoord& endWayCoord, double scale,
                         double startCoord, double meanWear, double maxWear)
    : startJoint(startJoint), endJoint(endJoint), measured(measured), startWayCoord(startWayCoord),
      endWayCoord(endWayCoord), scale(scale), startCoord(startCoord), meanWear(meanWear), maxWear(maxWear)
{
}

// A measured 25 m at scale 1.002 gives 25.05.
double VRailLength::GetLength() const
{
    return RoundTo(measured.value * scale, 2);
}

// Load leaves both values at 0 when the wear channel does not match the frames.
bool VRailLength::HasWear() const
{
    return meanWear > 0 && maxWear > 0;
}

bool VRailLength::IsStartConsistent() const
{
    return std::fabs(startCoord - startJoint.coordinate) < 1;
}

// The end is the start plus the scaled length: start 100, length 25 and scale 1 accept an end
// joint at 125.4 but not at 126.
bool VRailLength::IsConsistent() const
{
    return std::fabs(measured.value * scale + startCoord - endJoint.coordinate) < 1;
}

// Both ends of a short rail can find the same gap as their nearest; such a rail has no two joints
// and is refused.
bool VRailLength::IsValid() const
{
    return IsStartConsistent() && IsConsistent() && startJoint.gap.frameIndex != endJoint.gap.frameIndex;
}

bool VRailLengthList::Load(const VZazorList& gaps, const VZazorList& lengths,
                           const VTemplateParameter<unsigned int>& dpp, const VTemplateParameter<double>& coordinate,
                           const VAprinfo& aprinfo, const VParameter& temperature, const VParameter& wear,
                           int direction)
{
    rails.clear();
    const std::size_t frames = coordinate.GetCount();
    // No lengths is a successful load of an empty list. The check also keeps frames - 1 below from
    // wrapping.
    if (lengths.GetCount() == 0 || frames == 0)
        return true;
    // Coordinates may fall along the trip, so the bounds are ordered here.
    const double first = std::min(coordinate.GetItem(0), coordinate.GetItem(frames - 1));
    const double last = std::max(coordinate.GetItem(0), coordinate.GetItem(frames - 1));
    const bool fromFrame = direction < 0;
    // A length starts at its frame only on a ride towards smaller coordinates; every other ride,
    // an undetermined one included, reports a rail at its end.
    auto startOf = [&](const VZazor& item)
    {
        // Callers check the frame index against the frame count first. A 25 m rail reported at
        // 1025 starts at 1000, or at 1025 when the ride goes towards smaller coordinates.
        const double x = coordinate.GetItem(static_cast<std::size_t>(item.frameIndex));
        return fromFrame ? x : x - item.value;
    };
    auto inside = [&](double start, double length) { return start >= first && start + length <= last; };

    double gapSum = 0;
    for (std::size_t i = 0; i < gaps.GetCount(); ++i)
        gapSum += gaps.GetItem(i).value / 1000.0;
    double railSum = 0;
    for (std::size_t i = 0; i < lengths.GetCount(); ++i)
    {
        const VZazor& item = lengths.GetItem(i);
        // The sum takes in just the lengths that pass the same tests in the loop below.
        if (item.frameIndex < frames && inside(startOf(item), item.value))
            railSum += item.value;
    }
    double scale = 1;
    const std::uint64_t firstFrame = lengths.GetItem(0).frameIndex;
    const std::uint64_t lastFrame = lengths.GetItem(lengths.GetCount() - 1).frameIndex;
    // The scale stays 1 when the option is off, the sums are not positive or an end frame is out
    // of range. A distance of 1002 m over a sum of 1000 m gives 1.002.
    if (DebugOptionValue<debugtags::RAIL_LENGTH_SCALE>() && gapSum + railSum > 0 && firstFrame < frames &&
        lastFrame < frames)
    {
        scale = std::fabs(coordinate.GetItem(static_cast<std::size_t>(firstFrame)) -
                          coordinate.GetItem(static_cast<std::size_t>(lastFrame))) /
                (gapSum + railSum);
    }

    const VParameter* temperatureOrNone = temperature.GetCount() == 0 ? nullptr : &temperature;
    // Wear is read by frame index, so a channel of another size is left out entirely.
    const bool withWear = wear.GetCount() == frames;
    for (std::size_t i = 0; i < lengths.GetCount(); ++i)
    {
        const VZazor& item = lengths.GetItem(i);
        // Without gaps no rail is made, which also meets the non-empty condition of
        // FindNearestGap.
        if (gaps.GetCount() == 0 || item.frameIndex >= frames)
            continue;
        const double start = startOf(item);
        if (!inside(start, item.value))
            continue;
        const std::size_t frame = static_cast<std::size_t>(item.frameIndex);
        const double x = coordinate.GetItem(frame);
        // The reported end keeps its own frame; the other is looked up by coordinate at the scaled
        // length.
        const std::size_t startFrame = fromFrame ? frame : coordinate.FindIndex(x - item.value * scale, true);
        const std::size_t endFrame = fromFrame ? coordinate.FindIndex(x + item.value * scale, true) : frame;
        double meanWear = 0;
        double maxWear = 0;
        if (withWear)
        {
            meanWear = RoundTo(wear.GetMeanOfValid(startFrame, endFrame), 0);
            maxWear = RoundTo(wear.GetMaxOfValid(startFrame, endFrame), 0);
        }
        const VRailEndJoint startJoint =
            MakeRailEndJoint(gaps.GetItem(FindNearestGap(gaps, startFrame)), dpp, coordinate, aprinfo,
                             temperatureOrNone, IsGapCorruptAt(gaps, startFrame), -1, -1, 3);
        const VRailEndJoint endJoint =
            MakeRailEndJoint(gaps.GetItem(FindNearestGap(gaps, endFrame)), dpp, coordinate, aprinfo,
                             temperatureOrNone, IsGapCorruptAt(gaps, endFrame), -1, -1, 3);
        // The end coordinate uses the same rounded length that GetLength returns.
        rails.emplace_back(startJoint, endJoint, item, aprinfo.GetRealCoord(start),
                           aprinfo.GetRealCoord(start + RoundTo(item.value * scale, 2)), scale, start, meanWear,
                           maxWear);
    }
    return true;
}

// The returned reference is to the member itself, so Unload empties the text a caller still holds.
const std::wstring& VRailLengthList::GetLoadErrorText()
{
    status = L"Ошибка при загрузке длин рельсов";
    return status;
}

void VRailLengthList::Unload()
{
    rails.clear();
    status.clear();
}
