/*
 * Finds stretches of raised short-irregularity values on one side and turns them into oversteps.
 * FindImpulseOversteps walks the frames in ascending order, skips unusable ones and feeds the rest
 * to VFindExcess with the condition for the current speed. TakeImpulseRuns collects closed runs
 * after each frame fed and once more after the final flush, filtering them by switches and joints.
 * Thresholds come from a speed table, except for base 10, which uses one option. The lookups of
 * source channels and list codes stand apart from this search.
 */
#include "calclib/oversteps/impulseoverstep.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/signal/findexcess.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/lists/sideway.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

struct VImpulseThresholdRow
{
    VSpeedInterval speeds;
    std::int32_t base;
    VInterval band;
};

constexpr VInterval Band(double lower, double upper)
{
    return VInterval(lower, upper, false, false);
}

// Speed bands first, then the bases 2, 7 and 15; every speed bound inclusive.
const std::array<VImpulseThresholdRow, 15>& ImpulseThresholdTable()
{
    // The bounds suit whole speeds: 60 falls in the first band and 61 in the second, so a whole
    // speed from 0 to 250 matches exactly one row of a base.
    static const std::array<VImpulseThresholdRow, 15> rows = {{
        {{0, 60}, 2, Band(0.05, 0.6)},    {{0, 60}, 7, Band(0.2, 1.0)},     {{0, 60}, 15, Band(0.3, 1.3)},
        {{61, 100}, 2, Band(0.04, 0.5)},  {{61, 100}, 7, Band(0.15, 0.9)},  {{61, 100}, 15, Band(0.2, 1.2)},
        {{101, 140}, 2, Band(0.03, 0.4)}, {{101, 140}, 7, Band(0.1, 0.8)},  {{101, 140}, 15, Band(0.15, 1.1)},
        {{141, 200}, 2, Band(0.02, 0.3)}, {{141, 200}, 7, Band(0.08, 0.7)}, {{141, 200}, 15, Band(0.1, 1.0)},
        {{201, 250}, 2, Band(0.01, 0.2)}, {{201, 250}, 7, Band(0.06, 0.6)}, {{201, 250}, 15, Band(0.07, 0.9)},
    }};
    return rows;
}

// Codes 200 to 207 in order: side and base.
struct VImpulseListKind
{
    std::int32_t code;
    std::int32_t side;
    std::int32_t base;
};
// Base 10 has lists of its own here although the threshold table has no row for it.
constexpr VImpulseListKind IMPULSE_LISTS[] = {
    {IMPULSE_LEFT_OVERSTEP02, -1, 2},  {IMPULSE_RIGHT_OVERSTEP02, 1, 2},  {IMPULSE_LEFT_OVERSTEP07, -1, 7},
    {IMPULSE_RIGHT_OVERSTEP07, 1, 7},  {IMPULSE_LEFT_OVERSTEP10, -1, 10}, {IMPULSE_RIGHT_OVERSTEP10, 1, 10},
    {IMPULSE_LEFT_OVERSTEP15, -1, 15}, {IMPULSE_RIGHT_OVERSTEP15, 1, 15},
};

double Threshold10()
{
    return VSingleton<VCalcOptions>::Instance().GetOption(L"IMPULSE_THRESHOLD10").GetDouble();
}

// Whether the frames, taken in ascending order, lie on a crossover section: a cursor moves over
// the sections sorted by their start.
class VCrossoverCursor
{
public:
    explicit VCrossoverCursor(const VSidewayList& sideways)
    {
        for (std::size_t i = 0; i < sideways.GetCount(); ++i)
            if (sideways.GetItem(i).kind == VSideway::CROSSOVER)
                sections.push_back(sideways.GetItem(i));
        // Holds stops at the first section that starts after the frame, so without this order it
        // could miss a section further on.
        std::sort(sections.begin(), sections.end(),
                  [](const VSideway& a, const VSideway& b) { return a.start < b.start; });
    }

    bool Holds(std::uint64_t frame)
    {
        // Sections that end before the frame are behind every later frame too; a long one may
        // still cover frames after a shorter one that started later.
        while (next < sections.size() && sections[next].start <= frame)
            open.push_back(sections[next++]);
        // With sections 10 to 50 and 20 to 30, frame 35 drops the second and is still held by the
        // first. The end frame itself counts as inside. Dropped sections do not come back, so
        // frames must not be asked for in descending order.
        std::erase_if(open, [frame](const VSideway& section) { return section.end < frame; });
        return !open.empty();
    }

private:
    std::vector<VSideway> sections;
    std::vector<VSideway> open;
    std::size_t next = 0;
};

// Moves the closed runs into the list: a run on a switch, or near a joint without a welded joint
// of the side, is dropped.
void TakeImpulseRuns(VFindExcess& finder, const VImpulseSource& source, std::int32_t side, std::int32_t base,
                     VOverstepList& list)
{
    while (finder.Ready())
    {
        // The reference is to the finder's front run, so the overstep is built before Pop. Pop
        // also follows for rejected runs, or the loop would meet the same run again.
        const VExcess& run = *finder.Front();
        const double middle = run.GetMiddleCoordinate();
        if (!source.aprinfo.HasSwitch(middle))
        {
            // The weld test looks at one side, the joint test does not: a weld on the other side
            // alone does not keep a run that has a joint nearby.
            const bool welded = source.joints.HasWeldedJointNear(middle, side);
            if (welded || !source.joints.HasJointNear(middle))
                list.Add(boost::make_shared<VImpulseOverstep>(run, side, welded, base, source.aprinfo));
        }
        finder.Pop();
    }
}

} // namespace

VInterval GetImpulseThresholds(std::int32_t base, std::int32_t speed)
{
    // Base 7 at 120 km/h gives the band 0.1 to 0.8. The callers here deal with base 10 before
    // asking.
    for (const VImpulseThresholdRow& row : ImpulseThresholdTable())
        if (row.base == base && row.speeds.Contains(speed))
            return row.band;
    return VInterval(0, 0, false, false);
}

std::int32_t GetImpulseSourceCode(std::int32_t base, std::int32_t side)
{
    const bool profile = VSingleton<VCalcOptions>::Instance().GetOption(L"IMPULSE_SOURCE").IsValue(L"ППР");
    // Any side but -1 counts as right, and any base but 2 and 7 as 15. For base 10,
    // GetRange10SourceBase tells which measured base to pass instead.
    const bool left = side == -1;
    switch (base)
    {
    case 2:
        return profile ? (left ? NER_SHORT_LEFT : NER_SHORT_RIGHT) : (left ? SHNL02 : SHNR02);
    case 7:
        return profile ? (left ? NER_MID_LEFT : NER_MID_RIGHT) : (left ? SHNL07 : SHNR07);
    default:
        return profile ? (left ? NER_LONG_LEFT : NER_LONG_RIGHT) : (left ? SHNL15 : SHNR15);
    }
}

std::int32_t GetRange10SourceBase()
{
    switch (DebugOptionValue<debugtags::IMPULSE_RANGE10_SOURCE>())
    {
    case 1:
        return 2;
    case 2:
        return 7;
    default:
        return 15;
    }
}

bool GetImpulseListKind(std::int32_t code, std::int32_t& side, std::int32_t& base)
{
    for (const VImpulseListKind& kind : IMPULSE_LISTS)
        if (kind.code == code)
        {
            side = kind.side;
            base = kind.base;
            return true;
        }
    // The side and base of the caller are left untouched in this case.
    return false;
}

// The threshold is fixed at construction, so a change of speed needs a new condition. Base 10
// ignores the speed.
VImpulseCondition::VImpulseCondition(std::int32_t base, std::int32_t speed)
    : threshold(base == 10 ? Threshold10() : GetImpulseThresholds(base, speed).upper)
{
}

bool VImpulseCondition::Test(double value, double) const
{
    // A value equal to the threshold does not exceed it, and the sign is kept, so a negative value
    // does not pass a positive threshold.
    return value > threshold;
}

VImpulseOverstep::VImpulseOverstep(const VExcess& run, std::int32_t side, bool welded, std::int32_t base,
                                   const VAprinfo& aprinfo)
    : base(base)
{
    // Must come first: the centre and the length below are computed from the start and end it
    // sets.
    TakeSamplePositions(run.GetPoints().front(), run.GetCentrePoint(), run.GetPoints().back());
    absCoord = (start + end) / 2;
    wayCoord = aprinfo.GetRealCoord(RoundMetres(absCoord));
    // These two fields hold the largest and smallest value of the run, not readings of two rails.
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    value = RoundTo(run.GetMaxValue(), 2);
    length = GetOverstepLength(start, end);
    this->side = side;
    type = TYPE;
    speeds = aprinfo.GetSpeeds(RoundMetres(absCoord));
    restriction = speeds;
    // The norm is the one for the speed at the centre. The run itself was found with the speed at
    // each frame, so the two can differ where the set speed changes within it.
    norma = base == 10 ? Threshold10() : GetImpulseThresholds(base, speeds.GetMaxSpeed()).upper;
    if (welded)
        AddComment(L"свар.ст.");
}

void FindImpulseOversteps(const VImpulseSource& source, std::int32_t side, std::int32_t base, VOverstepList& list)
{
    VFindExcess finder;
    VCrossoverCursor crossovers(source.sideways);
    // The threshold of base 10 is one for the whole trip; the others change with the set speed.
    std::optional<VImpulseCondition> condition;
    std::int32_t conditionSpeed = 0;
    if (base == 10)
        condition.emplace(base, 0);
    // The shorter of the two sets the limit, so that every index is valid in both.
    const std::size_t count = std::min(source.coordinates.GetCount(), source.channel.GetCount());
    for (std::size_t i = 0; i < count; ++i)
    {
        const bool corrupt = source.channel.IsCorrupt(i);
        // The cursor is not asked about corrupt frames; it catches up at the next call, since it
        // takes in every section started by then.
        if (corrupt || crossovers.Holds(i))
            continue;
        const double x = source.coordinates.GetItem(i);
        if (base != 10)
        {
            const std::int32_t speed = source.aprinfo.GetSpeeds(x).GetMaxSpeed();
            // Rebuilding only on a change avoids a table search per frame. The test for an empty
            // condition is needed for a first speed of 0, which equals the initial conditionSpeed.
            if (!condition || speed != conditionSpeed)
            {
                condition.emplace(base, speed);
                conditionSpeed = speed;
            }
        }
        // Rounding comes before the test: for base 15 at 150 km/h the threshold is 1.0, so 1.04
        // becomes 1.0 and stays under, while 1.06 becomes 1.1 and counts.
        finder.Put(VPoint(x, RoundTo(source.channel.GetItem(i), 1), corrupt), *condition);
        TakeImpulseRuns(finder, source, side, base, list);
    }
    // Closes a run that is still open at the last frame; without this and the second collection it
    // would be lost.
    finder.Flush();
    TakeImpulseRuns(finder, source, side, base, list);
}
