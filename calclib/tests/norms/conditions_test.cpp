/*
 * Checks the conditions that decide whether a measured track deviation belongs to a degree or
 * passes a limit: each is built from speeds and norm parameters, then asked through Test(value,
 * length). A VNormOptions object puts an instruction in force for its own scope, so it has to
 * exist before a condition with speeds is built, because the condition takes its tables at that
 * moment. Most tests walk a table of cases whose lambdas build the condition only when called.
 * Checks that need a debug option run inside ExpectWithDebugOptions. Shared options that a test
 * changes directly are saved first and put back at the end.
 */
#include "baselib/math/interval.h"
#include "baselib/signal/rangecondition.h"
#include "baselib/text/strlib.h"
#include "calclib/norms/cantingcondition.h"
#include "calclib/norms/criteriarow.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/norms/runninginconditions.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// "ГН-617" brings tables of its own, while "УТН-436/р" shares the general pit table with "ГН-515"
// and adds its rules for old sleepers and side wear.
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// The whole-millimetre deviations 0 to 30 that a condition accepts, compared with a range.
void ExpectAcceptedDeviations(const std::function<bool(double deviation)>& test, const VInterval& expected)
{
    // Whole steps tell an open bound from a closed one: (6, 8] accepts 7 and 8 but not 6. Nothing
    // is checked above 30, so a range up to NORM_MAX only shows as acceptance through 30.
    for (int d = 0; d <= 30; ++d)
        EXPECT_EQ(test(d), expected.Contains(d)) << "deviation " << d;
}

} // namespace

TEST(OverstepConditions, RoundingHalfUpByDefault)
{
    EXPECT_EQ(RoundOverstepValue(8.5), 9);
    EXPECT_EQ(RoundOverstepValue(8.4), 8);
    // Half up goes towards plus infinity here: floor(-8.5 + 0.5) is -8, where rounding by size
    // would give -9. Levels differ in just this point.
    EXPECT_EQ(RoundOverstepValue(-8.5), -8);
    EXPECT_EQ(RoundLevelValue(-12.7), -13);
    // A level rounds its size, whichever rail is high.
    EXPECT_EQ(RoundLevelValue(-12.5), -13);
    EXPECT_EQ(RoundLevelValue(12.5), 13);
    EXPECT_EQ(RoundLevelValue(-12.4), -12);
    EXPECT_EQ(RoundNarrowValue(1511.2), 1511);
    // The value is the gauge, not the narrowing, so the half goes to the smaller deviation:
    // against 1520 mm, 1511.5 counts as a narrowing of 8, not 9.
    EXPECT_EQ(RoundNarrowValue(1511.5), 1512);
}

// A level of the car's right rail over its left, and a deviation from the passport level, take the
// degree of the same value the other way up (the same track ridden against the kilometres), the
// half millimetres included.
TEST(OverstepConditions, ALevelOfEitherSignTakesTheDegreeOfItsSize)
{
    for (const wchar_t* instruction : {GN515, GN617, UTN436})
    {
        // Has to be in force before the conditions below are built, since they take the tables in
        // their constructors.
        const VNormOptions options(instruction);
        for (const VSpeeds& speeds : {VSpeeds(140, 90), VSpeeds(60, 60)})
            for (std::int64_t degree = 1; degree <= 4; ++degree)
                for (double size = 0; size <= 40; size += 0.25)
                {
                    // The quarter steps are exact in binary, so the halves are really hit. At 12.5
                    // a plain half-up rounding would give 13 for one sign and -12 for the other,
                    // which can be two different degrees.
                    const VLevelCondition condition(degree, speeds);
                    EXPECT_EQ(condition.Test(-size, 1), condition.Test(size, 1))
                        << WStringToUtf8(instruction) << " " << speeds.GetMaxSpeed() << " degree " << degree
                        << " level " << size;
                }
        // So does a deviation from the passport level.
        for (const VSpeeds& speeds : {VSpeeds(141, 90), VSpeeds(60, 60)})
            for (double size = 0; size <= 40; size += 0.25)
            {
                // The addend of 0 leaves the passport limit as it is, so only the sign of the
                // level differs between the two calls.
                const VPassportLevelCondition condition(speeds, 0);
                EXPECT_EQ(condition.Test(-size, 1), condition.Test(size, 1))
                    << WStringToUtf8(instruction) << " " << speeds.GetMaxSpeed() << " passport level " << size;
            }
    }
}

TEST(OverstepConditions, RoundingToTheSmallerDeviation)
{
    // Off here: the level -13.7 rounds to -14 (degree 3), the gauge 1511.2 to 1511 (narrowing 9).
    const VNormOptions options(GN515);
    const VSpeeds fast(220, NoSpeed);
    const VSpeeds slow(100, 80);
    // These checks hold for the default rounding only, so the child process that runs with the
    // option set has to skip them: there -13.7 counts as -13 and leaves degree 3.
    if (!VChildProcessHome::IsChild("OVERSTEP_ROUND_TEST"))
    {
        EXPECT_TRUE(VLevelCondition(3, fast).Test(-13.7, 1));
        EXPECT_TRUE(VNarrowCondition(4, slow, 1520, 1520, 5000, false).Test(1511.2, 1));
        EXPECT_TRUE(VPitCondition(2, fast).Test(8.7, 1));
    }
    ExpectWithDebugOptions("OVERSTEP_ROUND_TEST", "OVERSTEP_VALUE_ROUND_TO_LESS = 1\n", [&] {
        // The smaller deviation lies in a different direction for each kind of value: overstep
        // values go down (8.7 to 8, -8.2 to -9), levels go towards zero (-12.7 to -12), and a
        // narrow gauge goes up (1511.2 to 1512).
        EXPECT_EQ(RoundOverstepValue(8.7), 8);
        EXPECT_EQ(RoundOverstepValue(-8.2), -9);
        EXPECT_EQ(RoundLevelValue(-12.7), -12);
        EXPECT_EQ(RoundLevelValue(12.7), 12);
        EXPECT_EQ(RoundNarrowValue(1511.2), 1512);
        // Degree 3 starts above 13 mm at this speed, so the change from 14 to 13 moves the same
        // level down one degree.
        EXPECT_TRUE(VLevelCondition(2, fast).Test(-13.7, 1));
        EXPECT_FALSE(VLevelCondition(3, fast).Test(-13.7, 1));
        // 1520 - 1512 is a narrowing of 8 mm, the top of degree 3. The default rounding gives 1511
        // and thus 9 mm, which is degree 4.
        EXPECT_TRUE(VNarrowCondition(3, slow, 1520, 1520, 5000, false).Test(1511.2, 1));
        EXPECT_FALSE(VNarrowCondition(4, slow, 1520, 1520, 5000, false).Test(1511.2, 1));
        // 8.7 counts as 8 here and stays in degree 1; rounded to 9 it is degree 2.
        EXPECT_TRUE(VPitCondition(1, fast).Test(8.7, 1));
    });
}

TEST(OverstepConditions, NormTableConditions)
{
    struct VCase
    {
        const char* what;
        // Builds the condition and tests it in one go, so the instruction in force at the call
        // decides, not the one in force when the list is filled.
        std::function<bool()> test;
        bool holds;
    };
    const VSpeeds fast(220, NoSpeed);
    const VSpeeds none;
    // The lambdas refer to the speeds above, which therefore have to outlive the list. The cases
    // with an addend show its effect against a plain value: a passport level of 10 with addend 1
    // holds, while 10.4 without one does not.
    const std::vector<VCase> cases = {
        // Pit: L = max(round(|length|), 1); the pit norms cover 0 to 6 m.
        {"pit 6.4 m looks up 6 m", [&] { return VPitCondition(2, fast).Test(10, 6.4); }, true},
        {"pit 6.6 m looks up 7 m", [&] { return VPitCondition(2, fast).Test(10, 6.6); }, false},
        {"pit of no length looks up 1 m", [&] { return VPitCondition(2, fast).Test(10, 0); }, true},
        {"pit rounds 8.4 to 8", [&] { return VPitCondition(1, fast).Test(8.4, 1); }, true},
        {"pit rounds 8.5 to 9", [&] { return VPitCondition(1, fast).Test(8.5, 1); }, false},
        {"pit is signed", [&] { return VPitCondition(2, fast).Test(-10, 1); }, false},
        {"pit without speeds", [&] { return VPitCondition(4, none).Test(100, 1); }, false},
        {"distortion 20.4 m", [&] { return VDistortionCondition(1, fast, 0).Test(7.4, 20.4); }, true},
        {"distortion 20.6 m", [&] { return VDistortionCondition(1, fast, 0).Test(7.4, 20.6); }, false},
        {"distortion without speeds", [&] { return VDistortionCondition(4, none, 0).Test(100, 1); }, false},
        // The alignment norm does not depend on the radius and the empty-freight sign it is given.
        {"alignment", [&] { return VRichCondition(1, fast, 0, 0).Test(9.6, 15); }, true},
        {"alignment, other radius and sign", [&] { return VRichCondition(1, fast, 300, 1).Test(9.6, 15); }, true},
        {"alignment 10.5", [&] { return VRichCondition(1, fast, 300, 1).Test(10.5, 15); }, false},
        {"alignment without speeds", [&] { return VRichCondition(4, none, 0, 0).Test(100, 15); }, false},
        {"level 1000.0 m", [&] { return VLevelCondition(2, fast).Test(-10, 1000); }, true},
        {"level 1000.5 m", [&] { return VLevelCondition(2, fast).Test(-10, 1000.5); }, false},
        {"level without speeds", [&] { return VLevelCondition(4, none).Test(100, 1); }, false},
        {"joint pit 14.6", [&] { return VInsulatedJointPitCondition(3, VSpeeds(130, 80)).Test(14.6, 1e6); }, true},
        {"joint pit 15.5", [&] { return VInsulatedJointPitCondition(3, VSpeeds(130, 80)).Test(15.5, 1); }, false},
        {"joint pit 15.5", [&] { return VInsulatedJointPitCondition(4, VSpeeds(130, 80)).Test(15.5, 1); }, true},
        {"joint pit without speeds", [&] { return VInsulatedJointPitCondition(4, none).Test(100, 1); }, false},
        {"passport level 10.4", [&] { return VPassportLevelCondition(VSpeeds(141, 90), 0).Test(10.4, 1); }, false},
        {"passport level -10.6", [&] { return VPassportLevelCondition(VSpeeds(141, 90), 0).Test(-10.6, 1); }, true},
        {"passport level with addend", [&] { return VPassportLevelCondition(VSpeeds(141, 90), 1).Test(10, 1); }, true},
        {"passport level without speeds", [&] { return VPassportLevelCondition(none, 100).Test(100, 1); }, false},
        {"gauge gradient 1.996", [&] { return VOtvodWidthCondition(VSpeeds(141, 90), 0).Test(1.996, 1e6); }, true},
        {"gauge gradient -1.994", [&] { return VOtvodWidthCondition(VSpeeds(141, 90), 0).Test(-1.994, 1); }, false},
        {"gauge gradient with addend", [&] { return VOtvodWidthCondition(VSpeeds(141, 90), 0.5).Test(1.6, 1); }, true},
        {"gauge gradient at 0 km/h", [&] { return VOtvodWidthCondition(VSpeeds(0, 0), 0).Test(100, 1); }, false},
    };
    // Comes after the list and is still in time, because no condition is built before the loop
    // calls the lambdas.
    const VNormOptions options(GN515);
    for (const VCase& c : cases)
        EXPECT_EQ(c.test(), c.holds) << c.what;
}

TEST(OverstepConditions, GaugeRunLengthsAndLimits)
{
    const VNormOptions options(GN515);
    const VSpeeds speeds(100, 80);
    // 1520 mm at 100 km/h: narrowing degree 2 is (6, 7], widening degree 2 (18, 20].
    const VNarrowCondition narrow(2, speeds, 1520, 1520, 5000, false);
    // 1520 - 1513 is 7 mm, inside (6, 7], so only the length decides. Exactly 300 m is already too
    // long for a narrowing but still accepted for a widening, so the two limits must not be
    // merged.
    EXPECT_TRUE(narrow.Test(1513, 299.9));
    EXPECT_FALSE(narrow.Test(1513, 300));
    const VWidenCondition widen(2, speeds, 1520, 1520, 5000, 0);
    // 1539.6 rounds to 1540, a widening of 20 mm, which is the closed upper end of degree 2.
    EXPECT_TRUE(widen.Test(1539.6, 300));
    EXPECT_FALSE(widen.Test(1539.6, 300.5));
    // Default-built speeds hold no speed, and without one no degree applies, even for a widening
    // of 40 mm.
    EXPECT_FALSE(VNarrowCondition(2, VSpeeds(), 1520, 1520, 5000, false).Test(1513, 1));
    EXPECT_FALSE(VWidenCondition(4, VSpeeds(), 1520, 1520, 5000, 0).Test(1560, 1));

    // A gauge that rounds to 1549 is degree 4 whatever the rows, the base and the length say.
    for (std::int64_t degree = 1; degree <= 4; ++degree)
    {
        // The base equals the gauge, so the widening is 0 and the length of 1000 m is far over the
        // limit; degree 4 holds all the same because 1548.5 rounds to 1549.
        EXPECT_EQ(VWidenCondition(degree, speeds, 1548.5, 1540, 5000, 0).Test(1548.5, 1000), degree == 4) << degree;
        // 1548.4 rounds to 1548 and misses the fixed limit, so the row decides: a widening of 28
        // mm is above 24 and falls in degree 4.
        EXPECT_EQ(VWidenCondition(degree, speeds, 1520, 1520, 5000, 0).Test(1548.4, 1), degree == 4) << degree;
    }
    // Below the fixed limit the length counts again, so the same 28 mm fails at 300.5 m.
    EXPECT_FALSE(VWidenCondition(4, speeds, 1520, 1520, 5000, 0).Test(1548.4, 300.5));
}

TEST(OverstepConditions, Gauge617OnSharpCurvesAndOldSleepers)
{
    const VNormOptions options(GN617);
    const VSpeeds speeds(100, 70);
    // Degree 2 of "ГН-617" at 1520 mm: narrowing (4, 6], widening (8, 18].
    EXPECT_FALSE(VNarrowCondition(2, speeds, 1520, 1520, 1199, false).Test(1515, 1));
    // 1520 - 1515 is 5 mm, inside (4, 6] in both calls. Only the step from 1199 to 1200 m changes
    // the answer, and 1200 itself is on the accepting side.
    EXPECT_TRUE(VNarrowCondition(2, speeds, 1520, 1520, 1200, false).Test(1515, 1));
    EXPECT_FALSE(VWidenCondition(2, speeds, 1520, 1520, 1199, 0).Test(1530, 1));
    // The same limit applies to a widening: 1530 - 1520 is 10 mm, inside (8, 18], and is accepted
    // from 1200 m on.
    EXPECT_TRUE(VWidenCondition(2, speeds, 1520, 1520, 1200, 0).Test(1530, 1));
    // A narrowing of 7 mm and a widening of 20 mm are both degree 3, which keeps holding at 1199
    // m.
    EXPECT_TRUE(VNarrowCondition(3, speeds, 1520, 1520, 1199, false).Test(1513, 1)) << "degree 2 only";
    EXPECT_TRUE(VWidenCondition(3, speeds, 1520, 1520, 1199, 0).Test(1540, 1)) << "degree 2 only";
    // Old concrete sleepers on 1520 mm raise both bounds by 2.
    ExpectAcceptedDeviations(
        [&](double d) { return VNarrowCondition(2, speeds, 1520, 1520, 5000, true).Test(1520 - d, 1); },
        LeftOpenRange(6, 8));
}

TEST(OverstepConditions, Widening617AtLowSpeeds)
{
    const VNormOptions options(GN617);
    struct VCase
    {
        VSpeeds speeds;
        double normWidth;
        VInterval accepted;
    };
    // The rows at 50 and 51 km/h bracket the speed limit: at 1520 mm, widenings of 9 and 10 mm are
    // degree 2 only at 51. At 1535 mm just the single value 11 is left in (10, 11].
    const VCase cases[] = {
        // Up to 50 km/h degree 2 starts above 10 mm except at 1540 mm.
        {VSpeeds(50, 40), 1520, LeftOpenRange(10, 20)},
        {VSpeeds(50, 40), 1530, LeftOpenRange(10, 14)},
        {VSpeeds(20, 20), 1535, LeftOpenRange(10, 11)},
        {VSpeeds(50, 40), 1540, LeftOpenRange(6, 8)},
        {VSpeeds(51, 40), 1520, LeftOpenRange(8, 20)},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speeds.GetMaxSpeed() << " km/h, " << c.normWidth);
        // The deviation is added to the norm width of the case, and that width is passed for both
        // width parameters, so d is the widening in either reading.
        ExpectAcceptedDeviations(
            [&](double d) { return VWidenCondition(2, c.speeds, c.normWidth, c.normWidth, 5000, 0).Test(c.normWidth + d, 1); },
            c.accepted);
    }
}

TEST(OverstepConditions, Narrowing436OldSleeperTable)
{
    // 1520 mm rows by band: up to 140 km/h [4, 6] (6, 7] (7, 8] (8, +MAX]; 141-160 (4, 5] (5, 7] (7, 8]
    // (8, +MAX]; 161-200 (3, 4] (4, 6] (6, 8] (8, +MAX]; 201-250 (3, 3] (3, 5] (5, 6] (6, +MAX].
    struct VCase
    {
        std::int32_t speed;
        std::int64_t degree;
        VInterval accepted;
    };
    // A raised bound moves the end of one degree and the start of the next together, so no
    // deviation falls between two degrees. At 140 km/h only 8 moves, to 10; at 160 the bounds 5, 7
    // and 8 become 6, 8 and 10; at 200 the bounds 4 and 6 become 5 and 7 while 8 stays; at 201 the
    // row is unchanged. (3, 3] is empty, so degree 1 accepts nothing there.
    const VCase cases[] = {
        {140, 1, ClosedRange(4, 6)},        {140, 2, LeftOpenRange(6, 7)},
        {140, 3, LeftOpenRange(7, 10)},     {140, 4, LeftOpenRange(10, NORM_MAX)},
        {160, 1, LeftOpenRange(4, 6)},      {160, 2, LeftOpenRange(6, 8)},
        {160, 3, LeftOpenRange(8, 10)},     {160, 4, LeftOpenRange(10, NORM_MAX)},
        {200, 1, LeftOpenRange(3, 5)},      {200, 2, LeftOpenRange(5, 7)},
        {200, 3, LeftOpenRange(7, 8)},      {200, 4, LeftOpenRange(8, NORM_MAX)},
        {201, 1, LeftOpenRange(3, 3)},      {201, 2, LeftOpenRange(3, 5)},
        {201, 3, LeftOpenRange(5, 6)},      {201, 4, LeftOpenRange(6, NORM_MAX)},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " km/h, degree " << c.degree);
        const VSpeeds speeds(c.speed, NoSpeed);
        {
            // The block ends these options before the second half of the pass puts "ГН-515" in
            // force.
            const VNormOptions options(UTN436);
            ExpectAcceptedDeviations(
                [&](double d) { return VNarrowCondition(c.degree, speeds, 1520, 1520, 5000, true).Test(1520 - d, 1); },
                c.accepted);
        }
        // Other instructions, and tracks without old sleepers, keep the row.
        const VNormOptions options(GN515);
        // Comparing with the row from the lookup shows that the old sleeper flag, still true in
        // the call below, changes nothing under this instruction.
        const VInterval& row = FindNarrowNormRow(c.degree, speeds, 1520);
        ExpectAcceptedDeviations(
            [&](double d) { return VNarrowCondition(c.degree, speeds, 1520, 1520, 5000, true).Test(1520 - d, 1); }, row);
    }
    // The reverse check: "УТН-436/р" with the flag off. Degree 3 at 140 km/h then ends at 8 again,
    // so 9 and 10 mm are no longer accepted.
    const VNormOptions options(UTN436);
    ExpectAcceptedDeviations(
        [&](double d) { return VNarrowCondition(3, VSpeeds(140, 90), 1520, 1520, 5000, false).Test(1520 - d, 1); },
        LeftOpenRange(7, 8));
}

namespace {

// Widening at 100/80 km/h, 1520 mm, 1000 m: (9, 18] (18, 20] (20, 24] (24, +MAX] before the allowance.
struct VWearCase
{
    VSpeeds speeds;
    // Serves as both width arguments of the condition and as the zero point for the deviations.
    double normWidth;
    std::int64_t degree;
    double wearNorm;
    // What remains after the allowance has been applied. It may hold no value at all, which means
    // that the degree never occurs.
    VInterval accepted;
};

// Puts "УТН-436/р" in force itself, so a caller needs no options of its own. Debug options have to
// be set around the call, because the conditions are built inside.
void ExpectWearAllowance(const std::vector<VWearCase>& cases)
{
    const VNormOptions options(UTN436);
    for (const VWearCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speeds.GetMaxSpeed() << " km/h, " << c.normWidth << " mm, degree "
                                        << c.degree << ", wear " << c.wearNorm);
        ExpectAcceptedDeviations(
            [&](double d) {
                // The wear goes in with the constructor, so it shapes the accepted range before
                // Test sees a gauge.
                return VWidenCondition(c.degree, c.speeds, c.normWidth, c.normWidth, 1000, c.wearNorm).Test(c.normWidth + d, 1);
            },
            c.accepted);
    }
}

} // namespace

TEST(OverstepConditions, Widening436WearAllowance)
{
    const VSpeeds speeds(100, 80);
    // Degree 1 grows at its upper end: 18 + 2 = 20. A higher degree starts at the larger of its
    // own lower bound and 18 plus the wear: degree 3 starts at max(20, 20) = 20 for a wear of 2
    // and at max(20, 23) = 23 for a wear of 5. Degree 4 keeps 24, since 23 lies below it.
    ExpectWearAllowance({
        {speeds, 1520, 1, 2, LeftOpenRange(9, 20)},
        // From above degree 2's lower bound plus the wear, the tighter bounds win.
        {speeds, 1520, 2, 1, LeftOpenRange(19, 20)},
        // (18, 20] and (20, +MAX] do not meet: degree 2 never holds.
        {speeds, 1520, 2, 2, EMPTY_NORM_RANGE},
        {speeds, 1520, 3, 2, LeftOpenRange(20, 24)},
        {speeds, 1520, 3, 5, LeftOpenRange(23, 24)},
        {speeds, 1520, 4, 5, LeftOpenRange(24, NORM_MAX)},
        // Only at 61 to 140 km/h and only at 1520 and 1524 mm.
        {VSpeeds(60, 60), 1520, 1, 2, LeftOpenRange(9, 18)},
        {VSpeeds(140, 90), 1524, 1, 2, LeftOpenRange(9, 12)},
        {VSpeeds(141, 90), 1520, 1, 2, LeftOpenRange(8, 10)},
        {speeds, 1530, 1, 2, LeftOpenRange(9, 12)},
    });
    // The same wear of 2 leaves (9, 18] untouched here, as the allowance belongs to "УТН-436/р"
    // alone.
    const VNormOptions options(GN515);
    ExpectAcceptedDeviations([&](double d) { return VWidenCondition(1, speeds, 1520, 1520, 1000, 2).Test(1520 + d, 1); },
                             LeftOpenRange(9, 18));
}

TEST(OverstepConditions, Widening436ExperimentalWearAllowance)
{
    // The experimental rule caps the upper bounds at degree 4's lower bound (24).
    const VSpeeds speeds(100, 80);
    ExpectWithDebugOptions("WIDEN_WEAR_TEST", "WIDEN_WEAR_EXPERIMENTAL = 1\n", [&] {
        // Both bounds of degrees 2 and 3 move by the wear, then the cap applies: degree 2 with 2
        // mm is (20, 22], and degree 3 with 2 mm ends at 24 instead of 26. With 8 mm, degree 1
        // would reach 26 and stops at 24, while degree 2 would start at 26 and end at 24. That
        // reversed range contains nothing, so the degree cannot hold.
        ExpectWearAllowance({
            {speeds, 1520, 1, 2, LeftOpenRange(9, 20)},
            {speeds, 1520, 1, 8, LeftOpenRange(9, 24)},
            {speeds, 1520, 2, 2, LeftOpenRange(20, 22)},
            {speeds, 1520, 2, 8, LeftOpenRange(26, 24)},
            {speeds, 1520, 3, 2, LeftOpenRange(22, 24)},
            {speeds, 1520, 4, 2, LeftOpenRange(24, NORM_MAX)},
            {VSpeeds(60, 60), 1520, 1, 2, LeftOpenRange(9, 18)},
        });
    });
}

TEST(OverstepConditions, FixedThresholds)
{
    // The flag divides the levels above 147 at 150: with true, 150 holds and 150.5, which rounds
    // to 151, does not; with false, -150.6 holds. Joined by any-of, the two must leave no gap
    // between them.
    const VAnyOfCondition<VLevel150Condition, VLevel150Condition> level150(VLevel150Condition(true),
                                                                           VLevel150Condition(false));
    // These limits round half up before taking the size, so the signs are not alike at a half:
    // 147.5 becomes 148 and holds, -147.5 becomes -147 and does not. The loop bound of 200 and the
    // half steps are exact in binary.
    for (double r = -200; r <= 200; r += 0.5)
        EXPECT_EQ(level150.Test(r, 0), std::fabs(std::floor(r + 0.5)) > 147) << r;
    EXPECT_TRUE(VLevel150Condition(true).Test(150, 0));
    EXPECT_FALSE(VLevel150Condition(true).Test(150.5, 0));
    EXPECT_TRUE(VLevel150Condition(false).Test(-150.6, 0));

    EXPECT_FALSE(VLevel75Condition(true).Test(75.4, 0));
    // 75.5 rounds to 76 and passes the limit of 75, where 75.4 does not. With the flag false even
    // a level of 100 is not reported.
    EXPECT_TRUE(VLevel75Condition(true).Test(75.5, 0));
    EXPECT_TRUE(VLevel75Condition(true).Test(-75.6, 0));
    EXPECT_FALSE(VLevel75Condition(false).Test(100, 0));

    struct VReverseCase
    {
        std::int32_t speed;
        bool nearLimit;
        VInterval accepted;
    };
    // The limit drops from 40 to 20 mm at 15 km/h, and nearLimit selects the 5 mm just below it,
    // so the two ranges of a speed adjoin without overlapping. A missing speed takes the limit of
    // 40, unlike the norm table conditions, which never hold without speeds.
    const VReverseCase reverse[] = {
        {14, false, LeftOpenRange(40, NORM_MAX)}, {14, true, LeftOpenRange(35, 40)},
        {15, false, LeftOpenRange(20, NORM_MAX)}, {15, true, LeftOpenRange(15, 20)},
        {NoSpeed, false, LeftOpenRange(40, NORM_MAX)},
    };
    // The level is passed negated and rounded half up before its size is taken: 40.5 goes in as
    // -40.5, becomes -40 and is not above 40, while 41 is.
    for (const VReverseCase& c : reverse)
        for (double level = 0; level <= 60; level += 0.5)
            EXPECT_EQ(VReverseLevelCondition(VSpeeds(c.speed, NoSpeed), c.nearLimit).Test(-level, 0),
                      c.accepted.Contains(std::fabs(std::floor(-level + 0.5))))
                << c.speed << " km/h, " << level;

    EXPECT_FALSE(VTransitionWidthCondition().Test(1.04, 0));
    // The limit lies between 1.04 and 1.05 and applies to a change in either direction.
    EXPECT_TRUE(VTransitionWidthCondition().Test(1.05, 0));
    EXPECT_TRUE(VTransitionWidthCondition().Test(-1.05, 0));
}

TEST(OverstepConditions, GaugeDifferenceThreshold)
{
    const VNormOptions options(GN515);
    // A reference to the option that the conditions themselves read, so every change below takes
    // effect outside this test until it is undone.
    VOption& option = VNormOptions::Calc().GetOption(L"MAX_DIFF_WIDTH");
    // A copy, taken before the allowed values and the value are changed, and assigned back at the
    // end.
    const VOption saved = option;
    EXPECT_FALSE(VDiffWidthCondition(true).Test(5.4, 0));
    EXPECT_TRUE(VDiffWidthCondition(true).Test(5.5, 0));
    EXPECT_TRUE(VDiffWidthCondition(true).Test(-5.5, 0));

    struct VCase
    {
        const wchar_t* value;
        double below;
        double above;
    };
    option.AddAllowedValue(L"-");
    // The instruction name and the dash both leave the default of 5 mm, so 5.5, which rounds to 6,
    // is the first half step to hold. A number replaces it: with "3", 3.4 fails and 3.5 holds, and
    // with "0" the change is at 0.5.
    const VCase cases[] = {{L"УТН-436/р", 5.4, 5.5}, {L"-", 5.4, 5.5}, {L"3", 3.4, 3.5}, {L"0", 0.4, 0.5}};
    for (const VCase& c : cases)
    {
        // Must come before the condition is built, since the constructor reads the option.
        option.SetValue(c.value);
        const VDiffWidthCondition condition(false);
        EXPECT_FALSE(condition.Test(c.below, 0)) << c.below;
        EXPECT_TRUE(condition.Test(c.above, 0)) << c.above;
        // 10 mm is more than every `above` value in the list, so a condition that read the option
        // again in Test would fail the next check.
        option.SetValue(L"10");
        EXPECT_TRUE(condition.Test(c.above, 0)) << "the threshold is read when the condition is built";
        EXPECT_TRUE(VDiffWidthCondition(true).Test(5.5, 0)) << "the default ignores the option";
    }
    // The text is an allowed value but yields no threshold, so the constructor throws and no
    // condition with an undefined limit comes to exist.
    option.AddAllowedValue(L"много").SetValue(L"много");
    EXPECT_THROW(VDiffWidthCondition(false), std::runtime_error);
    option = saved;
}

namespace {

// Selects which of the three running-in conditions TestRun builds for a case.
enum VRunKind
{
    RUN_LEVEL,
    RUN_RICH,
    RUN_DISTORTION
};

struct VRunCase
{
    const wchar_t* instruction;
    VRunKind kind;
    std::int32_t machineType;
    std::int32_t speed;
    double value;
    bool holds;
};

// Builds the condition afresh for the case, so the caller must already have put the instruction in
// force. The level is measured from a reference of 0 and each length is 1.
bool TestRun(const VRunCase& c)
{
    const VSpeeds speeds(c.speed, NoSpeed);
    switch (c.kind)
    {
    case RUN_LEVEL:
        return VLevelConditionTestRun(speeds, c.machineType, 0).Test(c.value, 1);
    case RUN_RICH:
        return VRichConditionTestRun(speeds, c.machineType).Test(c.value, 1);
    case RUN_DISTORTION:
        return VDistortionConditionTestRun(speeds, c.machineType).Test(c.value, 1);
    }
    // Reached only by a value outside the enumeration, since each named kind returns from the
    // switch.
    return false;
}

void CheckRuns(const std::vector<VRunCase>& cases)
{
    for (const VRunCase& c : cases)
    {
        // Made anew for every case, which lets one list mix instructions.
        const VNormOptions options(c.instruction);
        EXPECT_EQ(TestRun(c), c.holds) << "kind " << c.kind << ", machine " << c.machineType << ", " << c.speed
                                       << " km/h, value " << c.value;
    }
}

} // namespace

TEST(OverstepConditions, RunningIn)
{
    // Speeds and values stand in pairs around the steps. Under "УТН-436/р" a level of 18 holds at
    // 61 km/h but not at 60, and at 16 km/h 30 is still accepted as normal while 31 holds.
    // Alignment and distortion are signed, so -100 and -31 do not hold. Elsewhere the machine type
    // moves the speed step: a level of 21 holds from 26 km/h for type 2 but from 51 for type 4.
    CheckRuns({
        // "УТН-436/р": one rule, whatever the machine type; the level as an absolute value.
        {UTN436, RUN_LEVEL, 0, 61, -18, true},   {UTN436, RUN_LEVEL, 0, 60, 18, false},
        {UTN436, RUN_LEVEL, 7, 41, 20, false},   {UTN436, RUN_LEVEL, 7, 41, 20.5, true},
        {UTN436, RUN_LEVEL, 1, 26, 25, false},   {UTN436, RUN_LEVEL, 1, 26, 26, true},
        {UTN436, RUN_LEVEL, 1, 16, 30, false},   {UTN436, RUN_LEVEL, 1, 16, 31, true},
        {UTN436, RUN_LEVEL, 1, 15, 40, false},   {UTN436, RUN_LEVEL, 1, 0, 41, true},
        {UTN436, RUN_LEVEL, 1, NoSpeed, 100, false},
        {UTN436, RUN_RICH, 0, 61, 26, true},     {UTN436, RUN_RICH, 0, 61, 25, false},
        {UTN436, RUN_RICH, 0, 41, 36, true},     {UTN436, RUN_RICH, 0, 26, 41, true},
        {UTN436, RUN_RICH, 0, 16, 50, false},    {UTN436, RUN_RICH, 0, 16, 51, true},
        {UTN436, RUN_RICH, 0, 15, 65, false},    {UTN436, RUN_RICH, 0, 15, 66, true},
        {UTN436, RUN_RICH, 0, 15, -100, false},
        {UTN436, RUN_DISTORTION, 5, 61, 18, true}, {UTN436, RUN_DISTORTION, 5, 41, 21, true},
        {UTN436, RUN_DISTORTION, 5, 16, 26, true}, {UTN436, RUN_DISTORTION, 5, 15, 26, false},
        {UTN436, RUN_DISTORTION, 5, 15, 31, true}, {UTN436, RUN_DISTORTION, 5, 15, -31, false},
        // Other instructions: by machine type; without the debug option the first term never holds.
        {GN515, RUN_LEVEL, 1, 250, 20, false},   {GN515, RUN_LEVEL, 1, 41, 21, true},
        {GN515, RUN_LEVEL, 3, 26, 30, false},    {GN515, RUN_LEVEL, 3, 26, 31, true},
        {GN515, RUN_LEVEL, 1, 0, 41, true},      {GN515, RUN_LEVEL, 2, 26, 21, true},
        {GN515, RUN_LEVEL, 2, 25, 21, false},    {GN515, RUN_LEVEL, 2, 16, 31, true},
        {GN515, RUN_LEVEL, 4, 51, 21, true},     {GN515, RUN_LEVEL, 4, 50, 21, false},
        {GN515, RUN_LEVEL, 4, 26, 31, true},     {GN617, RUN_LEVEL, 4, 25, 40, false},
        {GN515, RUN_RICH, 1, 41, 36, true},      {GN515, RUN_RICH, 1, 40, 36, false},
        {GN515, RUN_RICH, 3, 26, 51, true},      {GN515, RUN_RICH, 2, 26, 36, true},
        {GN515, RUN_RICH, 2, 16, 51, true},      {GN515, RUN_RICH, 4, 51, 36, true},
        {GN515, RUN_RICH, 4, 50, 36, false},     {GN617, RUN_RICH, 4, 0, 66, true},
        {GN515, RUN_DISTORTION, 1, 41, 21, true}, {GN515, RUN_DISTORTION, 1, 26, 26, true},
        {GN515, RUN_DISTORTION, 1, 25, 26, false}, {GN515, RUN_DISTORTION, 2, 26, 21, true},
        {GN515, RUN_DISTORTION, 2, 16, 26, true}, {GN515, RUN_DISTORTION, 4, 51, 21, true},
        {GN515, RUN_DISTORTION, 4, 26, 26, true}, {GN617, RUN_DISTORTION, 3, 0, 31, true},
        // Machine types other than 1 to 4 never hold outside "УТН-436/р".
        {GN515, RUN_LEVEL, 0, 250, 1000, false}, {GN617, RUN_LEVEL, 5, 250, 1000, false},
        {GN515, RUN_RICH, 0, 250, 1000, false},  {GN617, RUN_RICH, 5, 250, 1000, false},
        {GN515, RUN_DISTORTION, 0, 250, 1000, false}, {GN617, RUN_DISTORTION, 5, 250, 1000, false},
    });
    // The level is taken from the reference level.
    const VNormOptions options(GN515);
    // At 10 km/h the limit is 40 mm above the reference: 50.6 - 10 = 40.6 holds, and 50 - 10 = 40
    // is exactly the limit and does not.
    EXPECT_TRUE(VLevelConditionTestRun(VSpeeds(10, NoSpeed), 1, 10).Test(50.6, 1));
    EXPECT_FALSE(VLevelConditionTestRun(VSpeeds(10, NoSpeed), 1, 10).Test(50, 1));
}

TEST(OverstepConditions, RunningInTotalRestriction)
{
    ExpectWithDebugOptions("TEST_RUN_TOTAL_TEST", "TEST_RUN_TOTAL_RESTRICT = 1\n", [] {
        // A value of 0 exceeds no geometry limit, so only the speed term can make a case hold. Its
        // step depends on the machine type: above 60 km/h for type 1, above 50 for type 2, above
        // 70 for type 4. Type 0 has no such term and stays false even at 250 km/h.
        CheckRuns({
            {GN515, RUN_LEVEL, 1, 61, 0, true},  {GN515, RUN_LEVEL, 1, 60, 0, false},
            {GN515, RUN_LEVEL, 3, 61, 0, true},  {GN515, RUN_LEVEL, 2, 51, 0, true},
            {GN515, RUN_LEVEL, 2, 50, 0, false}, {GN617, RUN_LEVEL, 4, 71, 0, true},
            {GN515, RUN_LEVEL, 4, 70, 0, false}, {GN515, RUN_RICH, 1, 61, 0, true},
            {GN515, RUN_RICH, 2, 51, 0, true},   {GN515, RUN_RICH, 4, 70, 0, false},
            {GN515, RUN_DISTORTION, 4, 71, 0, true}, {GN515, RUN_DISTORTION, 0, 250, 0, false},
            // The norm document's rule has no such term.
            {UTN436, RUN_LEVEL, 1, 250, 0, false}, {UTN436, RUN_RICH, 1, 250, 0, false},
        });
    });
}

TEST(OverstepConditions, CompositesOfGeometryConditions)
{
    const VNormOptions options(GN515);
    const VSpeeds speeds(100, 80);
    // Widening above degree 1 but not above degree 2, over at most 20 m: (18, 20] and short.
    using VBand = VAllOfCondition<VNotCondition<VWidenCondition>, VWidenCondition, VRangeCondition>;
    // Each part receives the same gauge and length, and all must agree. The negated condition
    // takes its constructor arguments directly, as the plain one does.
    const VBand band(VNotCondition<VWidenCondition>(1, speeds, 1520, 1520, 5000, 0),
                     VWidenCondition(2, speeds, 1520, 1520, 5000, 0),
                     VRangeCondition(ClosedRange(-NORM_MAX, NORM_MAX), ClosedRange(0, 20)));
    // 1539 mm is a widening of 19, inside (18, 20]. Each later check changes one thing: 25 m
    // breaks the length range, 17 mm is degree 1, and 21 mm is past degree 2.
    EXPECT_TRUE(band.Test(1539, 10));
    EXPECT_FALSE(band.Test(1539, 25));
    EXPECT_FALSE(band.Test(1537, 10));
    EXPECT_FALSE(band.Test(1541, 10));
    // Composites can themselves be parts of a composite, and the copies must answer as the
    // original did.
    const VAnyOfCondition<VBand, VBand> copies(band, band);
    EXPECT_TRUE(copies.Test(1539, 10));
}

// A condition takes the instruction's tables when it is built and tests by them until it goes,
// whatever the option says meanwhile; a place without speeds reads no option at all.
TEST(OverstepConditions, TheInstructionIsTakenWhenTheConditionIsBuilt)
{
    const VSpeeds pitSpeeds(130, 85);
    for (const wchar_t* instruction : {GN515, GN617, UTN436})
    {
        const VNormOptions options(instruction);
        // The wide string makes this a comparison by content; comparing the two pointers would not
        // be one.
        const bool gn617 = std::wstring(instruction) == GN617;
        // Degree 1 exists in the general table only; "УТН-436/р" shares it.
        const VPitCondition pit(1, pitSpeeds);
        // Widening 9 mm: general degree 1 (9, 18] holds it, "ГН-617" degree 2 (8, 18] does.
        const VWidenCondition widen(2, VSpeeds(100, 70), 1520, 1520, 5000, 0);
        // Under "УТН-436/р" a side wear allowance of 4 mm widens degree 1 of 1520 mm at 130 km/h
        // from (9, 14] to (9, 18]: a widening of 16 mm is degree 1 there, under "ГН-515" not.
        const VWidenCondition worn(1, pitSpeeds, 1520, 1520, 5000, 4);
        const bool under436 = std::wstring(instruction) == UTN436;
        // Covers every pairing, the matching instruction included, with the three conditions above
        // built once and kept throughout.
        for (const wchar_t* meanwhile : {GN515, GN617, UTN436})
        {
            SCOPED_TRACE(testing::Message() << "built under " << WStringToUtf8(instruction) << ", tested under "
                                            << WStringToUtf8(meanwhile));
            // Replaces the instruction in force for one pass while the outer options still exist.
            const VNormOptions other(meanwhile);
            // 10.4 rounds to 10, which the general table has in degree 1. "ГН-617" has no such
            // degree, so the condition built under it stays false whatever is in force now.
            EXPECT_EQ(pit.Test(10.4, 1), !gn617);
            EXPECT_EQ(widen.Test(1529, 1), gn617);
            // The wear case states its ranges for the general widening rows, so nothing is claimed
            // about a condition built under "ГН-617".
            if (!gn617)
                EXPECT_EQ(worn.Test(1536, 1), under436);
        }
    }
    VDetectOptions& detect = VNormOptions::Detect();
    const bool loaded = detect.IsLoaded();
    // Reading these options now fails, which exposes any condition that still looks at them.
    detect.SetLoaded(false);
    // Passes without an exception only because missing speeds are noticed before the options are
    // read. The next line shows that the same state does throw once speeds are set.
    EXPECT_FALSE(VPitCondition(4, VSpeeds()).Test(40, 1));
    // The cast also keeps this an expression: as a statement of its own,
    // VConditionSpeeds(pitSpeeds) would declare a new variable named pitSpeeds.
    EXPECT_THROW(static_cast<void>(VConditionSpeeds(pitSpeeds)), std::exception);
    // The flag is shared, so tests that run later depend on getting it back.
    detect.SetLoaded(loaded);
}

// Outside 1/11 above, and below 1/31 on the inner rail where the level norm exceeds 85 mm, else
// below 1/61; the length plays no part.
TEST(OverstepConditions, CantingLimitsByLevelNormAndRail)
{
    struct Case
    {
        double value;
        double levelNorm;
        bool onRichSide;
        bool holds;
    };
    // Values are in percent, so the limits are 100/11 = 9.09, 100/31 = 3.23 and 100/61 = 1.64. A
    // value of 3.0 is too small only at a level norm of 90 on the inner rail; at 85, or on the
    // rich side, it only has to reach 1.64. A value exactly on a limit is accepted, and -0.5
    // counts as too small.
    const std::vector<Case> cases = {
        {3.0, 90, false, true},         {3.0, 85, false, false},        {3.0, 90, true, false},
        {100.0 / 31, 90, false, false}, {1.6, 0, false, true},          {100.0 / 61, 0, false, false},
        {100.0 / 11, 0, false, false},  {9.1, 90, false, true},         {-0.5, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.levelNorm << (c.onRichSide ? " rich side" : ""));
        EXPECT_EQ(VCantingCondition(c.levelNorm, c.onRichSide).Test(c.value, 1000), c.holds);
    }
}

// A place without set speeds has no deviation of any degree: also not a widening beyond 1548 mm,
// which is degree 4 wherever speeds are set, and also where the detector took the speeds once.
TEST(OverstepConditions, NoDegreeWithoutSpeeds)
{
    const VSpeeds none;
    const VSpeeds set(120, 80);
    // Taken under each instruction below, as a detector takes them.
    std::optional<VConditionSpeeds> takenNone;
    // Empty until the loop below fills it, as there is no instruction to take the tables from yet.
    std::optional<VConditionSpeeds> takenSet;
    struct VCase
    {
        const char* what;
        std::function<bool()> test;
        bool holds;
    };
    // The lambdas refer to the optionals and dereference them only when called, so the list can be
    // filled while both are still empty. Each deviation is large enough for degree 4, which leaves
    // the missing speeds as the one reason for a false.
    const std::vector<VCase> cases = {
        {"widening 30 mm", [&] { return VWidenCondition(4, set, 1520, 1520, 2000, 0).Test(1550, 1); }, true},
        {"widening 30 mm, speeds taken", [&] { return VWidenCondition(4, *takenSet, 1520, 1520, 2000, 0).Test(1550, 1); }, true},
        {"widening 30 mm without speeds", [&] { return VWidenCondition(4, none, 1520, 1520, 2000, 0).Test(1550, 1); }, false},
        {"widening 30 mm without speeds, taken",
         [&] { return VWidenCondition(4, *takenNone, 1520, 1520, 2000, 0).Test(1550, 1); }, false},
        {"narrowing 12 mm", [&] { return VNarrowCondition(4, *takenSet, 1520, 1520, 2000, false).Test(1508, 1); }, true},
        {"narrowing 12 mm without speeds",
         [&] { return VNarrowCondition(4, *takenNone, 1520, 1520, 2000, false).Test(1508, 1); }, false},
        {"pit 40 mm", [&] { return VPitCondition(4, *takenSet).Test(40, 1); }, true},
        {"pit 40 mm without speeds", [&] { return VPitCondition(4, *takenNone).Test(40, 1); }, false},
        {"alignment 60 mm", [&] { return VRichCondition(4, *takenSet, 0, 0).Test(60, 15); }, true},
        {"alignment 60 mm without speeds", [&] { return VRichCondition(4, *takenNone, 0, 0).Test(60, 15); }, false},
        {"distortion 40 mm", [&] { return VDistortionCondition(4, *takenSet, 0).Test(40, 10); }, true},
        {"distortion 40 mm without speeds", [&] { return VDistortionCondition(4, *takenNone, 0).Test(40, 10); }, false},
        {"level 50 mm", [&] { return VLevelCondition(4, *takenSet).Test(50, 10); }, true},
        {"level 50 mm without speeds", [&] { return VLevelCondition(4, *takenNone).Test(50, 10); }, false},
        {"joint pit 30 mm", [&] { return VInsulatedJointPitCondition(4, *takenSet).Test(30, 1); }, true},
        {"joint pit 30 mm without speeds", [&] { return VInsulatedJointPitCondition(4, *takenNone).Test(30, 1); }, false},
    };
    for (const wchar_t* instruction : {GN515, UTN436, GN617})
    {
        const VNormOptions options(instruction);
        // Has to follow the options of this pass. emplace discards the object taken under the
        // previous instruction, whose tables would otherwise be tested again.
        takenNone.emplace(none);
        takenSet.emplace(set);
        for (const VCase& c : cases)
            EXPECT_EQ(c.test(), c.holds) << WStringToUtf8(instruction) << ": " << c.what;
    }
}

namespace {

// The highest degree from `highest` down to `lowest` whose condition holds, testing each; lowest
// - 1 for none.
template <class Condition>
std::int64_t HighestHeldDegree(std::int64_t from, std::int64_t lowest, const VConditionSpeeds& speeds, double value,
                               double length)
{
    // Going down, the first degree that holds is the highest. If `from` already lies below
    // `lowest`, nothing is tested and the result is the same lowest - 1 as when no degree holds.
    for (std::int64_t degree = from; degree >= lowest; --degree)
        if (Condition(degree, speeds).Test(value, length))
            return degree;
    return lowest - 1;
}

// Over the speeds of every band, deviations from -2 to 60 mm by halves and not a number, and every
// length the norm's checks take: the search from the reachable degree finds the degree of the
// search of every degree, and only that proven shortcut gives a degree below the highest.
template <class Condition>
void ExpectReachableDegreesAgree(VDegreeNorm norm, std::int64_t lowest, double longest)
{
    // Every comparison with a value that is not a number is false, so a shortcut built on
    // comparisons could easily part from the full search here.
    std::vector<double> values{std::numeric_limits<double>::quiet_NaN()};
    for (double v = -2; v <= 60; v += 0.5)
        values.push_back(v);
    const VSpeeds places[] = {VSpeeds(240, NoSpeed), VSpeeds(180, 90),       VSpeeds(150, NoSpeed),
                              VSpeeds(130, 80),      VSpeeds(100, 70),       VSpeeds(70, 50),
                              VSpeeds(50, NoSpeed),  VSpeeds(30, 30),        VSpeeds(10, NoSpeed),
                              VSpeeds(0, NoSpeed),   VSpeeds(NoSpeed, NoSpeed)};
    std::size_t shortcuts = 0;
    for (const VSpeeds& place : places)
    {
        const VConditionSpeeds speeds(place);
        // Judged for the tables of this place, since the shortcut relies on the bounds rising from
        // degree to degree.
        const bool ordered = AreNormDegreesOrdered(norm, speeds.tables);
        for (double length = 1; length <= longest; ++length)
            for (const double value : values)
            {
                // A reachable degree that is too low would hide a higher one that holds. One that
                // is too high costs only extra tests, so the results are compared and not the
                // starting degree.
                const std::int64_t reachable =
                    HighestReachableDegree<Condition>(ordered, lowest, 4, speeds, value, length);
                // An assertion and not an expectation: it leaves the function at the first
                // difference instead of repeating a failure over all lengths and values.
                ASSERT_EQ(HighestHeldDegree<Condition>(reachable, lowest, speeds, value, length),
                          HighestHeldDegree<Condition>(4, lowest, speeds, value, length))
                    << "at " << place.GetMaxSpeed() << " km/h, " << value << " mm over " << length << " m";
                EXPECT_EQ(HighestReachableDegree<Condition>(false, lowest, 4, speeds, value, length), 4)
                    << "tables not shown to rise are searched whole";
                // Counts the starts below degree 4. If there were none, both searches would be the
                // same and their agreement would prove nothing.
                shortcuts += reachable < 4 ? 1 : 0;
            }
    }
    // More than one full pass over the values at a single speed and length must have been
    // shortened.
    EXPECT_GT(shortcuts, values.size()) << "the shortcut is taken";
}

} // namespace

TEST(OverstepConditions, ReachableDegreesAgreeWithTestingEveryDegree)
{
    for (const wchar_t* instruction : {GN515, UTN436, GN617})
    {
        SCOPED_TRACE(WStringToUtf8(instruction));
        const VNormOptions options(instruction);
        // The pit search goes down to degree 0, so no match gives -1 there and 0 for the other
        // two. Under "ГН-515", 7 m for pits and 21 m for distortions are the first whole lengths
        // past their norms, so lengths without a norm are compared as well.
        ExpectReachableDegreesAgree<VPitCondition>(VDegreeNorm::PIT, 0, 7);
        ExpectReachableDegreesAgree<VDistortionCondition>(VDegreeNorm::DISTORTION, 1, 21);
        ExpectReachableDegreesAgree<VRichCondition>(VDegreeNorm::RICH, 1, 61);
    }
}
