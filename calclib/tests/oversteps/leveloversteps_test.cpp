#include "calclib/oversteps/leveloversteps.h"

#include "baselib/core/singleton.h"
#include "baselib/signal/excess.h"
#include "calclib/norms/detecttables.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t* const GN515 = L"ГН-515";
const wchar_t* const UTN436 = L"УТН-436/р";
const wchar_t* const GN617 = L"ГН-617";

// Samples of one value at every metre from one coordinate to the other.
VExcess FlatRun(double from, double to, double value)
{
    std::deque<VPoint> points;
    for (double x = from; x <= to; x += 1)
        points.emplace_back(x, value);
    return VExcess(points, {});
}

VExcess Samples(const std::deque<VPoint>& points)
{
    return VExcess(points, {});
}

boost::shared_ptr<VExcess> SharedRun(const VExcess& run)
{
    return boost::make_shared<VExcess>(run);
}

// The test way; its working level line may be replaced by a test.
class LevelOverstepsTest : public ::testing::Test
{
protected:
    VSituation situation{VSituationTestWay::Make()};
};

// The process-wide penalty tables held in the state the test needs.
class VScopedDetectTables
{
public:
    explicit VScopedDetectTables(bool installed) : saved(Tables().IsLoaded()) { Tables().SetLoaded(installed); }
    ~VScopedDetectTables() { Tables().SetLoaded(saved); }
    VScopedDetectTables(const VScopedDetectTables&) = delete;
    VScopedDetectTables& operator=(const VScopedDetectTables&) = delete;

private:
    static VDetectTables& Tables() { return VSingleton<VDetectTables>::Instance(); }
    bool saved;
};

} // namespace

// The amount is counted in tens of metres, in twenties under "УТН-436/р", rounded up only under
// "ГН-617"; degree 4 counts once.
TEST_F(LevelOverstepsTest, AmountByDocument)
{
    struct Case
    {
        const wchar_t* instruction;
        std::uint64_t degree;
        double to;
        int amount;
    };
    const std::vector<Case> cases = {
        {GN617, 3, 125, 3}, {UTN436, 3, 125, 1}, {GN515, 3, 125, 3}, {GN617, 3, 121, 3},
        {GN515, 3, 121, 2}, {UTN436, 3, 130, 2}, {GN617, 4, 125, 1}, {GN515, 4, 125, 1},
    };
    for (const Case& c : cases)
    {
        const VNormOptions options(c.instruction);
        const VLevelOverstep overstep(SharedRun(FlatRun(100, c.to, 12)), c.degree, situation);
        EXPECT_EQ(overstep.GetLength(), c.to - 100);
        EXPECT_EQ(overstep.GetAmount(), c.amount) << overstep.GetDescription();
        EXPECT_EQ(overstep.GetExtraText(), std::to_wstring(c.amount));
        EXPECT_EQ(overstep.GetType(), 9u);
        EXPECT_EQ(overstep.GetGroup(), 1);
    }
}

// Position, value and length come from the whole run; a second evaluation after the run grew
// spans the joined run.
TEST_F(LevelOverstepsTest, EvaluationTakesTheWholeRun)
{
    const VNormOptions options(GN515);
    const auto single = SharedRun(Samples({VPoint(100.4, 7)}));
    EXPECT_EQ(VLevelOverstep(single, 1, situation).GetLength(), 1);

    const auto run = SharedRun(Samples({VPoint(100, -18.4), VPoint(101, 5), VPoint(102, 12)}));
    VLevelOverstep overstep(run, 1, situation);
    EXPECT_EQ(overstep.GetValue(), 18);
    EXPECT_EQ(overstep.GetLeftValue(), 12);
    EXPECT_EQ(overstep.GetRightValue(), -18.4);
    EXPECT_EQ(overstep.GetAbsCoord(), 101);
    EXPECT_EQ(overstep.GetLength(), 2);
    EXPECT_EQ(overstep.GetSpeeds(), VSpeeds(120, 80));

    run->AppendRun(Samples({VPoint(103, 20), VPoint(110, 24.6)}));
    overstep.Evaluate(situation);
    EXPECT_EQ(overstep.GetStart(), 100);
    EXPECT_EQ(overstep.GetEnd(), 110);
    EXPECT_EQ(overstep.GetValue(), 25);
    EXPECT_EQ(overstep.GetLength(), 10);
}

// Degree 2 close to its upper bound at 100/70: under "ГН-617" above ceil((3·20 + 8)/4 − 0.5) = 17
// mm, under the other documents inside the window [19, 20] of the speed band.
TEST_F(LevelOverstepsTest, Degree2CloseToUpper)
{
    situation.SetOverrideSpeeds(VSpeeds(100, 70));
    struct Case
    {
        const wchar_t* instruction;
        double value;
        bool closeToUpper;
    };
    const std::vector<Case> cases = {
        {GN617, 17, false}, {GN617, 18, true},   {GN617, 20, true},    {UTN436, 18, false},
        {UTN436, 19, true}, {UTN436, 20, true},  {UTN436, 21, false},  {GN515, 19, true},
        {GN515, 21, false},
    };
    for (const Case& c : cases)
    {
        const VNormOptions options(c.instruction);
        const VLevelOverstep overstep(SharedRun(FlatRun(100, 110, c.value)), 2, situation);
        EXPECT_EQ(overstep.IsCloseToUpper(), c.closeToUpper) << c.value;
    }
}

// Outside "ГН-617" a level that would close the track even at 15 km/h (above 50 mm) is marked "!".
TEST_F(LevelOverstepsTest, LevelBeyondTheSlowestBandIsMarked)
{
    for (const wchar_t* instruction : {UTN436, GN515, GN617})
    {
        const VNormOptions options(instruction);
        const bool marks = std::wstring(instruction) != GN617;
        EXPECT_EQ(VLevelOverstep(SharedRun(FlatRun(100, 110, 51)), 4, situation).HasComment(L"!", false), marks);
        EXPECT_FALSE(VLevelOverstep(SharedRun(FlatRun(100, 110, 50)), 4, situation).HasComment(L"!", false));
    }
}

// Degree 4 steps the restriction down to the first rung at which the level is no longer of
// degree 4; a set that no rung can lower (category 3 alone) ends the loop unchanged.
TEST_F(LevelOverstepsTest, Degree4StepsDownAndEnds)
{
    for (const wchar_t* instruction : {UTN436, GN515, GN617})
    {
        const VNormOptions options(instruction);
        const VLevelOverstep overstep(SharedRun(FlatRun(100, 110, 35)), 4, situation);
        EXPECT_TRUE(overstep.GetSpeeds().HasLowerSpeed(overstep.GetRestriction()) ||
                    overstep.GetRestriction().GetMaxSpeed() < overstep.GetSpeeds().GetMaxSpeed());
        EXPECT_FALSE(VLevelCondition(4, overstep.GetRestriction()).Test(35, 10) &&
                     overstep.GetRestriction().GetMaxSpeed() > 0)
            << overstep.GetDescription();

        VSpeeds category3;
        category3.SetSpeed(SPEED_AVERAGE_FREIGHT, 120);
        ASSERT_TRUE(VLevelCondition(4, category3).Test(60, 10));
        VSituation only3(situation);
        only3.SetOverrideSpeeds(category3);
        const VLevelOverstep stuck(SharedRun(FlatRun(100, 110, 60)), 4, only3);
        EXPECT_EQ(stuck.GetRestriction().GetSpeed(SPEED_AVERAGE_FREIGHT), 120);
    }
}

// "о" on a running-in section: under "ГН-617" only with a machine type (reason 10 here), under
// the others for the running-in reasons; "дз" on the subgrade record outside "ГН-617"; "м" on a
// bridge of at least 25 m.
TEST_F(LevelOverstepsTest, CommentsOfTheContext)
{
    const VSituation detailed(VSituationTestWay::MakeDetailed());
    struct Case
    {
        const wchar_t* instruction;
        double at;
        const wchar_t* comment;
        bool present;
    };
    const std::vector<Case> cases = {
        {GN617, 350, L"о", true},   {UTN436, 350, L"о", true},  {GN515, 350, L"о", true},
        {GN617, 100, L"о", false},  {GN515, 100, L"о", false},  {UTN436, 920, L"дз", true},
        {GN515, 920, L"дз", true},  {GN617, 920, L"дз", false}, {GN617, 610, L"м", true},
        {GN515, 610, L"м", true},   {GN515, 705, L"м", false},
    };
    for (const Case& c : cases)
    {
        const VNormOptions options(c.instruction);
        const VLevelOverstep overstep(SharedRun(FlatRun(c.at, c.at + 6, 12)), 2, detailed);
        EXPECT_EQ(overstep.HasComment(c.comment, false), c.present) << c.at << " " << c.comment;
    }
}

// The level penalty: the level table, at least 100 with a restriction, 0 when excluded, and the
// not-installed error before the tables are installed.
TEST_F(LevelOverstepsTest, Penalty)
{
    const VNormOptions options(GN515);
    VLevelOverstep restricted(SharedRun(FlatRun(100, 110, 35)), 4, situation);
    {
        const VScopedDetectTables tables(false);
        ExpectNotInitialised("VDetectTables", [&restricted] { restricted.GetPenalty(); });
    }
    const VScopedDetectTables tables(true);
    // 15 mm at 160 km/h is 18 points of the level table; beyond 30 m the level length table
    // raises them.
    const VLevelOverstep short15(SharedRun(FlatRun(1500, 1510, 15)), 2, situation);
    ASSERT_EQ(short15.GetSpeeds().GetMaxSpeed(), 160);
    EXPECT_EQ(short15.GetPenalty(), 18);
    EXPECT_GT(VLevelOverstep(SharedRun(FlatRun(1500, 1561, 15)), 2, situation).GetPenalty(), 18);
    ASSERT_TRUE(restricted.HasRestriction());
    EXPECT_GE(restricted.GetPenalty(), 100);
    restricted.Exclude(L"тест");
    EXPECT_EQ(restricted.GetPenalty(), 0);
}

// The level-150 kind as its detector fills it: 100 points when it restricts speed.
TEST(Level150OverstepTest, PenaltyFollowsTheRestriction)
{
    class VFilled : public VLevel150Overstep
    {
    public:
        explicit VFilled(const VSpeeds& allowed) : VLevel150Overstep(boost::make_shared<VExcess>(FlatRun(0, 5, 152)))
        {
            speeds = VSpeeds(120, 80);
            restriction = allowed;
            value = 152;
        }
    };
    VFilled closed(VSpeeds(0, 0));
    EXPECT_EQ(closed.GetType(), 84u);
    EXPECT_EQ(closed.GetGroup(), 1);
    EXPECT_EQ(closed.GetAmount(), 1);
    EXPECT_EQ(closed.GetPenalty(), 100);
    closed.Exclude(L"тест");
    EXPECT_EQ(closed.GetPenalty(), 0);
    EXPECT_EQ(VFilled(VSpeeds(120, 80)).GetPenalty(), 0);
}

// Beyond 75 mm the track is closed in every category, scored 100 at degree 0; "дз" only under
// "УТН-436/р".
TEST_F(LevelOverstepsTest, Level75ClosesTheTrack)
{
    const VSituation detailed(VSituationTestWay::MakeDetailed());
    for (const wchar_t* instruction : {UTN436, GN515, GN617})
    {
        const VNormOptions options(instruction);
        const VLevel75Overstep overstep(Samples({VPoint(920, 70), VPoint(921, -78.4), VPoint(926, 76)}), detailed);
        EXPECT_EQ(overstep.GetValue(), 78);
        EXPECT_EQ(overstep.GetLength(), 6);
        EXPECT_EQ(overstep.GetNorma(), 75);
        EXPECT_EQ(overstep.GetDegree(), 0u);
        EXPECT_EQ(overstep.GetRestriction(), VSpeeds(0, 0));
        EXPECT_EQ(overstep.GetPenalty(), 100);
        EXPECT_EQ(overstep.HasComment(L"дз", false), std::wstring(instruction) == UTN436);
    }
}

// Reverse elevation: beyond 40 mm over more than 5 m closed, beyond 20 mm 15 km/h, else "?".
TEST_F(LevelOverstepsTest, ReverseLevelRestriction)
{
    const VNormOptions options(GN515);
    struct Case
    {
        double value;
        double to;
        VSpeeds restriction;
        bool question;
        int penalty;
        double rounded;
    };
    // Halves round up, also below zero: -40.5 is -40 and so not beyond 40.
    const std::vector<Case> cases = {
        {-45, 106, VSpeeds(0, 0), false, 100, -45},
        {45, 105, VSpeeds(120, 80), true, 0, 45},
        {25, 106, VSpeeds(15, 15), false, 100, 25},
        {20, 110, VSpeeds(120, 80), true, 0, 20},
        {-40.5, 106, VSpeeds(15, 15), false, 100, -40},
        {-20.5, 106, VSpeeds(120, 80), true, 0, -20},
    };
    for (const Case& c : cases)
    {
        const VReverseLevelOverstep overstep(FlatRun(100, c.to, c.value), situation);
        EXPECT_EQ(overstep.GetValue(), c.rounded);
        EXPECT_EQ(overstep.GetType(), 77u);
        EXPECT_EQ(overstep.GetRestriction(), c.restriction) << c.value << " " << c.to;
        EXPECT_EQ(overstep.HasComment(L"?", false), c.question) << c.value << " " << c.to;
        EXPECT_EQ(overstep.GetPenalty(), c.penalty) << c.value << " " << c.to;
    }
}

// Elevation on a straight: always excluded as close to the limit, without a degree text.
TEST_F(LevelOverstepsTest, LevelOnStraightIsExcluded)
{
    const VNormOptions options(GN515);
    const VLevelOnStraightOverstep overstep(Samples({VPoint(100, 12), VPoint(104.2, -14.6)}), situation);
    EXPECT_EQ(overstep.GetValue(), 15);
    EXPECT_EQ(overstep.GetLength(), 5);
    EXPECT_EQ(overstep.GetType(), 10082u);
    EXPECT_TRUE(overstep.IsExcluded());
    EXPECT_EQ(overstep.GetExclReason(), L"Близкое к предельному");
    EXPECT_TRUE(overstep.HasComment(L"?", false));
    EXPECT_EQ(overstep.GetDegreeText(), L"");
}

// The passport level kind takes the length of a constant-zero segment (type 1) of the passport
// and the working zero lines at its centre, the shorter of the two, else its own extent; below
// 20 m or within the norm it is excluded.
TEST_F(LevelOverstepsTest, PassportLevelLength)
{
    const VNormOptions options(GN515);
    const double passport = situation.GetPassportLevelSegmentLength(500);
    ASSERT_EQ(situation.GetPassportLevelSegmentType(500), 1);
    ASSERT_GT(passport, 100);
    struct Case
    {
        std::deque<point_t> workLine;
        double value;
        double length;
        bool excluded;
    };
    const std::vector<Case> cases = {
        // A constant-zero working segment [450, 550].
        {{{0, 30}, {450, 0}, {550, 0}, {600, 30}}, 30, 100, false},
        // Within the passport norm at 120 km/h.
        {{{0, 30}, {450, 0}, {550, 0}, {600, 30}}, 15, 100, true},
        // A working ramp: the extent.
        {{{450, 0}, {550, 30}}, 30, 10, true},
        // A constant non-zero working segment (type 3): the extent.
        {{{0, 0}, {450, 30}, {550, 30}}, 30, 10, true},
        // The working segment of 19 m.
        {{{0, 30}, {490, 0}, {509, 0}, {600, 30}}, 30, 19, true},
    };
    for (const Case& c : cases)
    {
        situation.SetWorkLevelZeroLine(c.workLine);
        const VPassportLevelOverstep overstep(FlatRun(495, 505, c.value), situation);
        EXPECT_EQ(overstep.GetLength(), c.length) << c.value;
        EXPECT_EQ(overstep.IsExcluded(), c.excluded) << c.value << " " << c.length;
        if (c.excluded)
        {
            EXPECT_EQ(overstep.GetExclReason(), L"Близкое к предельному");
        }
        EXPECT_EQ(overstep.GetType(), 76u);
        EXPECT_EQ(overstep.GetDegreeText(), L"");
    }
}

// With another length method the passport level kind measures its own extent only.
TEST_F(LevelOverstepsTest, PassportLevelLengthByDebugOption)
{
    ExpectWithDebugOptions("PASSPORT_LEVEL_LENGTH_TEST", "PASSPORT_LEVEL_LENGTH_CALUCLATION_METHOD = 2\n", [this] {
        const VNormOptions options(GN515);
        situation.SetWorkLevelZeroLine({{0, 30}, {450, 0}, {550, 0}, {600, 30}});
        EXPECT_EQ(VPassportLevelOverstep(Samples({VPoint(495, 30), VPoint(505.5, 30)}), situation).GetLength(), 11);
    });
}

// A cant steeper than 1/11 is judged by its steepest sample against 1/12; else by its flattest
// against 1/60 where the working level norm is above 85 mm, 1/30 otherwise. The ">85" codes and
// comments mark a norm above 85 mm on the rail that does not carry the alignment.
TEST_F(LevelOverstepsTest, CantValueNormaAndCodes)
{
    const VNormOptions options(GN515);
    const std::int32_t thread = situation.GetRichSide(500);
    ASSERT_NE(thread, 0);
    struct Case
    {
        double largest;
        double levelLine;
        std::int32_t rail;
        double value;
        double norma;
        std::uint32_t cantCode;
        std::uint32_t npkCode;
        bool above85;
    };
    const std::vector<Case> cases = {
        {100.0 / 11, 0, -1, 4.12, 100.0 / 30, 10039, 10076, false},
        {100.0 / 11, 100, -thread, 4.12, 100.0 / 60, thread == 1 ? 10041u : 10042u, thread == 1 ? 10078u : 10079u,
         true},
        {100.0 / 11, 100, thread, 4.12, 100.0 / 60, thread == 1 ? 10040u : 10039u, thread == 1 ? 10077u : 10076u,
         false},
        {10.004, 0, 1, 10, 100.0 / 12, 10040, 10077, false},
        {10.004, 0, 0, 10, 100.0 / 12, 10006, 108, false},
    };
    for (const Case& c : cases)
    {
        situation.SetWorkLevelZeroLine({{0, c.levelLine}, {1000, c.levelLine}});
        const VExcess run = Samples({VPoint(495, 5), VPoint(500, c.largest), VPoint(506, 4.123)});
        const VCantingOverstep cant(run, c.rail, situation);
        const VNPKOverstep npk(run, c.rail, situation);
        for (const VRailCantOverstep* overstep : {static_cast<const VRailCantOverstep*>(&cant),
                                                  static_cast<const VRailCantOverstep*>(&npk)})
        {
            EXPECT_DOUBLE_EQ(overstep->GetValue(), c.value) << c.largest;
            EXPECT_EQ(overstep->GetNorma(), c.norma) << c.largest << " " << c.levelLine;
            EXPECT_EQ(overstep->GetSide(), c.rail);
            EXPECT_EQ(overstep->GetLength(), 11);
            EXPECT_DOUBLE_EQ(overstep->GetExtraValue(), (5 + c.largest + 4.123) / 3);
        }
        EXPECT_EQ(cant.GetType(), c.cantCode) << c.rail << " " << c.levelLine;
        EXPECT_EQ(npk.GetType(), c.npkCode) << c.rail << " " << c.levelLine;
        EXPECT_EQ(cant.HasComment(L">85 мм", false), c.above85);
        EXPECT_EQ(npk.HasComment(L"H>85", false), c.levelLine > 85);
        EXPECT_TRUE(cant.IsExcluded());
        EXPECT_EQ(cant.GetExclReason(), L"Близкое к предельному");
        EXPECT_FALSE(npk.IsExcluded());
        EXPECT_TRUE(cant.IsVisible());
        EXPECT_FALSE(npk.IsVisible());
        EXPECT_EQ(cant.GetAmount(), 3);
    }
}

// Cant values read as gradients: 5 is 1/20, anything from -1 to 1 is level.
TEST_F(LevelOverstepsTest, CantValueText)
{
    const VNormOptions options(GN515);
    const std::vector<std::pair<double, std::wstring>> cases = {
        {5, L"1/20"}, {-5, L"-1/20"}, {1, L"0"}, {-1, L"0"}, {0, L"0"}, {3.33, L"1/30"},
    };
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(VCantingOverstep(FlatRun(100, 104, value), -1, situation).GetValueText(), text) << value;
        EXPECT_EQ(VNPKOverstep(FlatRun(100, 104, value), -1, situation).GetValueText(), text) << value;
    }
}

// A summary spans its series: the largest member value when the first member is above 5, else
// the smallest; the length is the sum; the ">85" code when a member has one.
TEST_F(LevelOverstepsTest, SummaryOfASeries)
{
    const VNormOptions options(GN515);
    const std::int32_t offThread = -situation.GetRichSide(500);
    const auto member = [this](double from, double value, std::int32_t rail) {
        return boost::make_shared<VCantingOverstep>(FlatRun(from, from + 4, value), rail, situation);
    };
    const auto npkMember = [this](double from, double value, std::int32_t rail) {
        return boost::make_shared<VNPKOverstep>(FlatRun(from, from + 4, value), rail, situation);
    };
    const std::deque<boost::shared_ptr<VRailCantOverstep>> byFirst5 = {member(100, 5, -1), member(120, 7, -1),
                                                                     member(140, 3, -1)};
    const VSummaryCantingOverstep summary5(byFirst5, situation);
    EXPECT_EQ(summary5.GetValue(), 3);
    EXPECT_EQ(summary5.GetStart(), 100);
    EXPECT_EQ(summary5.GetEnd(), 144);
    EXPECT_EQ(summary5.GetAbsCoord(), 102);
    EXPECT_EQ(summary5.GetLength(), 12);
    EXPECT_EQ(summary5.GetType(), 79u);
    EXPECT_EQ(summary5.GetSeverity(), 4);
    EXPECT_EQ(summary5.GetValueText(), L"1/33");

    const VSummaryCantingOverstep summary6({member(100, 6, 1), member(120, 7, 1), member(140, 3, 1)}, situation);
    EXPECT_EQ(summary6.GetValue(), 7);
    EXPECT_EQ(summary6.GetType(), 80u);
    EXPECT_FALSE(summary6.HasComment(L">85 мм", false));

    const VSummaryNPKOverstep npk({npkMember(100, 6, -1)}, situation);
    EXPECT_EQ(npk.GetType(), 106u);
    EXPECT_EQ(npk.GetSeverity(), 0);

    // A member taken where the norm is above 85 mm off the thread marks the summary.
    situation.SetWorkLevelZeroLine({{0, 100}, {1000, 100}});
    const std::deque<boost::shared_ptr<VRailCantOverstep>> above = {member(100, 6, offThread)};
    situation.SetWorkLevelZeroLine({{0, 0}, {1000, 0}});
    const std::deque<boost::shared_ptr<VRailCantOverstep>> mixed = {member(80, 6, offThread), above.front()};
    const VSummaryCantingOverstep marked(mixed, situation);
    EXPECT_EQ(marked.GetType(), offThread == -1 ? 1079u : 1080u);
    EXPECT_TRUE(marked.HasComment(L">85 мм", false));
    situation.SetWorkLevelZeroLine({{0, 100}, {1000, 100}});
    const VSummaryNPKOverstep markedNpk({npkMember(80, 6, offThread)}, situation);
    EXPECT_EQ(markedNpk.GetType(), offThread == -1 ? 1106u : 1107u);
    EXPECT_FALSE(markedNpk.HasComment(L">85 мм", false));
}

// A control value of a section: the centre a metre before its far end, the statistic in
// hundredths, the code by rail, no length, restriction or comment texts.
TEST_F(LevelOverstepsTest, ControlValues)
{
    const std::deque<VPoint> section = {VPoint(200, 4), VPoint(225.4, 5), VPoint(250.4, 3)};
    const VControlCantingOverstep left(section, 512.345, -1, situation);
    EXPECT_EQ(left.GetType(), 10001u);
    EXPECT_EQ(left.GetAbsCoordExact(), 249.4);
    EXPECT_EQ(left.GetLength(), 50);
    EXPECT_DOUBLE_EQ(left.GetValue(), 5.12);
    EXPECT_EQ(left.GetGroup(), 4);
    EXPECT_EQ(left.GetLengthText(), L"");
    EXPECT_EQ(left.GetRestrictionText(), L"");
    EXPECT_EQ(left.WriteComments(), L"");
    EXPECT_EQ(VControlCantingOverstep(section, 500, 1, situation).GetType(), 10002u);
    EXPECT_EQ(VControlNPKOverstep(section, 500, -1, situation).GetType(), 10003u);
    EXPECT_EQ(VControlNPKOverstep(section, 500, 1, situation).GetType(), 10004u);
    // A median cant of 100/20 is the gradient 1/20.
    EXPECT_EQ(VControlCantingOverstep(section, 5, -1, situation).GetValueText(), L"1/20");
    EXPECT_EQ(VControlNPKOverstep(section, 4, 1, situation).GetValueText(), L"1/25");
}
