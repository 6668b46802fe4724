#include "calclib/oversteps/richoversteps.h"

#include "calclib/norms/detecttables.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/situation/situation.h"
#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scopedtimezone.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* SWITCH_REASON = L"Стрелка или уравнительный прибор";

// The welded left rail over [100, 200) of the test way.
constexpr double WeldedStart = 100;
constexpr double WeldedEnd = 200;

// A half-wave over [from, to] rising from the first to the last value, sampled every metre.
VWave MakeWave(double from, double to, double first, double last)
{
    std::deque<VPoint> samples;
    for (double x = from; x <= to; x += 1)
        samples.emplace_back(x, first + (last - first) * (x - from) / (to - from));
    return VWave(VPoint(from, first), VPoint(to, last), samples);
}

// An alignment overstep of the length centred at x.
VRichOverstep MakeRich(double x, double value, double length, std::int32_t side, std::uint64_t degree,
                       const VSituation& situation)
{
    return VRichOverstep(MakeWave(x - length / 2, x + length / 2, 0, value), value, length, side, degree, situation);
}

// The test way with continuous welded rail on the left over [100, 200), the trip month, and the
// road code of its distance.
VAprinfo MakeWeldedWay(std::uint16_t tripMonth, std::int32_t roadCode)
{
    VAprinfo aprinfo = VSituationTestWay::Make();
    VAprinfoWobRecord welded;
    welded.base = WeldedStart;
    welded.end = WeldedEnd;
    welded.isThere = 1;
    aprinfo.wobLeftList.Add(welded);
    aprinfo.dateRide.year = 2024;
    aprinfo.dateRide.month = tripMonth;
    aprinfo.dateRide.day = 15;
    aprinfo.pchList.GetItem(0).roadCode = roadCode;
    return aprinfo;
}

}  // namespace

TEST(RichOverstep, TypeByAlignmentThread)
{
    // On the straight at 150 the alignment thread is the right rail, on the curve at 1300 the
    // left one; at 2700 the way is outside the direction.
    VSituation situation(VSituationTestWay::Make());
    situation.SetWorkPlanZeroLine({{1100, 0}, {1200, 0}, {1250, 100}, {1350, 100}, {1400, 0}, {1500, 0}});
    const VNormOptions options(GN515);
    struct VCase
    {
        double x;
        std::int32_t side;
        std::uint32_t type;
    };
    for (const VCase& c : std::vector<VCase>{
             {150, 1, 13}, {150, -1, 14}, {1300, -1, 13}, {1300, 1, 14}, {2700, -1, 14}, {2700, 1, 14}})
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.side);
        const VRichOverstep rich = MakeRich(c.x, 10, 10, c.side, 1, situation);
        EXPECT_EQ(rich.GetType(), c.type);
        EXPECT_EQ(rich.GetSide(), c.side);
        EXPECT_EQ(rich.GetGroup(), 1);
    }
    const VRichOverstep rich = MakeRich(150, 10, 24.6, -1, 1, situation);
    EXPECT_EQ(GetOverstepShortName(rich.GetType()), L"Рнр");
    EXPECT_EQ(rich.GetLengthText(), L"25");
}

TEST(RichOverstep, Degree4StepsDownUntilTheDegreeEnds)
{
    const VSituation situation(VSituationTestWay::Make());
    for (const wchar_t* instruction : {GN515, GN617})
    {
        const VNormOptions options(instruction);
        const VRichOverstep rich = MakeRich(150, 45, 25, 1, 4, situation);
        const VSpeeds& restriction = rich.GetRestriction();
        EXPECT_LT(restriction.GetMaxSpeed(), rich.GetSpeeds().GetMaxSpeed());
        EXPECT_GT(restriction.GetMaxSpeed(), 0);
        EXPECT_FALSE(VRichCondition(4, restriction, rich.GetPassportRadius(), 0).Test(45, 25));
        EXPECT_TRUE(rich.HasRestriction());
    }
}

TEST(RichOverstep, CloseToUpperOfDegree2)
{
    const VNormOptions options(GN515);
    struct VCase
    {
        VSpeeds speeds;
        double value;
        double length;
        bool close;
    };
    const std::vector<VCase> cases{
        {VSpeeds(100, 80), 32, 25, false}, {VSpeeds(100, 80), 33, 25, true},  {VSpeeds(100, 80), 34, 25, true},
        {VSpeeds(100, 80), 35, 25, true},  {VSpeeds(100, 80), 36, 25, false}, {VSpeeds(100, 80), 23, 20, false},
        {VSpeeds(100, 80), 24, 20, true},  {VSpeeds(100, 80), 25, 20, true},  {VSpeeds(100, 80), 26, 20, false},
        // The passenger speed matches no band; the freight speed finds the second.
        {VSpeeds(150, 90), 34, 25, true},  {VSpeeds(150, 90), 24, 25, false},
        // Neither speed matches a band.
        {VSpeeds(150, 100), 34, 25, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speeds.GetSpeed(SPEED_PASSENGER) << " " << c.value << " " << c.length);
        VSituation situation(VSituationTestWay::Make());
        situation.SetOverrideSpeeds(c.speeds);
        EXPECT_EQ(MakeRich(150, c.value, c.length, 1, 2, situation).IsCloseToUpper(), c.close);
    }
}

TEST(RichOverstep, CloseToUpperUnder617)
{
    // At 120/80: degree 2 over 25 m is (15, 35], close above 30; degree 3 over 10 m is (25, 35].
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN617);
    struct VCase
    {
        double x;
        double value;
        double length;
        std::uint64_t degree;
        bool close;
        bool unsafe;
    };
    const std::vector<VCase> cases{
        {150, 31, 25, 2, true, false}, {150, 30, 25, 2, false, false}, {615, 31, 25, 2, true, true},
        {150, 35, 10, 3, true, false}, {150, 34, 10, 3, false, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.value << " " << c.degree);
        const VRichOverstep rich = MakeRich(c.x, c.value, c.length, 1, c.degree, situation);
        EXPECT_EQ(rich.IsCloseToUpper(), c.close);
        EXPECT_EQ(rich.IsCloseToUnsafe(), c.unsafe);
    }
}

TEST(RichOverstep, LongBridge)
{
    // The bridge of 30 m over [600, 630) at 120/80.
    const VSituation situation(VSituationTestWay::Make());
    {
        const VNormOptions options(GN515);
        for (std::int32_t side : {1, -1})
        {
            const VRichOverstep deep = MakeRich(615, 41, 25, side, 3, situation);
            EXPECT_EQ(deep.GetType(), side == 1 ? 0x0100000Du : 0x0100000Eu);
            EXPECT_EQ(deep.GetCode(), side == 1 ? 13u : 14u);
            EXPECT_EQ(GetOverstepShortName(deep.GetType()), side == 1 ? L"Р" : L"Рнр");
            EXPECT_TRUE(deep.HasComment(L"м", false));
            EXPECT_EQ(deep.GetRestriction().GetMaxSpeed(), 40);
        }
        // 25 mm over 25 m exceeds no threshold: the restriction stays.
        const VRichOverstep shallow = MakeRich(615, 25, 25, 1, 2, situation);
        EXPECT_EQ(shallow.GetRestriction(), shallow.GetSpeeds());
        EXPECT_EQ(shallow.GetType(), 0x0100000Du);
        EXPECT_TRUE(shallow.HasComment(L"м", false));
        // The short bridge is not a long structure.
        EXPECT_FALSE(MakeRich(710, 41, 25, 1, 3, situation).HasComment(L"м", false));
    }
    // Under "ГН-617" the bridge marks without the variant and steps down by degrees 3 and 4.
    const VNormOptions options(GN617);
    const VRichOverstep rich = MakeRich(615, 45, 25, 1, 3, situation);
    EXPECT_EQ(rich.GetType(), 13u);
    EXPECT_TRUE(rich.HasComment(L"м", false));
    EXPECT_FALSE(VRichCondition(3, rich.GetRestriction(), rich.GetPassportRadius(), 0).Test(45, 25));
    EXPECT_FALSE(VRichCondition(4, rich.GetRestriction(), rich.GetPassportRadius(), 0).Test(45, 25));
}

TEST(RichOverstep, SummerRuleUnder617)
{
    const VNormOptions options(GN617);
    struct VCase
    {
        const wchar_t* tplus;
        std::uint16_t month;
        VSpeeds speeds;
        std::int32_t side;
        double length;
        std::int32_t highest;
        bool comment;
    };
    const std::vector<VCase> cases{
        {L"авто", 5, VSpeeds(100, 80), -1, 12, 60, true},
        {L"авто", 4, VSpeeds(100, 80), -1, 15, 60, true},
        {L"авто", 9, VSpeeds(100, 80), -1, 12, 100, false},
        {L"Да", 9, VSpeeds(100, 80), -1, 12, 60, true},
        {L"Нет", 5, VSpeeds(100, 80), -1, 12, 100, false},
        // Already at 60: nothing changes, so no comment.
        {L"авто", 5, VSpeeds(60, 60), -1, 12, 60, false},
        // The right rail is not welded; a wave over 15 m is not short.
        {L"авто", 5, VSpeeds(100, 80), 1, 12, 100, false},
        {L"авто", 5, VSpeeds(100, 80), -1, 16, 100, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.month << " " << c.side << " " << c.length << " " << c.highest);
        const VScopedDetectOption tplus(L"ENABLE_TPLUS", c.tplus);
        VSituation situation(MakeWeldedWay(c.month, 0));
        situation.SetOverrideSpeeds(c.speeds);
        // Degree 3 at 61-120 km/h for up to 20 m: above 25 mm.
        const VRichOverstep rich = MakeRich(150, 30, c.length, c.side, 3, situation);
        EXPECT_EQ(rich.GetRestriction().GetMaxSpeed(), c.highest);
        EXPECT_EQ(rich.HasComment(L"656-РМ", false), c.comment);
    }
}

TEST(RichOverstep, SummerMarkByRideStart)
{
    const VScopedTimeZone zone("UTC0");
    const VNormOptions options(GN515);
    // Noon UTC on the 15th of April, May, August and September 2024.
    constexpr std::uint32_t april = 1713182400;
    constexpr std::uint32_t may = 1715774400;
    constexpr std::uint32_t august = 1723723200;
    constexpr std::uint32_t september = 1726401600;
    struct VCase
    {
        std::uint32_t start;
        std::int32_t roadCode;
        std::int32_t side;
        std::uint64_t degree;
        double value;
        bool mark;
    };
    const std::vector<VCase> cases{
        {may, 0, -1, 3, 40, true},        {august, 0, -1, 3, 40, true}, {april, 0, -1, 3, 40, false},
        {september, 0, -1, 3, 40, false}, {september, 51, -1, 3, 40, true},
        // Degree 2 only close to the upper bound (33 to 35 mm over 25 m at 120/80).
        {may, 0, -1, 2, 34, true},        {may, 0, -1, 2, 30, false},
        // The right rail is not welded.
        {may, 0, 1, 3, 40, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.roadCode << " " << c.degree << " " << c.value);
        VSituation situation(MakeWeldedWay(1, c.roadCode));
        situation.SetRideStartTime(c.start);
        EXPECT_EQ(MakeRich(150, c.value, 25, c.side, c.degree, situation).HasComment(L"t+", false), c.mark);
    }
}

TEST(RichOverstep, SwitchZones)
{
    // The 1/11 switch with its point at 2300 turns off the left rail: direction times side is 1.
    const VScopedTimeZone zone("UTC0");
    VAprinfo aprinfo = MakeWeldedWay(5, 0);
    for (const std::int32_t side : {-1, 1})
    {
        VAprinfoWobRecord welded;
        welded.base = 2200;
        welded.end = 2400;
        welded.isThere = 1;
        (side == -1 ? aprinfo.wobLeftList : aprinfo.wobRightList).Add(welded);
    }
    VSituation situation(aprinfo);
    situation.SetRideStartTime(1715774400);
    const VNormOptions options(GN515);
    {
        // The left rail lies in the switch's zone: excluded, the type kept.
        const VRichOverstep rich = MakeRich(2310, 40, 10, -1, 3, situation);
        EXPECT_TRUE(rich.IsExcluded());
        EXPECT_EQ(rich.GetExclReason(), SWITCH_REASON);
        EXPECT_TRUE(rich.HasComment(L"стр.", false));
        EXPECT_TRUE(rich.GetCode() == 13 || rich.GetCode() == 14);
        EXPECT_TRUE(rich.HasComment(L"t+", false));
        // The right rail is the switch's own thread: type 92, rated, and never "t+".
        const VRichOverstep onThread = MakeRich(2310, 40, 10, 1, 3, situation);
        EXPECT_EQ(onThread.GetType(), 92u);
        EXPECT_FALSE(onThread.IsExcluded());
        EXPECT_FALSE(onThread.HasComment(L"t+", false));
    }
    {
        const VScopedDetectOption both(L"ENABLE_RST_BOTH_SIDES_DETECTION", L"Да");
        const VRichOverstep rich = MakeRich(2310, 40, 10, -1, 3, situation);
        EXPECT_EQ(rich.GetType(), 92u);
        EXPECT_FALSE(rich.IsExcluded());
        EXPECT_FALSE(rich.HasComment(L"стр.", false));
    }
    // Under "ГН-617" any overstep on a switch is excluded.
    const VNormOptions options617(GN617);
    for (const std::int32_t side : {-1, 1})
    {
        const VRichOverstep rich = MakeRich(2310, 40, 10, side, 3, situation);
        EXPECT_TRUE(rich.IsExcluded());
        EXPECT_EQ(rich.GetExclReason(), SWITCH_REASON);
        EXPECT_NE(rich.GetCode(), 92u);
    }
}

TEST(RichOverstep, Penalty)
{
    InstallDetectTables();
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    // 28 mm over 10 m at 120 km/h.
    EXPECT_EQ(MakeRich(150, 28, 10, 1, 2, situation).GetPenalty(), 22);
    // Restricting speed scores 100 at least; an excluded overstep nothing.
    const VRichOverstep bridge = MakeRich(615, 41, 25, 1, 3, situation);
    ASSERT_TRUE(bridge.HasRestriction());
    EXPECT_GE(bridge.GetPenalty(), 100);
    VRichOverstep excluded = MakeRich(150, 28, 10, 1, 2, situation);
    excluded.Exclude(SWITCH_REASON);
    EXPECT_EQ(excluded.GetPenalty(), 0);
}

TEST(RichOverstep, MarkedRestrictingOverstepScores100BeforeTheCheck)
{
    // On the long bridge at 615, 30 mm over 10 m restricts speed, carries "м" and scores below
    // 100 in the table: the marker rule raises it to 100 before the check under "УТН-436/р",
    // which then warns of nothing.
    InstallDetectTables();
    const VNormOptions options(L"УТН-436/р");
    const VSituation situation(VSituationTestWay::Make());
    const VRichOverstep bridge = MakeRich(615, 30, 10, 1, 2, situation);
    ASSERT_TRUE(bridge.HasComment(L"м", false));
    ASSERT_TRUE(bridge.HasRestriction());
    const VDebugLogCapture log;
    EXPECT_EQ(bridge.GetPenalty(), 100);
    for (const std::wstring& line : log.Lines())
        EXPECT_EQ(line.find(L"Penalty table verification warning"), std::wstring::npos) << WStringToUtf8(line);
}

TEST(RichOverstep, Nearness)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    // Over [100, 102], flat: a slope of 0.
    const VRichOverstep first(MakeWave(100, 102, 5, 5), 5, 2, 1, 2, situation);
    struct VCase
    {
        double from;
        double startValue;
        double endValue;
        double distance;
        bool close;
    };
    const std::vector<VCase> cases{
        {102.5, 5, 5, 0, true},   // 0.5 m apart, both slopes 0
        {105, 5, 5, 5, false},    // 3 m apart, the same sign: 1 m allowed
        {105, 0, 5, 5, false},    // a positive slope is of the sign of 0
        {105, 5, 0, 5, true},     // 3 m apart, signs differ: the given distance
        {105, 5, 0, 2, false},    // ... which is 2 here
        {101, 5, 0, 0, true},     // intersecting
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.startValue << " " << c.distance);
        const VRichOverstep second(MakeWave(c.from, c.from + 2, c.startValue, c.endValue), 5, 2, 1, 2, situation);
        EXPECT_EQ(first.IsCloseTo(second, c.distance), c.close);
        EXPECT_EQ(second.IsCloseTo(first, c.distance), c.close);
    }
    // Another kind is never close.
    const VPitOverstep pit(MakeWave(100, 102, 0, 5), 13, 2, 1, 2, situation);
    EXPECT_FALSE(first.IsCloseTo(pit, 10));
}
