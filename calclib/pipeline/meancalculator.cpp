/*
 * Computes sliding means of measured channels along the track and writes them into derived
 * channels of the same frames. Put stores a frame's values beside its record, computes at most one
 * waiting frame once the data lie far enough ahead of it, and lets go the frames far enough
 * behind. ComputeMeans keeps running sums: it finds the previous and the new window among the held
 * frames and applies their difference, so the frames of the previous window must still be held.
 * The buffers of frames, coordinates, marks and values run in parallel and have to change
 * together.
 */
#include "calclib/pipeline/meancalculator.h"

#include "baselib/core/exception.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A frame is computed once the data reach this far past it, and leaves this far behind the
// frame being computed.
constexpr double HALF_RELEASE_DISTANCE = 80.0;
constexpr double GAUGE_HALF = 5.0;

// The windows: channels of one group share a width and so one search. The values index
// GROUP_CHANNELS and the per-group arrays of ComputeMeans.
enum VMeanGroup : std::size_t
{
    FIRST_BASE,
    ANP_LEVEL,
    BASE_SPEED,
    MAX_SPEED,
    PROFILE,
    GAUGE
};

using VSource = const VLiveChannelValue& (*)(const VLiveParameter&);

// An averaged channel: its group, the measured channel (its place in SOURCES) and the derived
// channel it goes to.
struct VMeanChannel
{
    VMeanGroup group;
    std::size_t source;
    std::size_t target;
};

const VLiveChannelValue& Curv(const VLiveParameter& f) { return f.curv; }
const VLiveChannelValue& Level(const VLiveParameter& f) { return f.level; }
const VLiveChannelValue& RichLeft(const VLiveParameter& f) { return f.richLeft; }
const VLiveChannelValue& RichRight(const VLiveParameter& f) { return f.richRight; }
const VLiveChannelValue& ProfileHeight(const VLiveParameter& f) { return f.Derived(13); }
const VLiveChannelValue& Width(const VLiveParameter& f) { return f.width; }
const VLiveChannelValue& WidthFront(const VLiveParameter& f) { return f.widthFront; }
const VLiveChannelValue& WidthBack(const VLiveParameter& f) { return f.widthBack; }
const VLiveChannelValue& PprWidth(const VLiveParameter& f) { return f.ppr.Channel(1); }
const VLiveChannelValue& WearLeft(const VLiveParameter& f) { return f.wearLeft; }
const VLiveChannelValue& WearRight(const VLiveParameter& f) { return f.wearRight; }
const VLiveChannelValue& PprWearLeft(const VLiveParameter& f) { return f.ppr.Channel(2); }
const VLiveChannelValue& PprWearRight(const VLiveParameter& f) { return f.ppr.Channel(3); }

// The measured channels the means are taken of.
enum VMeanSource : std::size_t
{
    CURV,
    LEVEL,
    RICH_LEFT,
    RICH_RIGHT,
    PROFILE_HEIGHT,
    WIDTH,
    WIDTH_FRONT,
    WIDTH_BACK,
    PPR_WIDTH
};

// Must stand in the order of VMeanSource, whose values index this table.
const std::array<VSource, VMeanCalculator::SOURCE_COUNT> SOURCES{
    {Curv, Level, RichLeft, RichRight, ProfileHeight, Width, WidthFront, WidthBack, PprWidth}};

// A channel's place here is also the place of its accumulator. The targets differ from each other
// and from derived channel 13, which is itself a source; otherwise one mean would overwrite
// another's input or result.
constexpr std::array<VMeanChannel, VMeanCalculator::CHANNEL_COUNT> MEAN_CHANNELS{{
    {FIRST_BASE, CURV, 5},
    {FIRST_BASE, LEVEL, 8},
    {FIRST_BASE, RICH_LEFT, 6},
    {FIRST_BASE, RICH_RIGHT, 7},
    {ANP_LEVEL, LEVEL, 16},
    {BASE_SPEED, CURV, 17},
    {BASE_SPEED, LEVEL, 18},
    {BASE_SPEED, RICH_LEFT, 19},
    {BASE_SPEED, RICH_RIGHT, 20},
    {MAX_SPEED, CURV, 21},
    {MAX_SPEED, LEVEL, 22},
    {MAX_SPEED, RICH_LEFT, 23},
    {MAX_SPEED, RICH_RIGHT, 24},
    {PROFILE, PROFILE_HEIGHT, 14},
    {GAUGE, WIDTH, 9},
    {GAUGE, WIDTH_FRONT, 10},
    {GAUGE, WIDTH_BACK, 11},
    {GAUGE, PPR_WIDTH, 12},
}};

// The channels of each group, as MEAN_CHANNELS lists them, with their measured channels.
struct VGroupChannels
{
    // Room for four channels a group. GAUGE, for example, gets channels 14 to 17 with sources 5 to
    // 8; a fifth channel in a group would need larger arrays here and in ComputeMeans.
    std::array<std::size_t, 4> channels{};
    std::array<std::size_t, 4> sources{};
    std::size_t count = 0;
};

constexpr std::array<VGroupChannels, VMeanCalculator::GROUP_COUNT> GROUP_CHANNELS = [] {
    std::array<VGroupChannels, VMeanCalculator::GROUP_COUNT> groups{};
    for (std::size_t c = 0; c < MEAN_CHANNELS.size(); ++c)
    {
        VGroupChannels& group = groups[MEAN_CHANNELS[c].group];
        group.channels[group.count] = c;
        group.sources[group.count++] = MEAN_CHANNELS[c].source;
    }
    return groups;
}();

// Channels carried over as they were measured.
const std::array<std::pair<VSource, std::size_t>, 4> WEAR_COPIES{{
    {WearLeft, 25},
    {WearRight, 26},
    {PprWearLeft, 27},
    {PprWearRight, 28},
}};

double CheckedBase(double base, const char* name)
{
    // Written as a negated range so that a value that is no number is refused too.
    if (!(base >= 0 && base <= VMeanCalculator::MAX_BASE))
        throw VSimpleException(L"Недопустимая отладочная настройка",
                               (boost::wformat(L"%1% = %2%: окно среднего должно быть от 0 до %3% м") %
                                std::wstring(name, name + std::char_traits<char>::length(name)) % base %
                                VMeanCalculator::MAX_BASE)
                                   .str());
    return base;
}

} // namespace

VMeanCalculator::VMeanCalculator()
    : meanHalf(CheckedBase(DebugOptionValue<debugtags::DEFAULT_MEAN_BASE>(), debugtags::DEFAULT_MEAN_BASE::NAME) *
               0.5),
      profileHalf(CheckedBase(DebugOptionValue<debugtags::MEAN_PROFILE_BASE>(), debugtags::MEAN_PROFILE_BASE::NAME) *
                  0.5)
{
}

void VMeanCalculator::Put(const VFramePtr& frame)
{
    VLiveParameter& newest = *frame;
    // A coordinate that is no number counts both ways: it orders with nothing.
    if (!coordinates.empty())
    {
        // Counts the neighbouring pairs that rise and that fall; equal coordinates count as
        // neither. Pairs are taken off again as frames leave, so the counts describe just the held
        // frames.
        risings += !(newest.absCoord <= coordinates.back()) ? 1 : 0;
        fallings += !(newest.absCoord >= coordinates.back()) ? 1 : 0;
    }
    buffer.push_back(frame);
    coordinates.push_back(newest.absCoord);
    written.push_back(newest.meansWritten);
    // Each measured channel is found once: the means read its value, and the derived channels
    // start as copies of it (none of them is a measured one).
    std::array<const VLiveChannelValue*, SOURCE_COUNT> measured{};
    std::array<VSourceValue, SOURCE_COUNT>& values = sources.emplace_back();
    for (std::size_t source = 0; source < SOURCE_COUNT; ++source)
    {
        measured[source] = &SOURCES[source](newest);
        values[source] = {measured[source]->GetValue(), measured[source]->IsCorrupt()};
    }
    // Channel 16 gets no starting copy, since its group is left out; it is first written by
    // ComputeMeans.
    for (const VMeanChannel& channel : MEAN_CHANNELS)
        if (channel.group != ANP_LEVEL)
            newest.Derived(channel.target) = *measured[channel.source];
    for (const auto& [source, target] : WEAR_COPIES)
        newest.Derived(target) = source(newest);

    // Computed frames always precede the others.
    const auto next = std::partition_point(written.begin(), written.end(), [](std::uint8_t w) { return w != 0; });
    // Without a waiting frame there is no centre to measure from, so nothing is released either.
    if (next == written.end())
        return;
    const std::size_t index = static_cast<std::size_t>(next - written.begin());
    const double centre = coordinates[index];
    // A newest frame exactly 80 m ahead is not enough: a centre at 100 m waits at 180 and is
    // computed at 181.
    if (std::fabs(newest.absCoord - centre) > HALF_RELEASE_DISTANCE)
        ComputeMeans(index);
    // Runs whether or not a mean was computed just now. It stops at the latest at the centre's own
    // frame, whose distance is 0, and the frames before that one are already computed, so none
    // leaves without its means.
    while (std::fabs(coordinates.front() - centre) > HALF_RELEASE_DISTANCE)
    {
        if (coordinates.size() > 1)
        {
            // Takes back the pair of the leaving frame and its successor with the same tests that
            // counted it, so the counts cannot drift.
            risings -= !(coordinates[1] <= coordinates[0]) ? 1 : 0;
            fallings -= !(coordinates[1] >= coordinates[0]) ? 1 : 0;
        }
        // Moved: a copy would touch the reference count of the old record, long out of cache.
        outputQueue.push_back(std::move(buffer.front()));
        buffer.pop_front();
        coordinates.pop_front();
        written.pop_front();
        sources.pop_front();
    }
}

void VMeanCalculator::Flush()
{
    // Nothing is released until all are computed, so the later windows still find the frames
    // behind them. Towards the end the windows shrink, down to the last frame's own coordinate.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        if (written[i] == 0)
            ComputeMeans(i);
    for (VFramePtr& frame : buffer)
        outputQueue.push_back(std::move(frame));
    buffer.clear();
    coordinates.clear();
    written.clear();
    sources.clear();
    risings = 0;
    fallings = 0;
}

// Mirrors a position when coordinates fall with arrival: of 10 frames, ordered position 0 is then
// arrival 9.
std::size_t VMeanCalculator::ArrivalIndex(std::size_t ordered, bool reversed) const
{
    return reversed ? coordinates.size() - 1 - ordered : ordered;
}

// Returns the half-open run of ordered positions whose coordinates lie in [centre - half, centre +
// half], both bounds included. With frames at 0, 1, 2, 3, 4 m, centre 2 and half 1, the run is 1
// to 4 and holds three frames. The hint sets where the walk starts, not what it finds.
VMeanCalculator::VRun VMeanCalculator::FindWindow(double centre, double half, bool reversed, const VRun& hint) const
{
    const std::size_t count = coordinates.size();
    const auto at = [&](std::size_t ordered) { return coordinates[ArrivalIndex(ordered, reversed)]; };
    // The first position in the order of increasing coordinate whose frame is inside.
    const auto firstInside = [&](auto inside, std::size_t start) {
        if (InOrder(reversed))
        {
            // Every frame from the first inside one on is inside: walk there from the start.
            std::size_t position = std::min(start, count);
            // The hint comes from an earlier state of the buffer and may lie on either side of the
            // bound, hence one walk back and one forward.
            while (position > 0 && inside(at(position - 1)))
                --position;
            while (position < count && !inside(at(position)))
                ++position;
            return position;
        }
        // Without a steady order a walk would end at a place depending on its start; halving
        // depends on the held coordinates alone.
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high)
        {
            const std::size_t middle = low + (high - low) / 2;
            if (inside(at(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    return VRun{firstInside([&](double c) { return c >= centre - half; }, hint.first),
                firstInside([&](double c) { return c > centre + half; }, hint.last)};
}

// Moves the running sums from the previous centre's windows to those of this frame and writes its
// means. Both windows are expressed as positions in the buffer as it is now.
void VMeanCalculator::ComputeMeans(std::size_t index)
{
    const VSituation& situation = CheckedCurrentSituation();
    VLiveParameter& frame = *buffer[index];
    const double x = frame.absCoord;
    const bool reversed = coordinates.front() > coordinates.back();
    // The distance to the nearer end of the held data limits the windows, which keeps them
    // symmetric about the frame. With data from 0 to 30 m and x = 10, a half width of 25 shrinks
    // to 10.
    const double reach = std::min(std::fabs(coordinates.front() - x), std::fabs(coordinates.back() - x));
    const bool hasSpeeds = situation.HasSpeeds();

    std::array<double, GROUP_COUNT> nominal{};
    nominal[FIRST_BASE] = meanHalf;
    nominal[ANP_LEVEL] = situation.GetHalfAnpBase(x);
    nominal[BASE_SPEED] = situation.GetHalfAnpBaseBySpeed(x);
    // Without speeds this group is skipped below, and its channels keep the measured values Put
    // copied into them.
    nominal[MAX_SPEED] = hasSpeeds ? nominal[ANP_LEVEL] : 0;
    nominal[PROFILE] = profileHalf;
    nominal[GAUGE] = GAUGE_HALF;

    std::array<double, GROUP_COUNT> half{};
    std::array<VRun, GROUP_COUNT> newRun{};
    std::array<VRun, GROUP_COUNT> oldRun{};
    for (std::size_t group = 0; group < GROUP_COUNT; ++group)
    {
        half[group] = std::min(reach, nominal[group]);
        // The unbalanced-acceleration groups often share their widths: search once.
        std::size_t same = 0;
        // Both widths must match, the new and the previous one, because both runs are taken over
        // from the other group.
        while (same < group && (half[same] != half[group] || previousHalf[same] != previousHalf[group]))
            ++same;
        if (same < group)
        {
            newRun[group] = newRun[same];
            oldRun[group] = oldRun[same];
            continue;
        }
        // Positions shift as frames come and go, so the previous run serves as a hint here, and
        // the old window is searched anew from its centre and width.
        newRun[group] = FindWindow(x, half[group], reversed, previousRun[group]);
        // Before the first frame the old windows are empty, wherever they are taken.
        oldRun[group] = started ? FindWindow(previousCentre, previousHalf[group], reversed, previousRun[group]) : VRun{};
    }

    // The frames that entered and left each window, summed for every channel of its group in
    // the order of increasing coordinate: each channel's sums take their terms as one channel
    // alone would.
    const std::array<VSourceValue, SOURCE_COUNT>* rows = sources.begin();
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(sources.size()) - 1;
    // Read once for the frame's channels.
    const std::uint64_t threshold = VConstParamLimit::GetThreshold();
    for (std::size_t group = 0; group < GROUP_COUNT; ++group)
    {
        if (group == MAX_SPEED && !hasSpeeds)
            continue;
        const VGroupChannels& channels = GROUP_CHANNELS[group];
        std::array<double, 4> entered{};
        std::array<double, 4> left{};
        std::array<std::int32_t, 4> corruptEntered{};
        std::array<std::int32_t, 4> corruptLeft{};
        // The frames from p up to q, negated when q comes first.
        const auto span = [&](std::size_t p, std::size_t q, std::array<double, 4>& sum,
                              std::array<std::int32_t, 4>& corrupt) {
            // The sign lets a window edge move either way. If the end goes from 10 to 12, frames
            // 10 and 11 are added; if it goes back to 8, frames 8 and 9 are subtracted.
            const double sign = p <= q ? 1 : -1;
            for (std::size_t i = std::min(p, q); i < std::max(p, q); ++i)
            {
                const std::ptrdiff_t ordered = static_cast<std::ptrdiff_t>(i);
                const std::array<VSourceValue, SOURCE_COUNT>& row = rows[reversed ? last - ordered : ordered];
                for (std::size_t k = 0; k < channels.count; ++k)
                {
                    const VSourceValue& value = row[channels.sources[k]];
                    sum[k] += sign * value.value;
                    corrupt[k] += static_cast<std::int32_t>(sign) * (value.corrupt ? 1 : 0);
                }
            }
        };
        // Frames passed by the end count as entered, those passed by the start as left. From run 4
        // to 10 to run 5 to 12, frames 10 and 11 enter and 4 leaves: 6 + 2 - 1 = 7 frames.
        span(oldRun[group].last, newRun[group].last, entered, corruptEntered);
        span(oldRun[group].first, newRun[group].first, left, corruptLeft);

        const double count = static_cast<double>(newRun[group].last - newRun[group].first);
        // In the remaining groups a mean is marked corrupt when the end of the data leaves less
        // than half the nominal half width: of 40 m, 19 is cut and 20 is not.
        const bool cut =
            group != FIRST_BASE && group != PROFILE && group != GAUGE && half[group] < nominal[group] * 0.5;
        for (std::size_t k = 0; k < channels.count; ++k)
        {
            const std::size_t c = channels.channels[k];
            VAccumulator& accumulator = accumulators[c];
            // Values of corrupt frames go into the sum as well; the count marks the mean corrupt
            // for as long as one of them is in the window.
            accumulator.sum.Add(entered[k] - left[k]);
            accumulator.corruptCount += corruptEntered[k] - corruptLeft[k];
            frame.Derived(MEAN_CHANNELS[c].target)
                .Set(static_cast<float>(accumulator.sum.GetSum() / count), accumulator.corruptCount > 0 || cut,
                     threshold);
        }
    }
    // Has to describe the very windows the sums now hold, since the next call subtracts from
    // there.
    previousHalf = half;
    previousRun = newRun;
    previousCentre = x;
    started = true;
    frame.meansWritten = 1;
    // The copy beside the frames lets Put search for the next waiting one without touching the
    // records.
    written[index] = 1;
}
