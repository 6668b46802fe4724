/*
 * Runs the trip list filters over small lists built in memory and compares the names left in the
 * target list, in order, with the expected ones. Helpers at the top make dates, track sections,
 * selection entries and file descriptions; a test puts them into a source list, calls a filter
 * that fills a second list, and reads that list back through Shown. The first two tests check the
 * date rules apart, and the later ones mostly pass a default date filter so that the selection,
 * path or text alone decides. The last test adds the rule that a refilled list keeps its sort
 * order.
 */
#include "uilib/tripfiles/tripfilters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The hour defaults to noon, so a case that names only a date lies well inside that day. Cases
// about the edges of a day pass 0, 1 or 23 themselves.
VTime Day(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 12)
{
    VTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    return time;
}

VWaySection Section(std::int32_t startKm, float startM, std::int32_t endKm, float endM)
{
    VWaySection section;
    section.start = VWayCoord(startKm, startM);
    section.end = VWayCoord(endKm, endM);
    return section;
}

VWaySectionEntry Entry(const std::wstring& dir, const std::wstring& way, const VWaySection& section)
{
    VWaySectionEntry entry;
    entry.dirCode = dir;
    entry.wayCode = way;
    entry.section = section;
    return entry;
}

// The files share the trip date 5 March 2024, so a date filter holding that day passes them
// whatever else is set. The reverse order test relies on this when it filters by exactly that day.
std::shared_ptr<VFileDescription> File(const std::wstring& name, const std::wstring& dir, const std::wstring& way,
                                       const VWaySection& section, std::int32_t dirType)
{
    auto d = std::make_shared<VFileDescription>(VFileName(L"/trips", name), false);
    d->dirCode = dir;
    d->wayCode = way;
    d->section = section;
    d->dirType = dirType;
    d->tripDate = Day(2024, 3, 5);
    return d;
}

// Works for lists of files, trails and stations alike, because it needs only Items() and a file
// name in each row. The order of the rows is kept, so comparing the result also checks the order.
template <class List>
std::vector<std::wstring> Shown(const List& list)
{
    std::vector<std::wstring> names;
    for (const auto& d : list.Items())
        names.push_back(d->file.GetName());
    return names;
}

} // namespace

TEST(TripFilterTest, DatesIncludeBothEnds)
{
    // Both ends are given at hour 0, yet 10 March 23:00 has to pass: the filter compares days and
    // ignores hours. An unset date fails as long as the filter is switched on.
    const VDateFilter range{true, Day(2024, 3, 5, 0), Day(2024, 3, 10, 0)};
    const struct
    {
        VTime date;
        bool passes;
    } cases[] = {
        {Day(2024, 3, 5, 0), true},  {Day(2024, 3, 10, 23), true}, {Day(2024, 3, 11, 0), false},
        {Day(2024, 3, 4, 23), false}, {VTime(), false},             {Day(2023, 3, 7), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesDateFilter(c.date, range), c.passes) << c.date.FormatDate();
    // With the filter off even an unset date passes, and a default VDateFilter is off.
    EXPECT_TRUE(PassesDateFilter(VTime(), VDateFilter{false, Day(2024, 3, 5), Day(2024, 3, 10)}));
    EXPECT_TRUE(PassesDateFilter(Day(2000, 1, 1), VDateFilter{}));
}

// The first filter covers the second when whatever the second passes is passed by the first too.
// So a period that is off covers march, while march cannot cover a filter that is off. A range
// from 2 January back to 1 January passes no date: march covers it, but it does not cover march.
TEST(TripFilterTest, APeriodCoversTheDatesItPassesAll)
{
    const VDateFilter march{true, Day(2024, 3, 5, 0), Day(2024, 3, 10, 0)};
    const struct
    {
        const char* what;
        VDateFilter period;
        VDateFilter dates;
        bool covers;
    } cases[] = {
        {"the same days at other hours", march, {true, Day(2024, 3, 5, 23), Day(2024, 3, 10, 1)}, true},
        {"days inside", march, {true, Day(2024, 3, 6), Day(2024, 3, 9)}, true},
        {"a day before", march, {true, Day(2024, 3, 4), Day(2024, 3, 9)}, false},
        {"a day after", march, {true, Day(2024, 3, 6), Day(2024, 3, 11)}, false},
        {"dates off", march, {}, false},
        {"a period off covers all", {}, march, true},
        {"both off", {}, {}, true},
        {"dates that pass nothing", march, {true, Day(2025, 1, 2), Day(2025, 1, 1)}, true},
        {"a period that passed nothing", {true, Day(2025, 1, 2), Day(2025, 1, 1)}, march, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeriodCovers(c.period, c.dates), c.covers) << c.what;
}

TEST(TripFilterTest, DirectionTreeNodesByDepth)
{
    // The ends of the sections matter here. Against the selected start of 12 km 500 m,
    // endsatstart.t6f ends exactly there and endsbefore.t6f one metre short of it. The file with
    // type -1 stands for a direction type that is not set.
    VListFiles all(L"/trips");
    all.Add(File(L"main.t6f", L"100", L"1", Section(10, 0, 12, 0), 0));
    all.Add(File(L"station.t6f", L"100", L"1", Section(10, 0, 12, 0), 1));
    all.Add(File(L"otherway.t6f", L"100", L"2", Section(10, 0, 12, 0), 0));
    all.Add(File(L"otherdir.t6f", L"200", L"1", Section(10, 0, 12, 0), 0));
    all.Add(File(L"endsatstart.t6f", L"100", L"1", Section(9, 0, 12, 500), 0));
    all.Add(File(L"endsbefore.t6f", L"100", L"1", Section(9, 0, 12, 499), 0));
    all.Add(File(L"unset.t6f", L"100", L"1", Section(10, 0, 12, 0), -1));

    VWaySelection mainWays;
    // Kind 0 lets through files of type 0 and also the unset type -1, whereas kind 1 takes type 1
    // alone; unset.t6f therefore appears under the main ways and not under the station ways.
    mainWays.SetKind(0);
    VWaySelection stationWays;
    stationWays.SetKind(1);
    VWaySelection direction;
    direction.SetKind(0);
    // No file has way 9, so the expected rows show that depth 2 compares only the direction code.
    // The second entry names direction 200, yet otherdir.t6f stays out, because only entry 0
    // counts.
    direction.Add(Entry(L"100", L"9", Section(0, 0, 1, 0)));
    direction.Add(Entry(L"200", L"1", Section(0, 0, 1, 0)));
    VWaySelection section;
    section.SetKind(0);
    section.Add(Entry(L"100", L"1", Section(12, 500, 20, 0)));

    // Depth 0 ignores the selection: the station kind still shows main files. Depth 1 goes by
    // kind, depth 2 adds the direction of entry 0, and depths 3 and 4 look for sections that
    // touch. A selection without entries at depth 3 falls back to the kind alone, and depth 5
    // leaves the list empty.
    const struct
    {
        const char* title;
        const VWaySelection* selection;
        std::int32_t depth;
        std::vector<std::wstring> shown;
    } cases[] = {
        {"root_shows_all", &stationWays, 0,
         {L"main.t6f", L"station.t6f", L"otherway.t6f", L"otherdir.t6f", L"endsatstart.t6f", L"endsbefore.t6f",
          L"unset.t6f"}},
        {"main_ways", &mainWays, 1,
         {L"main.t6f", L"otherway.t6f", L"otherdir.t6f", L"endsatstart.t6f", L"endsbefore.t6f", L"unset.t6f"}},
        {"station_ways", &stationWays, 1, {L"station.t6f"}},
        {"direction_of_entry_0_only", &direction, 2,
         {L"main.t6f", L"otherway.t6f", L"endsatstart.t6f", L"endsbefore.t6f", L"unset.t6f"}},
        {"section_touching_counts", &section, 3, {L"endsatstart.t6f"}},
        {"distance_section", &section, 4, {L"endsatstart.t6f"}},
        {"empty_selection_at_section_depth", &mainWays, 3,
         {L"main.t6f", L"otherway.t6f", L"otherdir.t6f", L"endsatstart.t6f", L"endsbefore.t6f", L"unset.t6f"}},
        {"unknown_depth", &mainWays, 5, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        VListFiles shown;
        FilterFiles(all, shown, *c.selection, VDateFilter{}, c.depth);
        EXPECT_EQ(Shown(shown), c.shown);
    }
}

TEST(TripFilterTest, ReportModesOfTheTripList)
{
    const auto trail = [](const std::wstring& name, const std::wstring& dir, const std::wstring& way,
                          const VWaySection& section, std::vector<std::wstring> roads) {
        auto d = std::make_shared<VTrailDescription>();
        d->file = VFileName(L"", name);
        d->dirCode = dir;
        d->wayCode = way;
        d->section = section;
        d->roadCodes = std::move(roads);
        // The type is 1 while the selections below keep the kind of a new selection, and the rows
        // still pass: the kind does not narrow these reports.
        d->dirType = 1;
        return d;
    };
    VListTrails all;
    all.Add(trail(L"a", L"100", L"1", Section(10, 0, 11, 0), {L"10", L"17"}));
    all.Add(trail(L"b", L"200", L"1", Section(10, 0, 11, 0), {L"17"}));
    all.Add(trail(L"c", L"300", L"1", Section(10, 0, 11, 0), {}));

    // Both entries lie within kilometre 10, inside the sections of a and b. Trail c runs in
    // direction 300, which neither entry names, so it shows up only where the entries play no
    // part.
    VWaySelection two;
    two.Add(Entry(L"100", L"1", Section(10, 500, 10, 600)));
    two.Add(Entry(L"200", L"1", Section(10, 500, 10, 600)));
    const VWaySelection none;

    // In mode 1, depth 1 compares whole road codes, so "1" finds neither "10" nor "17"; depth 2
    // gives the matches of both entries and depth 3 only a, which matches the first. Mode 2 gives
    // the same row at depths 0 and 7, and nothing without entries. Mode 3 behaves at depths 1 and
    // 2 as mode 1 does at 2 and 3. Mode 0 passes all rows and mode 4 none.
    const struct
    {
        std::int32_t mode, depth;
        const VWaySelection* selection;
        std::wstring text;
        std::vector<std::wstring> shown;
    } cases[] = {
        {1, 0, &none, L"", {L"a", L"b", L"c"}}, {1, 1, &none, L"10", {L"a"}},         {1, 1, &none, L"17", {L"a", L"b"}},
        {1, 1, &none, L"1", {}},                 {1, 2, &two, L"", {L"a", L"b"}},      {1, 3, &two, L"", {L"a"}},
        {1, 4, &two, L"", {}},                   {2, 0, &two, L"", {L"a"}},            {2, 7, &two, L"", {L"a"}},
        {2, 0, &none, L"", {}},                  {3, 1, &two, L"", {L"a", L"b"}},      {3, 2, &two, L"", {L"a"}},
        {3, 0, &two, L"", {}},                   {3, 3, &two, L"", {}},                {4, 0, &two, L"", {}},
        {0, 0, &two, L"", {L"a", L"b", L"c"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " depth " + std::to_string(c.depth));
        VListTrails shown;
        FilterTrails(all, shown, c.mode, *c.selection, VDateFilter{}, c.depth, c.text);
        EXPECT_EQ(Shown(shown), c.shown);
    }
}

TEST(TripFilterTest, StationPathsByDepth)
{
    VListStations all(L"/trips");
    const auto station = [&all](const std::wstring& name, const std::wstring& code, const std::wstring& stationName,
                                const std::wstring& park, const std::wstring& way) {
        auto d = std::make_shared<VStationDescription>(VFileName(L"/trips", name), false);
        d->stationCode = code;
        d->stationName = stationName;
        d->park = park;
        d->wayCode = way;
        all.Add(d);
    };
    station(L"a.r6f", L"7", L"Сортировочная", L"Парк А", L"3");
    station(L"b.r6f", L"7", L"Сортировочная", L"Парк А", L"4");
    station(L"c.r6f", L"7", L"Сортировочная", L"Парк Б", L"3");
    station(L"d.r6f", L"8", L"Узловая", L"Парк А", L"3");
    // This name holds the semicolon that also parts the path, so a path made from it does not lead
    // back to the station: the cases for it expect an empty list at depths 1 and 2.
    station(L"e.r6f", L"9", L"Поворот;Север", L"Парк А", L"3");

    // A path runs from the innermost part outwards: way, park, then code and name joined by " - ".
    // The depth must equal the number of parts, so two parts at depth 3 show nothing, and neither
    // do four parts at depth 4.
    const struct
    {
        std::int32_t depth;
        std::wstring path;
        std::vector<std::wstring> shown;
    } cases[] = {
        {0, L"", {L"a.r6f", L"b.r6f", L"c.r6f", L"d.r6f", L"e.r6f"}},
        {1, L"7 - Сортировочная", {L"a.r6f", L"b.r6f", L"c.r6f"}},
        {2, L"Парк А;7 - Сортировочная", {L"a.r6f", L"b.r6f"}},
        {3, L"3;Парк А;7 - Сортировочная", {L"a.r6f"}},
        {1, L"9 - Поворот;Север", {}},
        {2, L"Парк А;9 - Поворот;Север", {}},
        {3, L"Парк А;7 - Сортировочная", {}},
        {2, L"Парк А", {}},
        {3, L"", {}},
        {4, L"3;Парк А;7 - Сортировочная;x", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.depth << " " << c.path);
        VListStations shown;
        FilterStations(all, shown, c.depth, c.path, VDateFilter{});
        EXPECT_EQ(Shown(shown), c.shown);
    }

    // The station trips take the same path.
    VListTrails trails;
    auto trail = std::make_shared<VTrailDescription>();
    trail->stationTrail = true;
    trail->file = VFileName(L"", L"t.r6f");
    trail->stationCode = L"7";
    trail->stationName = L"Сортировочная";
    trail->park = L"Парк Б";
    trail->wayCode = L"3";
    trails.Add(trail);
    VListTrails shown;
    FilterStationTrails(trails, shown, 3, L"3;Парк Б;7 - Сортировочная", VDateFilter{});
    EXPECT_EQ(shown.Count(), 1u);
    // The list still holds the row of the call before. A count of 0 shows that the filter empties
    // its target before filling it.
    FilterStationTrails(trails, shown, 3, L"3;Парк А;7 - Сортировочная", VDateFilter{});
    EXPECT_EQ(shown.Count(), 0u);
}

TEST(TripFilterTest, RefilledListKeepsTheReverseOrderTheUserChose)
{
    VListFiles all(L"/trips");
    for (const std::int32_t oversteps : {2, 7, 1, 5})
    {
        auto d = File(L"f" + std::to_wstring(oversteps) + L".t6f", L"100", L"1", Section(1, 0, 2, 0), 0);
        d->oversteps = oversteps;
        all.Add(d);
    }
    VListFiles shown;
    VWaySelection selection;
    FilterFiles(all, shown, selection, VDateFilter{}, 0);
    // The second sort by the same column turns the order round. The state is the column plus one,
    // negative when reversed, so column 10 gives -11.
    shown.Sort(10, false);
    shown.Sort(10, false);
    ASSERT_EQ(shown.GetSortState(), -11);

    auto added = File(L"f9.t6f", L"100", L"1", Section(1, 0, 2, 0), 0);
    added->oversteps = 9;
    all.Add(added);
    // The new file is last in the source but has the greatest value, so it must come out first:
    // the filter sorts the refilled rows again by the state kept in the target. The one-day range
    // passes all five files.
    FilterFiles(all, shown, selection, VDateFilter{true, Day(2024, 3, 5), Day(2024, 3, 5)}, 0);
    EXPECT_EQ(Shown(shown), std::vector<std::wstring>({L"f9.t6f", L"f7.t6f", L"f5.t6f", L"f2.t6f", L"f1.t6f"}));
    EXPECT_EQ(shown.GetSortState(), -11);

    // Unsorted lists keep the order of all rows.
    VListFiles plain;
    FilterFiles(all, plain, selection, VDateFilter{}, 0);
    EXPECT_EQ(Shown(plain), std::vector<std::wstring>({L"f2.t6f", L"f7.t6f", L"f1.t6f", L"f5.t6f", L"f9.t6f"}));
}
