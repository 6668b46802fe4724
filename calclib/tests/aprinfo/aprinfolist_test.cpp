/*
 * Checks the record list and its helper functions with tables of small inputs and hand-worked
 * answers. Index builds one record, MakeList turns a vector of them into a list, and Spans reduces
 * a result to base and end pairs so that whole vectors compare in one expectation. Two edge rules
 * run through the tests: a position lookup treats a record as [base, end), while a range lookup
 * keeps a record when base < b and end > a. Each test builds its own data, so none depends on
 * another having run.
 */
#include "calclib/aprinfo/aprinfolist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using VIndexRecordList = VAprinfoParameter<VAprinfoIndexRecord>;

// The value defaults to 0 because the tests of positions and spans look at the coordinates alone.
VAprinfoIndexRecord Index(double base, double end, std::int32_t value = 0)
{
    VAprinfoIndexRecord record;
    record.base = base;
    record.end = end;
    record.value = value;
    return record;
}

VIndexRecordList MakeList(const std::vector<VAprinfoIndexRecord>& records)
{
    VIndexRecordList list;
    // Add is called in the order given, so position i in the list is record i of the table. The
    // tables are written with rising bases, which a halving search relies on.
    for (const auto& record : records)
        list.Add(record);
    return list;
}

std::vector<std::pair<double, double>> Spans(const std::vector<VAprinfoIndexRecord>& records)
{
    std::vector<std::pair<double, double>> spans;
    for (const auto& record : records)
        spans.emplace_back(record.base, record.end);
    return spans;
}

// A record holds its base but not its end: with 0..1000 and 1000..2000, x = 1000 gives position 1
// and x = 2000 gives -1. Where records overlap, the first one holding x wins, so 150 in 0..200 and
// 100..300 gives 0, and 250 gives 1. NaN compares false with everything and must end as -1, not as
// some position where the search happened to stop.
TEST(AprinfoList, FindIndexOverTouchingGappedAndOverlappingRecords)
{
    struct Case
    {
        std::vector<VAprinfoIndexRecord> records;
        double x;
        std::int64_t expected;
    };
    const std::vector<VAprinfoIndexRecord> touching = {Index(0, 1000), Index(1000, 2000)};
    const std::vector<VAprinfoIndexRecord> gapped = {Index(0, 100), Index(200, 300)};
    const std::vector<VAprinfoIndexRecord> overlapping = {Index(0, 200), Index(100, 300)};
    const std::vector<Case> cases = {
        {{}, 0, -1},
        {touching, 1000, 1},
        {touching, 0, 0},
        {touching, 999.999, 0},
        {touching, 2000, -1},
        {touching, -5, -1},
        {touching, std::numeric_limits<double>::quiet_NaN(), -1},
        {gapped, 150, -1},
        {gapped, 100, -1},
        {gapped, 200, 1},
        {overlapping, 150, 0},
        {overlapping, 250, 1},
        {overlapping, 50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeList(c.records).FindIndex(c.x), c.expected) << "x = " << c.x << ", records " << c.records.size();
}

TEST(AprinfoList, FindIndexAgreesWithContainmentOverLongList)
{
    // Kilometres with every tenth one missing: each position is found by the search, gaps give -1.
    VIndexRecordList list;
    for (int km = 0; km < 1000; ++km)
        if (km % 10 != 5)
            list.Add(Index(km * 1000.0, km * 1000.0 + 1000.0));
    // Counts the records actually added, so it falls behind km by one after each gap: kilometre 4
    // is at position 4, kilometre 6 at position 5, kilometre 999 at position 899.
    std::int64_t expected = 0;
    for (int km = 0; km < 1000; ++km)
    {
        const double x = km * 1000.0 + 500.0;
        if (km % 10 == 5)
        {
            EXPECT_EQ(list.FindIndex(x), -1) << x;
            continue;
        }
        EXPECT_EQ(list.FindIndex(x), expected) << x;
        // The exact start of a kilometre is also the end of the one before it, so this catches a
        // search that settles on the earlier of two touching records.
        EXPECT_EQ(list.FindIndex(km * 1000.0), expected) << km;
        ++expected;
    }
}

// The comparisons are strict on both sides, so for 100..200 the records 0..100 and 200..300 only
// touch and stay out. An empty range still meets a record it lies strictly inside: 500..500 cuts
// 0..1000 down to 500..500, while 0..0 finds nothing because base 0 is not below 0.
TEST(AprinfoList, GetRangeLeavesOutTouchingRecordsAndCutsCopies)
{
    struct Case
    {
        std::vector<VAprinfoIndexRecord> records;
        double a, b;
        bool clip;
        std::vector<std::pair<double, double>> expected;
    };
    const std::vector<Case> cases = {
        {{Index(0, 100), Index(100, 150), Index(200, 300)}, 100, 200, false, {{100, 150}}},
        {{Index(0, 1000)}, 250, 400, true, {{250, 400}}},
        {{Index(0, 1000)}, 250, 400, false, {{0, 1000}}},
        {{Index(0, 1000)}, 500, 500, true, {{500, 500}}},
        {{Index(0, 1000)}, 0, 0, false, {}},
        {{Index(0, 200), Index(100, 300), Index(250, 260)}, 150, 255, true, {{150, 200}, {150, 255}, {250, 255}}},
        // A long record holding shorter ones (overlapping temporary restrictions) is found past them.
        {{Index(0, 5000), Index(100, 200), Index(300, 400)}, 1000, 1100, false, {{0, 5000}}},
        {{Index(0, 5000), Index(100, 200), Index(300, 400)}, 150, 350, true, {{150, 350}, {150, 200}, {300, 350}}},
        {{}, 0, 1000, false, {}},
    };
    for (const auto& c : cases)
    {
        const auto list = MakeList(c.records);
        EXPECT_EQ(Spans(list.GetRange(c.a, c.b, c.clip)), c.expected) << c.a << ".." << c.b << " clip " << c.clip;
        EXPECT_EQ(Spans(list.GetItems()), Spans(c.records)) << "the list itself is not cut";
    }
}

TEST(AprinfoList, GetRangePassesOnlyOverlappingRecordsToTheTest)
{
    const auto list = MakeList({Index(0, 100, 1), Index(100, 200, 2), Index(200, 300, 0), Index(300, 400, 3)});
    // The callback notes each record it is offered and refuses them all. The result is therefore
    // empty, yet the note shows that 0..100 and 300..400, which only touch 100..300, were never
    // offered.
    std::vector<double> tested;
    const auto none = list.GetRange(
        100, 300, [&tested](const VAprinfoIndexRecord& record) { tested.push_back(record.base); return false; }, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(tested, (std::vector<double>{100, 200}));

    struct Case
    {
        bool (*test)(const VAprinfoIndexRecord&);
        std::vector<std::int32_t> values;
    };
    // The range covers the whole list here, so the tests alone decide. Among the values 1, 2, 0
    // and 3, IsPresent accepts just 1, whereas IsValueNonZero also lets 2 and 3 through.
    const std::vector<Case> cases = {
        {&IsValueOneOrTwo, {1, 2}},
        {&IsValueNonZero, {1, 2, 3}},
        {[](const VAprinfoIndexRecord& record) { return record.IsPresent(); }, {1}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::int32_t> values;
        for (const auto& record : list.GetRange(-1, 1000, c.test, false))
            values.push_back(record.value);
        EXPECT_EQ(values, c.values);
    }
}

TEST(AprinfoList, SectionAndKindTests)
{
    VAprinfoParameter<VAprinfoKmRecord> kms;
    kms.Add(VAprinfoKmRecord(1, 0, 1000));
    // This record has no length but does overlap 0..5000 by the range rule, so HasPositiveLength
    // is what keeps it out.
    VAprinfoKmRecord empty(2, 1000, 1000);
    kms.Add(empty);
    kms.Add(VAprinfoKmRecord(3, 1000, 2000));
    std::vector<std::int32_t> numbers;
    for (const auto& km : kms.GetRange(0, 5000, &HasPositiveLength, false))
        numbers.push_back(km.km);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 3}));

    VAprinfoTempSpeedRecord unset;
    VAprinfoTempSpeedRecord set;
    set.spd = VSpeeds(60, 40);
    EXPECT_FALSE(HasSetSpeeds(unset));
    EXPECT_TRUE(HasSetSpeeds(set));

    // The two tests disagree at the edges. The base test includes both ends, so a record 200..300
    // passes it for 100..200. The intersection test is strict, so the same record fails it, as
    // does 50..100, while 50..101 passes.
    const auto baseIn = IsBaseInSection(100, 200);
    const auto intersects = IntersectsSection(100, 200);
    struct Case
    {
        double base, end;
        bool baseIn, intersects;
    };
    const std::vector<Case> cases = {
        {100, 150, true, true}, {200, 300, true, false}, {50, 100, false, false},
        {50, 101, false, true}, {150, 250, true, true},  {0, 300, false, true},
    };
    for (const auto& c : cases)
    {
        const auto record = Index(c.base, c.end);
        EXPECT_EQ(baseIn(record), c.baseIn) << c.base << ".." << c.end;
        EXPECT_EQ(intersects(record), c.intersects) << c.base << ".." << c.end;
    }
}

// Labels are points without length, so both ends of the range count here, unlike in GetRange: 100
// and 200 are returned and 201 is not.
TEST(AprinfoList, GetPointRangeIncludesBothEnds)
{
    VAprinfoParameter<VAprinfoBasicLabel> labels;
    for (double coord : {50.0, 100.0, 150.0, 200.0, 201.0})
    {
        VAprinfoBasicLabel label;
        label.coord = coord;
        labels.Add(label);
    }
    std::vector<double> coords;
    for (const auto& label : labels.GetPointRange(100, 200))
        coords.push_back(label.coord);
    EXPECT_EQ(coords, (std::vector<double>{100, 150, 200}));
    EXPECT_TRUE(labels.GetPointRange(300, 400).empty());
    EXPECT_TRUE(VAprinfoParameter<VAprinfoBasicLabel>().GetPointRange(0, 1000).empty());
}

TEST(AprinfoList, ItemAccessAndDefaultFlag)
{
    VIndexRecordList list;
    try
    {
        list.GetLastItem();
        FAIL() << "an empty list has no last item";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Список пуст");
        EXPECT_EQ(e.GetDetails(), L"");
    }

    // Adding a record must clear the flag, since the list then holds real data.
    list.isDefault = true;
    list.Add(Index(0, 100, 7));
    EXPECT_FALSE(list.isDefault);
    list.Add(Index(100, 200, 8));
    list.GetItem(0).value = 9;
    EXPECT_EQ(std::as_const(list).GetItem(0).value, 9);
    EXPECT_EQ(list.GetLastItem().value, 8);

    // The first bad position is one past the end. The second is the -1 of a failed lookup turned
    // unsigned, which becomes the largest 64-bit number, so a single upper bound check must reject
    // both.
    for (std::uint64_t bad : {list.GetCount(), static_cast<std::uint64_t>(list.FindIndex(500))})
    {
        try
        {
            std::as_const(list).GetItem(bad);
            FAIL() << "position " << bad;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Выход за пределы массива");
            EXPECT_EQ(e.GetDetails(), L"");
        }
    }

    list.isDefault = true;
    list.Clear();
    EXPECT_TRUE(list.isDefault);
    EXPECT_EQ(list.GetCount(), 0u);
}

// Neighbouring values are joined by a ramp reaching 50 to each side of their boundary: a change at
// 1000 runs from 950 to 1050. The middle record 1000..1060 would need its flat part to run from
// 1050 back to 1010, so it vanishes.
TEST(AprinfoList, RampProfile)
{
    struct Case
    {
        std::vector<VAprinfoIndexRecord> records;
        std::vector<VAprinfoProfilePoint> expected;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{Index(0, 1000, 1520)}, {{0, 1520}, {1000, 1520}}},
        {{Index(0, 1000, 1520), Index(1000, 2000, 1530)}, {{0, 1520}, {950, 1520}, {1050, 1530}, {2000, 1530}}},
        // The middle record is shorter than its two ramps: dropped, gap closed at 1030, the rest merges.
        {{Index(0, 1000, 1520), Index(1000, 1060, 1530), Index(1060, 2000, 1520)}, {{0, 1520}, {2000, 1520}}},
        // Equal neighbours merge across the gap.
        {{Index(0, 100, 5), Index(300, 400, 5)}, {{0, 5}, {400, 5}}},
        // A gap between different values closes at its middle.
        {{Index(0, 1000, 1520), Index(1100, 2000, 1530)}, {{0, 1520}, {1000, 1520}, {1100, 1530}, {2000, 1530}}},
        // A short first record keeps no flat part of its own.
        {{Index(0, 30, 1520), Index(30, 1000, 1530)}, {{0, 1520}, {80, 1530}, {1000, 1530}}},
    };
    for (const auto& c : cases)
    {
        const auto points = GetRampProfile(c.records);
        // The sizes must agree before the loop, because it indexes both vectors with the same i.
        ASSERT_EQ(points.size(), c.expected.size()) << c.records.size() << " records";
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(points[i].coord, c.expected[i].coord) << i;
            EXPECT_DOUBLE_EQ(points[i].value, c.expected[i].value) << i;
        }
    }
}

TEST(AprinfoList, MergeEqualNeighboursKeepsFirstBaseOfEachRun)
{
    // Only adjacent records merge, so the last value 1 stays apart from the first run of 1, and
    // the gap 300..350 between different values remains open.
    const auto merged = MergeEqualNeighbours({Index(0, 100, 1), Index(100, 200, 1), Index(200, 300, 2), Index(350, 400, 1)});
    EXPECT_EQ(Spans(merged), (std::vector<std::pair<double, double>>{{0, 200}, {200, 300}, {350, 400}}));
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].value, 1);
    EXPECT_EQ(merged[1].value, 2);
    EXPECT_EQ(merged[2].value, 1);
}

TEST(AprinfoList, NoCodeIntervals)
{
    VAprinfoParameter<VAprinfoDivisionRecord> divisions;
    auto division = [&divisions](double base, double end, const std::wstring& pch, const std::wstring& pdb) {
        VAprinfoDivisionRecord record;
        record.base = base;
        record.end = end;
        record.pchCode = pch;
        record.pdbCode = pdb;
        // Every division gets a name, which shows that a name does not count as a code. A division
        // is without a code only if both pchCode and pdbCode are empty.
        record.pchName = L"имя без кода";
        divisions.Add(record);
    };
    division(0, 1000, L"", L"");
    division(1000, 2000, L"12", L"");
    division(2000, 3000, L"", L"");
    division(3000, 4000, L"", L"7");

    using VRange = lix::interval<double>;
    // The found pieces are cut to the range: 0..1000 becomes 500..1000 and 2000..3000 becomes
    // 2000..2500.
    EXPECT_EQ(GetNoCodeIntervals(divisions, VRange(500, 2500)), (std::vector<VRange>{VRange(500, 1000), VRange(2000, 2500)}));
    EXPECT_TRUE(GetNoCodeIntervals(divisions, VRange(1000, 2000)).empty());
    EXPECT_TRUE(GetNoCodeIntervals(divisions, VRange(3500, 3000)).empty());
    EXPECT_TRUE(GetNoCodeIntervals(VAprinfoParameter<VAprinfoDivisionRecord>(), VRange(0, 10)).empty());
}

} // namespace
