#include "calclib/situation/situation.h"

#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A km predicate that counts its calls.
struct VCountingKmTest
{
    double x;
    int* calls;
    bool operator()(const VAprinfoKmRecord& record) const
    {
        ++*calls;
        return record.base <= x && x < record.end;
    }
};

VSituationCache<VAprinfoKmRecord> ThreeKms()
{
    return VSituationCache<VAprinfoKmRecord>(
        {VAprinfoKmRecord(12, 0, 1000), VAprinfoKmRecord(13, 1000, 2000), VAprinfoKmRecord(14, 2000, 3000)});
}

} // namespace

TEST(VSituationCacheTest, EmptyCacheFindsNothingWithoutTesting)
{
    VSituationCache<VAprinfoKmRecord> cache;
    int calls = 0;
    for (double x : {-1.0, 0.0, 500.0})
    {
        EXPECT_EQ(cache.Find(VCountingKmTest{x, &calls}).km, 0);
        EXPECT_EQ(cache.FindIndex(VCountingKmTest{x, &calls}), VSituationCache<VAprinfoKmRecord>::NotFound);
    }
    EXPECT_EQ(calls, 0);
}

TEST(VSituationCacheTest, TestsTheLastRecordFirstAndScansFromTheStartOnAMiss)
{
    VSituationCache<VAprinfoKmRecord> cache = ThreeKms();
    int calls = 0;
    EXPECT_EQ(cache.Find(VCountingKmTest{1500, &calls}).km, 13);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cache.Find(VCountingKmTest{1600, &calls}).km, 13);
    EXPECT_EQ(calls, 3);
    // A miss of the remembered km, then the scan from the first km.
    EXPECT_EQ(cache.FindIndex(VCountingKmTest{2500, &calls}), 2u);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(cache.Find(VCountingKmTest{2600, &calls}).km, 14);
    EXPECT_EQ(calls, 8);
    // Nothing found: the cursor goes to the end and the next search scans.
    EXPECT_EQ(cache.Find(VCountingKmTest{5000, &calls}).km, 0);
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(cache.Find(VCountingKmTest{500, &calls}).km, 12);
    EXPECT_EQ(calls, 13);

    VSituationCache<VAprinfoKmRecord> copy;
    copy = cache;
    calls = 0;
    EXPECT_EQ(copy.Find(VCountingKmTest{500, &calls}).km, 12);
    EXPECT_EQ(calls, 1);
    calls = 0;
    cache = ThreeKms();
    EXPECT_EQ(cache.Find(VCountingKmTest{2500, &calls}).km, 14);
    EXPECT_EQ(calls, 3);
}

TEST(VSituationCacheTest, KmEndsBelongToTheNextKmSpeedEndsToTheirRecord)
{
    const VSituation situation(VSituationTestWay::Make());
    EXPECT_EQ(situation.GetKmNum(999.999), 12);
    EXPECT_EQ(situation.GetKmNum(1000), 13);
    EXPECT_EQ(situation.GetKmIndex(2000), 2u);
    EXPECT_EQ(situation.GetDivisionIndex(1500), 1u);
    EXPECT_EQ(situation.GetSpeeds(1000).GetSpeed(0), 120);
    EXPECT_EQ(situation.GetSpeeds(1000.001).GetSpeed(0), 160);
    EXPECT_EQ(situation.GetKmNum(3000), 0);
    EXPECT_EQ(situation.GetKmIndex(3000), VSituationCache<VAprinfoKmRecord>::NotFound);
}

TEST(VSituationCacheTest, ThreadsShareOneSituation)
{
    const VAprinfo way = VSituationTestWay::Make();
    const VSituation situation(way);
    struct VExpected
    {
        double x;
        std::int32_t km;
        std::uint64_t division;
        std::int32_t speed;
        VSpeeds pkSpeeds;
    };
    std::vector<VExpected> expected;
    for (double x = 0.5; x < 3000; x += 37.25)
    {
        const std::int64_t division = way.divisionList.FindIndex(x);
        expected.push_back({x, way.GetRealCoord(x).km, static_cast<std::uint64_t>(division),
                            way.GetSpeeds(x).GetSpeed(0), way.GetMaxSpeeds(way.GetPk(x).base, way.GetPk(x).end)});
    }
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (std::size_t i = 0; i < expected.size(); ++i)
                {
                    // Each thread walks its own way through the points so that the cursors move.
                    const VExpected& e = expected[(t % 2 == 0) ? i : expected.size() - 1 - i];
                    failures[t] += situation.GetKmNum(e.x) != e.km;
                    failures[t] += situation.GetDivisionIndex(e.x) != e.division;
                    failures[t] += situation.GetSpeeds(e.x).GetSpeed(0) != e.speed;
                    failures[t] += situation.GetPkSpeeds(e.x) != e.pkSpeeds;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}

namespace {

// Records of every kind of neighbourhood: touching (0, 1), nested (2 inside 1), after a gap
// (3), overlapping (3, 4).
VSituationCache<VAprinfoKmRecord> MixedRecords()
{
    return VSituationCache<VAprinfoKmRecord>({VAprinfoKmRecord(1, 0, 1000), VAprinfoKmRecord(2, 1000, 2000),
                                              VAprinfoKmRecord(3, 1500, 1800), VAprinfoKmRecord(4, 2400, 2600),
                                              VAprinfoKmRecord(5, 2500, 3000)});
}

} // namespace

TEST(VSituationCacheTest, FindsTheFirstAcceptedRecordWhateverTheSearchBefore)
{
    struct VCase
    {
        double x;
        bool closed;
        std::uint64_t expected;
    };
    constexpr std::uint64_t none = VSituationCache<VAprinfoKmRecord>::NotFound;
    const VCase cases[] = {
        {1000, true, 0},  {1700, true, 1},  {2000, true, 1}, {2200, true, none}, {2500, true, 3},
        {2600, true, 3},  {2700, true, 4},  {3000, true, 4}, {1000, false, 1},   {1700, false, 1},
        {2000, false, none}, {2500, false, 3}, {2600, false, 4}, {3000, false, none},
    };
    const auto test = [](double x, bool closed) {
        return [x, closed](const VAprinfoKmRecord& r) { return r.base <= x && (closed ? x <= r.end : x < r.end); };
    };
    // Every record the cursor can be left on, by either rule, and none.
    const double before[] = {-1, 500, 1000, 1500, 1700, 2000, 2450, 2550, 2600, 2800, 3000};
    for (const VCase& c : cases)
        for (double earlier : before)
            for (bool earlierClosed : {false, true})
            {
                const VSituationCache<VAprinfoKmRecord> cache = MixedRecords();
                cache.FindIndex(test(earlier, earlierClosed));
                EXPECT_EQ(cache.FindIndex(test(c.x, c.closed)), c.expected)
                    << "x " << c.x << (c.closed ? " closed" : " half-open") << " after " << earlier;
            }
}

namespace {

// The situation's answers at the record boundaries of the test way, as text.
using VBoundaryQuery = std::wstring (*)(const VSituation&, double);

std::wstring Number(std::int64_t value)
{
    return std::to_wstring(value);
}

std::wstring SpeedText(const VSpeeds& speeds)
{
    return Number(speeds.GetSpeed(SPEED_PASSENGER)) + L"/" + Number(speeds.GetSpeed(SPEED_FREIGHT));
}

std::wstring KmNum(const VSituation& s, double x) { return Number(s.GetKmNum(x)); }
std::wstring KmIndex(const VSituation& s, double x) { return Number(static_cast<std::int64_t>(s.GetKmIndex(x))); }
std::wstring DivisionIndex(const VSituation& s, double x)
{
    return Number(static_cast<std::int64_t>(s.GetDivisionIndex(x)));
}
std::wstring AdminPostfix(const VSituation& s, double x) { return s.GetAdminSectionPostfix(x); }
std::wstring Speeds(const VSituation& s, double x) { return SpeedText(s.GetSpeeds(x)); }
std::wstring Picket(const VSituation& s, double x) { return Number(s.GetPk(x).km) + L"/" + Number(s.GetPk(x).pk); }
std::wstring PicketSpeeds(const VSituation& s, double x) { return SpeedText(s.GetPkSpeeds(x)); }
std::wstring WayClass(const VSituation& s, double x) { return Number(s.GetWayClass(x)); }
std::wstring LevelSegmentLength(const VSituation& s, double x)
{
    return Number(static_cast<std::int64_t>(s.GetPassportLevelSegmentLength(x)));
}
std::wstring LevelMaxValue(const VSituation& s, double x)
{
    return Number(static_cast<std::int64_t>(s.GetPassportLevelMaxValue(x)));
}

struct VBoundaryCase
{
    const char* query;
    VBoundaryQuery answer;
    double x;
    std::wstring expected;
};

// Kms 12 [0, 1000), 13, 14 to 3000; divisions [0, 1500), [1500, 2500); speeds 120/80 [0, 1000],
// 160/90 [1000, 2000], 60/60 [2000, 3000], the end taking the record's speeds; pickets of 100 m
// from metre 1; way class 2 over [0, 1000); the passport curve's ramps [1200, 1250] and
// [1350, 1400] of 120 mm, a segment holding its right end.
const std::vector<VBoundaryCase>& BoundaryCases()
{
    static const std::vector<VBoundaryCase> cases = {
        {"GetKmNum", KmNum, 0, L"12"},
        {"GetKmNum", KmNum, 1000, L"13"},
        {"GetKmNum", KmNum, 2000, L"14"},
        {"GetKmNum", KmNum, 3000, L"0"},
        {"GetKmIndex", KmIndex, 1000, L"1"},
        {"GetKmIndex", KmIndex, 3000, L"-1"},
        {"GetDivisionIndex", DivisionIndex, 1500, L"1"},
        {"GetDivisionIndex", DivisionIndex, 2500, L"-1"},
        {"GetAdminSectionPostfix", AdminPostfix, 1000, L"Км-0013_ПЧ-5_ПЧУ-2_ПД-1"},
        {"GetAdminSectionPostfix", AdminPostfix, 1500, L"Км-0013_ПЧ-6_ПЧУ-3_ПД-4_ПДБ-7"},
        {"GetSpeeds", Speeds, 0, L"120/80"},
        {"GetSpeeds", Speeds, 1000, L"120/80"},
        {"GetSpeeds", Speeds, 2000, L"160/90"},
        {"GetSpeeds", Speeds, 3000, L"60/60"},
        {"GetPk", Picket, 1101, L"13/2"},
        {"GetPkSpeeds", PicketSpeeds, 1101, L"160/90"},
        {"GetWayClass", WayClass, 0, L"2"},
        {"GetWayClass", WayClass, 1000, L"-1"},
        {"GetPassportLevelSegmentLength", LevelSegmentLength, 1250, L"50"},
        {"GetPassportLevelSegmentLength", LevelSegmentLength, 1350, L"100"},
        {"GetPassportLevelMaxValue", LevelMaxValue, 1200, L"0"},
        {"GetPassportLevelMaxValue", LevelMaxValue, 1400, L"120"},
    };
    return cases;
}

// How far beside a boundary the query that moves the cursors lies.
constexpr double Beside = 0.5;

} // namespace

TEST(VSituationCacheTest, BoundariesAnswerTheSameFreshAfterAQueryAheadAndBehind)
{
    const VAprinfo way = VSituationTestWay::Make();
    for (const VBoundaryCase& c : BoundaryCases())
        for (double earlier : {std::numeric_limits<double>::quiet_NaN(), c.x + Beside, c.x - Beside})
        {
            const VSituation situation(way);
            if (!std::isnan(earlier))
                c.answer(situation, earlier);
            EXPECT_EQ(c.answer(situation, c.x), c.expected)
                << c.query << "(" << c.x << ") "
                << (std::isnan(earlier) ? std::string("fresh") : "after " + std::to_string(earlier));
        }
}

TEST(VSituationCacheTest, BoundariesAnswerTheSameFromThreadsAtOnce)
{
    const VSituation situation(VSituationTestWay::Make());
    const std::vector<VBoundaryCase>& cases = BoundaryCases();
    constexpr int threadCount = 8;
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<std::uint32_t>(t));
            std::vector<std::size_t> order(cases.size());
            std::iota(order.begin(), order.end(), 0);
            for (int round = 0; round < 300; ++round)
            {
                std::shuffle(order.begin(), order.end(), random);
                for (std::size_t i : order)
                {
                    // Another thread's query beside a boundary may move the cursor in between.
                    const VBoundaryCase& c = cases[i];
                    c.answer(situation, c.x + (random() % 2 == 0 ? Beside : -Beside));
                    failures[t] += c.answer(situation, c.x) != c.expected;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}
