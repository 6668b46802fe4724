/*
 * Checks the texts of track coordinates and sections, the ordering of coordinates and their
 * reduction to whole metres, then the interval template and the name tables for directions, sides,
 * ride kinds and element types. One coordinate text is expected from the string function, a wide
 * stream, a page stream and a log message alike. Display text rounds metres within their km,
 * whereas ToWholeMetres truncates and may move on to the next km, so the two can differ for one
 * coordinate: 999.6 is shown as 1000 but becomes 999.
 */
#include "t6flib/coords/interval.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/coords/waysectiontext.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

TEST(WayCoordTest, CoordinateTextRoundsHalvesAwayFromZero)
{
    struct Row
    {
        VWayCoord coord;
        const wchar_t* text;
    };
    // 2.5 tells this rounding from rounding halves to even, which would give 2. 999.5 becomes 1000
    // without a carry into the next km, and -0.4 gives 0 without a sign. Huge metres print the
    // exact value of the float, so 3e12 ends in 53248; a conversion through a 64-bit integer would
    // overflow at -1e30.
    const std::vector<Row> rows = {
        {{12, 345.6f}, L"12 км 346 м"},  {{12, 345.5f}, L"12 км 346 м"}, {{12, 345.4f}, L"12 км 345 м"},
        {{7, 999.5f}, L"7 км 1000 м"}, {{7, 0.4f}, L"7 км 0 м"},
        {{7, 0.5f}, L"7 км 1 м"},        {{7, 2.5f}, L"7 км 3 м"},     {{-3, -0.5f}, L"-3 км -1 м"},
        {{12345, 0.0f}, L"12345 км 0 м"}, {{0, 99.49f}, L"0 км 99 м"}, {{2, -0.4f}, L"2 км 0 м"},
        {{1, 3e12f}, L"1 км 3000000053248 м"}, {{1, -1e30f}, L"1 км -1000000015047466219876688855040 м"},
        {{1, std::numeric_limits<float>::quiet_NaN()}, L"1 км nan м"},
        {{1, std::numeric_limits<float>::infinity()}, L"1 км inf м"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(WayCoordToString(row.coord), row.text);
        std::wostringstream stream;
        stream << row.coord;
        EXPECT_EQ(stream.str(), row.text);
        // The page holds UTF-8, so the expected wide text is converted before the comparison.
        VUtf8Stream page;
        page << row.coord;
        EXPECT_EQ(page.GetBuffer(), WStringToUtf8(row.text));
    }
}

TEST(WayCoordTest, PageStreamChainsCoordinatesWithText)
{
    // Text follows a coordinate in one chain, so the coordinate's operator has to hand back the
    // page stream itself.
    VUtf8Stream page;
    page << L"<td>" << VWayCoord(12, 345.5f) << L" - " << VWayCoord(13, 0.4f) << L"</td>";
    EXPECT_EQ(page.GetBuffer(), "<td>12 км 346 м - 13 км 0 м</td>");
}

TEST(WayCoordTest, LogMessagesTakeTheSameText)
{
    // The log is one shared instance, so its level is kept and put back for the tests that run
    // later. A failed EXPECT does not leave the function, so the level is restored even then.
    VLog& log = VLog::Instance();
    const int level = log.GetLevel();
    log.SetLevel(LOG_LEVEL_INFO);
    // The unnamed stream ends with its statement, so its record is already the last one when the
    // next line reads it.
    VLogStream(LOG_LEVEL_INFO) << L"Начало: " << VWayCoord(12, 345.5f);
    EXPECT_EQ(log.GetRecord(log.GetRecordCount() - 1).GetText(), L"Начало: 12 км 346 м");
    log.SetLevel(level);
}

TEST(WayCoordTest, SectionTextJoinsBothEnds)
{
    VWaySection section;
    // Each end is rounded by itself: 349.5 gives 350 and 20.2 gives 20.
    section.start = VWayCoord(12, 349.5f);
    section.end = VWayCoord(13, 20.2f);
    EXPECT_EQ(FormatWaySection(section), L"12 км 350 м - 13 км 20 м");
    EXPECT_EQ(FormatWaySection(VWaySection()), L"0 км 0 м - 0 км 0 м");
    section.start = VWayCoord(12, 300);
    section.end = VWayCoord(15, 0);
    EXPECT_EQ(FormatWaySection(section), L"12 км 300 м - 15 км 0 м");
}

TEST(WayCoordTest, ShortTextRoundsLikeTheLongOne)
{
    EXPECT_EQ(WayCoordToShortString({12, 345.6f}), L"12:346");
    EXPECT_EQ(WayCoordToShortString({-3, -0.5f}), L"-3:-1");
    EXPECT_EQ(WayCoordToShortString({14, 0.0f}), L"14:0");
    // The text of every kind of metres, as the long text has it: halves, the end of a km, a
    // negative zero, huge metres of a damaged file, no number, and the ends of the km range.
    struct Row
    {
        VWayCoord coord;
        const wchar_t* text;
    };
    // The largest float takes 39 digits, which the text must hold in full. The smallest km has no
    // positive counterpart in 32 bits, so its sign cannot be handled by negating it as it stands.
    const std::vector<Row> rows = {
        {{12, 345.5f}, L"12:346"},
        {{12, 345.4f}, L"12:345"},
        {{7, 999.5f}, L"7:1000"},
        {{7, 2.5f}, L"7:3"},
        {{2, -0.4f}, L"2:0"},
        {{0, -0.0f}, L"0:0"},
        {{1, 3e12f}, L"1:3000000053248"},
        {{1, -1e30f}, L"1:-1000000015047466219876688855040"},
        {{1, std::numeric_limits<float>::max()}, L"1:340282346638528859811704183484516925440"},
        {{1, std::numeric_limits<float>::quiet_NaN()}, L"1:nan"},
        {{1, std::numeric_limits<float>::infinity()}, L"1:inf"},
        {{1, -std::numeric_limits<float>::infinity()}, L"1:-inf"},
        {{std::numeric_limits<std::int32_t>::max(), 1.0f}, L"2147483647:1"},
        {{std::numeric_limits<std::int32_t>::min(), 1.0f}, L"-2147483648:1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WayCoordToShortString(row.coord), row.text);
}

TEST(WayCoordTest, GreaterByKmThenMetres)
{
    // Metres count only within the same km: 12 km 0 m is greater than 11 km 999 m. Kms compare as
    // signed numbers, so -1 is greater than -2 whatever the metres.
    const struct { VWayCoord a, b; bool greater; } cases[] = {
        {{12, 0}, {11, 999}, true}, {{11, 999}, {12, 0}, false}, {{12, 5}, {12, 4.5f}, true},
        {{12, 5}, {12, 5}, false},  {{-1, 0}, {-2, 100}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a > c.b, c.greater) << WayCoordToString(c.a) << " " << WayCoordToString(c.b);
}

TEST(WayCoordTest, NotGreaterAndNotSmallerByKmThenMetres)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Within one km a metre that is not a number makes both comparisons false, so <= cannot be
    // written as the negation of >, which would give true. With different kms the metres are not
    // consulted, and km 4 is below km 5 even with nan.
    const struct { VWayCoord a, b; bool notGreater, notSmaller; } cases[] = {
        {{5, 900}, {5, 900}, true, true},   {{5, 900}, {6, 0}, true, false},  {{6, 0}, {5, 900}, false, true},
        {{5, 100}, {5, 100.5f}, true, false}, {{5, nan}, {5, 100}, false, false}, {{5, 100}, {5, nan}, false, false},
        {{4, nan}, {5, 0}, true, false},    {{-2, 100}, {-1, 0}, true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a <= c.b, c.notGreater) << WayCoordToString(c.a) << " " << WayCoordToString(c.b);
        EXPECT_EQ(c.a >= c.b, c.notSmaller) << WayCoordToString(c.a) << " " << WayCoordToString(c.b);
    }
}

TEST(WayCoordTest, SectionTextKeepsMetres)
{
    // Unlike FormatWaySection, this text keeps fractions of a metre and drops the trailing zeros
    // of 345.0. The fractions used are exact in a float, so the expected digits do not depend on
    // rounding.
    EXPECT_EQ(WaySectionToString(L"1", {12, 345.25f}, {13, 345.0f}), L"1: 12 км 345.25 м - 13 км 345 м");
    EXPECT_EQ(WaySectionToString(L"Главный", {0, 0.5f}, {1000, 999.875f}),
              L"Главный: 0 км 0.5 м - 1000 км 999.875 м");
}

// The ends of a trip as both trip lists show them: truncated, and never at or past the end of
// their km, whatever the km's length.
TEST(WayCoordTest, WholeMetresTruncateAndCarryTheKmsEndIntoTheNextKm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        VWayCoord coord;
        float kmEnd;
        float nextStart;
        VWayCoord whole;
    };
    // Metres below kmEnd lose their fraction. From kmEnd on the result is the next km at nextStart
    // and the excess is dropped: 1000.4 in a km of 1000 m gives metre 0 of km 16. The highest km
    // number has no successor, so the last row stays in its km at metre 1000 instead of
    // overflowing.
    const std::vector<Row> rows = {
        {{12, 499.6f}, 1000, 0, {12, 499}},
        {{12, 500.0f}, 1000, 0, {12, 500}},
        {{15, 999.6f}, 1000, 0, {15, 999}},
        // A metre that reached the km's end when it was narrowed to a float.
        {{15, 1000.0f}, 1000, 0, {16, 0}},
        {{15, 1000.4f}, 1000, 0, {16, 0}},
        // A km of 1100 m keeps its metre 1000; its end is the next km's start.
        {{15, 1000.0f}, 1100, 0, {15, 1000}},
        {{15, 1099.9f}, 1100, 0, {15, 1099}},
        {{15, 1100.0f}, 1100, 0, {16, 0}},
        // A km of 900 m ends earlier.
        {{13, 900.0f}, 900, 0, {14, 0}},
        // Kms counted from metre 1: the next one begins with its metre 1.
        {{12, 1200.0f}, 1200, 1, {13, 1}},
        {{12, 1199.9f}, 1200, 1, {12, 1199}},
        {{0, 0.0f}, 1000, 0, {0, 0}},
        {{-3, -0.5f}, 1000, 0, {-3, 0}},
        {{std::numeric_limits<std::int32_t>::max(), 1000.0f}, 1000, 0, {std::numeric_limits<std::int32_t>::max(), 1000}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(WayCoordToString(row.coord) + L" / " + std::to_wstring(row.kmEnd));
        const VWayCoord whole = ToWholeMetres(row.coord, row.kmEnd, row.nextStart);
        EXPECT_EQ(whole.km, row.whole.km);
        EXPECT_EQ(whole.m, row.whole.m);
        // Truncating -0.5 can give a negative zero, which compares equal to 0, so only the sign
        // bit reveals it.
        EXPECT_FALSE(std::signbit(whole.m));
        EXPECT_TRUE(IsWholeMetres(whole));
    }
    // nan equals nothing, itself included, so it is tested with isnan. It passes through with its
    // km unchanged, and IsWholeMetres accepts it.
    EXPECT_TRUE(std::isnan(ToWholeMetres({15, nan}, 1000).m));
    EXPECT_EQ(ToWholeMetres({15, nan}, 1000).km, 15);
    EXPECT_FALSE(IsWholeMetres({15, 999.6f}));
    EXPECT_TRUE(IsWholeMetres({15, nan}));
}

TEST(IntervalTest, Operations)
{
    // The lower bound belongs to the interval and the upper does not, so neighbours that share a
    // bound never both contain it.
    const lix::interval<double> a(0, 10);
    EXPECT_TRUE(a.contains(0));
    EXPECT_TRUE(a.contains(9.999));
    EXPECT_FALSE(a.contains(10));
    EXPECT_FALSE(a.contains(-0.001));
    EXPECT_DOUBLE_EQ(a.length(), 10);
    EXPECT_DOUBLE_EQ(a.center(), 5);
    EXPECT_TRUE(a.is_valid());
    EXPECT_FALSE(a.is_zero());
    // An interval is valid only when its lower bound is below its upper one, so both the zero and
    // the reversed interval are invalid.
    EXPECT_TRUE(lix::interval<double>().is_zero());
    EXPECT_TRUE(lix::interval<double>(0, 0).is_zero());
    EXPECT_FALSE(lix::interval<double>(0, 0).is_valid());
    EXPECT_FALSE(lix::interval<double>(5, 1).is_valid());

    // The intersection takes the larger lower and the smaller upper bound without checking them:
    // for 0 to 10 and 20 to 30 that is 20 to 10. A caller must ask is_valid before using it.
    const lix::interval<double> apart = a.intersect({20, 30});
    EXPECT_EQ(apart, (lix::interval<double>(20, 10)));
    EXPECT_FALSE(apart.is_valid());
    EXPECT_EQ(a.intersect({5, 30}), (lix::interval<double>(5, 10)));
    // The hull also covers the gap between its parts, here 10 to 20, which belongs to neither.
    EXPECT_EQ(a.hull({20, 30}), (lix::interval<double>(0, 30)));
    EXPECT_EQ(a.hull({-5, 3}), (lix::interval<double>(-5, 10)));
}

TEST(TrackTextsTest, DirectionsAndSides)
{
    struct Row
    {
        int code;
        const wchar_t* direction;
        const wchar_t* move;
        const wchar_t* side;
        const wchar_t* sideShort;
    };
    // Only -1 and 1 are known codes; 0 and values beyond them share the undefined texts, with a
    // shorter form for the short side name.
    const std::vector<Row> rows = {
        {-1, L"на убывание", L"назад", L"левая", L"лев."},
        {1, L"на нарастание", L"вперед", L"правая", L"прав."},
        {0, L"не определено", L"не определено", L"не определено", L"неопр."},
        {2, L"не определено", L"не определено", L"не определено", L"неопр."},
        {-2, L"не определено", L"не определено", L"не определено", L"неопр."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(DirectionName(row.code), row.direction);
        EXPECT_EQ(MoveDirectionName(row.code), row.move);
        EXPECT_EQ(SideName(row.code), row.side);
        EXPECT_EQ(SideShortName(row.code), row.sideShort);
    }

    // Opposite means exactly the pair 1 and -1. Checking only that one code is the negative of the
    // other would wrongly accept 0 with 0 and 2 with -2.
    EXPECT_TRUE(IsOppositeDirection(1, -1));
    EXPECT_TRUE(IsOppositeDirection(-1, 1));
    EXPECT_FALSE(IsOppositeDirection(1, 1));
    EXPECT_FALSE(IsOppositeDirection(-1, -1));
    EXPECT_FALSE(IsOppositeDirection(0, -1));
    EXPECT_FALSE(IsOppositeDirection(0, 0));
    EXPECT_FALSE(IsOppositeDirection(2, -2));
    EXPECT_EQ(ReverseDirection(1), -1);
    EXPECT_EQ(ReverseDirection(-1), 1);
    EXPECT_EQ(ReverseDirection(0), 0);
    // The value changes sign only when the two sides are opposite. Equal sides, or an undefined
    // one, leave it as it is.
    EXPECT_EQ(OrientBySides(5, 1, -1), -5);
    EXPECT_EQ(OrientBySides(5, -1, 1), -5);
    EXPECT_EQ(OrientBySides(5, 1, 0), 5);
    EXPECT_EQ(OrientBySides(5, -1, -1), 5);
}

TEST(TrackTextsTest, RideKindsAndElementTypes)
{
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> kinds = {
        {L"Рабочий", L"Раб."},        {L"Контрольный", L"Контр."}, {L"Сверочный", L"Свер."},
        {L"Дополнительный", L"Доп."}, {L"Отладочный", L"Отл."},
    };
    // The kind code is the position in the table, so the order of the rows matters.
    for (int kind = 0; kind < static_cast<int>(kinds.size()); ++kind)
    {
        EXPECT_EQ(RideKindName(kind), kinds[kind].first);
        EXPECT_EQ(RideKindShortName(kind), kinds[kind].second);
    }
    // 5 is the first code past the table and -1 lies just before it, so both ends of the range
    // check are tried.
    for (int kind : {5, -1, 100})
    {
        EXPECT_EQ(RideKindName(kind), L"Неизвестно");
        EXPECT_EQ(RideKindShortName(kind), L"Неизв.");
    }

    // Here too the code is the position, 0 to 9. Any code tried outside that range gives the text
    // for a user-defined type.
    const std::vector<const wchar_t*> types = {L"float", L"double", L"int",   L"unsigned int",  L"long",
                                               L"unsigned long", L"char", L"unsigned char", L"short",
                                               L"unsigned short"};
    for (int type = 0; type < static_cast<int>(types.size()); ++type)
        EXPECT_EQ(ElementTypeName(type), types[type]);
    EXPECT_EQ(ElementTypeName(10), L"определяется пользователем");
    EXPECT_EQ(ElementTypeName(-1), L"определяется пользователем");
}

TEST(WayCoordTest, ShortSectionTextJoinsBothShortEnds)
{
    // The first member of the section, 20, does not appear in the text; only the two ends do, each
    // rounded as in the short coordinate text.
    EXPECT_EQ(WaySectionToShortString({20, {10, 1}, {13, 950}}), L"10:1-13:950");
    EXPECT_EQ(WaySectionToShortString({20, {12, 349.5f}, {13, 20.2f}}), L"12:350-13:20");
    EXPECT_EQ(WaySectionToShortString(VWaySection()), L"0:0-0:0");
}
