/*
 * Pins down how VAprinfo starts, resets and converts between absolute coordinates and km-and-metre
 * positions. Most tests build a small km list by hand and compare lookups in it, including kms
 * made up beyond its ends, gaps in the numbering, reversed metres and bad numbers. The helpers
 * check tables of cases and name the failing input, since many cases share one assertion. Picket
 * tests also call FillPk on the records first. Expected values follow from the bounds given to
 * SetKmList, so changing a list means working out its cases again.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sets the length apart from the bounds, which lets a test make a km whose metres run against the
// coordinate: base 0, end 1000, length -1000.
VAprinfoKmRecord Km(std::int32_t number, double base, double end, float len)
{
    VAprinfoKmRecord record(number, base, end);
    record.len = len;
    return record;
}

struct RealCase
{
    double x;
    VWayCoord way;
};

void ExpectRealCoords(const VAprinfo& aprinfo, std::initializer_list<RealCase> cases)
{
    for (const RealCase& c : cases)
        EXPECT_EQ(aprinfo.GetRealCoord(c.x), c.way) << c.x;
}

// Works for numbers no record carries as well, where GetKmRecord answers with a made-up km; its
// bounds and the sign of its length are what the callers check.
void ExpectKmBounds(const VAprinfo& aprinfo, std::int32_t km, double base, double end, float len)
{
    const VAprinfoKmRecord record = aprinfo.GetKmRecord(km);
    EXPECT_EQ(record.km, km);
    EXPECT_DOUBLE_EQ(record.base, base) << km;
    EXPECT_DOUBLE_EQ(record.end, end) << km;
    EXPECT_FLOAT_EQ(record.len, len) << km;
}

TEST(Aprinfo, NewContainerIsEmptyAndUnloaded)
{
    const VAprinfo aprinfo;
    EXPECT_FALSE(aprinfo.IsLoaded());
    EXPECT_EQ(aprinfo.message, L"Загрузка не производилась");
    EXPECT_EQ(aprinfo.dirType, -1);
    EXPECT_EQ(aprinfo.paramCode, 1);
    EXPECT_EQ(VAprinfo(7).paramCode, 7);
    EXPECT_EQ(aprinfo.defaultKmLength, 1000);
    EXPECT_DOUBLE_EQ(aprinfo.GetDefaultKmLength(), 1000.0);
    EXPECT_EQ(aprinfo.section.size, 20u);
    EXPECT_EQ(aprinfo.checkSectionTypes.size(), 11u);
    ASSERT_EQ(aprinfo.checkSections.size(), 11u);
    for (const auto& [type, list] : aprinfo.checkSections)
        EXPECT_EQ(list.GetCount(), 0u) << type;
    // The keys are ordered and unique, so eleven entries with 0 first and 10 last can only be the
    // types 0 to 10.
    EXPECT_EQ(aprinfo.checkSections.begin()->first, 0);
    EXPECT_EQ(aprinfo.checkSections.rbegin()->first, 10);
}

TEST(Aprinfo, LoadModeNames)
{
    // The last two modes lie outside the known range and must read the same as mode 0.
    const std::pair<std::int32_t, const wchar_t*> names[] = {
        {0, L"Не загружено"},           {1, L"Сформировано вручную"},   {2, L"Из файла"},
        {3, L"Из БД на время проезда"}, {4, L"Из БД на текущее время"}, {5, L"Из БД - оценка ремонта"},
        {6, L"Не загружено"},           {-1, L"Не загружено"},
    };
    for (const auto& [mode, name] : names)
        EXPECT_EQ(VAprinfo::GetLoadModeName(mode), name) << mode;

    VAprinfo aprinfo;
    aprinfo.SetLoadMode(VAprinfo::FromFile);
    EXPECT_TRUE(aprinfo.IsLoaded());
    EXPECT_EQ(aprinfo.GetLoadMode(), 2);
}

// Every field is first given a value other than its default, so a field that Clear resets can be
// told from one that was never set.
TEST(Aprinfo, ClearEmptiesWhatLoadersFillAndKeepsTheRest)
{
    VAprinfo aprinfo;
    aprinfo.SetLoadMode(VAprinfo::FromDatabaseRideDate);
    aprinfo.message = L"Загружено";
    aprinfo.error = true;
    aprinfo.mode = L"База данных";
    aprinfo.dirType = 3;
    aprinfo.SetWay(L"12345", L"1");
    aprinfo.dirName = L"Москва - Тверь";
    aprinfo.stName = L"Клин";
    aprinfo.fileName = L"trip.c4f";
    aprinfo.vektonWayCode[L"17"] = L"W1";
    // A twelfth type beyond the default eleven shows below that Clear empties the lists but does
    // not cut the set back to the defaults.
    aprinfo.checkSectionTypes.insert(12);
    aprinfo.SyncCheckSections();
    aprinfo.checkSections[12].Add({});
    aprinfo.checkSections[0].Add({});
    aprinfo.SetKmList({{5, 0, 1000}});
    aprinfo.dateComp.year = 2020;
    aprinfo.dateRide.year = 2021;
    aprinfo.speedList.Add({});
    aprinfo.speedExpList.Add({});
    aprinfo.speedStatus = 2;
    aprinfo.speedDescription = L"ТОРВ";
    aprinfo.wayClassList.Add({});
    aprinfo.gnssList.Add({});
    aprinfo.crvFact.curvePlanList.Add({});
    aprinfo.crvFact.dataSource = L"паспорт";
    aprinfo.pchList.isDefault = true;
    // The markers are filled through their loader: a record count of 1 under the prefix is enough
    // to give each list one entry.
    VMultiData markerStore;
    markerStore.SetInt(L"m.recCount", 1);
    aprinfo.markers.Load(markerStore, L"m");
    aprinfo.markers_passport.Load(markerStore, L"m");

    const VAprinfo copy = aprinfo;
    EXPECT_EQ(copy.kmList.GetCount(), 1u) << "copies copy the lists";

    aprinfo.Clear();
    EXPECT_FALSE(aprinfo.IsLoaded());
    EXPECT_EQ(aprinfo.message, L"Загрузка не производилась");
    EXPECT_FALSE(aprinfo.error);
    EXPECT_TRUE(aprinfo.mode.empty());
    EXPECT_TRUE(aprinfo.GetDirCode().empty());
    EXPECT_TRUE(aprinfo.GetWayName().empty());
    EXPECT_TRUE(aprinfo.dirName.empty());
    EXPECT_EQ(aprinfo.kmList.GetCount(), 0u);
    EXPECT_DOUBLE_EQ(aprinfo.absCoordEnd, 0);
    EXPECT_EQ(aprinfo.dateComp.year, 0);
    EXPECT_EQ(aprinfo.speedList.GetCount(), 0u);
    EXPECT_EQ(aprinfo.speedStatus, 0);
    EXPECT_EQ(aprinfo.wayClassList.GetCount(), 0u);
    EXPECT_EQ(aprinfo.gnssList.GetCount(), 0u);
    EXPECT_EQ(aprinfo.crvFact.curvePlanList.GetCount(), 0u);
    // The count has to be checked first, because indexing a map with a missing key adds an empty
    // entry, and the two checks below would then pass for a list that had been removed.
    ASSERT_EQ(aprinfo.checkSections.size(), 12u) << "the entries stay";
    EXPECT_EQ(aprinfo.checkSections[0].GetCount(), 0u);
    EXPECT_EQ(aprinfo.checkSections[12].GetCount(), 0u);

    // What Clear keeps.
    EXPECT_EQ(aprinfo.dirType, 3);
    // Several kept fields sit next to cleared ones: the ride date stays while dateComp goes,
    // speedExpList stays while speedList goes, and the curve data source outlives its curve list.
    EXPECT_EQ(aprinfo.stName, L"Клин");
    EXPECT_EQ(aprinfo.fileName, L"trip.c4f");
    EXPECT_EQ(aprinfo.vektonWayCode.at(L"17"), L"W1");
    EXPECT_EQ(aprinfo.checkSectionTypes.size(), 12u);
    EXPECT_EQ(aprinfo.dateRide.year, 2021);
    EXPECT_EQ(aprinfo.speedExpList.GetCount(), 1u);
    EXPECT_EQ(aprinfo.speedDescription, L"ТОРВ");
    EXPECT_EQ(aprinfo.crvFact.dataSource, L"паспорт");
    EXPECT_TRUE(aprinfo.pchList.isDefault);
    EXPECT_EQ(aprinfo.markers.GetCount(), 1u);
    EXPECT_EQ(aprinfo.markers_passport.GetCount(), 1u);
}

TEST(Aprinfo, CheckSectionsFollowTheirTypesWithoutLosingLists)
{
    VAprinfo aprinfo;
    aprinfo.checkSections[3].Add({});
    aprinfo.checkSectionTypes = {3, 20};
    // The reset adds the default types and leaves extra ones alone: {3, 20} becomes the eleven
    // defaults plus 20, twelve in all. The record put in list 3 beforehand must survive the sync.
    aprinfo.ResetCheckSectionTypes();
    aprinfo.SyncCheckSections();
    EXPECT_EQ(aprinfo.checkSectionTypes.size(), 12u);
    EXPECT_EQ(aprinfo.checkSections.size(), 12u);
    EXPECT_EQ(aprinfo.checkSections[3].GetCount(), 1u);
}

// Kms 5 and 6 over [0, 2000) numbered upwards.
TEST(AprinfoWayCoord, AscendingKmsExtendByThousandMetreKms)
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({{5, 0, 1000}, {6, 1000, 2000}});
    EXPECT_EQ(aprinfo.GetKmDirection(), 1);
    // A km holds its start but not its end, so 2000 is already km 7, metre 0. Below the list kms
    // go on in steps of 1000: -2500 lies in km 2, which spans -3000 to -2000, at metre 500.
    ExpectRealCoords(aprinfo, {{0, {5, 0}},
                               {1500, {6, 500}},
                               {2000, {7, 0}},
                               {-1, {4, 999}},
                               {3500, {8, 500}},
                               {-2500, {2, 500}}});
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord({8, 500}), 3500);
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord({6, 250}), 1250);
    ExpectKmBounds(aprinfo, 3, -2000, -1000, 1000);
    ExpectKmBounds(aprinfo, 9, 4000, 5000, 1000);
    EXPECT_TRUE(aprinfo.IsKmInList(5));
    EXPECT_FALSE(aprinfo.IsKmInList(7));
    EXPECT_TRUE(aprinfo.IsFirstKm(5));
    EXPECT_TRUE(aprinfo.IsLastKm(6));
    EXPECT_FALSE(aprinfo.IsLastKm(5));
    EXPECT_FLOAT_EQ(aprinfo.GetKmLength(9), 1000);
    // As the end of a section the last point stays in its own km, metre 1000, although
    // GetRealCoord gives the same place as km 7, metre 0.
    EXPECT_EQ(aprinfo.GetKmWaySection(6).end, VWayCoord(6, 1000));
    EXPECT_TRUE(aprinfo.IsValidWayCoord({6, 1000}));
    EXPECT_FALSE(aprinfo.IsValidWayCoord({6, 1000.5f}));
}

TEST(AprinfoWayCoord, DescendingKmsCountDownBeyondTheList)
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({{6, 0, 1000}, {5, 1000, 2000}});
    EXPECT_EQ(aprinfo.GetKmDirection(), -1);
    EXPECT_EQ(aprinfo.FindKmIndex(6), 0);
    EXPECT_EQ(aprinfo.FindKmIndex(5), 1);
    EXPECT_EQ(aprinfo.FindKmIndex(4), -1);
    // The listed km 5 has a positive length, so 1200 is metre 200 from its base. The made-up kms
    // count metres back from their end: km 4 spans 2000 to 3000, and 2500 is 3000 - 2500 = 500
    // metres in.
    ExpectRealCoords(aprinfo, {{2500, {4, 500}}, {-200, {7, 200}}, {1200, {5, 200}}});
    // Made-up kms of positive numbers counted downwards run against the coordinate.
    ExpectKmBounds(aprinfo, 7, -1000, 0, -1000);
    ExpectKmBounds(aprinfo, 4, 2000, 3000, -1000);
    // Past zero the made-up length turns positive again: km -1 is six numbers after km 5, so it
    // starts at 1000 + 6 * 1000 = 7000.
    ExpectKmBounds(aprinfo, -1, 7000, 8000, 1000);
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord({4, 500}), 2500);
    EXPECT_FLOAT_EQ(aprinfo.GetKmLength(9), -1000);
}

TEST(AprinfoWayCoord, NegativeKmsAndMetresCountedFromTheEnd)
{
    VAprinfo single;
    // With a single km there are no neighbours to compare, so the direction shows in the signs: a
    // negative number with a negative length counts upwards, while the positive km 5 with a
    // negative length below counts downwards.
    single.SetKmList({Km(-1, 0, 1000, -1000)});
    EXPECT_EQ(single.GetKmDirection(), 1);
    ExpectRealCoords(single, {{-200, {-2, 200}}, {250, {-1, 750}}});
    ExpectKmBounds(single, -2, -1000, 0, -1000);

    VAprinfo down;
    down.SetKmList({Km(5, 0, 1000, -1000)});
    EXPECT_EQ(down.GetKmDirection(), -1);
    // Metre 0 lies at the end of this km, coordinate 1000, so coordinate 250 is metre 750.
    EXPECT_EQ(down.GetRealCoord(250), VWayCoord(5, 750));
    EXPECT_DOUBLE_EQ(down.GetAbsCoord({5, 750}), 250);
    // Outside the km's metres: the nearer end, or a straight line on.
    EXPECT_DOUBLE_EQ(down.GetAbsCoord({5, -10}), 1000);
    // The flag asks for the straight line: ten metres before metre 0 is 1000 + 10 on a reversed
    // km. Without it the answer stops at 1000.
    EXPECT_DOUBLE_EQ(down.GetAbsCoord({5, -10}, true), 1010);
}

TEST(AprinfoWayCoord, EmptyKmListUsesThousandMetreKms)
{
    const VAprinfo aprinfo;
    EXPECT_EQ(aprinfo.GetKmDirection(), 0);
    // Without a list the km is cut towards zero and the metres keep the sign: -1500 is km -1,
    // metre -500, not km -2, metre 500.
    ExpectRealCoords(aprinfo, {{2500.5, {2, 500.5f}}, {-1500, {-1, -500}}, {999, {0, 999}}});
    ExpectKmBounds(aprinfo, 3, 3000, 4000, 1000);
    // GetKmLength gives 0 here, although the made-up record of the same km is 1000 long.
    EXPECT_FLOAT_EQ(aprinfo.GetKmLength(3), 0);
    EXPECT_FALSE(aprinfo.IsKmInList(3));
    EXPECT_FALSE(aprinfo.IsFirstKm(3));
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord({2, 500}), 2500);
    EXPECT_TRUE(aprinfo.GetPkList(0, 5000, false).empty());
    EXPECT_EQ(aprinfo.GetPk(100).size, 0u);
}

TEST(AprinfoWayCoord, NonStandardKmsRoundTrip)
{
    // A short km in the middle, as a way has after a re-marking, and one with a start metre.
    VAprinfo aprinfo;
    // The km covers 2600 to 3600 but its metres start at 100, so it runs from metre 100 to metre
    // 1100.
    VAprinfoKmRecord shifted(7, 2600, 3600);
    shifted.start_m = 100;
    aprinfo.SetKmList({{5, 1000, 2000}, {6, 2000, 2600}, shifted});
    ExpectRealCoords(aprinfo, {{1999.5, {5, 999.5}}, {2000, {6, 0}}, {2599, {6, 599}}, {2600, {7, 100}},
                               {3599, {7, 1099}}, {900, {4, 900}}, {3700, {8, 100}}});
    // The range starts before km 5 and ends after km 7, so the round trip covers made-up kms on
    // both sides as well as the short and the shifted one. The tolerance takes up the rounding of
    // the metres.
    for (double x = 500; x < 4200; x += 37.25)
        EXPECT_NEAR(aprinfo.GetAbsCoord(aprinfo.GetRealCoord(x)), x, 1e-3) << x;
    EXPECT_EQ(aprinfo.GetKmWaySection(7).start, VWayCoord(7, 100));
    EXPECT_EQ(aprinfo.GetKmWaySection(7).end, VWayCoord(7, 1100));
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord({7, 50}), 2600) << "below the start metre: the km's start";
}

// A km's section runs from its first metre over its length, whichever way the km counts; a
// number no record carries, in a gap of the numbering or beyond the list, spans 0 to 1000.
TEST(AprinfoWayCoord, KmSectionsSpanTheStoredMetres)
{
    VAprinfo aprinfo;
    VAprinfoKmRecord shifted(7, 2600, 3600);
    shifted.start_m = 100;
    aprinfo.SetKmList({{5, 1000, 2000}, {6, 2000, 2600}, shifted, {9, 3600, 4800}});
    const struct
    {
        std::int32_t km;
        float first;
        float last;
    } cases[] = {{5, 0, 1000}, {6, 0, 600}, {7, 100, 1100}, {9, 0, 1200}, {8, 0, 1000}, {4, 0, 1000}, {12, 0, 1000}};
    for (const auto& c : cases)
    {
        // Unlike GetKmWaySection, which throws for a number in a gap, this call answers for any
        // number in the table.
        const VWaySection section = aprinfo.GetKmSection(c.km);
        EXPECT_EQ(section.size, 20u) << c.km;
        EXPECT_EQ(section.start, VWayCoord(c.km, c.first)) << c.km;
        EXPECT_EQ(section.end, VWayCoord(c.km, c.last)) << c.km;
    }

    VAprinfo down;
    // A negative length gives the same span as a positive one, 0 to 900, and the ends are not
    // swapped.
    down.SetKmList({Km(5, 0, 900, -900)});
    EXPECT_EQ(down.GetKmSection(5).start, VWayCoord(5, 0));
    EXPECT_EQ(down.GetKmSection(5).end, VWayCoord(5, 900));
    EXPECT_EQ(VAprinfo().GetKmSection(3).end, VWayCoord(3, 1000));
}

// Coordinates in no km inside the section, NaN and numbers no record carries: each call ends
// with the nearest km's answer or an empty one.
TEST(AprinfoWayCoord, GapsNanAndUnreachableNumbersEnd)
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({{5, 0, 1000}, {6, 1000, 2000}, {8, 3000, 4000}});
    for (std::uint64_t i = 0; i < aprinfo.kmList.GetCount(); ++i)
        aprinfo.kmList.GetItem(i).FillPk();
    // Inside the gap from 2000 to 3000 the nearer km wins: 2200 is 200 from km 6 and 800 from km
    // 8, while 2900 is closest to the start of km 8.
    ExpectRealCoords(aprinfo, {{2200, {6, 1000}}, {2900, {8, 0}}, {3500, {8, 500}}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // None of these gives a km number that fits 32 bits (-1e15 would need km -1e12), so the answer
    // is the default coordinate.
    ExpectRealCoords(aprinfo, {{nan, {}}, {inf, {}}, {-inf, {}}, {1e300, {}}, {-1e15, {}}});
    EXPECT_EQ(VAprinfo().GetRealCoord(nan), VWayCoord());
    EXPECT_EQ(VAprinfo().GetRealCoord(1e300), VWayCoord());

    // Km 7 lies in the numbering range but no record carries it.
    ExpectKmBounds(aprinfo, 7, 2000, 3000, 1000);
    EXPECT_DOUBLE_EQ(aprinfo.GetAbsCoord({7, 500}), 2500);
    EXPECT_THROW(aprinfo.GetKmLength(7), VException);
    EXPECT_THROW(aprinfo.GetKmWaySection(7), VException);
    const std::int32_t far = std::numeric_limits<std::int32_t>::max();
    // Numbering goes on from the end of km 8, so km 9 starts at 4000. The number is cast to double
    // before multiplying, as the product would overflow 32 bits.
    ExpectKmBounds(aprinfo, far, 4000 + (static_cast<double>(far) - 9) * 1000, 4000 + (static_cast<double>(far) - 8) * 1000,
                   1000);
    EXPECT_TRUE(std::isfinite(aprinfo.GetAbsCoord({std::numeric_limits<std::int32_t>::min(), 0})));

    EXPECT_EQ(aprinfo.GetPk(2500).size, 0u);
    EXPECT_EQ(aprinfo.GetPk(nan).size, 0u);
    EXPECT_TRUE(aprinfo.GetPkList(3500, 500, false).empty()) << "b before a";
    EXPECT_TRUE(aprinfo.GetPkList(nan, 500, false).empty());
    // Across the gap: the pickets of kms 6 and 8, none of km 7.
    const std::vector<VPicket> across = aprinfo.GetPkList(1950, 3050, false);
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(across.front().km, 6);
    EXPECT_EQ(across.back().km, 8);

    // A section that reaches past its kms: the nearest km's end.
    VAprinfo wide;
    wide.SetKmList({{5, 0, 1000}, {6, 1000, 2000}});
    // The section bounds are set after SetKmList so that they reach past the kms. Inside the
    // section a point in no km gets the nearest km end; outside it, new kms start from the section
    // bound, not the last km: 2600 is 100 past 2500, hence km 7, metre 100.
    wide.absCoordBase = -500;
    wide.absCoordEnd = 2500;
    ExpectRealCoords(wide, {{2200, {6, 1000}}, {-300, {5, 0}}, {2600, {7, 100}}, {-600, {4, 900}}});
}

TEST(AprinfoWayCoord, PicketsByCoordinate)
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({{5, 0, 1000}, {6, 1000, 2000}});
    for (std::uint64_t i = 0; i < aprinfo.kmList.GetCount(); ++i)
        aprinfo.kmList.GetItem(i).FillPk();
    const std::vector<VPicket> km5 = aprinfo.GetKmPkList(5);
    ASSERT_GT(km5.size(), 2u);
    // The last picket is left out because its end has no next picket within the km.
    for (std::size_t i = 0; i + 1 < km5.size(); ++i)
    {
        EXPECT_EQ(aprinfo.GetPk(km5[i].base).pk, km5[i].pk);
        EXPECT_EQ(aprinfo.GetPk(km5[i].end).pk, km5[i + 1].pk) << "a picket's end starts the next one";
    }
    EXPECT_EQ(aprinfo.GetPk(2500).size, 0u) << "a made-up km has no pickets";
    EXPECT_EQ(aprinfo.GetPk(500).size, 52u);

    const std::vector<VPicket> clipped = aprinfo.GetPkList(150, 1350, true);
    ASSERT_FALSE(clipped.empty());
    EXPECT_DOUBLE_EQ(clipped.front().base, 150);
    // Clipping must move the km-and-metre section together with the absolute bounds, at both ends.
    EXPECT_EQ(clipped.front().section.start, VWayCoord(5, 150));
    EXPECT_DOUBLE_EQ(clipped.back().end, 1350);
    EXPECT_EQ(clipped.back().section.end, VWayCoord(6, 350));
    // Pickets follow each other within a km (default pickets leave a km's last metre out).
    for (std::size_t i = 1; i < clipped.size(); ++i)
    {
        if (clipped[i].km == clipped[i - 1].km)
        {
            EXPECT_DOUBLE_EQ(clipped[i].base, clipped[i - 1].end);
        }
    }
    // Clipping shortens the outer pickets but drops none.
    EXPECT_EQ(aprinfo.GetPkList(150, 1350, false).size(), clipped.size());
}

TEST(AprinfoWayCoord, SectionsAndKmLists)
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({{5, 0, 1000}, Km(6, 1000, 2000, -1000), {7, 2000, 3000}, {8, 3000, 4000}});
    aprinfo.absCoordBase = 500;
    aprinfo.absCoordEnd = 3000;
    // Km 5 starts before the section at 500 and still counts, since overlap is enough.
    const std::vector<VAprinfoKmRecord> kms = aprinfo.GetSectionKmList();
    ASSERT_EQ(kms.size(), 2u) << "km 6 runs downwards, km 8 starts at the section end";
    EXPECT_EQ(kms[0].km, 5);
    EXPECT_EQ(kms[1].km, 7);

    const VWaySection way = aprinfo.GetRealSection({250, 2250});
    EXPECT_EQ(way.size, 20u);
    EXPECT_EQ(way.start, VWayCoord(5, 250));
    EXPECT_EQ(way.end, VWayCoord(7, 250));
    const lix::interval<double> back = aprinfo.GetAbsSection(way);
    EXPECT_DOUBLE_EQ(back.begin, 250);
    EXPECT_DOUBLE_EQ(back.end, 2250);

    // The two flags say whether the interval includes its begin and its end. The section runs from
    // 500 to 3000 with both bounds included, so an interval that only touches it intersects when
    // its own touching end is included too.
    EXPECT_TRUE(aprinfo.IntersectsSection({3000, 3500, true, true}));
    EXPECT_FALSE(aprinfo.IntersectsSection({3000, 3500, false, true}));
    EXPECT_TRUE(aprinfo.IntersectsSection({0, 500, false, true}));
    EXPECT_FALSE(aprinfo.IntersectsSection({0, 500, false, false}));
}

// Kms of positive length overlapping the open interval, cut to it on request; pickets go along.
TEST(AprinfoWayCoord, KmListOverAnInterval)
{
    VAprinfo aprinfo;
    // Km 6 has a negative length and km 7 none at all; both must be missing from every result,
    // even where the interval covers them.
    aprinfo.SetKmList({{5, 0, 1000}, Km(6, 1000, 2000, -1000), Km(7, 2000, 2000, 0), {8, 2000, 3000}, {9, 3000, 4000}});
    aprinfo.kmList.GetItem(3).FillPk();
    struct Case
    {
        double a;
        double b;
        bool clip;
        std::vector<std::int32_t> kms;
        // Holds two values per expected km, its base and then its end.
        std::vector<double> bounds;
    };
    // Touching a bound is not overlap, so 1000 to 2000 finds nothing: only the reversed km 6 lies
    // there. An empty interval inside a km still finds it, cut to zero length, and an interval
    // wider than the kms leaves their own bounds in place.
    const Case cases[] = {
        {500, 2500, false, {5, 8}, {0, 1000, 2000, 3000}},
        {500, 2500, true, {5, 8}, {500, 1000, 2000, 2500}},
        {1000, 2000, false, {}, {}},
        {2500, 2500, true, {8}, {2500, 2500}},
        {-500, 5000, true, {5, 8, 9}, {0, 1000, 2000, 3000, 3000, 4000}},
        {4000, 5000, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<VAprinfoKmRecord> kms = aprinfo.GetKmList(c.a, c.b, c.clip);
        ASSERT_EQ(kms.size(), c.kms.size()) << c.a << ".." << c.b;
        for (std::size_t i = 0; i < kms.size(); ++i)
        {
            EXPECT_EQ(kms[i].km, c.kms[i]) << c.a << ".." << c.b;
            EXPECT_DOUBLE_EQ(kms[i].base, c.bounds[2 * i]) << c.a << ".." << c.b;
            EXPECT_DOUBLE_EQ(kms[i].end, c.bounds[2 * i + 1]) << c.a << ".." << c.b;
        }
    }
    // Cutting km 8 to 100 metres leaves its picket list whole, so callers cannot take the pickets
    // of a clipped km as lying within its bounds.
    EXPECT_EQ(aprinfo.GetKmList(2500, 2600, true).front().pk.size(), aprinfo.kmList.GetItem(3).pk.size());
}

} // namespace
