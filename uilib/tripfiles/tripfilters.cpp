/*
 * Decides which rows of a full trip list appear in the shown one. The list filters at the end hand
 * RefillShownRows a test that checks the trip date first and then the chosen tree node, so a row
 * must pass both. Way nodes are matched through the entries of the selection, station nodes
 * through the pieces of a path text. Nothing here keeps state between calls, and the selection is
 * only read.
 */
#include "uilib/tripfiles/tripfilters.h"

#include <tuple>
#include <vector>

namespace
{

// Tuples compare year first, then month, then day. The time of day is left out, so a trip late on
// the last day of a range still passes.
auto CalendarDay(const VTime& time) { return std::make_tuple(time.year, time.month, time.day); }

// Only the side of 1 counts: kinds -1 and 0 both match direction type 0, while kind 1 matches
// types 1 and 2 alike.
bool GroupMatches(std::int32_t kind, std::int32_t dirType) { return (kind < 1) == (dirType < 1); }

bool SectionMatches(const VWaySectionEntry& entry, const std::wstring& dirCode, const std::wstring& wayCode,
                    const VWaySection& section)
{
    // Two closed ranges overlap when each starts no later than the other ends: 5-10 km and 10-12
    // km match through the shared point, 5-9 km and 10-12 km do not. This relies on each start not
    // lying after its end.
    return dirCode == entry.dirCode && wayCode == entry.wayCode && section.start <= entry.section.end &&
           entry.section.start <= section.end;
}

bool AnySectionMatches(const VWaySelection& selection, const VTrailDescription& trail)
{
    // An empty selection matches no trip here, whereas PassesWayFilter lets the whole group
    // through at depths 2 to 4.
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
        if (SectionMatches(selection.At(i), trail.dirCode, trail.wayCode, trail.section))
            return true;
    return false;
}

bool FirstSectionMatches(const VWaySelection& selection, const VTrailDescription& trail)
{
    // The count is tested first because At throws on an empty selection.
    return selection.Count() > 0 && SectionMatches(selection.At(0), trail.dirCode, trail.wayCode, trail.section);
}

std::vector<std::wstring> SplitPath(const std::wstring& path)
{
    std::vector<std::wstring> pieces;
    std::size_t from = 0;
    for (;;)
    {
        // An empty piece is kept: "a;" gives "a" and "", and an empty path gives one empty piece,
        // so the result has at least one element.
        const std::size_t at = path.find(L';', from);
        pieces.push_back(path.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos)
            return pieces;
        from = at + 1;
    }
}

} // namespace

bool PassesDateFilter(const VTime& tripDate, const VDateFilter& dates)
{
    if (!dates.use)
        return true;
    if (tripDate.IsEmpty())
        return false;
    const auto day = CalendarDay(tripDate);
    return CalendarDay(dates.from) <= day && day <= CalendarDay(dates.to);
}

bool PeriodCovers(const VDateFilter& period, const VDateFilter& dates)
{
    if (!period.use)
        return true;
    // An off filter also passes rows with an empty date, which no period in use can cover.
    if (!dates.use)
        return false;
    // A range that ends before it starts passes nothing.
    if (CalendarDay(dates.to) < CalendarDay(dates.from))
        return true;
    // A period of 1 to 31 March covers 5 to 31 March, but not 31 March to 1 April.
    return CalendarDay(period.from) <= CalendarDay(dates.from) && CalendarDay(dates.to) <= CalendarDay(period.to);
}

bool PassesWayFilter(const VWaySelection& selection, std::int32_t depth, const std::wstring& dirCode,
                     const std::wstring& wayCode, const VWaySection& section, std::int32_t dirType)
{
    switch (depth)
    {
    case 0:
        return true;
    case 1:
        return GroupMatches(selection.GetKind(), dirType);
    case 2:
        return GroupMatches(selection.GetKind(), dirType) &&
               (selection.Count() == 0 || dirCode == selection.At(0).dirCode);
    case 3:
    case 4:
        return GroupMatches(selection.GetKind(), dirType) &&
               (selection.Count() == 0 || SectionMatches(selection.At(0), dirCode, wayCode, section));
    default:
        return false;
    }
}

bool PassesStationFilter(std::int32_t depth, const std::wstring& path, const std::wstring& stationCode,
                         const std::wstring& stationName, const std::wstring& park, const std::wstring& way)
{
    if (depth == 0)
        return true;
    if (depth < 0 || depth > 3)
        return false;
    const std::vector<std::wstring> pieces = SplitPath(path);
    // Guards the indexes below, the highest of which is depth - 1. Surplus pieces are ignored.
    if (pieces.size() < static_cast<std::size_t>(depth))
        return false;
    const std::wstring label = stationCode + L" - " + stationName;
    switch (depth)
    {
    case 1:
        return pieces[0] == label;
    case 2:
        return pieces[1] == label && pieces[0] == park;
    default:
        // The path starts at the widest level, so the station label sits at index depth - 1 and
        // the other pieces shift with the depth.
        return pieces[2] == label && pieces[1] == park && pieces[0] == way;
    }
}

bool PassesTrailFilter(std::int32_t mode, const VWaySelection& selection, std::int32_t depth, const std::wstring& text,
                       const VTrailDescription& trail)
{
    switch (mode)
    {
    case 0:
        return PassesWayFilter(selection, depth, trail.dirCode, trail.wayCode, trail.section, trail.dirType);
    case 1:
        switch (depth)
        {
        case 0:
            return true;
        case 1:
            // One equal road code is enough, so a trip on several roads is found under each of
            // them.
            for (const auto& road : trail.roadCodes)
                if (road == text)
                    return true;
            return false;
        case 2:
            return AnySectionMatches(selection, trail);
        case 3:
            return FirstSectionMatches(selection, trail);
        default:
            return false;
        }
    case 2:
        return FirstSectionMatches(selection, trail);
    case 3:
        // Unlike mode 1, depth 0 matches nothing here.
        if (depth == 1)
            return AnySectionMatches(selection, trail);
        return depth == 2 && FirstSectionMatches(selection, trail);
    default:
        return false;
    }
}

void FilterFiles(const VListFiles& all, VListFiles& shown, const VWaySelection& selection, const VDateFilter& dates,
                 std::int32_t depth)
{
    RefillShownRows(all, shown, [&](const VFileDescription& d) {
        return PassesDateFilter(d.tripDate, dates) &&
               PassesWayFilter(selection, depth, d.dirCode, d.wayCode, d.section, d.dirType);
    });
}

void FilterStations(const VListStations& all, VListStations& shown, std::int32_t depth, const std::wstring& path,
                    const VDateFilter& dates)
{
    RefillShownRows(all, shown, [&](const VStationDescription& d) {
        return PassesDateFilter(d.tripDate, dates) &&
               PassesStationFilter(depth, path, d.stationCode, d.stationName, d.park, d.wayCode);
    });
}

void FilterTrails(const VListTrails& all, VListTrails& shown, std::int32_t mode, const VWaySelection& selection,
                  const VDateFilter& dates, std::int32_t depth, const std::wstring& text)
{
    RefillShownRows(all, shown, [&](const VTrailDescription& d) {
        return PassesDateFilter(d.tripDate, dates) && PassesTrailFilter(mode, selection, depth, text, d);
    });
}

void FilterStationTrails(const VListTrails& all, VListTrails& shown, std::int32_t depth, const std::wstring& path,
                         const VDateFilter& dates)
{
    RefillShownRows(all, shown, [&](const VTrailDescription& d) {
        // The way code of the trip is what the way piece of the path is compared with at depth 3.
        return PassesDateFilter(d.tripDate, dates) &&
               PassesStationFilter(depth, path, d.stationCode, d.stationName, d.park, d.wayCode);
    });
}
