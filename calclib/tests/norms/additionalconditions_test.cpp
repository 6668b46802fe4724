/*
 * Checks the limits of the extra norm conditions by testing values on both sides of each boundary.
 * A condition is built from speeds and track data, and its Test method tells whether a measured
 * value breaks the limit. Wear, gap and unbalanced acceleration run under a chosen norm document,
 * and some cases also switch a detection option, so the objects holding these settings must
 * outlive the checks. Most tests are tables of named cases passed to ExpectCases. Whether a value
 * is rounded first, and whether its sign counts, differs between conditions and is fixed by the
 * cases.
 */
#include "calclib/norms/additionalconditions.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// These names go to VNormOptions, which a test holds as a local while the chosen document is to
// apply.
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// The condition is kept as a function rather than a ready result, so it is built and tested while
// the table is being run.
struct VConditionCase
{
    const char* what;
    std::function<bool()> test;
    bool holds;
};

// Uses EXPECT, so one failing case does not hide the others, and the label tells which one failed.
// The functions run before this returns, which keeps references to locals of the calling test
// valid.
void ExpectCases(const std::vector<VConditionCase>& cases)
{
    for (const VConditionCase& c : cases)
        EXPECT_EQ(c.test(), c.holds) << c.what;
}

} // namespace

// Wear is rounded to whole millimetres before it is compared. With a norm of 15, 15.4 becomes 15
// and passes, while 15.5 becomes 16 and breaks the limit.
TEST(AdditionalConditions, Wear436)
{
    // Must stay a named local: the conditions further down need the document in force until the
    // test ends.
    const VNormOptions options(UTN436);
    const VSpeeds fast(120, 80);
    const VSpeeds slow(50, 40);
    // Degree 2 needs more than 20 mm after rounding and a speed above 40 km/h, so 50 mm at 40 km/h
    // does not hold. For degree 4 a speed without a row in the norm means no limit at all, and
    // even 1000 mm does not hold.
    ExpectCases({
        // Degree 4 goes by the wear norm: 15 mm at 120 km/h on a 300 m curve.
        {"degree 4, 15.4 mm", [&] { return VWearCondition(4, fast, 300, 0).Test(15.4, 1); }, false},
        {"degree 4, 15.5 mm", [&] { return VWearCondition(4, fast, 300, 0).Test(15.5, 1); }, true},
        {"degree 4 without a norm row", [&] { return VWearCondition(4, slow, 300, 0).Test(1000, 1); }, false},
        {"degree 2, 20.4 mm", [&] { return VWearCondition(2, VSpeeds(41, 40), 300, 0).Test(20.4, 1); }, false},
        {"degree 2, 20.5 mm", [&] { return VWearCondition(2, VSpeeds(41, 40), 300, 0).Test(20.5, 1); }, true},
        {"degree 2 at 40 km/h", [&] { return VWearCondition(2, VSpeeds(40, 40), 300, 0).Test(50, 1); }, false},
        // The rail type is not a rule of this document.
        {"degree 2, rail type 4", [&] { return VWearCondition(2, VSpeeds(41, 40), 300, 4).Test(19, 1); }, false},
        {"the part alone", [&] { return VWearCondition436p(4, fast, 300).Test(15.5, 1); }, true},
    });
    // Degree 3 holds from 16 mm with SHOW_WEAR_OVER_15MM "Да" (the default), else from 18 mm.
    const VWearCondition degree3(3, slow, 300, 0);
    // 15.4 rounds to 15 and stays below the 16 mm from which degree 3 holds by default.
    EXPECT_FALSE(degree3.Test(15.4, 1));
    EXPECT_TRUE(degree3.Test(16, 1));
    // The condition object already exists when the option changes, and the answer for 16 mm still
    // flips from true to false. The option is therefore read in Test, not stored by the
    // constructor.
    const VScopedDetectOption over15(L"SHOW_WEAR_OVER_15MM", L"Нет");
    EXPECT_FALSE(degree3.Test(16, 1));
    // 17.4 rounds to 17 and 17.5 to 18, which puts the boundary at 18 mm.
    EXPECT_FALSE(degree3.Test(17.4, 1));
    EXPECT_TRUE(degree3.Test(17.5, 1));
}

// The limit depends on the rail type, the rounded wear, the radius and two speeds. It is enough
// for either speed to exceed its own limit.
TEST(AdditionalConditions, Wear617)
{
    const VNormOptions options(GN617);
    // For type 4, 18.5 mm rounds to 19, leaves the band up to 18 and holds above 40 km/h. Wear of
    // 18 mm stays in the lower band, where the limits are 70/60 up to a radius of 350 m and 80/70
    // from 351 m. So 70/61 holds at 350 m through the second speed alone, while 80/70 does not
    // hold at 351 m. For type 1 at 300 m, 20 mm is still in the lower band and 41 km/h is
    // permitted, but 20.5 rounds to 21 and breaks the limit of 40.
    ExpectCases({
        // Rail type 4: bands of 13 and 18 mm.
        {"type 4, 19 mm at 41 km/h", [] { return VWearCondition(3, VSpeeds(41, 40), 300, 4).Test(18.5, 1); }, true},
        {"type 4, 19 mm at 40 km/h", [] { return VWearCondition(3, VSpeeds(40, 40), 300, 4).Test(30, 1); }, false},
        {"type 4, 18 mm, 350 m, 71 km/h", [] { return VWearCondition(3, VSpeeds(71, 40), 350, 4).Test(18, 1); }, true},
        {"type 4, 18 mm, 350 m, 70/60", [] { return VWearCondition(3, VSpeeds(70, 60), 350, 4).Test(18, 1); }, false},
        {"type 4, 18 mm, 350 m, 70/61", [] { return VWearCondition(3, VSpeeds(70, 61), 350, 4).Test(18, 1); }, true},
        {"type 4, 18 mm, 351 m, 80/70", [] { return VWearCondition(3, VSpeeds(80, 70), 351, 4).Test(18, 1); }, false},
        {"type 4, 18 mm, 351 m, 81 km/h", [] { return VWearCondition(3, VSpeeds(81, 40), 351, 4).Test(18, 1); }, true},
        {"type 4, 18 mm, 351 m, 80/71", [] { return VWearCondition(3, VSpeeds(80, 71), 351, 4).Test(18, 1); }, true},
        {"type 4, 13.4 mm", [] { return VWearCondition(3, VSpeeds(250, 90), 300, 4).Test(13.4, 1); }, false},
        {"type 4, 13.5 mm", [] { return VWearCondition(3, VSpeeds(250, 90), 300, 4).Test(13.5, 1); }, true},
        // Any other type: bands of 15 and 20 mm; the degree is not a rule of this document.
        {"type 1, 20 mm at 41 km/h", [] { return VWearCondition(4, VSpeeds(41, 40), 300, 1).Test(20, 1); }, false},
        {"type 1, 20.5 mm at 41 km/h", [] { return VWearCondition(4, VSpeeds(41, 40), 300, 1).Test(20.5, 1); }, true},
        {"type 1, 15 mm", [] { return VWearCondition(1, VSpeeds(250, 90), 300, 1).Test(15, 1); }, false},
        {"type 1, 16 mm, 351 m, 81 km/h", [] { return VWearCondition(1, VSpeeds(81, 40), 351, 1).Test(16, 1); }, true},
        {"type 1, 16 mm, 351 m, 80/70", [] { return VWearCondition(1, VSpeeds(80, 70), 351, 1).Test(16, 1); }, false},
        {"the part alone", [] { return VWearConditionKaz(VSpeeds(70, 61), 350, 4).Test(18, 1); }, true},
    });
}

// The condition depends on the document in force, and one without wear rules has to give false
// rather than fall back on the limits of another.
TEST(AdditionalConditions, WearUnderOtherDocumentsNeverHolds)
{
    const VNormOptions options(GN515);
    // The input is extreme on purpose: 100 mm at 250 km/h on a 300 m curve would break the type 4
    // limits tested above.
    for (std::int64_t degree = 1; degree <= 4; ++degree)
        EXPECT_FALSE(VWearCondition(degree, VSpeeds(250, 90), 300, 4).Test(100, 1)) << degree;
}

// Gaps are compared without rounding, so 24.5 mm already belongs to the band above 24 and 35.01 mm
// to the one above 35.
TEST(AdditionalConditions, Zazor)
{
    const VNormOptions options(GN515);
    // Only the first speed is set; the second is NoSpeed, so the outcome rests on the speed named
    // in the case. The default hole size of 36 mm takes nothing off the gap.
    const auto gap = [](double value, std::int32_t speed, bool nearFrog, double holes = 36, bool bandsOnly = false) {
        return VZazorCondition(VSpeeds(speed, NoSpeed), holes, bandsOnly, nearFrog).Test(value, 1);
    };
    // Away from a frog the bands give 100 km/h above 24 mm, 60 above 26, 40 above 30 and 0 above
    // 35, and a speed equal to the limit is still permitted. A gap of 26 mm at 100 km/h therefore
    // passes, and 26.5 mm at 61 km/h does not. Near a frog restrictions start above 20 mm. Above
    // 35 mm any given speed is too high, but without speeds there is nothing to exceed. A NaN gap
    // falls in no band and gives false.
    ExpectCases({
        {"22 mm at 120 km/h near a frog", [&] { return gap(22, 120, true); }, true},
        {"22 mm at 120 km/h", [&] { return gap(22, 120, false); }, false},
        {"20 mm near a frog", [&] { return gap(20, 250, true); }, false},
        {"24.5 mm near a frog at 61 km/h", [&] { return gap(24.5, 61, true); }, true},
        {"24 mm at 250 km/h", [&] { return gap(24, 250, false); }, false},
        {"24.5 mm at 101 km/h", [&] { return gap(24.5, 101, false); }, true},
        {"26 mm at 100 km/h", [&] { return gap(26, 100, false); }, false},
        {"26.5 mm at 61 km/h", [&] { return gap(26.5, 61, false); }, true},
        {"30 mm at 60 km/h", [&] { return gap(30, 60, false); }, false},
        // Holes of 40 mm take 2 mm off: 32 mm is rated as 30 mm, in the 60 km/h band.
        {"32 mm, 40 mm holes, 61 km/h", [&] { return gap(32, 61, false, 40); }, true},
        {"32 mm, 40 mm holes, 60 km/h", [&] { return gap(32, 60, false, 40); }, false},
        {"32 mm, 36 mm holes, 41 km/h", [&] { return gap(32, 41, false); }, true},
        {"35 mm at 40 km/h", [&] { return gap(35, 40, false); }, false},
        {"30.5 mm near a frog at 16 km/h", [&] { return gap(30.5, 16, true); }, true},
        {"30.5 mm near a frog at 15 km/h", [&] { return gap(30.5, 15, true); }, false},
        {"35.01 mm at 1 km/h", [&] { return gap(35.01, 1, false); }, true},
        {"35.01 mm without speeds", [] { return VZazorCondition(VSpeeds(), 36, false, false).Test(35.01, 1); }, false},
        {"no value", [&] { return gap(NAN, 250, false); }, false},
        // The restriction bands leave out everything up to 30 mm.
        {"bands only, 30 mm", [&] { return gap(30, 250, false, 36, true); }, false},
        {"bands only, 30.5 mm at 41 km/h", [&] { return gap(30.5, 41, false, 36, true); }, true},
        {"bands only, 30.5 mm at 40 km/h", [&] { return gap(30.5, 40, false, 36, true); }, false},
        {"bands only, 36 mm", [&] { return gap(36, 1, false, 36, true); }, true},
    });
    // Without the order 1291 the gaps above 30 mm restrict above 25 km/h, near a frog or not.
    const VScopedDetectOption order1291(L"ENABLE_1291", L"Нет");
    // These speeds tell the two rule sets apart. With the order on, gaps of 32 and 35 mm away from
    // a frog allow 40 km/h, so 33 mm at 26 km/h would pass; here it breaks the limit of 25. Near a
    // frog 30.5 mm already holds at 16 km/h with the order on, while here 25 km/h is still
    // permitted.
    ExpectCases({
        {"33 mm at 26 km/h", [&] { return gap(33, 26, false); }, true},
        {"33 mm at 26 km/h near a frog", [&] { return gap(33, 26, true); }, true},
        {"33 mm at 25 km/h near a frog", [&] { return gap(33, 25, true); }, false},
        {"33 mm at 25 km/h", [&] { return gap(33, 25, false); }, false},
    });
}

// Compares a measured mean or deviation with a reference of the control section. No norm document
// is selected, as the tolerances come from the conditions themselves.
TEST(AdditionalConditions, ControlSections)
{
    // A mean may differ from the reference by up to 1 either way, ends included: for 10, both 9
    // and 11 pass. The deviation is judged in relative terms: 11.54 against 10 is 15.4 %, rounds
    // to 15 and passes, while 11.56 gives 16 and breaks the limit. A reference of 0 has no
    // percentage, so it needs its own rule.
    ExpectCases({
        {"cant mean 11", [] { return VControlCantingMOCondition(10).Test(11, 1); }, false},
        {"cant mean 11.01", [] { return VControlCantingMOCondition(10).Test(11.01, 1); }, true},
        {"cant mean 8.99", [] { return VControlCantingMOCondition(10).Test(8.99, 1); }, true},
        {"wear mean 9", [] { return VControlWearMOCondition(10).Test(9, 1); }, false},
        {"wear mean 11.01", [] { return VControlWearMOCondition(10).Test(11.01, 1); }, true},
        // Deviation in whole per cent of the reference: 15.4 % rounds to 15, 15.6 % to 16.
        {"cant deviation 15.4 % above", [] { return VControlCantingSKOCondition(10).Test(11.54, 1); }, false},
        {"cant deviation 15.6 % above", [] { return VControlCantingSKOCondition(10).Test(11.56, 1); }, true},
        {"cant deviation 15.4 % below", [] { return VControlCantingSKOCondition(10).Test(8.46, 1); }, false},
        {"cant deviation 15.6 % below", [] { return VControlCantingSKOCondition(10).Test(8.44, 1); }, true},
        // A reference of 0 is met by 0 alone.
        {"reference 0, value 0", [] { return VControlCantingSKOCondition(0).Test(0, 1); }, false},
        {"reference 0, value 0.1", [] { return VControlCantingSKOCondition(0).Test(0.1, 1); }, true},
    });
}

TEST(AdditionalConditions, BodyAccelerations)
{
    // The two speed sets differ by 1 km/h in the first speed and share the second, so the limit of
    // 140 alone decides between them.
    const VSpeeds fast(141, 90);
    const VSpeeds slow(140, 90);
    // Above 140 km/h a magnitude over 0.2 holds in either direction, and 0.2 itself does not. At
    // 140 km/h the condition is off, so even 0.5 gives false.
    ExpectCases({
        {"horizontal 0.21 at 141 km/h", [&] { return VAccelerationHorizontalCondition(fast).Test(0.21, 1); }, true},
        {"horizontal -0.21 at 141 km/h", [&] { return VAccelerationHorizontalCondition(fast).Test(-0.21, 1); }, true},
        {"horizontal 0.2 at 141 km/h", [&] { return VAccelerationHorizontalCondition(fast).Test(0.2, 1); }, false},
        {"horizontal 0.5 at 140 km/h", [&] { return VAccelerationHorizontalCondition(slow).Test(0.5, 1); }, false},
        {"vertical -0.21 at 141 km/h", [&] { return VAccelerationVerticalCondition(fast).Test(-0.21, 1); }, true},
        {"vertical 0.2 at 141 km/h", [&] { return VAccelerationVerticalCondition(fast).Test(0.2, 1); }, false},
        {"vertical 0.5 at 140 km/h", [&] { return VAccelerationVerticalCondition(slow).Test(0.5, 1); }, false},
    });
}

// Each limit is tested with the permitted value itself and with one 0.01 beyond it. Several of the
// values beyond are negative, because the sign of the acceleration must not matter.
TEST(AdditionalConditions, UnbalancedAcceleration)
{
    // The permitted value depends on the radius: 0.91 would pass on the 2000 m curve with its
    // limit of 1.0 but breaks the 0.9 that applies at 1599 m. For psi the speed kind decides, with
    // 0.6 for passenger and 0.9 for tilting trains.
    const VNormOptions options(GN515);
    // Tarvel on a 2000 m curve: permitted 1.0, average 0.8, close to unsafe 0.77; on 1599 m 0.9.
    ExpectCases({
        {"permitted 1.0", [] { return VAnpHorizontalCondition(SPEED_TARVEL, 2000).Test(1.0, 1); }, false},
        {"permitted -1.01", [] { return VAnpHorizontalCondition(SPEED_TARVEL, 2000).Test(-1.01, 1); }, true},
        {"permitted 0.91 at 1599 m", [] { return VAnpHorizontalCondition(SPEED_TARVEL, 1599).Test(0.91, 1); }, true},
        {"average 0.8", [] { return VAnpAverageCondition(SPEED_TARVEL, 2000).Test(0.8, 1); }, false},
        {"average -0.81", [] { return VAnpAverageCondition(SPEED_TARVEL, 2000).Test(-0.81, 1); }, true},
        {"model 0.8", [] { return VModelAnpCondition(SPEED_TARVEL, 2000).Test(0.8, 1); }, false},
        {"model 0.81", [] { return VModelAnpCondition(SPEED_TARVEL, 2000).Test(0.81, 1); }, true},
        {"close to unsafe 0.77", [] { return VAnpCloseToUnsafeCondition(SPEED_TARVEL, 2000).Test(0.77, 1); }, false},
        {"close to unsafe -0.78", [] { return VAnpCloseToUnsafeCondition(SPEED_TARVEL, 2000).Test(-0.78, 1); }, true},
        {"psi 0.6", [] { return VPsiCondition(SPEED_PASSENGER).Test(0.6, 1); }, false},
        {"psi -0.61", [] { return VPsiCondition(SPEED_PASSENGER).Test(-0.61, 1); }, true},
        {"tilting psi 0.9", [] { return VPsiCondition(SPEED_NORIDA_TILTING).Test(0.9, 1); }, false},
        {"tilting psi 0.91", [] { return VPsiCondition(SPEED_NORIDA_TILTING).Test(0.91, 1); }, true},
    });
}

// The second argument of Test matters here: it is the length over which the value was found, while
// the other tests just pass 1.
TEST(AdditionalConditions, OldAndTalgoKinds)
{
    // Value and length both have to exceed their limits. The old psi needs more than 0.6 over more
    // than 20 m, so 0.61 over 20 m and 0.6 over 30 m both give false. The length counts by
    // magnitude, as the case with -21 m shows. The unbalanced acceleration follows the same
    // scheme, with 0.7 for the old kind and 1.0 for Talgo.
    ExpectCases({
        {"old psi 0.61 over 20.5 m", [] { return VPsiConditionOld().Test(0.61, 20.5); }, true},
        {"old psi -0.61 over -21 m", [] { return VPsiConditionOld().Test(-0.61, -21); }, true},
        {"old psi 0.61 over 20 m", [] { return VPsiConditionOld().Test(0.61, 20); }, false},
        {"old psi 0.6 over 30 m", [] { return VPsiConditionOld().Test(0.6, 30); }, false},
        {"Talgo psi 0.61 over 21 m", [] { return VPsiConditionTalgo().Test(0.61, 21); }, true},
        {"Talgo psi 0.6 over 21 m", [] { return VPsiConditionTalgo().Test(0.6, 21); }, false},
        {"old anp 0.71 over 21 m", [] { return VAnpConditionOld().Test(0.71, 21); }, true},
        {"old anp 0.7 over 21 m", [] { return VAnpConditionOld().Test(0.7, 21); }, false},
        {"old anp 0.71 over 20 m", [] { return VAnpConditionOld().Test(0.71, 20); }, false},
        {"Talgo anp -1.01 over 21 m", [] { return VAnpConditionTalgo().Test(-1.01, 21); }, true},
        {"Talgo anp 1.0 over 21 m", [] { return VAnpConditionTalgo().Test(1.0, 21); }, false},
        {"Talgo anp 1.01 over 20 m", [] { return VAnpConditionTalgo().Test(1.01, 20); }, false},
    });
}

// The limit comes from a table row chosen by speed, and a slope equal to it is permitted in either
// direction. Past the last row the limit drops to 0 instead of vanishing: at 91 km/h a freight
// slope of 0.01 already holds and only a flat one passes.
TEST(AdditionalConditions, Ramps)
{
    // Passenger at 120 km/h: 1.4; freight at 90 km/h: the last row of 90 km/h, 1.7; above every row: 0.
    ExpectCases({
        {"passenger 1.4 at 120 km/h", [] { return VTapCondition(SPEED_PASSENGER, 120).Test(1.4, 1); }, false},
        {"passenger -1.41 at 120 km/h", [] { return VTapCondition(SPEED_PASSENGER, 120).Test(-1.41, 1); }, true},
        {"freight 1.7 at 90 km/h", [] { return VTapCondition(SPEED_FREIGHT, 90).Test(1.7, 1); }, false},
        {"freight 1.71 at 90 km/h", [] { return VTapCondition(SPEED_FREIGHT, 90).Test(1.71, 1); }, true},
        {"freight 0.01 at 91 km/h", [] { return VTapCondition(SPEED_FREIGHT, 91).Test(0.01, 1); }, true},
        {"freight flat at 91 km/h", [] { return VTapCondition(SPEED_FREIGHT, 91).Test(0, 1); }, false},
        {"reports 1.4 at 120 km/h", [] { return VTapRprCondition(SPEED_PASSENGER, 120).Test(1.4, 1); }, false},
        {"reports 1.41 at 120 km/h", [] { return VTapRprCondition(SPEED_PASSENGER, 120).Test(1.41, 1); }, true},
    });
}

// Rounding comes before the sign is dropped, and halves go upwards. So 50.5 becomes 51 and breaks
// a limit of 50, while -50.5 becomes -50 and passes. Taking the magnitude first would make both
// 51.
TEST(AdditionalConditions, JaggyProfile)
{
    // The second speed is left as NoSpeed, so the speed band follows from the first one alone.
    const auto jaggy = [](std::int32_t degree, std::int32_t speed, double value) {
        return VJaggyProfileCondition(degree, VSpeeds(speed, NoSpeed)).Test(value, 1);
    };
    // For degree 1 the limit is 50 mm from 61 to 100 km/h and 40 mm from 101 to 250; at 60 and at
    // 251 km/h even 100 mm gives false. A value of 41 mm therefore passes at 100 km/h and fails at
    // 101. Degree 2 allows 10 mm more on both sides of that step, with 60 mm at 100 km/h and 50 mm
    // at 101. Degrees 0 and 3 are stricter in the lower band, where 41 mm already holds.
    ExpectCases({
        {"degree 1, 50.4 mm at 61 km/h", [&] { return jaggy(1, 61, 50.4); }, false},
        {"degree 1, 50.5 mm at 61 km/h", [&] { return jaggy(1, 61, 50.5); }, true},
        {"degree 1, -50.5 mm rounds to -50", [&] { return jaggy(1, 80, -50.5); }, false},
        {"degree 1, -51 mm", [&] { return jaggy(1, 80, -51); }, true},
        {"degree 1, 100 mm at 60 km/h", [&] { return jaggy(1, 60, 100); }, false},
        {"degree 1, 41 mm at 100 km/h", [&] { return jaggy(1, 100, 41); }, false},
        {"degree 1, 41 mm at 101 km/h", [&] { return jaggy(1, 101, 41); }, true},
        {"degree 1, 40 mm at 250 km/h", [&] { return jaggy(1, 250, 40); }, false},
        {"degree 1, 41 mm at 250 km/h", [&] { return jaggy(1, 250, 41); }, true},
        {"degree 1, 100 mm at 251 km/h", [&] { return jaggy(1, 251, 100); }, false},
        {"degree 2, 60 mm at 100 km/h", [&] { return jaggy(2, 100, 60); }, false},
        {"degree 2, 61 mm at 100 km/h", [&] { return jaggy(2, 100, 61); }, true},
        {"degree 2, 50 mm at 101 km/h", [&] { return jaggy(2, 101, 50); }, false},
        {"degree 2, 51 mm at 101 km/h", [&] { return jaggy(2, 101, 51); }, true},
        {"degree 0, 45 mm at 120 km/h", [&] { return jaggy(0, 120, 45); }, false},
        {"degree 0, 41 mm at 100 km/h", [&] { return jaggy(0, 100, 41); }, true},
        {"degree 3, 40 mm at 61 km/h", [&] { return jaggy(3, 61, 40); }, false},
        {"degree 3, 41 mm at 61 km/h", [&] { return jaggy(3, 61, 41); }, true},
    });
}
