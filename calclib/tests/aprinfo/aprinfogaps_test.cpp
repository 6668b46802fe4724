/*
 * Checks how a parameter list covers a section of way once its holes and overlaps are dealt with:
 * FillGaps adds filler records, CloseGaps only moves ends, FlattenByPriority cuts overlapping
 * records into one layer, and FillSpeedGaps also writes a text about the holes. The tests build a
 * list from unsorted or broken spans, run one of these on it in place, and compare the resulting
 * pieces in list order. The helpers at the top build the records and reduce a list to its ends.
 */
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/aprinfolist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<double, double>;

template <class T>
std::vector<Span> Spans(const VAprinfoParameter<T>& list)
{
    std::vector<Span> spans;
    for (const T& record : list.GetItems())
        spans.emplace_back(record.base, record.end);
    return spans;
}

VAprinfoIndexRecord Index(double base, double end, std::int32_t value)
{
    VAprinfoIndexRecord record;
    record.base = base;
    record.end = end;
    record.value = value;
    return record;
}

// The speed is a defined one, so a filler added by FillSpeedGaps can be told from a given record
// by IsDefined().
VAprinfoSpeedRecord Speed(double base, double end)
{
    VAprinfoSpeedRecord record;
    record.base = base;
    record.end = end;
    record.spd = VSpeeds(80, 60, 60);
    return record;
}

template <class T>
VAprinfoParameter<T> ListOf(const std::vector<T>& records)
{
    VAprinfoParameter<T> list;
    for (const T& record : records)
        list.Add(record);
    return list;
}

} // namespace

TEST(AprinfoGaps, FillGapsStretchesUnderTwoMetresAndFillsTheRest)
{
    const double a = 0;
    const double b = 1000;
    // Value 1530 marks the given records, 1520 the fillers.
    struct Piece
    {
        double base, end;
        std::int32_t value;
        bool operator==(const Piece&) const = default;
    };
    // The limit of 2 m is exclusive: the hole 300 to 301.99 is closed by moving the later record's
    // base back to 300, while 300 to 302 gets a filler. Overlaps go to the earlier record, so {50,
    // 200} after {0, 100} starts at 100, and records reaching outside a..b are cut to it.
    const struct
    {
        std::vector<Span> input;
        std::vector<Piece> expected;
    } cases[] = {
        {{{a + 1, b - 1}}, {{a, b, 1530}}},
        {{{a + 5, b - 5}}, {{a, a + 5, 1520}, {a + 5, b - 5, 1530}, {b - 5, b, 1520}}},
        {{{a, 300}, {301.99, b}}, {{a, 300, 1530}, {300, b, 1530}}},
        {{{a, 300}, {302, b}}, {{a, 300, 1530}, {300, 302, 1520}, {302, b, 1530}}},
        {{{50, 200}, {a, 100}}, {{a, 100, 1530}, {100, 200, 1530}, {200, b, 1520}}},
        {{{-20, 500}, {500, b + 30}}, {{a, 500, 1530}, {500, b, 1530}}},
    };
    for (const auto& row : cases)
    {
        VAprinfoParameter<VAprinfoIndexRecord> list;
        for (const Span& span : row.input)
            list.Add(Index(span.first, span.second, 1530));
        // Set after the additions, since each of them clears the mark.
        list.isDefault = true;
        // The ends of -1 are placeholders; a filler takes its ends from the hole, as the expected
        // pieces show.
        list.FillGaps(a, b, Index(-1, -1, 1520));
        std::vector<Piece> pieces;
        for (const auto& record : list.GetItems())
            pieces.push_back({record.base, record.end, record.value});
        EXPECT_EQ(pieces, row.expected);
        // Only an added filler clears the mark, as every addition does.
        const bool filled = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.value == 1520; });
        EXPECT_EQ(list.isDefault, !filled);
    }
}

TEST(AprinfoGaps, FillerIsTheDefaultRecordWithTheHolesEnds)
{
    VAprinfoParameter<VAprinfoRailRecord> rails;
    VAprinfoRailRecord given;
    given.base = 100;
    given.end = 900;
    given.value = 1;
    given.descr = L"р50";
    rails.Add(given);
    VAprinfoRailRecord filler;
    filler.value = 2;
    filler.descr = L"р65";
    filler.head = 75;
    // The holes are 0 to 100 and 900 to 1000, both far over the stretching limit, so two copies of
    // the filler surround the given record.
    rails.FillGaps(0, 1000, filler);
    ASSERT_EQ(rails.GetCount(), 3u);
    for (std::uint64_t i : {0u, 2u})
    {
        EXPECT_EQ(rails.GetItem(i).descr, L"р65");
        EXPECT_EQ(rails.GetItem(i).head, 75);
    }
    EXPECT_EQ(rails.GetItem(0).end, 100);
    EXPECT_EQ(rails.GetItem(2).base, 900);
    EXPECT_EQ(rails.GetItem(1).descr, L"р50");
}

// With no record to stretch or cut, even FillGaps adds nothing, so an empty list does not turn
// into one filler over the whole section.
TEST(AprinfoGaps, EmptyListsStayEmpty)
{
    VAprinfoParameter<VAprinfoIndexRecord> list;
    list.FillGaps(0, 100, Index(0, 0, 1520));
    list.CloseGaps(0, 100);
    list.FlattenByPriority(0, 100);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(AprinfoGaps, CloseGapsMakesRecordsMeetWithoutAddingAny)
{
    // Given in reverse order to show the sorting. The first base goes from 50 to 0, the second
    // from 400 back to 100, and the last end from 990 to 1000, however wide the hole.
    auto list = ListOf<VAprinfoIndexRecord>({Index(400, 990, 2), Index(50, 100, 1)});
    list.CloseGaps(0, 1000);
    EXPECT_EQ(Spans(list), (std::vector<Span>{{0, 100}, {100, 1000}}));
    EXPECT_EQ(list.GetItem(0).value, 1);
}

TEST(AprinfoGaps, FlattenByPriorityCutsStructuresAndZones)
{
    struct Piece
    {
        double base, end;
        std::int32_t value;
        bool operator==(const Piece&) const = default;
    };
    const auto pieces = [](const VAprinfoParameter<VAprinfoIndexRecord>& list) {
        std::vector<Piece> result;
        for (const auto& record : list.GetItems())
            result.push_back({record.base, record.end, record.value});
        return result;
    };
    // Where records overlap, the lower value wins, and stretches under no record come out with
    // value 0. A section of zero length leaves the list empty even though it held a record.
    const struct
    {
        std::vector<VAprinfoIndexRecord> input;
        double a, b;
        std::vector<Piece> expected;
    } cases[] = {
        {{Index(1000, 1050, 1), Index(800, 1000, 2), Index(1050, 1250, 2)},
         0,
         2000,
         {{0, 800, 0}, {800, 1000, 2}, {1000, 1050, 1}, {1050, 1250, 2}, {1250, 2000, 0}}},
        // Two bridges 300 m apart with 500 m zones: the zones between them are one record, and
        // the second bridge stays a bridge inside the first one's zone.
        {{Index(500, 600, 1), Index(0, 500, 2), Index(600, 1100, 2), Index(900, 1000, 1), Index(400, 900, 2),
          Index(1000, 1500, 2)},
         0,
         2000,
         {{0, 500, 2}, {500, 600, 1}, {600, 900, 2}, {900, 1000, 1}, {1000, 1500, 2}, {1500, 2000, 0}}},
        // Parts outside the section are dropped.
        {{Index(-100, 50, 1), Index(1900, 2100, 2)}, 0, 2000, {{0, 50, 1}, {50, 1900, 0}, {1900, 2000, 2}}},
        {{Index(10, 20, 1)}, 100, 100, {}},
    };
    for (const auto& row : cases)
    {
        auto list = ListOf(row.input);
        list.FlattenByPriority(row.a, row.b);
        EXPECT_EQ(pieces(list), row.expected);
    }
}

TEST(AprinfoGaps, SpeedGapsStretchUpToHundredMetresAndReportOverTwo)
{
    // Stretching and reporting have separate limits: a hole of 100 m is still closed but reported,
    // one of 100.5 m gets a filler, and one of 1.5 m is closed silently. Between two records the
    // earlier end moves forward, 500 to 501.5, unlike in FillGaps. Overlaps and ends outside the
    // section stay as given.
    const struct
    {
        std::vector<Span> input;
        std::vector<Span> expected;
        bool reported;
    } cases[] = {
        {{{100, 1000}}, {{0, 1000}}, true},
        {{{100.5, 1000}}, {{0, 100.5}, {100.5, 1000}}, true},
        {{{0, 500}, {501.5, 1000}}, {{0, 501.5}, {501.5, 1000}}, false},
        {{{0, 500}, {502.5, 1000}}, {{0, 502.5}, {502.5, 1000}}, true},
        {{{-50, 500}, {500, 1050}}, {{-50, 500}, {500, 1050}}, false},
        {{{0, 400}, {300, 1000}}, {{0, 400}, {300, 1000}}, false},
    };
    VAprinfo aprinfo;
    for (const auto& row : cases)
    {
        VAprinfoParameter<VAprinfoSpeedRecord> list;
        for (const Span& span : row.input)
            list.Add(Speed(span.first, span.second));
        // Old text must not survive the call, or the rows without a report would fail.
        std::wstring report = L"old";
        EXPECT_TRUE(list.FillSpeedGaps(0, 1000, &aprinfo, report));
        EXPECT_EQ(Spans(list), row.expected);
        EXPECT_EQ(!report.empty(), row.reported) << report;
        // The filler is recognised by its length: 0 to 100.5 is the one record of that length in
        // the table, and it must have no defined speed.
        for (const auto& record : list.GetItems())
            EXPECT_EQ(record.spd.IsDefined(), record.end - record.base != 100.5);
    }
}

TEST(AprinfoGaps, SpeedGapReportNamesEveryUncoveredStretch)
{
    VAprinfo aprinfo;
    // The kilometres turn way coordinates into the km:metre pairs of the report; 2000 lies on a
    // boundary and is written as 14:0, not 13:1000.
    aprinfo.SetKmList({{12, 0, 1000}, {13, 1000, 2000}, {14, 2000, 3000}});
    auto list = ListOf<VAprinfoSpeedRecord>({Speed(0, 350), Speed(620, 2000), Speed(2480, 3000)});
    std::wstring report;
    EXPECT_TRUE(list.FillSpeedGaps(0, 3000, &aprinfo, report));
    EXPECT_EQ(report, L" 12:350-12:620 14:0-14:480");
    // Three given records plus a filler for each of the holes of 270 m and 480 m.
    EXPECT_EQ(list.GetCount(), 5u);

    // Without a VAprinfo the call still succeeds, but the 270 m hole goes unreported and the text
    // of the previous call is cleared.
    auto quiet = ListOf<VAprinfoSpeedRecord>({Speed(0, 350), Speed(620, 3000)});
    EXPECT_TRUE(quiet.FillSpeedGaps(0, 3000, nullptr, report));
    EXPECT_EQ(report, L"");

    // An empty list is the failing case: false is returned, the report gives the reason, and no
    // filler is added.
    VAprinfoParameter<VAprinfoSpeedRecord> empty;
    EXPECT_FALSE(empty.FillSpeedGaps(0, 3000, &aprinfo, report));
    EXPECT_EQ(report, L" список пуст");
    EXPECT_EQ(empty.GetCount(), 0u);
}
