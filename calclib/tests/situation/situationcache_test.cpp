#include "calclib/situation/situation.h"

#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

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
