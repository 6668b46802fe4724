/*
 * Checks that file and station descriptions pass through a key/value store and back, and that the
 * lists holding them sort, total and mark their records. The builders feed the tests: one fills a
 * description for the store, another makes a file list whose overstep numbers double as record
 * identities, so a sorted order can be read back as a row of numbers. A list carries its sort
 * state from one sort to the next, so the outcome of a sort depends on the calls before it.
 * Records are addressed by position, and the store tests rely on that position being part of the
 * key.
 */
#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/textorder.h"

#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Arguments left out stay 0, so a bare date means midnight; the milliseconds come last because few
// of the tests need them.
VTime Time(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 0,
           std::uint16_t minute = 0, std::uint16_t second = 0, std::uint16_t millisecond = 0)
{
    VTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

// Gives a value to the fields that Save writes and also to machineId and rideId, which have no key
// in the record. The six gap counts run from 11 to 16 without repeats, so two swapped keys among
// them would show after loading. A dirType of 0 is a real value here, since a new description
// holds -1.
VFileDescription FilledFile()
{
    VFileDescription d(VFileName(L"/data/trips", L"a.t6f"), false);
    d.modified = 1700000000;
    d.size = 4096;
    d.tripDate = Time(2024, 3, 5, 10, 7, 30);
    d.inBase = true;
    d.sessionId = L"S-1";
    d.machineId = L"M-1";
    d.rideId = L"R-1";
    d.peregon = L"Первая - Вторая";
    d.dirCode = L"12345";
    d.wayCode = L"1";
    d.section.start = VWayCoord(12, 250.5f);
    d.section.end = VWayCoord(15, 0);
    d.trailType = 3;
    d.curves = 2;
    d.modelCurves = 1;
    d.oversteps = 5;
    d.profileMarks = 3;
    d.picturesLeft = 2;
    d.picturesRight = 1;
    d.raPicturesLeft = 1;
    d.raPicturesRight = 4;
    d.trackMeasures = 7;
    d.pprGraphs = 1;
    d.dirType = 0;
    d.havePpr = true;
    d.haveKos = true;
    d.gapsLeft = 11;
    d.gapsRight = 12;
    d.pprGapsLeft = 13;
    d.pprGapsRight = 14;
    d.raGapsLeft = 15;
    d.raGapsRight = 16;
    return d;
}

} // namespace

// The key set is pinned from both sides: each listed key must be present and the total must match
// the length of the list, so neither a missing nor an additional key gets through.
TEST(FileDescriptionTest, SavedRecordHoldsItsKeysForThePosition)
{
    const std::vector<std::wstring> fileKeys = {
        L"FileName",      L"FileModified",   L"FileSize",      L"RailDate",      L"IsInBase",       L"SessionID",
        L"Peregon",       L"Dir",            L"Way",           L"Section.start", L"Section.end",    L"TypeOfTrail",
        L"CntCurves",     L"CntModelCurves", L"CntOversteps",  L"CntPrfMarks",   L"CntPicStdLeft",  L"CntPicStdRight",
        L"CntPicRALeft",  L"CntPicRARight",  L"CntTrackMsr",   L"CntPprGraph",   L"DirType",        L"HavePPR",
        L"HaveKOS",       L"CntZazStdLeft",  L"CntZazStdRight", L"CntZazPPRLeft", L"CntZazPPRRight", L"CntZazRALeft",
        L"CntZazRARight"};
    // Guards the list above: if a key is added or dropped there, the counts of 31 below have to
    // change with it.
    ASSERT_EQ(fileKeys.size(), 31u);
    // Position 12 has two digits and shows that the whole decimal number stands before the dot, as
    // in "12.FileName".
    for (const std::uint64_t position : {0u, 3u, 12u})
    {
        // A new store for each position, as otherwise the second round would count 62 keys instead
        // of 31.
        VMultiData store;
        EXPECT_TRUE(FilledFile().Save(store, position));
        EXPECT_EQ(store.GetCount(), 31u);
        for (const auto& key : fileKeys)
            EXPECT_TRUE(store.Has(std::to_wstring(position) + L"." + key)) << key << " at " << position;
        EXPECT_EQ(store.GetString(std::to_wstring(position) + L".FileName", L""), L"a.t6f");
        // The flag is stored as an integer; the fallback -1 tells a missing key from a stored 0 or
        // 1.
        EXPECT_EQ(store.GetInt(std::to_wstring(position) + L".IsInBase", -1), 1);
    }

    const std::vector<std::wstring> stationKeys = {L"FileName", L"FileModified", L"FileSize",      L"RailDate",
                                                   L"IsInBase", L"StCode",       L"StName",        L"Park",
                                                   L"Way",      L"AttachToKnown", L"AttachCount", L"CntCurves",
                                                   L"CntPrfMarks"};
    VMultiData store;
    // Only the file name is given, yet all 13 keys are expected: fields still at their defaults
    // are written too.
    VStationDescription station(VFileName(L"/data/trips", L"s.r6f"), false);
    EXPECT_TRUE(station.Save(store, 0));
    EXPECT_EQ(store.GetCount(), 13u);
    for (const auto& key : stationKeys)
        EXPECT_TRUE(store.Has(L"0." + key)) << key;
    // A key must not lose its position: at position 0 the name is "0.FileName", never ".FileName".
    EXPECT_FALSE(store.Has(L".FileName"));
}

// Loading has two sides: values found at the position come back as saved, and values not found
// replace what the description held before.
TEST(FileDescriptionTest, LoadReadsItsPositionBackWithStoreDefaults)
{
    VMultiData store;
    // Only position 2 is filled, which leaves position 3 free for the second half of the test.
    FilledFile().Save(store, 2);

    VFileDescription loaded;
    EXPECT_TRUE(loaded.Load(store, 2));
    const VFileDescription original = FilledFile();
    EXPECT_EQ(loaded.file.GetName(), L"a.t6f");
    // The record keeps the bare file name, so the folder "/data/trips" is gone after loading and
    // whoever loads a record has to supply it again.
    EXPECT_TRUE(loaded.file.GetFolders().empty());
    // The saved description had "M-1" and "R-1" here, but no key carries them, so a freshly made
    // description keeps them empty.
    EXPECT_TRUE(loaded.machineId.empty());
    EXPECT_TRUE(loaded.rideId.empty());
    EXPECT_EQ(loaded.modified, original.modified);
    EXPECT_EQ(loaded.size, original.size);
    EXPECT_EQ(loaded.tripDate.FormatDate(), L"05.03.2024");
    // The formatted date shows the day only; the seconds are checked apart to prove that the time
    // of day came back as well.
    EXPECT_EQ(loaded.tripDate.second, 30);
    EXPECT_TRUE(loaded.inBase);
    EXPECT_EQ(loaded.sessionId, L"S-1");
    EXPECT_EQ(loaded.peregon, L"Первая - Вторая");
    EXPECT_EQ(loaded.section, original.section);
    // No key of the record holds this size, so the 20 has to be there without help from the store.
    EXPECT_EQ(loaded.section.size, 20u);
    EXPECT_EQ(loaded.trailType, 3);
    EXPECT_EQ(loaded.dirType, 0);
    EXPECT_TRUE(loaded.havePpr);
    EXPECT_TRUE(loaded.haveKos);
    // Compared as one row in a fixed order, so a value that landed in the wrong field breaks the
    // comparison even though some of the numbers repeat.
    EXPECT_EQ(std::vector<std::int32_t>({loaded.curves, loaded.modelCurves, loaded.oversteps, loaded.profileMarks,
                                         loaded.picturesLeft, loaded.picturesRight, loaded.raPicturesLeft,
                                         loaded.raPicturesRight, loaded.trackMeasures, loaded.pprGraphs,
                                         loaded.gapsLeft, loaded.gapsRight, loaded.pprGapsLeft, loaded.pprGapsRight,
                                         loaded.raGapsLeft, loaded.raGapsRight}),
              std::vector<std::int32_t>({2, 1, 5, 3, 2, 1, 1, 4, 7, 1, 11, 12, 13, 14, 15, 16}));

    // Another position finds nothing: the store's defaults, so 0 where a new description holds -1.
    VFileDescription other = FilledFile();
    // The target was filled beforehand, so a field that Load left alone would still show its old
    // value, such as the size 4096 or the trail type 3.
    other.Load(store, 3);
    EXPECT_TRUE(other.file.IsNameEmpty());
    EXPECT_EQ(other.size, 0);
    EXPECT_TRUE(other.tripDate.IsEmpty());
    EXPECT_FALSE(other.inBase);
    EXPECT_EQ(other.section.start, VWayCoord());
    EXPECT_EQ(other.trailType, 0);
    EXPECT_EQ(other.dirType, 0);
    // The -1 of a new description set against the 0 just loaded: after a load from an empty
    // position, 0 cannot be told from a stored 0.
    EXPECT_EQ(VFileDescription().trailType, -1);
    EXPECT_EQ(VFileDescription().dirType, -1);
}

// The known and total attachment counts differ, 2 and 5, as do the curves and marks, 3 and 9, so a
// mix-up within either pair would be noticed.
TEST(FileDescriptionTest, StationRecordKeepsItsAttachmentCounts)
{
    VStationDescription station(VFileName(L"/data/trips", L"s.r6f"), false);
    station.stationCode = L"2000";
    station.stationName = L"Станция";
    station.park = L"Парк 1";
    station.wayCode = L"5";
    station.attachedToKnown = 2;
    station.attached = 5;
    station.curves = 3;
    station.profileMarks = 9;
    VMultiData store;
    station.Save(store, 1);

    VStationDescription loaded;
    loaded.Load(store, 1);
    EXPECT_EQ(loaded.file.GetName(), L"s.r6f");
    EXPECT_TRUE(loaded.file.GetFolders().empty());
    EXPECT_EQ(loaded.stationName, L"Станция");
    EXPECT_EQ(loaded.park, L"Парк 1");
    EXPECT_EQ(loaded.attachedToKnown, 2);
    EXPECT_EQ(loaded.attached, 5);
    EXPECT_EQ(loaded.curves, 3);
    EXPECT_EQ(loaded.profileMarks, 9);
}

// The order is that of 16-bit units, not of code points. U+1F600 becomes the pair D83D DE00, and
// D83D is below FF5E, so it sorts before U+FF5E although its code point is larger.
TEST(TextOrderTest, TextsCompareByUtf16CodeUnits)
{
    const struct
    {
        std::wstring left, right;
        // Compared for equality, so the function has to return exactly -1, 0 or 1 and not just a
        // number with the right sign.
        int expected;
    } cases[] = {
        {L"\U0001F600", L"\uFF5E", -1}, {L"\uFF5E", L"\U0001F600", 1}, {L"abc", L"abcd", -1}, {L"", L"a", -1},
        {L"B", L"a", -1},                 {L"Б", L"А", 1},                {L"\U0001F600x", L"\U0001F600x", 0},
        {L"\U0001F600", L"\U0001F601", -1}, {L"", L"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareUtf16(c.left, c.right), c.expected) << c.left.size() << " " << c.right.size();
}

namespace
{

// Makes one record per number, named f0.t6f, f1.t6f and so on. The overstep count is both a sort
// value and the mark by which a test recognizes the record.
VListFiles FileList(const std::vector<std::int32_t>& oversteps)
{
    VListFiles list(L"/data/trips");
    for (std::size_t i = 0; i < oversteps.size(); ++i)
    {
        auto d = std::make_shared<VFileDescription>(VFileName(L"/data/trips", L"f" + std::to_wstring(i) + L".t6f"), false);
        d->oversteps = oversteps[i];
        list.Add(d);
    }
    return list;
}

// Reads the list in its present order, the counterpart to FileList.
std::vector<std::int32_t> Oversteps(const VListFiles& list)
{
    std::vector<std::int32_t> values;
    for (const auto& d : list.Items())
        values.push_back(d->oversteps);
    return values;
}

} // namespace

// Each row starts from the stored order 3, 1, 2, which is neither sorted nor reversed, so sorting,
// reversing and leaving alone give three different results.
TEST(DescriptionSortTest, ClicksAlternateAndKeepRestoresTheChosenDirection)
{
    // File list key 10: oversteps, smallest first.
    const struct
    {
        const char* title;
        // The state is the key plus one, negative when the order is reversed: key 10 gives 11 or
        // -11. The shift leaves 0 for a list that has not been sorted.
        std::int32_t state;
        std::int32_t key;
        // False stands for a click, which turns the direction when the column is already the
        // sorted one; true asks for the direction the state already names.
        bool keep;
        // On a click in state 11 the stored 3, 1, 2 is merely turned round into 2, 1, 3. With keep
        // in state -11 the list is first sorted to 1, 2, 3 and then turned into 3, 2, 1.
        std::vector<std::int32_t> order;
        // An unknown key changes neither the order nor the state, so the 5 has to survive.
        std::int32_t newState;
    } cases[] = {
        {"unsorted_click", 0, 10, false, {1, 2, 3}, 11},
        {"second_click_reverses_as_it_stands", 11, 10, false, {2, 1, 3}, -11},
        {"third_click_sorts_again", -11, 10, false, {1, 2, 3}, 11},
        {"keep_on_reverse_resorts_and_reverses", -11, 10, true, {3, 2, 1}, -11},
        {"keep_in_own_direction_sorts", 11, 10, true, {1, 2, 3}, 11},
        {"keep_unsorted_sorts", 0, 10, true, {1, 2, 3}, 11},
        {"other_column_sorts_its_way", -3, 10, false, {1, 2, 3}, 11},
        {"key_18_is_unknown", 5, 18, false, {3, 1, 2}, 5},
        {"negative_key_is_unknown", 5, -1, false, {3, 1, 2}, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        // A list in state 11 is only taken as sorted: its stored order is reversed as it stands.
        VListFiles list = FileList({3, 1, 2});
        list.SetSortState(c.state);
        list.Sort(c.key, c.keep);
        EXPECT_EQ(list.GetSortState(), c.newState);
        EXPECT_EQ(Oversteps(list), c.order);
    }
}

// Here the states come from real sorts instead of being set by hand, so the order and the state
// have to agree at each step.
TEST(DescriptionSortTest, ThreeClicksGiveKeyOrderReverseAndKeyOrder)
{
    VListFiles list = FileList({2, 3, 1});
    list.Sort(10, false);
    EXPECT_EQ(Oversteps(list), std::vector<std::int32_t>({1, 2, 3}));
    EXPECT_EQ(list.GetSortState(), 11);
    list.Sort(10, false);
    EXPECT_EQ(Oversteps(list), std::vector<std::int32_t>({3, 2, 1}));
    EXPECT_EQ(list.GetSortState(), -11);
    list.Sort(10, false);
    EXPECT_EQ(Oversteps(list), std::vector<std::int32_t>({1, 2, 3}));
    EXPECT_EQ(list.GetSortState(), 11);

    // A refilled list in reverse keeps the reverse on a refresh.
    list.Sort(10, false);
    list.Add(std::make_shared<VFileDescription>(VFileName(L"/data/trips", L"n.t6f"), false));
    // The added record sits last, at index 3, behind 3, 2, 1. Turning the list round without
    // sorting would give 9, 1, 2, 3; the expected 9, 3, 2, 1 needs a sort to 1, 2, 3, 9 first.
    list.At(3)->oversteps = 9;
    list.Sort(10, true);
    EXPECT_EQ(Oversteps(list), std::vector<std::int32_t>({9, 3, 2, 1}));
    EXPECT_EQ(list.GetSortState(), -11);
}

// Key 6 compares the known count, then the attached count, both largest first, and only then the
// database mark, marked records first. Thus 2/3 precedes 1/9 despite its smaller second number,
// and the mark decides only between the two 2/5 records.
TEST(DescriptionSortTest, StationKeySixOrdersByTheCountsBeforeTheFlag)
{
    VListStations list(L"/data/trips");
    const struct
    {
        std::int32_t known, attached;
        bool inBase;
    } rows[] = {{1, 9, true}, {2, 3, true}, {2, 5, false}, {2, 5, true}, {0, 0, true}};
    for (const auto& row : rows)
    {
        auto d = std::make_shared<VStationDescription>();
        d->attachedToKnown = row.known;
        d->attached = row.attached;
        d->inBase = row.inBase;
        list.Add(d);
    }
    list.Sort(6, false);
    std::vector<std::wstring> order;
    // Each record is written as known/attached with + for a marked one, so a failure shows the
    // whole order in readable form.
    for (const auto& d : list.Items())
        order.push_back(std::to_wstring(d->attachedToKnown) + L"/" + std::to_wstring(d->attached) +
                        (d->inBase ? L"+" : L"-"));
    EXPECT_EQ(order, std::vector<std::wstring>({L"2/5+", L"2/5-", L"2/3+", L"1/9+", L"0/0+"}));
}

// The same kind of count may run in opposite directions in different lists, so the direction
// belongs to the list and its key, not to the field.
TEST(DescriptionSortTest, CountsRunTheWayTheirListSays)
{
    // "Отст": the trip list runs largest first, the file list smallest first.
    VListTrails trails;
    // The input 4, 9, 1 is sorted in neither direction, so an untouched list cannot pass.
    for (const std::int32_t value : {4, 9, 1})
    {
        auto d = std::make_shared<VTrailDescription>();
        d->oversteps = value;
        trails.Add(d);
    }
    trails.Sort(10, false);
    std::vector<std::int32_t> trailOrder;
    for (const auto& d : trails.Items())
        trailOrder.push_back(d->oversteps);
    EXPECT_EQ(trailOrder, std::vector<std::int32_t>({9, 4, 1}));

    VListFiles files = FileList({4, 9, 1});
    files.Sort(10, false);
    EXPECT_EQ(Oversteps(files), std::vector<std::int32_t>({1, 4, 9}));

    // Station curves (key 7) largest first, trip curves (key 11) smallest first.
    VListStations stations;
    for (const std::int32_t value : {4, 9, 1})
    {
        auto d = std::make_shared<VStationDescription>();
        d->curves = value;
        stations.Add(d);
    }
    stations.Sort(7, false);
    EXPECT_EQ(stations.At(0)->curves, 9);
    EXPECT_EQ(stations.At(2)->curves, 1);
    VListTrails curves;
    for (const std::int32_t value : {4, 9, 1})
    {
        auto d = std::make_shared<VTrailDescription>();
        d->curves = value;
        curves.Add(d);
    }
    curves.Sort(11, false);
    EXPECT_EQ(curves.At(0)->curves, 1);
    EXPECT_EQ(curves.At(2)->curves, 9);
}

// Keys 5 and 6 mean direction and way for main-way trips, but attachment counts and curves for
// station trips. Each list here holds one kind only.
TEST(DescriptionSortTest, TripKeysFiveAndSixTakeTheKindOfTheFirstRecord)
{
    const auto trail = [](bool station, const std::wstring& dir, const std::wstring& way, std::int32_t known,
                          std::int32_t attached, std::int32_t curves) {
        auto d = std::make_shared<VTrailDescription>();
        d->stationTrail = station;
        d->dirCode = dir;
        d->wayCode = way;
        d->attachedToKnown = known;
        d->attached = attached;
        d->curves = curves;
        return d;
    };
    VListTrails main;
    // With counts of 9 and 9 this record would lead if key 5 used the station rule; by direction
    // code it has to come after "A".
    main.Add(trail(false, L"B", L"2", 9, 9, 0));
    main.Add(trail(false, L"A", L"1", 0, 0, 5));
    main.Sort(5, false);
    EXPECT_EQ(main.At(0)->dirCode, L"A");
    main.Sort(6, false);
    EXPECT_EQ(main.At(0)->wayCode, L"1");

    VListTrails station;
    station.Add(trail(true, L"A", L"1", 1, 9, 0));
    station.Add(trail(true, L"B", L"2", 2, 0, 3));
    station.Add(trail(true, L"C", L"3", 2, 4, 0));
    // Known counts first, largest first: B and C have 2, A has 1. Between the two, the attached
    // count 4 puts C ahead of B, and A's attached 9 does not help it.
    station.Sort(5, false);
    EXPECT_EQ(station.At(0)->dirCode, L"C");
    EXPECT_EQ(station.At(1)->dirCode, L"B");
    EXPECT_EQ(station.At(2)->dirCode, L"A");
    // By curves, largest first, B leads with 3; by way code A would have led.
    station.Sort(6, false);
    EXPECT_EQ(station.At(0)->dirCode, L"B");
}

// The overstep numbers equal the starting indexes, so the expected 2, 0, 3, 1 names the records by
// the lines that set their dates.
TEST(DescriptionSortTest, TimesCompareToTheSecondAnEmptyTimeFirst)
{
    // Trip date, latest first: an empty time is the earliest, so it comes last.
    VListFiles list = FileList({0, 1, 2, 3});
    list.At(0)->tripDate = Time(2024, 3, 5, 10, 0, 1, 0);
    list.At(1)->tripDate = VTime();
    list.At(2)->tripDate = Time(2024, 3, 5, 10, 0, 2, 0);
    list.At(3)->tripDate = Time(2023, 12, 31, 23, 59, 59, 999);
    list.Sort(1, false);
    EXPECT_EQ(Oversteps(list), std::vector<std::int32_t>({2, 0, 3, 1}));

    // Milliseconds do not count: the order on equal seconds is free, but neither comes first by them.
    VFileDescription a, b;
    a.tripDate = Time(2024, 3, 5, 10, 0, 1, 0);
    b.tripDate = Time(2024, 3, 5, 10, 0, 1, 900);
    // Neither time is less than the other, which makes them equal for a sort even though they are
    // 900 milliseconds apart.
    EXPECT_FALSE(a.tripDate < b.tripDate);
    EXPECT_FALSE(b.tripDate < a.tripDate);
}

// The text column has to use the 16-bit unit order too: the record with U+1F600 comes first, while
// a comparison by code points would put it last.
TEST(DescriptionSortTest, TextKeysUseUtf16Order)
{
    VListFiles list = FileList({0, 1});
    list.At(0)->peregon = L"\uFF5E";
    list.At(1)->peregon = L"\U0001F600";
    list.Sort(2, false);
    EXPECT_EQ(Oversteps(list), std::vector<std::int32_t>({1, 0}));
}

TEST(DescriptionListTest, TotalSizeAndAttachCounts)
{
    VListFiles empty;
    EXPECT_EQ(GetTotalFileSize(empty), 0);
    VListFiles files = FileList({0, 0});
    // Above the 32-bit signed limit of 2,147,483,647, so both the field and the running total have
    // to be 64 bits wide.
    files.At(0)->size = 3'000'000'000;
    files.At(1)->size = 5;
    EXPECT_EQ(GetTotalFileSize(files), 3'000'000'005);

    VListStations stations;
    stations.Add(std::make_shared<VStationDescription>());
    stations.SetAttachCounts(0, 2, 5);
    // The list has one record, so index 1 is just past its end; the call has to be ignored,
    // neither adding a record nor touching the first.
    stations.SetAttachCounts(1, 7, 7);
    EXPECT_EQ(stations.At(0)->attachedToKnown, 2);
    EXPECT_EQ(stations.At(0)->attached, 5);
    EXPECT_EQ(stations.Count(), 1u);

    VListTrails trails;
    trails.Add(std::make_shared<VTrailDescription>());
    trails.SetAttachCounts(0, 1, 3);
    trails.SetAttachCounts(1, 9, 9);
    EXPECT_EQ(trails.At(0)->attachedToKnown, 1);
    EXPECT_EQ(trails.At(0)->attached, 3);

    files.SetInBase(0, true);
    // Index 2 lies just past the two records and has to be ignored as well.
    files.SetInBase(2, true);
    EXPECT_TRUE(files.At(0)->inBase);
    EXPECT_FALSE(files.At(1)->inBase);
}
