/*
 * Checks the detectors that gather a kilometre's oversteps and make summary oversteps from them.
 * Most tests build a list, run it through RunStage, which puts, flushes and drains, and compare
 * the codes or values that come out. The cases sit on both sides of each limit, so a bound that
 * moves by one shows up. The instruction and the current situation are set by scoped objects that
 * must outlive the detectors. The last test leaves output untaken on purpose and expects an error
 * in the log.
 */
#include "calclib/assembly/kmleveldetectors.h"

#include "baselib/signal/excess.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VOverstepFilter = VDataProcessor<VOverstepPtr, VOverstepPtr>;

constexpr std::uint32_t WIDEN = 1;
constexpr std::uint32_t LEFT_PIT = 5;
constexpr std::uint32_t DISTORTION = 11;
constexpr std::uint32_t RICH = 13;

// The situation of the test way, its set speeds replaced by the case's.
struct VWayAtSpeeds
{
    // The situation has to be current before its speeds are set, which holds because scoped is
    // initialised ahead of the constructor's body.
    explicit VWayAtSpeeds(const VSpeeds& speeds) : scoped(VSituation(VSituationTestWay::Make()))
    {
        CurrentSituation().SetOverrideSpeeds(speeds);
    }
    VScopedCurrentSituation scoped;
};

// An overstep of the kind at x whose own set speeds are the given ones.
VKmTestOverstep At(std::uint32_t code, std::uint64_t degree, double x, const VSpeeds& speeds)
{
    // Returns the builder and not a finished overstep, so a caller can still add an amount, value,
    // side or exclusion before Share. These speeds belong to the overstep and may differ from
    // those of the way.
    return VKmTestOverstep(code, degree, x).Speeds(speeds);
}

// Puts the oversteps, flushes once and takes everything out.
std::vector<VOverstepPtr> RunStage(VOverstepFilter& stage, const std::vector<VOverstepPtr>& oversteps)
{
    for (const VOverstepPtr& overstep : oversteps)
        stage.Put(overstep);
    // The Flush comes before the drain, so an overstep that a stage makes only at the end of its
    // input is part of the result. It also runs for an empty input, where no summary may appear.
    stage.Flush();
    std::vector<VOverstepPtr> out;
    while (!stage.Empty())
    {
        out.push_back(stage.Front());
        stage.Pop();
    }
    return out;
}

// Degree-2 pits of amount `each`, `count` of them, a metre apart from 100 on.
std::vector<VOverstepPtr> Pits(int count, int each, std::uint64_t degree, const VSpeeds& speeds)
{
    // The total amount is count times each, which is what the limits are compared with: two pits
    // of 30 give 60. The degree is the caller's choice, and some cases pass 3 to get pits that
    // must not count.
    std::vector<VOverstepPtr> pits;
    for (int i = 0; i < count; ++i)
        pits.push_back(At(LEFT_PIT, degree, 100 + i, speeds).Amount(each).Share());
    return pits;
}

}  // namespace

// Each accumulation kind makes its overstep only above its limit, and only of what it counts.
TEST(KmLevelDetectors, AccumulationLimitsAndKinds)
{
    const VNormOptions options(L"ГН-617");
    const VWayAtSpeeds way(VSpeeds(120, 80));
    const VSpeeds fast(120, 80);
    struct VCase
    {
        const char* what;
        std::function<std::unique_ptr<VOverstepFilter>()> make;
        std::vector<VOverstepPtr> fed;
        // The code of the overstep made, 0 for none.
        std::uint32_t code;
    };
    const auto k100 = [] { return std::make_unique<VK100OverstepDetector>(); };
    const auto k60 = [] { return std::make_unique<VK60OverstepDetector>(); };
    const auto w10 = [] { return std::make_unique<VW10OverstepDetector>(); };
    // The limits are exclusive and apply to the sum of amounts: 60 + 40 = 100 makes nothing, 60 +
    // 41 = 101 makes code 54. An excluded overstep adds nothing, which leaves 60. "Ш10" adds codes
    // 1 and 2 together, 5 + 6 = 11, and takes degree 3 alone, neither 2 nor 4. Its speed bound is
    // read from the overstep, since the way stays at 120 while 25 is refused and 26 accepted.
    const std::vector<VCase> cases{
        {"К100 of 100", k100, {At(WIDEN, 2, 100, fast).Amount(60).Share(), At(RICH, 2, 120, fast).Amount(40).Share()}, 0},
        {"К100 of 101", k100, {At(WIDEN, 2, 100, fast).Amount(60).Share(), At(RICH, 2, 120, fast).Amount(41).Share()}, 54},
        {"К100 without the excluded", k100,
         {At(WIDEN, 2, 100, fast).Amount(60).Share(), At(RICH, 2, 120, fast).Amount(41).Excluded().Share()}, 0},
        {"К100 of degree 3", k100, Pits(1, 101, 3, fast), 0},
        {"К60 of 60", k60, Pits(2, 30, 2, fast), 0},
        {"К60 of 61 pits", k60, {At(LEFT_PIT, 2, 100, fast).Amount(30).Share(), At(DISTORTION, 2, 110, fast).Amount(31).Share()}, 55},
        {"К60 of gauge", k60, {At(WIDEN, 2, 100, fast).Amount(61).Share()}, 0},
        {"Ш10 of 11 degree-3 gauge", w10, {At(WIDEN, 3, 100, fast).Amount(5).Share(), At(2, 3, 110, fast).Amount(6).Share()}, 53},
        {"Ш10 of 10", w10, {At(WIDEN, 3, 100, fast).Amount(10).Share()}, 0},
        {"Ш10 of degree 2", w10, {At(WIDEN, 2, 100, fast).Amount(11).Share()}, 0},
        {"Ш10 of degree 4", w10, {At(WIDEN, 4, 100, fast).Amount(11).Share()}, 0},
        {"Ш10 of pits", w10, Pits(1, 11, 3, fast), 0},
        {"Ш10 at 25", w10, {At(WIDEN, 3, 100, VSpeeds(25, 25)).Amount(11).Share()}, 0},
        {"Ш10 at 26", w10, {At(WIDEN, 3, 100, VSpeeds(26, 26)).Amount(11).Share()}, 53},
        {"nothing collected", k100, {}, 0},
    };
    for (const VCase& c : cases)
    {
        const std::unique_ptr<VOverstepFilter> stage = c.make();
        const std::vector<VOverstepPtr> out = RunStage(*stage, c.fed);
        // Stops the test when the count is wrong, so that out[0] below is not read from an empty
        // vector.
        ASSERT_EQ(out.size(), c.code == 0 ? 0u : 1u) << c.what;
        if (c.code != 0)
        {
            EXPECT_EQ(out[0]->GetCode(), c.code) << c.what;
        }
    }
}

// Degree-2 oversteps count only where their highest set speed lies above 60 and up to 140 km/h.
TEST(KmLevelDetectors, DegreeTwoSpeedBand)
{
    const VNormOptions options(L"ГН-617");
    const VWayAtSpeeds way(VSpeeds(120, 80));
    // The second speed stays at 60 throughout, so it is the higher one that decides. Both ends are
    // tried from each side: 60 is out and 61 in, 140 is in and 141 out.
    for (const auto& [speed, counted] : std::vector<std::pair<std::int32_t, bool>>{
             {60, false}, {61, true}, {140, true}, {141, false}})
    {
        VK100OverstepDetector k100;
        VK60OverstepDetector k60;
        // One amount of 101 exceeds both limits, 100 and 60, so the same list serves both
        // detectors and a missing result can only come from the speed.
        const std::vector<VOverstepPtr> pits = Pits(1, 101, 2, VSpeeds(speed, 60));
        EXPECT_EQ(RunStage(k100, pits).size(), counted ? 1u : 0u) << speed;
        EXPECT_EQ(RunStage(k60, pits).size(), counted ? 1u : 0u) << speed;
    }
}

// "3Ст" takes degree-3 wave and level oversteps at any speed and passes on only an overstep that
// restricts: three pits of 26 mm at 60 km/h do, two do not.
TEST(KmLevelDetectors, DegreeThreeOnlyWhenRestricting)
{
    const VNormOptions options(L"ГН-617");
    const VWayAtSpeeds way(VSpeeds(60, 60));
    const auto pit = [](double x, std::uint64_t degree) {
        return At(LEFT_PIT, degree, x, VSpeeds(60, 60)).Value(26).Share();
    };
    // At 60 km/h a degree-2 overstep would be outside the speed band of the previous test, while
    // these degree-3 pits are collected. Three of them make code 81.
    VD3OverstepDetector three;
    const std::vector<VOverstepPtr> out = RunStage(three, {pit(100, 3), pit(102, 3), pit(104, 3)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetCode(), 81u);
    EXPECT_TRUE(out[0]->HasRestriction());

    VD3OverstepDetector two;
    // The two pits are collected here as well, but the overstep they would make restricts nothing
    // and is dropped, so the output stays empty even after the Flush.
    EXPECT_TRUE(RunStage(two, {pit(100, 3), pit(102, 3)}).empty());
    // A third pit of degree 2 is not collected, so the two stay unrestricting.
    VD3OverstepDetector withDegreeTwo;
    EXPECT_TRUE(RunStage(withDegreeTwo, {pit(100, 3), pit(102, 3), pit(104, 2)}).empty());
}

// The summaries take one rail-cant kind each, in the bucket order left above 5, left up to 5,
// right above 5, right up to 5, whatever the order they came in.
TEST(KmLevelDetectors, SummaryBuckets)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(120, 80));
    const VSituation& situation = CurrentSituation();
    // Builds five points a metre apart, from the start to 4 m past it, all with the same value, so
    // the overstep's value is known in advance.
    const auto run = [](double from, double value) {
        std::deque<VPoint> points;
        for (double x = from; x <= from + 4; x += 1)
            points.emplace_back(x, value);
        return VExcess(points, {});
    };
    const auto canting = [&](double from, double value, std::int32_t rail) -> VOverstepPtr {
        return boost::make_shared<VCantingOverstep>(run(from, value), rail, situation);
    };
    const auto npk = [&](double from, double value, std::int32_t rail) -> VOverstepPtr {
        return boost::make_shared<VNPKOverstep>(run(from, value), rail, situation);
    };

    VSummaryCantingOverstepDetector twoRails;
    // The right rail goes in first and the left comes out first, so the order follows the buckets
    // and not the input. Rail -1 is the left one and gives code 79, rail 1 gives code 80.
    const std::vector<VOverstepPtr> both = RunStage(twoRails, {canting(100, 3, 1), canting(120, 6, -1)});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->GetCode(), 79u);
    EXPECT_EQ(both[0]->GetValue(), 6);
    EXPECT_EQ(both[1]->GetCode(), 80u);
    EXPECT_EQ(both[1]->GetValue(), 3);

    // Two left values either side of 5 make two summaries; an overstep of another kind is not taken.
    VSummaryCantingOverstepDetector oneRail;
    // The values 6 and 7 share the bucket above 5, and its summary carries the greater, 7. The 3
    // falls into the other left bucket and comes second, although it was fed first.
    const std::vector<VOverstepPtr> left =
        RunStage(oneRail, {canting(100, 3, -1), canting(120, 6, -1), canting(140, 7, -1),
                      At(10039, 2, 160, VSpeeds(120, 80)).Side(-1).Value(6).Share()});
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->GetValue(), 7);
    EXPECT_EQ(left[1]->GetValue(), 3);

    VSummaryNPKOverstepDetector inclination;
    // The same order holds for this kind: the left rail, fed second, comes out first with code
    // 106, and the right one follows with 107.
    const std::vector<VOverstepPtr> npks = RunStage(inclination, {npk(100, 6, 1), npk(120, 6, -1)});
    ASSERT_EQ(npks.size(), 2u);
    EXPECT_EQ(npks[0]->GetCode(), 106u);
    EXPECT_EQ(npks[1]->GetCode(), 107u);
}

TEST(KmLevelDetectors, DestructionWithOutputLeftSaysSo)
{
    const VNormOptions options(L"ГН-617");
    // The way is set to 60 because the three pits of 26 mm are known to restrict at that speed;
    // without a restriction VD3OverstepDetector would hold nothing to complain about.
    const VWayAtSpeeds way(VSpeeds(60, 60));
    const VSituation& situation = CurrentSituation();
    std::deque<VPoint> points;
    for (double x = 100; x <= 104; x += 1)
        points.emplace_back(x, 6);
    const VOverstepPtr canting = boost::make_shared<VCantingOverstep>(VExcess(points, {}), -1, situation);
    const VOverstepPtr npk = boost::make_shared<VNPKOverstep>(VExcess(points, {}), -1, situation);
    const auto pit = [](double x) { return At(LEFT_PIT, 3, x, VSpeeds(60, 60)).Value(26).Share(); };
    // These carry their own speeds of 120 and 80, which puts them inside the degree-2 band
    // although the way is at 60. Their amount of 101 leaves output in both accumulation detectors
    // that use the list.
    const std::vector<VOverstepPtr> degreeTwo = Pits(1, 101, 2, VSpeeds(120, 80));
    struct VCase
    {
        std::function<std::unique_ptr<VOverstepFilter>()> make;
        std::vector<VOverstepPtr> fed;
        const wchar_t* message;
    };
    const std::vector<VCase> cases{
        {[] { return std::make_unique<VK100OverstepDetector>(); }, degreeTwo,
         L"VK100OverstepDetector: Необработанные данные..."},
        {[] { return std::make_unique<VK60OverstepDetector>(); }, degreeTwo,
         L"VK60OverstepDetector: Необработанные данные..."},
        {[] { return std::make_unique<VW10OverstepDetector>(); },
         {At(WIDEN, 3, 100, VSpeeds(120, 80)).Amount(11).Share()}, L"VW10OverstepDetector: Необработанные данные..."},
        {[] { return std::make_unique<VD3OverstepDetector>(); }, {pit(100), pit(102), pit(104)},
         L"VD3OverstepDetector: Необработанные данные..."},
        {[] { return std::make_unique<VSummaryCantingOverstepDetector>(); }, {canting},
         L"VSummaryCantingOverstepDetector: Необработанные данные..."},
        {[] { return std::make_unique<VSummaryNPKOverstepDetector>(); }, {npk},
         L"VSummaryNPKOverstepDetector: Необработанные данные..."},
    };
    for (const VCase& c : cases)
    {
        const VDroppedStage dropped = DropAfterFeeding(c.make(), c.fed);
        // Confirms that output was really left behind before the log is judged. The next line then
        // accepts one error with the detector's own name and nothing else.
        ASSERT_TRUE(dropped.heldOutput) << c.message;
        EXPECT_EQ(dropped.errors, std::vector<std::wstring>{c.message});
    }
    // A detector whose output was taken says nothing.
    const VDebugLogCapture log;
    {
        // The inner block destroys the detector while the log capture is still alive, so a message
        // from its destructor would be recorded before the check below. RunStage has already
        // emptied it, hence no error is expected.
        VK100OverstepDetector taken;
        EXPECT_EQ(RunStage(taken, degreeTwo).size(), 1u);
    }
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}
