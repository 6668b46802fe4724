#include "calclib/oversteps/pitoversteps.h"

#include "calclib/aprinfo/switchrecord.h"
#include "calclib/norms/detecttables.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/core/singleton.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// A half-wave from (from, first) to (to, last); with samples every metre over it, or none.
VWave MakeWave(double from, double to, double first = 0, double last = 1, bool sampled = true)
{
    std::deque<VPoint> samples;
    if (sampled)
        for (double x = from; x <= to; x += 1)
            samples.emplace_back(x, first + (last - first) * (x - from) / (to - from));
    return VWave(VPoint(from, first), VPoint(to, last), samples);
}

// A pit of 3 m on the left rail around x.
VPitOverstep MakePit(double x, double value, std::uint64_t degree, const VSituation& situation)
{
    return VPitOverstep(MakeWave(x - 1.5, x + 1.5), value, 3, -1, degree, situation);
}

// A pit or a distortion behind its base, for the tables that hold both.
template <class Overstep, class... Args>
std::unique_ptr<VBasicOverstep> MakeOverstep(Args&&... args)
{
    return std::make_unique<Overstep>(std::forward<Args>(args)...);
}

// The penalty tables count as installed while the object lives.
class VInstalledTables
{
public:
    VInstalledTables() : tables(VSingleton<VDetectTables>::Instance()), loaded(tables.IsLoaded())
    {
        tables.SetLoaded(true);
    }
    ~VInstalledTables() { tables.SetLoaded(loaded); }
    VInstalledTables(const VInstalledTables&) = delete;
    VInstalledTables& operator=(const VInstalledTables&) = delete;

private:
    VDetectTables& tables;
    bool loaded;
};

}  // namespace

TEST(PitOverstep, TestRunRestriction)
{
    // The temporary restriction 40/40 of reason 10 lies over [300, 400).
    const VSituation situation(VSituationTestWay::MakeDetailed());
    struct VCase
    {
        const wchar_t* instruction;
        double value;
        std::int32_t highest;
    };
    for (const VCase& c : std::vector<VCase>{{GN617, 31, 0}, {GN617, 30, 120}, {GN515, 31, 0}, {GN515, 30, 120}})
    {
        SCOPED_TRACE(testing::Message() << c.value);
        const VNormOptions options(c.instruction);
        const VPitOverstep pit = MakePit(350, c.value, 2, situation);
        EXPECT_EQ(pit.GetRestriction().GetMaxSpeed(), c.highest);
        EXPECT_TRUE(pit.HasComment(L"о", false));
    }
    // Outside the temporary restriction nothing is lowered and there is no mark.
    const VNormOptions options(GN617);
    const VPitOverstep pit = MakePit(150, 31, 2, situation);
    EXPECT_EQ(pit.GetRestriction(), pit.GetSpeeds());
    EXPECT_FALSE(pit.HasComment(L"о", false));
}

TEST(PitOverstep, InsulatedJointDegree)
{
    // An insulated joint at 500, set speeds 120/80: a depth of 11 to 20 mm is degree 3 there.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    if (!VChildProcessHome::IsChild("PIT_JOINT_DEGREE_TEST"))
    {
        const VPitOverstep pit = MakePit(500, 15, 1, situation);
        EXPECT_EQ(pit.GetDegree(), 2u);
        EXPECT_TRUE(pit.IsCloseToUnsafe());
        EXPECT_FALSE(pit.IsExcluded());
        EXPECT_TRUE(pit.HasComment(L"ис", false));
        EXPECT_TRUE(pit.HasComment(L"?", false));
        EXPECT_EQ(pit.GetType(), 0x02000005u);
        EXPECT_EQ(pit.GetCode(), 5u);
        EXPECT_EQ(VPitOverstep(MakeWave(498, 502), 15, 3, 1, 1, situation).GetType(), 0x02000006u);
        // Beyond the degree-3 range the joint steps the restriction down instead.
        const VPitOverstep deep = MakePit(500, 25, 4, situation);
        EXPECT_EQ(deep.GetType(), 0x02000005u);
        EXPECT_TRUE(deep.HasRestriction());
        EXPECT_FALSE(deep.IsCloseToUnsafe());
    }
    ExpectWithDebugOptions("PIT_JOINT_DEGREE_TEST", "ADJUST_INSULATED_JOINT_PIT_DEGREE = 0\n", [&] {
        const VPitOverstep pit = MakePit(500, 15, 1, situation);
        EXPECT_EQ(pit.GetDegree(), 1u);
        EXPECT_TRUE(pit.IsCloseToUnsafe());
        EXPECT_EQ(pit.GetType(), 0x02000005u);
    });
}

TEST(PitOverstep, BridgeAndSwitchMarks)
{
    // A bridge of 30 m over [600, 630); a switch point at 2300.
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        const wchar_t* instruction;
        double x;
        std::uint64_t degree;
        std::uint32_t type;
        bool bridgeMark;
        bool switchMark;
        bool frogMark = false;
    };
    // The frog of the switch; its direction and side make it the frog of a pit on the left rail.
    const double frog =
        VAprinfoSwitchRecord(1, 1, VSituationTestWay::SwitchPoint, L"12", VSituationTestWay::SwitchMark, 1).x;
    const std::vector<VCase> cases{
        {GN515, 615, 2, 0x01000005, true, false},  {UTN436, 615, 2, 0x01000005, true, false},
        {GN617, 615, 2, 0x00000005, true, false},  {GN515, 2300, 2, 0x00000005, false, true},
        {GN515, 2300, 1, 0x00000005, false, false}, {GN617, 2300, 3, 0x00000005, false, false},
        {GN515, frog, 2, 0x00000005, false, false, true}, {UTN436, frog, 3, 0x00000005, false, false, true},
        {GN515, frog, 1, 0x00000005, false, false, false}, {GN617, frog, 3, 0x00000005, false, false, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.degree);
        const VNormOptions options(c.instruction);
        const VPitOverstep pit = MakePit(c.x, 13, c.degree, situation);
        EXPECT_EQ(pit.GetType(), c.type);
        EXPECT_EQ(pit.HasComment(L"м", false), c.bridgeMark);
        EXPECT_EQ(pit.HasComment(L"стр.р", false), c.switchMark);
        EXPECT_EQ(pit.HasComment(L"стр.к", false), c.frogMark);
    }
    {
        // The frog of this switch lies on the left rail: a pit on the right one is not marked.
        const VNormOptions options(GN515);
        const VPitOverstep right(MakeWave(frog - 1.5, frog + 1.5), 13, 3, 1, 2, situation);
        EXPECT_FALSE(right.HasComment(L"стр.к", false));
    }
    // A deep pit on the bridge is stepped down to the bridge speed of its depth.
    const VNormOptions options(GN515);
    const VPitOverstep deep = MakePit(615, 40, 4, situation);
    EXPECT_LT(deep.GetRestriction().GetMaxSpeed(), deep.GetSpeeds().GetMaxSpeed());
    // An insulated joint on the bridge carries both variants.
    VAprinfo aprinfo = VSituationTestWay::Make();
    std::vector<VAprinfoBasicLabel> joints = aprinfo.insJointList.GetItems();
    joints.insert(joints.begin() + 1, joints.front());
    joints[1].coord = 615;
    aprinfo.insJointList.Clear();
    for (const VAprinfoBasicLabel& joint : joints)
        aprinfo.insJointList.Add(joint);
    const VPitOverstep both = MakePit(615, 15, 1, VSituation(aprinfo));
    EXPECT_EQ(both.GetType(), 0x03000005u);
    EXPECT_EQ(both.GetCode(), 5u);
}

TEST(PitOverstep, Visibility)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    EXPECT_FALSE(MakePit(150, 5, 0, situation).IsVisible());
    EXPECT_TRUE(MakePit(150, 15, 2, situation).IsVisible());
}

TEST(PitOverstep, Nearness)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    const VPitOverstep first(MakeWave(100, 102, 0, 5), 13, 2, -1, 2, situation);
    struct VCase
    {
        double from;
        double startValue;
        double endValue;
        double distance;
        bool close;
    };
    const std::vector<VCase> cases{
        {102.5, 0, 5, 10, true},  // 0.5 m apart, both slopes positive
        {104, 0, 5, 10, false},   // 2 m apart, same sign: 1 m allowed
        {104, 5, 0, 10, true},    // 2 m apart, signs differ: the given distance
        {104, 5, 0, 1, false},    // ... which is 1 here
        {104, 0, 0, 10, false},   // a slope of 0 counts as positive
        {101, 5, 0, 0, true},     // intersecting
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.startValue << " " << c.distance);
        const VPitOverstep second(MakeWave(c.from, c.from + 2, c.startValue, c.endValue), 13, 2, 1, 2, situation);
        EXPECT_EQ(first.IsCloseTo(second, c.distance), c.close);
        EXPECT_EQ(second.IsCloseTo(first, c.distance), c.close);
    }
    // Another kind is never close.
    const VDistortionOverstep distortion(MakeWave(100, 102, 0, 5), 13, 2, 2, situation);
    EXPECT_FALSE(first.IsCloseTo(distortion, 10));
    EXPECT_FALSE(distortion.IsCloseTo(first, 10));
}

TEST(PitOverstep, PositionFromWave)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    // Samples at 100, 101, 102, 103 and 104.5: the middle 102.25 is nearest to 102.
    std::deque<VPoint> samples{{100, 0}, {101, 1}, {102, 2}, {103, 3}, {104.5, 4}};
    samples[2].dpp = 77;
    const VWave sampled(VPoint(100, 0), VPoint(104.5, 4), samples);
    const VPitOverstep pit(sampled, 13, 4, -1, 2, situation);
    EXPECT_DOUBLE_EQ(pit.GetAbsCoordExact(), 102);
    EXPECT_EQ(pit.GetDpp(), 77u);
    EXPECT_DOUBLE_EQ(pit.GetSlope(), 4 / 4.5);
    // Without samples over the wave the centre is the middle of its ends and no frame is taken.
    const VDistortionOverstep distortion(MakeWave(100, 105, 0, 4, false), 13, 4, 2, situation);
    EXPECT_DOUBLE_EQ(distortion.GetAbsCoordExact(), 102.5);
    EXPECT_EQ(distortion.GetDpp(), 0u);
    // The express pit always takes the middle of the ends and its amplitude.
    const VPitExpressOverstep express(sampled, 1, situation);
    EXPECT_DOUBLE_EQ(express.GetAbsCoordExact(), 102.25);
    EXPECT_EQ(express.GetDpp(), 77u);
    EXPECT_EQ(express.GetValue(), 4);
    EXPECT_EQ(express.GetLength(), 5);
    EXPECT_EQ(express.GetType(), 6u);
    EXPECT_FALSE(express.GetSpeeds().IsDefined());
}

TEST(DistortionOverstep, FreightLimit)
{
    // Set speeds 120/80 at 100.
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        const wchar_t* instruction;
        double value;
        double length;
        bool limited;
    };
    const std::vector<VCase> cases{
        {GN515, 19, 5, true}, {UTN436, 19, 5, true}, {GN515, 18, 5, false},
        {GN515, 19, 10, false}, {GN617, 19, 5, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.length);
        const VNormOptions options(c.instruction);
        const VDistortionOverstep distortion(MakeWave(98, 102), c.value, c.length, 2, situation);
        EXPECT_EQ(distortion.GetType(), c.limited ? 0x0400000Bu : 0x0000000Bu);
        EXPECT_EQ(distortion.HasComment(L"гр", false), c.limited);
        EXPECT_EQ(distortion.GetRestriction().GetSpeed(SPEED_FREIGHT), c.limited ? 60 : 80);
    }
}

TEST(DistortionOverstep, PenaltyTables)
{
    // 15 mm at 120 km/h: 22 points in the short table, 19 in the ordinary one.
    struct VCase
    {
        std::int32_t freight;
        double length;
        int points;
    };
    const VNormOptions options(GN515);
    for (const VCase& c : std::vector<VCase>{{90, 9, 22}, {100, 9, 19}, {90, 10, 19}})
    {
        SCOPED_TRACE(testing::Message() << c.freight << " " << c.length);
        VSituation situation(VSituationTestWay::Make());
        situation.SetOverrideSpeeds(VSpeeds(120, c.freight));
        const VDistortionOverstep distortion(MakeWave(98, 102), 15, c.length, 2, situation);
        const VInstalledTables tables;
        EXPECT_EQ(distortion.GetPenalty(), c.points);
    }
}

TEST(PitOverstep, MarkedRestrictingOverstepsScore100BeforeTheCheck)
{
    // On the long bridge at 615 (set speeds 120/80) a pit of 21 mm and a distortion of 17 mm are
    // stepped down to the bridge speed 60: they restrict speed, carry "м" and score below 100 in
    // the tables. The marker rule raises them to 100 before the check under "УТН-436/р", which
    // then finds nothing to warn about.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(UTN436);
    const auto wave = MakeWave(613.5, 616.5);
    std::vector<std::unique_ptr<VBasicOverstep>> oversteps;
    oversteps.push_back(MakeOverstep<VPitOverstep>(wave, 21, 3, -1, 2, situation));
    oversteps.push_back(MakeOverstep<VDistortionOverstep>(wave, 17, 5, 2, situation));
    const VInstalledTables tables;
    for (const auto& overstep : oversteps)
    {
        SCOPED_TRACE(overstep->GetCode());
        ASSERT_TRUE(overstep->HasComment(L"м", false));
        ASSERT_TRUE(overstep->HasRestriction());
        const VDebugLogCapture log;
        EXPECT_EQ(overstep->GetPenalty(), 100);
        for (const std::wstring& line : log.Lines())
            EXPECT_EQ(line.find(L"Penalty table verification warning"), std::wstring::npos);
    }
}

TEST(PitOverstep, CloseToUpperUnder617)
{
    // Set speeds 120/80 at 100 and on the bridge at 615: the band 61-120 of the norms, where a pit
    // of degree 2 lies in (10, 20] and of degree 4 above 25, a distortion of degree 2 in (10, 16]
    // and of degree 4 above 20.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN617);
    struct VCase
    {
        bool pit;
        double x;
        std::uint64_t degree;
        double value;
        bool close;
        bool unsafe;
    };
    const std::vector<VCase> cases{
        // Degree 2: above ceil((3 x upper + lower) / 4 - 0.5) of its row.
        {true, 100, 2, 18, true, false},   {true, 100, 2, 17, false, false},
        {false, 100, 2, 15, true, false},  {false, 100, 2, 14, false, false},
        // Degree 3: one more would be degree 4 at the restriction.
        {true, 100, 3, 25, true, false},   {true, 100, 3, 24, false, false},
        {false, 100, 3, 20, true, false},  {false, 100, 3, 19, false, false},
        // Close to unsafe only for degree 2 on a long bridge.
        {true, 615, 2, 18, true, true},    {false, 615, 2, 15, true, true},
        // On the bridge degree 3 steps the restriction down first; judged there, one more is not
        // of degree 4.
        {true, 615, 3, 25, false, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pit << " " << c.x << " " << c.degree << " " << c.value);
        const auto wave = MakeWave(c.x - 1.5, c.x + 1.5);
        const std::unique_ptr<VBasicOverstep> overstep =
            c.pit ? MakeOverstep<VPitOverstep>(wave, c.value, 3, -1, c.degree, situation)
                  : MakeOverstep<VDistortionOverstep>(wave, c.value, 5, c.degree, situation);
        EXPECT_EQ(overstep->IsCloseToUpper(), c.close);
        EXPECT_EQ(overstep->IsCloseToUnsafe(), c.unsafe);
    }
}

TEST(PitOverstep, EmptyFreightLimitUnder617)
{
    // Inside the curve of radius 500 at 1300 the speeds 120/80/80 fall under the ПРЖ limits.
    VSituation situation(VSituationTestWay::Make());
    situation.SetOverrideSpeeds(VSpeeds(120, 80, 80));
    struct VCase
    {
        const wchar_t* instruction;
        bool pit;
        double x;
        std::uint64_t degree;
        double length;
        bool limited;
    };
    const std::vector<VCase> cases{
        {GN617, true, 1300, 3, 3, true},    {GN617, true, 1300, 2, 3, false},
        {GN617, true, 100, 3, 3, false},    {GN515, true, 1300, 3, 3, false},
        {GN617, false, 1300, 3, 10, true},  {GN617, false, 1300, 3, 11, false},
        {GN617, false, 1300, 2, 5, false},  {GN617, false, 100, 3, 5, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pit << " " << c.x << " " << c.degree << " " << c.length);
        const VNormOptions options(c.instruction);
        const auto wave = MakeWave(c.x - 1.5, c.x + 1.5);
        // Values of degree 3 at 120/80 (and of degree 2 for the rows of degree 2).
        const std::unique_ptr<VBasicOverstep> overstep =
            c.pit ? MakeOverstep<VPitOverstep>(wave, 22, c.length, -1, c.degree, situation)
                  : MakeOverstep<VDistortionOverstep>(wave, 18, c.length, c.degree, situation);
        EXPECT_EQ(overstep->HasComment(L"прж", false), c.limited);
        EXPECT_EQ(overstep->GetRestriction().GetSpeed(SPEED_EMPTY_FREIGHT), c.limited ? 60 : 80);
        EXPECT_EQ(overstep->GetRestriction().GetSpeed(SPEED_PASSENGER), 120);
    }
}
