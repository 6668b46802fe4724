/*
 * Divides a trip into sections of constant rail type and fastening and summarises four
 * rail-profile channels on each. Load gathers the ends of both kinds of record into one sorted
 * set, takes each pair of neighbouring boundaries as a candidate piece and looks the records up
 * again over it. A piece with one described type and one described fastening gets its frames
 * masked once, and ChannelStatistics then applies that mask to each channel. The parameters have
 * to be loaded by the caller, since nothing here loads them.
 */
#include "calclib/statistics/prngrareas.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/sideway.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The start of the first record and the end of every record.
template <class Record>
void AddBoundaries(std::set<double>& boundaries, const std::vector<Record>& records)
{
    // front() needs a record, so an empty list adds no boundary.
    if (records.empty())
        return;
    boundaries.insert(records.front().base);
    for (const Record& record : records)
        boundaries.insert(record.end);
}

// The one record over a section; nullptr when there is none or more than one.
template <class Record>
const Record* SingleRecord(const std::vector<Record>& records)
{
    // The pointer leads into the caller's vector, which must outlive it; Load holds both lists in
    // locals while it reads the record.
    return records.size() == 1 ? &records.front() : nullptr;
}

// The statistics of a channel over frames from..to, of the frames that lie off switches and
// crossovers (`placed`, indexed from `from`) and are not flagged corrupt in the channel.
VPrNgrStatistics ChannelStatistics(const VParameter& channel, std::size_t from, std::size_t to,
                                   const std::vector<bool>& placed, double step)
{
    const VFramePredicate valid = [&](std::size_t k) { return placed[k - from] && !channel.IsCorrupt(k); };
    const VParameterStatistics summary = channel.GetMomentsIf(from, to, valid);
    VPrNgrStatistics statistics;
    statistics.min = summary.min;
    statistics.mean = summary.mean;
    statistics.max = summary.max;
    statistics.corruptPercent = channel.GetCorruptPercent(from, to);
    // Compared as the channel stores them: a value at an edge counts in neither length.
    const auto above = [&](std::size_t k) { return valid(k) && channel.GetItem(k) > VPrNgrAreas::UPPER_EDGE; };
    const auto below = [&](std::size_t k) { return valid(k) && channel.GetItem(k) < VPrNgrAreas::LOWER_EDGE; };
    // The mean step turns frames into metres: 40 frames above the edge at a step of 0.25 m give 10
    // m.
    statistics.lengthAbove = channel.CountIf(from, to, above) * step;
    statistics.lengthBelow = channel.CountIf(from, to, below) * step;
    return statistics;
}

} // namespace

bool VPrNgrAreas::Load(const VAprinfo& aprinfo, const VCoordinateParameter& coordinate,
                       const VParameter& underslopeLeft, const VParameter& underslopeRight, const VParameter& tiltLeft,
                       const VParameter& tiltRight, const VSidewayList& sideways)
{
    // The frame count is tested before any coordinate is read, because GetCount() - 1 would wrap
    // round on an empty parameter.
    if (!aprinfo.IsLoaded() || !coordinate.IsLoaded() || coordinate.GetCount() == 0 || !underslopeLeft.IsLoaded() ||
        !underslopeRight.IsLoaded() || !tiltLeft.IsLoaded() || !tiltRight.IsLoaded())
    {
        status = L"Необходимый параметр не загружен";
        return false;
    }
    const double first = coordinate.GetItem(0);
    const double last = coordinate.GetItem(coordinate.GetCount() - 1);
    // The set sorts the boundaries and drops equal ones: rail types 0-300-1000 and fastenings
    // 0-500-1000 give 0, 300, 500, 1000 and so three pieces.
    std::set<double> boundaries;
    AddBoundaries(boundaries, aprinfo.GetRailsTypeList(first, last, true));
    AddBoundaries(boundaries, aprinfo.GetRailsBraceList(first, last, true));

    const VParameter* channels[VPrNgrAreaDescr::CHANNEL_COUNT] = {&underslopeLeft, &underslopeRight, &tiltLeft,
                                                                  &tiltRight};
    for (auto b = boundaries.begin(); b != boundaries.end() && std::next(b) != boundaries.end(); ++b)
    {
        VPrNgrAreaDescr area;
        area.start = *b;
        area.end = *std::next(b);
        area.section.start = aprinfo.GetRealCoord(area.start);
        area.section.end = aprinfo.GetRealCoord(area.end);
        // A speed that no category sets counts as 0.
        const std::int32_t speed = aprinfo.GetMaxSpeeds(area.start, area.end).GetBaseSpeed(true);
        // Clamped before the cast, as a negative speed would turn into a huge unsigned number.
        area.speed = static_cast<std::uint32_t>(std::max(0, speed));

        const std::vector<VAprinfoRailRecord> rails = aprinfo.GetRailsTypeList(area.start, area.end, true);
        // No record, several records or an empty text drops the piece before Add, so the listed
        // sections need not adjoin.
        const VAprinfoRailRecord* rail = SingleRecord(rails);
        if (rail == nullptr || rail->descr.empty())
            continue;
        area.railType = rail->value;
        area.railTypeText = rail->descr;
        const std::vector<VAprinfoIndexDescrRecord> braces = aprinfo.GetRailsBraceList(area.start, area.end, true);
        const VAprinfoIndexDescrRecord* brace = SingleRecord(braces);
        if (brace == nullptr || brace->descr.empty())
            continue;
        area.fastening = brace->value;
        area.fasteningText = brace->descr;

        const std::size_t from = coordinate.FindIndex(area.start, true);
        const std::size_t to = coordinate.FindIndex(area.end, true);
        // Neighbouring pieces look up the same boundary coordinate, so they share its frame. When
        // both ends fall on one frame the piece is still appended, with its statistics left at 0.
        if (from < to)
        {
            // Both ends are included: frames 100 to 139 need 40 flags, at indices 0 to 39. One
            // mask serves all four channels, since switches and crossovers do not depend on the
            // channel.
            std::vector<bool> placed(to - from + 1);
            for (std::size_t k = from; k <= to; ++k)
                placed[k - from] = !aprinfo.HasSwitch(coordinate.GetItem(k)) && !sideways.IsOnCrossover(k);
            const double step = coordinate.GetMeanStep(from, to);
            for (std::size_t c = 0; c < VPrNgrAreaDescr::CHANNEL_COUNT; ++c)
                area.channels[c] = ChannelStatistics(*channels[c], from, to, placed, step);
        }
        Add(area);
        SetLoaded(coordinate.GetCount());
    }
    status.clear();
    return true;
}
