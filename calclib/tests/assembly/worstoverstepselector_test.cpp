#include "calclib/assembly/worstoverstepselector.h"

#include "calclib/oversteps/pitoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <deque>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

constexpr double PIT_CLUSTER = 4.0;
constexpr double RICH_CLUSTER = 30.0;

// A left pit of degree 2 at the point x.
VOverstepPtr Pit(double x, double value)
{
    return VKmTestOverstep(5, 2, x).Value(value).Length(1).Share();
}

std::vector<double> Centres(const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<double> centres;
    for (const VOverstepPtr& overstep : oversteps)
        centres.push_back(overstep->GetAbsCoord());
    return centres;
}

} // namespace

TEST(WorstOverstepSelector, ClusterGivesItsWorstAndWhatLiesBeyondItsReach)
{
    const VNormOptions options(L"ГН-617");
    struct VCase
    {
        const char* what;
        std::vector<double> values;
        std::vector<double> expected;
    };
    // Pits at 0, 3 and 6 m: the worst takes every pit within 4 m of it with it.
    const std::vector<VCase> cases{
        {"middle worst: one step takes all three", {10, 20, 10}, {3}},
        {"first worst: the third is chosen in a second step", {20, 10, 10}, {0, 6}},
        {"last worst: the first is chosen in a second step", {10, 15, 20}, {0, 6}},
        {"equal severity: the oldest wins", {10, 10}, {0}},
    };
    for (const VCase& c : cases)
    {
        VWorstOverstepSelector selector(PIT_CLUSTER, true);
        selector.direction = -1;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            selector.Put(Pit(3.0 * i, c.values[i]));
        EXPECT_TRUE(TakeReady(selector).empty()) << c.what;
        EXPECT_EQ(Centres(TakeAll(selector)), c.expected) << c.what;
    }
}

TEST(WorstOverstepSelector, OfEquallySevereNeighboursTheOlderLeaves)
{
    // Outside "УТН-436/р" the coordinate does not rank, so the two are equally severe.
    const VNormOptions options(L"ГН-617");
    for (const int direction : {-1, +1})
    {
        VWorstOverstepSelector selector(PIT_CLUSTER, true);
        selector.direction = direction;
        const VOverstepPtr older = Pit(10 - 2 * direction, 10);
        selector.Put(older);
        selector.Put(Pit(10, 10));
        EXPECT_EQ(TakeAll(selector), std::vector<VOverstepPtr>{older}) << direction;
    }
}

TEST(WorstOverstepSelector, NearnessComesFromTheDebugFile)
{
    const VNormOptions options(L"ГН-617");
    // Pits 8 m apart in one cluster: the worst takes the other only within the nearness.
    const auto selected = [] {
        VWorstOverstepSelector selector(RICH_CLUSTER, true);
        selector.direction = -1;
        selector.Put(Pit(0, 10));
        selector.Put(Pit(8, 20));
        return Centres(TakeAll(selector));
    };
    if (!VChildProcessHome::IsChild("WAVE_SELECTOR_TEST"))
    {
        EXPECT_EQ(selected(), (std::vector<double>{0, 8}));
    }
    ExpectWithDebugOptions("WAVE_SELECTOR_TEST", "WAVE_SELECTOR_DISTANCE = 10\n",
                           [&] { EXPECT_EQ(selected(), std::vector<double>{8}); });
}

TEST(WorstOverstepSelector, NearnessIsTheKindsOwn)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(L"ГН-617");
    // A left pit of degree 2 over [from, from + 2] whose wave rises or falls.
    const auto pit = [&](double from, double value, bool rising) -> VOverstepPtr {
        std::deque<VPoint> samples;
        for (double x = from; x <= from + 2; x += 1)
            samples.emplace_back(x, rising ? x - from : from + 2 - x);
        const VWave wave(samples.front(), samples.back(), samples);
        return boost::make_shared<VPitOverstep>(wave, value, 2, -1, 2, situation);
    };
    // Pits 2 m apart: slopes of one sign are near only within 1 m, of both signs within 4 m.
    for (const bool sameSlope : {true, false})
    {
        const VOverstepPtr worse = pit(100, 20, true);
        const VOverstepPtr other = pit(104, 10, sameSlope);
        VWorstOverstepSelector selector(PIT_CLUSTER, true);
        selector.direction = -1;
        selector.Put(worse);
        selector.Put(other);
        const std::vector<VOverstepPtr> expected =
            sameSlope ? std::vector<VOverstepPtr>{worse, other} : std::vector<VOverstepPtr>{worse};
        EXPECT_EQ(TakeAll(selector), expected) << sameSlope;
    }
}

TEST(WorstOverstepSelector, ReleasesInTheOrderOfTravelEitherWay)
{
    const VNormOptions options(L"ГН-617");
    // A cluster of two within 4 m and lone oversteps further on, fed in the order the car meets them.
    const std::vector<double> forward{100, 103, 134, 300, 400};
    for (const int direction : {-1, +1})
    {
        std::vector<double> fed = forward;
        if (direction == +1)
            fed.assign(forward.rbegin(), forward.rend());
        VWorstOverstepSelector selector(RICH_CLUSTER, true);
        selector.direction = direction;
        std::vector<double> out;
        for (const double x : fed)
        {
            // The cluster {100, 103} closes on 134: 31 m from its nearest member.
            selector.Put(VKmTestOverstep(13, 2, x).Value(x).Length(2).Share());
            for (const double released : Centres(TakeReady(selector)))
                out.push_back(released);
        }
        for (const double released : Centres(TakeAll(selector)))
            out.push_back(released);
        const std::vector<double> expected =
            direction == -1 ? std::vector<double>{103, 134, 300, 400} : std::vector<double>{400, 300, 134, 103};
        EXPECT_EQ(out, expected) << direction;
    }
}

TEST(WorstOverstepSelector, HoldsTheLastOverstepBackUntilAnotherJoins)
{
    const VNormOptions options(L"ГН-617");
    VWorstOverstepSelector selector(PIT_CLUSTER, false);
    selector.direction = -1;
    selector.Put(Pit(10, 5));
    EXPECT_FALSE(selector.Ready());
    EXPECT_FALSE(selector.Empty());
    selector.Put(Pit(5, 5));
    selector.Put(Pit(7, 5));
    // Without grouping in arrival order; the newest stays.
    EXPECT_EQ(Centres(TakeReady(selector)), (std::vector<double>{10, 5}));
    selector.Put(Pit(1, 5));
    EXPECT_EQ(Centres(TakeReady(selector)), (std::vector<double>{7}));
    EXPECT_EQ(Centres(TakeAll(selector)), (std::vector<double>{1}));
}

TEST(WorstOverstepSelector, CandidateRangeSpansTheOldestAndTheNewest)
{
    const VNormOptions options(L"ГН-617");
    VWorstOverstepSelector selector(RICH_CLUSTER, true);
    selector.direction = 1;
    EXPECT_TRUE(selector.GetCandidateRange().IsEmpty());
    selector.Put(VKmTestOverstep(13, 2, 200.4).Value(10).Share());
    selector.Put(VKmTestOverstep(13, 2, 175).Value(10).Share());
    EXPECT_EQ(selector.GetCandidateRange(), VInterval(175, 200, true, true));
    // 31 m from the nearest candidate: the cluster closes and the new one starts the next.
    selector.Put(VKmTestOverstep(13, 2, 144).Value(10).Share());
    EXPECT_EQ(selector.GetCandidateRange(), VInterval(144, 144, true, true));
    // 25 m apart the first two are one cluster, but neither is near the other: both leave.
    EXPECT_EQ(Centres(TakeAll(selector)), (std::vector<double>{200, 175, 144}));
}

TEST(WorstOverstepSelector, DestructionReportsWhatIsLeft)
{
    const VNormOptions options(L"ГН-617");
    struct VCase
    {
        const char* what;
        int puts;
        bool flushed;
        std::vector<std::wstring> expected;
    };
    const std::wstring input = L"VWorstOverstepSelector: input buffer is not empty";
    const std::wstring output = L"VWorstOverstepSelector: output buffer is not empty";
    const std::vector<VCase> cases{
        {"nothing put", 0, false, {}},
        {"a cluster only", 1, false, {input}},
        {"output only", 1, true, {output}},
        {"both, input first", 2, false, {input, output}},
    };
    for (const VCase& c : cases)
    {
        const VDebugLogCapture log;
        {
            VWorstOverstepSelector selector(PIT_CLUSTER, true);
            // A second pit 100 m on closes the first one's cluster.
            for (int i = 0; i < c.puts; ++i)
                selector.Put(Pit(100.0 * i, 5));
            if (c.flushed)
                selector.Flush();
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.expected) << c.what;
    }
}
