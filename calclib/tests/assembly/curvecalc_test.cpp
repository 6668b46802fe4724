#include "calclib/assembly/curvecalc.h"

#include "calclib/assembly/anpwindow.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepseverity.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/curvesectionfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// Passenger trains run 120 km/h over km 12 [0, 1000) of the test way, off its curves.
constexpr double PASSENGER_SPEED = 120;

// Points at x = first/10, (first+1)/10, ..., last/10 (tenths of a metre, so that the coordinates
// are exact), each of curvature(x) and level 0.
VCurveCalc MakeZone(int firstTenth, int lastTenth, const std::function<double(double)>& curvature)
{
    VCurveCalc zone;
    for (int i = firstTenth; i <= lastTenth; ++i)
    {
        const double x = i / 10.0;
        zone.PushPoint(MakeCurveSample(x, curvature(x), 0));
    }
    return zone;
}

// Points every metre from `from` to `to`, each of curvature(x) and level 0.
VCurveCalc MakeMetreZone(int from, int to, const std::function<double(double)>& curvature)
{
    VCurveCalc zone;
    for (int x = from; x <= to; ++x)
        zone.PushPoint(MakeCurveSample(x, curvature(x), 0));
    return zone;
}

// A zone every metre over [from, to] with side wear wear(x) and summary wear summary(x); a wear
// of NaN marks the side-wear sample corrupt.
VCurveCalc MakeWearZone(int from, int to, const std::function<double(double)>& wear,
                        const std::function<double(double)>& summary = [](double) { return 0.0; })
{
    VCurveCalc zone;
    for (int x = from; x <= to; ++x)
    {
        const double w = wear(x);
        VCurveSample sample = MakeCurveSample(x, 0, 0, 0, std::isnan(w) ? 0 : w, summary(x));
        sample.EditPoint(5, [&](VPoint& sideWear) { sideWear.corrupt = std::isnan(w); });
        zone.PushPoint(sample);
    }
    return zone;
}

// Wear `value` over [from, to], else 0.
std::function<double(double)> WearOver(double from, double to, double value)
{
    return [=](double x) { return x >= from && x <= to ? value : 0.0; };
}

std::vector<std::pair<double, double>> Spans(const VCurveCalc::VExcessList& runs)
{
    std::vector<std::pair<double, double>> spans;
    for (const auto& run : runs)
        spans.emplace_back(run->GetPoints().front().coordinate, run->GetPoints().back().coordinate);
    return spans;
}

using VSpans = std::vector<std::pair<double, double>>;

} // namespace

TEST(CurveCalc, MeanCurvatureFollowsThePointsAndClearEmptiesIt)
{
    VCurveCalc zone;
    EXPECT_EQ(zone.GetMeanCurvature(), 0);
    EXPECT_EQ(zone.GetLength(), 0);
    for (const auto& [x, k] : std::vector<std::pair<double, double>>{{0, 2}, {1, -6}, {2, 7}})
        zone.PushPoint(MakeCurveSample(x, k, 0));
    EXPECT_DOUBLE_EQ(zone.GetMeanCurvature(), 1);
    EXPECT_EQ(zone.GetLength(), 2);
    zone.Clear();
    EXPECT_TRUE(zone.Empty());
    EXPECT_EQ(zone.GetMeanCurvature(), 0);
    EXPECT_THROW(zone.Front(), std::runtime_error);
    EXPECT_THROW(zone.Back(), std::runtime_error);
}

TEST(CurveCalc, PushTakesTheAnpWindowRecordOfTheFrame)
{
    const VScopedCurrentSituation current{VSituation(VSituationTestWay::Make())};
    const VScopedDetectOption curv(L"USE_CURV", L"Да");
    VLiveParameter frame;
    frame.absCoord = frame.coord = 250;
    frame.curv.Set(40, false);
    VCurveCalc zone;
    zone.Push(frame);
    VCurveSample record;
    VAnpWindow::BuildRecord(record, frame);
    ASSERT_EQ(zone.Size(), 1u);
    for (std::size_t i = 0; i < VCurveSample::SIZE; ++i)
    {
        EXPECT_EQ(zone.Front().GetPoint(i).coordinate, record.GetPoint(i).coordinate) << i;
        EXPECT_EQ(zone.Front().GetPoint(i).value, record.GetPoint(i).value) << i;
        EXPECT_EQ(zone.Front().GetPoint(i).corrupt, record.GetPoint(i).corrupt) << i;
    }
    EXPECT_EQ(zone.GetMiddleCoord(), 250);
    EXPECT_EQ(zone.GetMeanCurvature(), record.GetRawCurvature().value);
}

TEST(CurveCalc, MiddleCoordIsThePointAtHalfTheCount)
{
    const struct
    {
        std::vector<double> xs;
        double middle;
    } cases[] = {{{5}, 5}, {{5, 6}, 6}, {{5, 6, 7}, 6}, {{5, 6, 7, 8}, 7}};
    for (const auto& c : cases)
    {
        VCurveCalc zone;
        for (double x : c.xs)
            zone.PushPoint(MakeCurveSample(x, 0, 0));
        EXPECT_EQ(zone.GetMiddleCoord(), c.middle) << c.xs.size() << " points";
    }
    EXPECT_THROW(VCurveCalc().GetMiddleCoord(), std::runtime_error);
}

TEST(CurveCalc, ShortZoneNearASwitchIsOnIt)
{
    const VSituation situation(VSituationTestWay::Make());
    // The first place of the switch zone before its point.
    double zoneStart = VSituationTestWay::SwitchPoint - 100;
    while (!situation.IsOnSwitch(zoneStart).first)
        zoneStart += 0.5;
    ASSERT_LT(zoneStart, VSituationTestWay::SwitchPoint + 100);
    const double last = zoneStart - 5;
    const auto zoneOf = [&](double length) {
        VCurveCalc zone;
        for (double x = last - length; x <= last + 1e-9; x += 0.5)
            zone.PushPoint(MakeCurveSample(x, 0, 0));
        return zone;
    };
    EXPECT_TRUE(zoneOf(25).IsOnSwitch(situation)) << "25 m, 5 m before the switch zone";
    EXPECT_FALSE(zoneOf(30).IsOnSwitch(situation)) << "30 m is not short";
    VCurveCalc far;
    far.PushPoint(MakeCurveSample(last - 25, 0, 0));
    far.PushPoint(MakeCurveSample(last - 15, 0, 0));
    EXPECT_FALSE(far.IsOnSwitch(situation)) << "10 m and more away";
    // The answer is kept until the next point comes.
    far.PushPoint(MakeCurveSample(last, 0, 0));
    EXPECT_TRUE(far.IsOnSwitch(situation));
}

TEST(CurveCalc, HorizontalAccelerationIsSignedOutwardsByTheCurvesDirection)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    // Curvature 50 at 120 km/h gives 1.11 m/s², above the norm off the passport curves.
    const double anp = CalcAnp(PASSENGER_SPEED, 50, 0);
    ASSERT_GT(anp, GetAnpNorm(SPEED_PASSENGER, situation.GetZeroLineRadius(150)));
    for (const double sign : {1.0, -1.0})
    {
        const VCurveCalc zone = MakeMetreZone(100, 200, [&](double x) { return x >= 120 && x <= 160 ? sign * 50 : sign; });
        const auto runs = zone.FindAnpHorizontalExcesses(SPEED_PASSENGER, situation);
        ASSERT_EQ(Spans(runs), (VSpans{{120, 160}})) << sign;
        EXPECT_DOUBLE_EQ(runs.front()->GetMaxValue(), RoundTo(anp, 2)) << sign;
    }
}

TEST(CurveCalc, HorizontalAccelerationRunsSkipCorruptPointsAndReachTheLastPoint)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    VCurveCalc zone;
    for (int x = 100; x <= 150; ++x)
    {
        VCurveSample sample = MakeCurveSample(x, x >= 110 ? 50 : 1, 0);
        // Corrupt, and of no acceleration, in the middle of the run.
        const bool corrupt = x >= 125 && x <= 128;
        if (corrupt)
        {
            sample.EditPoint(3, [](VPoint& curvature) {
                curvature.value = 0;
                curvature.corrupt = true;
            });
        }
        zone.PushPoint(sample);
    }
    // The run reaches the zone's last point and is still reported, in one piece.
    const auto runs = zone.FindAnpHorizontalExcesses(SPEED_PASSENGER, situation);
    EXPECT_EQ(Spans(runs), (VSpans{{110, 150}}));
    EXPECT_EQ(runs.front()->GetPoints().size(), 41u - 4u);
}

TEST(CurveCalc, RunsShorterThan10MetresAreDropped)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    // Tenths of a metre: the run of the horizontal acceleration is [110, 110 + length].
    for (const int lengthTenths : {99, 100})
    {
        const double end = (1100 + lengthTenths) / 10.0;
        const VCurveCalc zone = MakeZone(1000, 1300, [&](double x) { return x >= 110 && x <= end ? 50 : 1; });
        EXPECT_EQ(zone.FindAnpHorizontalExcesses(SPEED_PASSENGER, situation).size(), lengthTenths == 99 ? 0u : 1u)
            << lengthTenths;
    }
    // An even acceleration ramp (psi about 1.0 m/s³ at 120 km/h over a base of 30 m) exceeds
    // everywhere; a point less than 15 m from the far end gives no sample, so the psi run ends 15 m
    // or more before it.
    const double slope = 0.03 * 650000 / (PASSENGER_SPEED * PASSENGER_SPEED);
    ASSERT_GT(0.03 * PASSENGER_SPEED / 3.6, GetPsiNorm(SPEED_PASSENGER));
    const auto ramp = [&](double x) { return (x - 100) * slope; };
    for (const int lastTenth : {1250, 1251})
    {
        const VCurveCalc zone = MakeZone(1000, lastTenth, ramp);
        const auto runs = zone.FindPsiExcesses(SPEED_PASSENGER, situation);
        if (lastTenth == 1250)
            EXPECT_TRUE(runs.empty()) << "the run [100, 109.9] is 9.9 m long";
        else
            EXPECT_EQ(Spans(runs), (VSpans{{100, 110}}));
    }
    const VCurveCalc longZone = MakeMetreZone(100, 200, ramp);
    EXPECT_EQ(Spans(longZone.FindPsiExcesses(SPEED_PASSENGER, situation)), (VSpans{{100, 184}}));
    // The same points in the other direction of travel.
    VCurveCalc reversed;
    for (int x = 200; x >= 100; --x)
        reversed.PushPoint(MakeCurveSample(x, ramp(x), 0));
    EXPECT_EQ(Spans(reversed.FindPsiExcesses(SPEED_PASSENGER, situation)), (VSpans{{184, 100}}));
}

TEST(CurveCalc, ZoneOverASharedListReadsItsRangeInPlace)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    const auto ramp = [](double x) { return (x - 100) * 0.03 * 650000 / (PASSENGER_SPEED * PASSENGER_SPEED); };
    VCurveCalc whole = MakeMetreZone(0, 300, [&](double x) { return x >= 100 ? ramp(x) : 1.0; });
    const VCurveCalc copy = MakeMetreZone(100, 200, ramp);
    const auto samples = whole.Share();
    ASSERT_EQ(301u, samples->size());
    EXPECT_EQ(301u, whole.Size());
    EXPECT_EQ(samples, whole.Share()) << "a zone over all of its list shares that list";

    // Metres 100 to 200 in place give what their own copies give.
    VCurveCalc zone(samples, 100, 101);
    ASSERT_EQ(copy.Size(), zone.Size());
    EXPECT_DOUBLE_EQ(100, zone.Front().GetCoordinate());
    EXPECT_DOUBLE_EQ(200, zone.Back().GetCoordinate());
    EXPECT_EQ(copy.GetMeanCurvature(), zone.GetMeanCurvature());
    EXPECT_EQ(copy.GetLength(), zone.GetLength());
    EXPECT_EQ(copy.GetMiddleCoord(), zone.GetMiddleCoord());
    EXPECT_EQ(Spans(copy.FindPsiExcesses(SPEED_PASSENGER, situation)),
              Spans(zone.FindPsiExcesses(SPEED_PASSENGER, situation)));
    EXPECT_THROW(zone.At(101), std::exception);

    // A zone over part of a list shares a list of its own; a push copies the range first and
    // leaves the shared list as it was.
    const auto part = VCurveCalc(samples, 100, 101).Share();
    EXPECT_NE(samples, part);
    EXPECT_EQ(101u, part->size());
    zone.PushPoint(MakeCurveSample(201, ramp(201), 0));
    EXPECT_EQ(102u, zone.Size());
    EXPECT_EQ(MakeMetreZone(100, 201, ramp).GetMeanCurvature(), zone.GetMeanCurvature());
    EXPECT_DOUBLE_EQ(201, zone.Back().GetCoordinate());
    EXPECT_EQ(301u, samples->size());
    EXPECT_DOUBLE_EQ(201, samples->at(201).GetCoordinate());

    EXPECT_THROW(VCurveCalc(samples, 300, 2), std::exception);
    EXPECT_THROW(VCurveCalc(nullptr, 0, 0), std::exception);
    EXPECT_TRUE(VCurveCalc(samples, 301, 0).Empty());
}

TEST(CurveCalc, PsiBaseEndsOfUnsortedPointsAreThoseOfTheBinarySearch)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    const auto ramp = [](double x) { return (x - 100) * 0.03 * 650000 / (PASSENGER_SPEED * PASSENGER_SPEED); };
    // A sorted zone, and the same with one point out of order: the walk over sorted coordinates
    // must give the runs the binary search gives, and unsorted points still give runs.
    const VCurveCalc sorted = MakeMetreZone(100, 200, ramp);
    EXPECT_EQ(Spans(sorted.FindPsiExcesses(SPEED_PASSENGER, situation)), (VSpans{{100, 184}}));
    VCurveCalc unsorted;
    for (int x = 100; x <= 200; ++x)
        unsorted.PushPoint(MakeCurveSample(x == 150 ? 149.5 : x == 149 ? 150 : x, ramp(x), 0));
    // The acceleration grows by 0.03 a metre; at 120 km/h the base is 30 m, from the first point
    // not below x - 15 to the first above x + 15, which on sorted points gives a rate of 1.00
    // everywhere. The binary search over 100 ... 148, 150, 149.5, 151 ... 200 finds the point at
    // 150 (of the acceleration of 149, 1.47) as the first not below 149 and as the first above
    // 148 and above 149: x = 164 takes the base 150-180, (2.40 - 1.47) * 120 / (30 * 3.6) = 1.03;
    // x = 133 and 134 take 118-150 and 119-150, 0.93 * 120 / (32 * 3.6) and 0.90 * 120 / (31 * 3.6),
    // both 0.97.
    const VCurveCalc::VExcessList runs = unsorted.FindPsiExcesses(SPEED_PASSENGER, situation);
    ASSERT_EQ(Spans(runs), (VSpans{{100, 184}}));
    ASSERT_EQ(runs.front()->GetPoints().size(), 85u);
    for (const VPoint& point : runs.front()->GetPoints())
    {
        const double x = point.coordinate;
        EXPECT_DOUBLE_EQ(point.value, x == 164 ? 1.03 : x == 133 || x == 134 ? 0.97 : 1.0) << x;
    }
}

TEST(CurveCalc, OneWalkForSeveralCategoriesFindsTheRunsOfTheSingleSearches)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    const double slope = 0.03 * 650000 / (PASSENGER_SPEED * PASSENGER_SPEED);
    // A step of curvature and a ramp, one point corrupt on the ramp.
    VCurveCalc zone = MakeMetreZone(100, 300, [&](double x) {
        return x >= 120 && x <= 160 ? 50 : x >= 200 && x <= 280 ? (x - 200) * slope : 1.0;
    });
    zone.PushPoint(MakeCurveSample(301, 1, 0));
    VCurveSample corrupt = MakeCurveSample(302, 0, 0);
    corrupt.EditPoint(1, [](VPoint& curvature) { curvature.corrupt = true; });
    corrupt.EditPoint(3, [](VPoint& curvature) { curvature.corrupt = true; });
    zone.PushPoint(corrupt);
    const auto runs = [](const VCurveCalc::VExcessList& list) {
        std::vector<std::tuple<double, double, double, std::size_t>> found;
        for (const auto& run : list)
            found.emplace_back(run->GetPoints().front().coordinate, run->GetPoints().back().coordinate,
                               run->GetMaxValue(), run->GetPoints().size());
        return found;
    };
    const std::vector<VSpeedCategory> categories{SPEED_PASSENGER, SPEED_FREIGHT, SPEED_TARVEL};
    const auto together = zone.FindAnpAndPsiExcesses(categories, situation);
    ASSERT_EQ(together.size(), categories.size());
    ASSERT_FALSE(together.front().horizontal.empty());
    ASSERT_FALSE(together.front().psi.empty());
    for (std::size_t i = 0; i < categories.size(); ++i)
    {
        EXPECT_EQ(runs(together[i].horizontal), runs(zone.FindAnpHorizontalExcesses(categories[i], situation))) << i;
        EXPECT_EQ(runs(together[i].psi), runs(zone.FindPsiExcesses(categories[i], situation))) << i;
    }
}

TEST(CurveCalcWear, CorruptSampleSplitsTheWearRuns)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    const VCurveCalc zone = MakeWearZone(100, 120, [](double x) { return x == 110 ? NAN : 30.0; });
    const VSpans halves = {{100, 109}, {111, 120}};
    EXPECT_EQ(Spans(zone.FindWearExcesses(situation, 4)), halves);
    EXPECT_EQ(Spans(zone.FindWearExcesses(situation, 0)), halves);
    EXPECT_EQ(Spans(zone.FindWearOver15Excesses(situation)), halves);
    const VCurveCalc summary =
        MakeWearZone(100, 120, [](double) { return 0.0; }, [](double x) { return x >= 105 ? 30.0 : 0.0; });
    EXPECT_EQ(Spans(summary.FindSummaryWearExcesses(situation, 4)), (VSpans{{105, 120}}));
    EXPECT_TRUE(summary.FindWearExcesses(situation, 4).empty());
    EXPECT_TRUE(VCurveCalc().GetWearOversteps(situation).empty());
}

TEST(CurveCalcWear, TheWorstOfOverlappingCandidatesIsChosen)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    // 30 mm over [100, 106] (found first, by both searches) and 17 mm over [200, 206] (found
    // later, by the degree-4 search alone: 17 is above the norm of 15 at 120 km/h but not above 20).
    const auto wear = [](double x) { return x >= 100 && x <= 106 ? 30.0 : x >= 200 && x <= 206 ? 17.0 : 0.0; };
    const VCurveCalc zone = MakeWearZone(50, 300, wear);
    ASSERT_EQ(zone.FindWearExcesses(situation, 4).size(), 2u);
    ASSERT_EQ(zone.FindWearExcesses(situation, 0).size(), 1u);
    const auto oversteps = zone.GetWearOversteps(situation);
    // The two single ones, the worse first, and one summary of km 12.
    ASSERT_EQ(oversteps.size(), 3u);
    EXPECT_EQ(oversteps[0]->GetValue(), 30);
    EXPECT_EQ(oversteps[1]->GetValue(), 17);
    EXPECT_FALSE(oversteps[0]->Intersects(*oversteps[1]));
    EXPECT_FALSE(VOverstepSeverityLess()(oversteps[0], oversteps[1]));
    EXPECT_EQ(oversteps[2]->GetType(), VSummaryWearOverstep::TYPE);
}

TEST(CurveCalcWear, SummariesTakeRestrictingOverstepsPerKilometre)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    // km 13 [1100, 1106] and km 12 [100, 106] restrict speed; a 4 m run of km 12 does not.
    const auto wear = [](double x) {
        return (x >= 1100 && x <= 1106) || (x >= 100 && x <= 106) || (x >= 300 && x <= 304) ? 30.0 : 0.0;
    };
    const VCurveCalc zone = MakeWearZone(50, 1150, wear);
    const auto oversteps = zone.GetWearOversteps(situation);
    ASSERT_EQ(oversteps.size(), 5u);
    std::size_t singles = 0;
    for (; singles < oversteps.size() && oversteps[singles]->GetType() == VWearOverstep::TYPE; ++singles)
    {
    }
    ASSERT_EQ(singles, 3u);
    const auto& first = dynamic_cast<const VSummaryWearOverstep&>(*oversteps[3]);
    const auto& second = dynamic_cast<const VSummaryWearOverstep&>(*oversteps[4]);
    EXPECT_EQ(situation.GetKmNum(first.GetAbsCoord()), 12);
    EXPECT_EQ(situation.GetKmNum(second.GetAbsCoord()), 13);
    ASSERT_EQ(first.GetMembers().size(), 1u) << "the 4 m run restricts nothing";
    EXPECT_EQ(first.GetMembers().front()->GetAbsCoord(), 100);
    EXPECT_EQ(second.GetMembers().size(), 1u);
    for (std::size_t i = 0; i < singles; ++i)
        EXPECT_EQ(oversteps[i]->HasRestriction(), oversteps[i]->GetAbsCoord() != 300) << i;
}

TEST(CurveCalcWear, OptionsChooseTheCandidateSearches)
{
    const VNormOptions options(UTN436);
    // No speed above 40 km/h: neither side-wear degree holds, only the search above 15 mm.
    VSituation slow(VSituationTestWay::Make());
    slow.SetOverrideSpeeds(VSpeeds(40, 40, 40));
    const VCurveCalc summaryOnly =
        MakeWearZone(50, 300, [](double) { return 0.0; }, WearOver(100, 110, 30));
    const VSituation situation(VSituationTestWay::Make());
    {
        const VScopedDetectOption force(L"FORCE_SUMMARY_WEAR", L"Нет");
        const VScopedDetectOption over15(L"SHOW_WEAR_OVER_15MM", L"Нет");
        EXPECT_TRUE(summaryOnly.GetWearOversteps(situation).empty());
        EXPECT_TRUE(MakeWearZone(50, 300, WearOver(100, 110, 16)).GetWearOversteps(slow).empty());
    }
    {
        const VScopedDetectOption force(L"FORCE_SUMMARY_WEAR", L"Да");
        const auto oversteps = summaryOnly.GetWearOversteps(situation);
        ASSERT_FALSE(oversteps.empty());
        EXPECT_TRUE(oversteps.front()->HasComment(L"сумм.", false));
    }
    const VScopedDetectOption over15(L"SHOW_WEAR_OVER_15MM", L"Да");
    const struct
    {
        const wchar_t* instruction;
        double last;
        std::size_t count;
    } cases[] = {{UTN436, 105, 0}, {UTN436, 106, 1}, {GN515, 100, 1}};
    for (const auto& c : cases)
    {
        const VNormOptions document(c.instruction);
        const auto oversteps = MakeWearZone(50, 300, WearOver(100, c.last, 16)).GetWearOversteps(slow);
        EXPECT_EQ(oversteps.size(), c.count) << c.last;
    }
}
