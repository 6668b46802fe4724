/*
 * Keeps the table that tells the data set how to derive a computed parameter: which inputs to
 * load, in what order, and which function then fills the result. Rows refer to each other by code,
 * so an input can itself be derived: ACCELERATION_HORIZONTAL_OVERSTEP needs
 * JAGGY_ACCELERATION_HORIZONTAL, which needs PLAN_OFFSET, then PLAN, then COURSE. GetDerivedRows
 * exposes the table as written, and FindDerivedRow reaches one row through an index built on its
 * first call. Both hand out the same constant rows, which the table owns until the program ends.
 */
#include "calclib/dataset/derivedtable.h"

#include "calclib/dataset/derivedloaders.h"
#include "calclib/parameters/parametercodes.h"

#include <map>

namespace {

// Derived parameters: code, inputs in loading order ({code, required}), source option, computing
// class, fixed failure text, whether that text stands alone, computing function. A row gets its
// computing function when its class is built.
const std::vector<VDerivedRow> DERIVED_ROWS = {
    {MID_LEVEL, {{ABS_COORD, true}, {LEVEL, true}}, nullptr, L"CalcMean", nullptr, false, ComputeMean},
    {MID_CURV, {{ABS_COORD, true}, {CURV, true}}, nullptr, L"CalcMean", nullptr, false, ComputeMean},
    {MID_WIDTH, {{ABS_COORD, true}, {WIDTH, true}}, nullptr, L"CalcMean", nullptr, false, ComputeMean},
    {MID_RICH_LEFT, {{ABS_COORD, true}, {RICH_LEFT, true}}, nullptr, L"CalcMean", nullptr, false, ComputeMean},
    {MID_RICH_RIGHT, {{ABS_COORD, true}, {RICH_RIGHT, true}}, nullptr, L"CalcMean", nullptr, false, ComputeMean},
    {MID_CURV_FROM_KURS, {{ABS_COORD, true}, {CURV_FROM_KURS, true}}, nullptr, L"CalcMean", nullptr, false, ComputeMean},
    {AWMA_CURV, {{ABS_COORD, true}, {CURV, true}, {APRINFO, true}}, nullptr, L"CalcAnpBaseMean", nullptr, false, ComputeMean},
    {AWMA_LEVEL, {{ABS_COORD, true}, {LEVEL, true}, {APRINFO, true}}, nullptr, L"CalcAnpBaseMean", nullptr, false, ComputeMean},
    {AWMA_CURV_LOW, {{ABS_COORD, true}, {CURV, true}, {APRINFO, true}}, nullptr, L"CalcAnpBaseMean", nullptr, false, ComputeMean},
    {AWMA_LEVEL_LOW, {{ABS_COORD, true}, {LEVEL, true}, {APRINFO, true}}, nullptr, L"CalcAnpBaseMean", nullptr, false, ComputeMean},
    {COURSE, {}, nullptr, L"VCourse", L"Не удалось загрузить скорректированный курс", true, ComputeCourse},
    {COURSE_LEFT, {}, nullptr, L"VCourseRich", L"Не удалось загрузить курс по левой рихтовке", true, ComputeCourseRich},
    {COURSE_RIGHT, {}, nullptr, L"VCourseRich", L"Не удалось загрузить курс по  правой рихтовке", true, ComputeCourseRich},
    {IDEAL_COURSE, {{ABS_COORD, true}, {COURSE, true}, {MODEL_CURVES, false}, {LINE_MARKS, false}, {SIDEWAYS, false}, {APRINFO, false}}, nullptr, L"VIdealCourse", L"Не удалось загрузить скорректированный курс", true, ComputeIdealCourse},
    {CURV_FROM_KURS, {{ABS_COORD, true}, {COURSE, true}}, nullptr, L"VCurvFromKurs", nullptr, true, ComputeCurvFromKurs},
    {PLAN, {{ABS_COORD, true}, {COURSE, true}, {GPS_LATITUDE, false}, {GPS_LONGITUDE, false}}, nullptr, L"VPlan", nullptr, false, ComputePlan},
    {IDEAL_PLAN, {{COURSE, true}, {ABS_COORD, true}, {PLAN_ELEM_LIST, true}, {PLAN, true}}, nullptr, L"VIdealPlan", nullptr, false, ComputeIdealPlan},
    {MODEL_IDEAL_PLAN, {{COURSE, true}, {ABS_COORD, true}, {MODEL_PLAN_ELEM_LIST, true}, {MODEL_CURVES, true}, {PLAN, true}}, nullptr, L"VIdealPlan", nullptr, false, ComputeIdealPlan},
    {PLAN_ELEM_LIST, {{ABS_COORD, true}, {SIDEWAYS, false}, {CURVE_MARKS, false}, {LINE_MARKS, false}, {APRINFO, false}}, nullptr, L"VPlanElemList", nullptr, false, ComputePlanElemList},
    {MODEL_PLAN_ELEM_LIST, {{ABS_COORD, true}, {SIDEWAYS, false}, {MODEL_CURVES, false}, {LINE_MARKS, false}, {APRINFO, false}}, nullptr, L"VPlanElemList", nullptr, false, ComputePlanElemList},
    {PLAN_OFFSET, {{ABS_COORD, true}, {PLAN, true}, {IDEAL_PLAN, true}}, nullptr, L"VPlanOffset", nullptr, false, ComputePlanOffset},
    {MODEL_PLAN_OFFSET, {{ABS_COORD, true}, {PLAN, true}, {MODEL_IDEAL_PLAN, true}}, nullptr, L"VPlanOffset", nullptr, false, ComputePlanOffset},
    {LINES, {{ABS_COORD, true}, {MODEL_CURVES, false}, {LINE_MARKS, false}, {SIDEWAYS, false}, {PLAN, false}, {APRINFO, false}}, nullptr, L"VLineList", nullptr, false, ComputeLines},
    {JAGGY_PLAN, {{PLAN_OFFSET, true}, {ABS_COORD, true}}, nullptr, L"VJaggyPlan", nullptr, false, ComputeJaggyPlan},
    {DIFF_LEVEL, {{ABS_COORD, true}, {LEVEL, true}, {CURVE_MARKS, true}}, nullptr, L"VDiffLevel", nullptr, false, ComputeLevelDeviation},
    {DIFF_LEVEL_MODEL, {{ABS_COORD, true}, {LEVEL, true}, {MODEL_CURVES, true}}, nullptr, L"VDiffLevel", nullptr, false, ComputeLevelDeviation},
    {LEVEL_ZLINE, {{ABS_COORD, true}, {APRINFO, true}, {CURVE_MARKS, false}}, nullptr, L"VZLine", nullptr, false, ComputeLevelZeroLine},
    {CURVE_SECTIONS, {{ABS_COORD, false}, {CURV_FROM_KURS, false}}, nullptr, L"VCurveSections", nullptr, false, ComputeCurveSections},
    {LEVEL_WEIGHT, {{ABS_COORD, false}, {MID_CURV, false}}, nullptr, L"VLevelWeight", nullptr, false, ComputeLevelWeight},
    {WEIGHTED_LEVEL, {{LEVEL, false}, {LEVEL_WEIGHT, false}}, nullptr, L"VWeightedLevel", nullptr, false, ComputeWeightedLevel},
    {CLIMBING_SPEED, {{ABS_COORD, true}, {LEVEL, true}, {APRINFO, false}}, nullptr, L"VClimbingSpeed", nullptr, false, ComputeClimbingSpeed},
    {ANP_REAL, {{ABS_COORD, true}, {CURV_FROM_KURS, true}, {PLAN_ELEM_LIST, true}, {LEVEL, true}}, nullptr, L"VAnpReal", nullptr, false, ComputeAnpReal},
    {PSI_REAL, {{ANP_REAL, true}}, nullptr, L"VPsiReal", nullptr, false, ComputePsiReal},
    {ANP_MODEL_PSP, {{ABS_COORD, true}, {MODEL_CURVES, false}, {APRINFO, false}}, nullptr, L"VAnpModel", nullptr, false, ComputeAnpModel},
    {JAGGY_ACCELERATION_HORIZONTAL, {{ABS_COORD, true}, {PLAN_OFFSET, true}, {JAGGY_PLAN, true}, {APRINFO, false}}, nullptr, L"VAccelerationHorizontal", nullptr, false, ComputeAccelerationHorizontal},
    {JAGGY_ACCELERATION_VERTICAL, {{ABS_COORD, true}, {JAGGY_PROFILE, true}}, nullptr, L"VAccelerationVertical", nullptr, false, ComputeAccelerationVertical},
    {PROFILE, {{APRINFO, false}, {ABS_COORD, false}, {GPS_ALTITUDE, false}, {GRADIENT, false}, {TANGAGE, false}, {LEVEL, false}, {SPEED, false}}, nullptr, L"VProfile", nullptr, false, ComputeProfile},
    {DIFF_PROFILE, {{APROX_PROFILE, true}}, nullptr, L"VDiffProfile", nullptr, false, ComputeProfileDeviation},
    {APROX_PROFILE, {{ABS_COORD, true}, {PROFILE, true}, {PROF_MARKS, true}, {PROFILE_SLOPE_ELEMENT, true}}, nullptr, L"VAproxProfile", nullptr, false, ComputeIdealProfile},
    {JAGGY_PROFILE, {{ABS_COORD, true}}, nullptr, L"VJaggyProfile", nullptr, false, ComputeJaggyProfile},
    {PROFILE_SLOPE_ELEMENT, {{ABS_COORD, true}, {PROFILE, true}, {APRINFO, true}, {PROF_MARKS, true}}, nullptr, L"VSlopeList", nullptr, false, ComputeProfileSlopes},
    {PROFILE_SLOPE_KM, {{ABS_COORD, true}, {PROFILE, true}, {APRINFO, true}}, nullptr, L"VSlopeList", nullptr, false, ComputeProfileSlopes},
    {PROFILE_SLOPE_PK, {{ABS_COORD, true}, {PROFILE, true}, {APRINFO, true}}, nullptr, L"VSlopeList", nullptr, false, ComputeProfileSlopes},
    {PROFILE_SLOPE_HPK, {{ABS_COORD, true}, {PROFILE, true}, {APRINFO, true}}, nullptr, L"VSlopeList", nullptr, false, ComputeProfileSlopes},
    {PROFILE_SLOPE_FICTION, {{ABS_COORD, true}, {PROFILE, true}, {APRINFO, true}, {PROF_MARKS, true}}, nullptr, L"VSlopeList", nullptr, false, ComputeProfileSlopes},
    {UNI_WEAR, {}, L"WEAR_SOURCE", L"VWear", nullptr, false, ComputeWear},
    {UNI_WEAR_UNLOADED, {}, L"WEAR_SOURCE", L"VWear", nullptr, false, ComputeWear},
    {SUM_WEAR, {}, nullptr, L"VWear", nullptr, false, ComputeWear},
    {EXT_WEAR, {}, nullptr, L"VWear", nullptr, false, ComputeWear},
    {WIDTH_CORRECTION_WEAR, {}, nullptr, L"VWidthCorrectionWear", nullptr, false, ComputeWidthCorrectionWear},
    {REDUCED_WEAR_LEFT, {}, nullptr, L"VReducedWear", nullptr, false, ComputeReducedWear},
    {REDUCED_WEAR_RIGHT, {}, nullptr, L"VReducedWear", nullptr, false, ComputeReducedWear},
    {ACTIVE_WIDTH, {}, nullptr, L"VWidth", nullptr, false, ComputeActiveWidth},
    {DIFF_WIDTH, {{ABS_COORD, true}, {WIDTH, false}, {WIDTH_BACK, false}, {WIDTH_FRONT, false}, {PPR_WIDTH, false}}, nullptr, L"VDiffWidth", nullptr, false, ComputeDiffWidth},
    {NSHAB_LIRS, {{ABS_COORD, true}, {WIDTH, false}, {WIDTH_FRONT, false}, {WIDTH_BACK, false}, {PPR_WIDTH, false}}, nullptr, L"VNshabLIRS", nullptr, false, ComputeNshabLirs},
    {ZSHP_LIRS, {{BK_LEFT, false}, {BK_RIGHT, false}, {RKV_LEFT, false}, {RKV_RIGHT, false}, {RICH_LEFT, false}, {RICH_RIGHT, false}, {PIT_LEFT, false}, {PIT_RIGHT, false}}, nullptr, L"VZshpLIRS", nullptr, false, ComputeZshpLirs},
    {KRIV_L_LIRS, {{RICH_LEFT, true}}, nullptr, L"VKrivLIRS", nullptr, false, ComputeKrivLirs},
    {KRIV_R_LIRS, {{RICH_RIGHT, true}}, nullptr, L"VKrivLIRS", nullptr, false, ComputeKrivLirs},
    {KRIV_L_F_LIRS, {{KRIV_L_LIRS, true}}, nullptr, L"VKrivFLIRS", nullptr, false, ComputeKrivFilteredLirs},
    {KRIV_R_F_LIRS, {{KRIV_R_LIRS, true}}, nullptr, L"VKrivFLIRS", nullptr, false, ComputeKrivFilteredLirs},
    {BALLAST_DEPTH_PERCENT, {{ABS_COORD, false}, {APRINFO, false}, {SLEEPER_BOX_DEPTH_LEFT, false}, {SLEEPER_BOX_DEPTH_RIGHT, false}}, nullptr, L"VBallastDepthPercent", nullptr, false, ComputeBallastDepthPercent},
    {RAIL_SWITCHES, {{ABS_COORD, true}, {OP_MARKS, true}, {PPR_IZN_INT_LEFT, true}, {PPR_IZN_INT_RIGHT, true}}, nullptr, L"VSwitchWearList", L"Ошибка при загрузке износа рамного рельса", false, ComputeRailSwitches},
    {RAILS_LEFT, {{DPP, false}, {ZAZOR_LEFT_FROM_CONFIG, false}, {RAIL_LEN_LEFT, false}, {TEMP_LEFT, false}, {ABS_COORD, false}, {APRINFO, false}, {UNI_WEAR, false}}, nullptr, L"VRailLengthList", L"Ошибка при загрузке длин рельсов", false, ComputeRailLengths},
    {RAILS_RIGHT, {{DPP, false}, {ZAZOR_RIGHT_FROM_CONFIG, false}, {RAIL_LEN_RIGHT, false}, {TEMP_RIGHT, false}, {ABS_COORD, false}, {APRINFO, false}, {UNI_WEAR, false}}, nullptr, L"VRailLengthList", L"Ошибка при загрузке длин рельсов", false, ComputeRailLengths},
    {COMPLEX_JOINTS, {{DPP, false}, {ABS_COORD, false}, {APRINFO, false}, {OVRS3, false}, {OP_MARKS, false}, {PICTURES, false}, {ZAZOR_LEFT_FROM_CONFIG, false}, {TEMP_LEFT, false}, {PIT_LEFT, false}, {WEAR_LEFT, false}, {STEP_VERTICAL_LEFT, false}, {STEP_HORIZONTAL_LEFT, false}, {ZAZOR_RIGHT_FROM_CONFIG, false}, {TEMP_RIGHT, false}, {PIT_RIGHT, false}, {WEAR_RIGHT, false}, {STEP_VERTICAL_RIGHT, false}, {STEP_HORIZONTAL_RIGHT, false}, {JOINT_DEFECTS, false}}, nullptr, L"VComplexJointList", nullptr, false, ComputeComplexJoints},
    {SLEEPER_LIST, {{DPP, false}, {ABS_COORD, false}, {APRINFO, false}, {SLEEPERS, false}, {BALLAST_ARM_LEFT, false}, {BALLAST_ARM_RIGHT, false}, {SLEEPER_BOX_DEPTH_LEFT, false}, {SLEEPER_BOX_DEPTH_RIGHT, false}, {ZSHP_LIRS, false}}, nullptr, L"VSleeperStateList", nullptr, false, ComputeSleeperList},
    {RAIL_MOVEMENT, {{ABS_COORD, false}, {APRINFO, false}, {BEACONS_LEFT, false}, {BEACONS_RIGHT, false}}, nullptr, L"VRailMovementList", nullptr, false, ComputeRailMovement},
    {PR_NGR_AREAS, {{ABS_COORD, true}, {APRINFO, true}, {PPR_POD_LEFT, true}, {PPR_POD_RIGHT, true}, {PPR_NAK_LEFT, true}, {PPR_NAK_RIGHT, true}, {SITUATION, true}, {SIDEWAYS, false}}, nullptr, L"VPrNgrAreas", nullptr, false, ComputePrNgrAreas},
    {TIMESTAMP, {{ABS_COORD, false}, {SPEED, false}}, nullptr, L"VTimestampData", nullptr, false, ComputeTimestamp},
    {TILT, {{LEVEL, false}, {WIDTH, false}}, nullptr, L"VTilt", nullptr, false, ComputeTilt},
    {USK_SUMMARY, {{USK_VERT, false}, {USK_HOR, false}}, nullptr, L"VSummaryAcceleration", nullptr, false, ComputeSummaryAcceleration},
    {USK_INTEGRAL, {{USK_VERT, false}, {USK_HOR, false}, {USK_LINEAR, false}}, nullptr, L"VIntegralAcceleration", nullptr, false, ComputeIntegralAcceleration},
    {COMFORT_INDICATOR_DISCRETE, {{ABS_COORD, false}, {SPEED, false}, {USK_INTEGRAL, false}, {TIMESTAMP, false}}, nullptr, L"VComfortIndicatorDiscrete", nullptr, false, ComputeComfortIndicator},
    {USK_BUKS_SUM_LEFT, {{USK_BUKS_X_LEFT, true}, {USK_BUKS_Y_LEFT, true}, {USK_BUKS_Z_LEFT, true}}, nullptr, L"VParameter", nullptr, false, ComputeAxleBoxSum},
    {USK_BUKS_SUM_RIGHT, {{USK_BUKS_X_RIGHT, true}, {USK_BUKS_Y_RIGHT, true}, {USK_BUKS_Z_RIGHT, true}}, nullptr, L"VParameter", nullptr, false, ComputeAxleBoxSum},
    {JAGGY_PROFILE_OVERSTEP, {{JAGGY_PROFILE, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeJaggyProfileOversteps},
    {JAGGY_PLAN_OVERSTEP, {{JAGGY_PLAN, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeJaggyPlanOversteps},
    {ACCELERATION_HORIZONTAL_OVERSTEP, {{JAGGY_ACCELERATION_HORIZONTAL, true}, {APRINFO, false}}, nullptr, L"VOverstepList", nullptr, false, ComputeAccelerationHorizontalOversteps},
    {ACCELERATION_VERTICAL_OVERSTEP, {{JAGGY_ACCELERATION_VERTICAL, true}, {MODEL_PLAN_ELEM_LIST, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeAccelerationVerticalOversteps},
    {DIFF_WIDTH_OVERSTEP, {{DIFF_WIDTH, true}, {CURVE_MARKS, true}, {SITUATION, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeDiffWidthOversteps},
    {CANTING_LEFT_OVERSTEPS, {{PPR_POD_LEFT, true}, {SITUATION, true}, {OP_MARKS, false}}, nullptr, L"VOverstepList", nullptr, false, ComputeCantingOversteps},
    {CANTING_RIGHT_OVERSTEPS, {{PPR_POD_RIGHT, true}, {SITUATION, true}, {OP_MARKS, false}}, nullptr, L"VOverstepList", nullptr, false, ComputeCantingOversteps},
    {EQUIVALENT_CONICITY_OVERSTEP, {{EQUIVALENT_CONICITY, true}, {SITUATION, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeConicityOversteps},
    {EXT_WEAR_LEFT_OVERSTEPS, {{PPR_IZN_EXT_LEFT, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeExtWearOversteps},
    {EXT_WEAR_RIGHT_OVERSTEPS, {{PPR_IZN_EXT_RIGHT, true}}, nullptr, L"VOverstepList", nullptr, false, ComputeExtWearOversteps},
    {BALLAST_ARM_LEFT_OVERSTEPS, {{ABS_COORD, true}, {APRINFO, false}, {BALLAST_ARM_LEFT, true}}, nullptr, L"VBallastArmOverstep", nullptr, false, ComputeBallastArmOversteps},
    {BALLAST_ARM_RIGHT_OVERSTEPS, {{ABS_COORD, true}, {APRINFO, false}, {BALLAST_ARM_RIGHT, true}}, nullptr, L"VBallastArmOverstep", nullptr, false, ComputeBallastArmOversteps},
    {BALLAST_DEPTH_OVERSTEP, {{ABS_COORD, true}, {APRINFO, false}, {BALLAST_DEPTH_PERCENT, true}}, nullptr, L"VBallastDepthOverstep", nullptr, true, ComputeBallastDepthOversteps},
    {CONTROL_SECTION_OVERSTEP, {{WIDTH, false}, {PPR_WIDTH, false}, {WIDTH_FRONT, false}, {WIDTH_BACK, false}, {LEVEL, false}, {PPR_POD_LEFT, false}, {PPR_POD_RIGHT, false}, {PPR_IZN_LEFT, false}, {PPR_IZN_RIGHT, false}, {PPR_IZN_EXT_LEFT, false}, {PPR_IZN_EXT_RIGHT, false}, {WEAR_LEFT, false}, {WEAR_RIGHT, false}, {BALLAST_ARM_LEFT, false}, {BALLAST_ARM_RIGHT, false}, {BALLAST_DEPTH_PERCENT, false}, {ABS_COORD, false}, {SITUATION, false}}, nullptr, L"VOverstepList", nullptr, false, ComputeControlSectionOversteps},
    {SUMMARY_ACCELERATION_OVERSTEPS, {{APRINFO, false}, {USK_SUMMARY, false}}, nullptr, L"VOverstepList", L"Ошибка при загрузке", false, ComputeSummaryAccelerationOversteps},
    {COMFORT_INDICATOR_DISCRETE_OVERSTEPS, {{APRINFO, false}, {COMFORT_INDICATOR_DISCRETE, false}}, nullptr, L"VOverstepList", L"Ошибка при загрузке", false, ComputeComfortIndicatorOversteps},
    {IMPULSE_LEFT_OVERSTEP02, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_RIGHT_OVERSTEP02, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_LEFT_OVERSTEP07, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_RIGHT_OVERSTEP07, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_LEFT_OVERSTEP10, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_RIGHT_OVERSTEP10, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_LEFT_OVERSTEP15, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {IMPULSE_RIGHT_OVERSTEP15, {{APRINFO, false}, {COMPLEX_JOINTS, false}, {SIDEWAYS, false}}, L"IMPULSE_SOURCE", L"VImpulseOverstep", nullptr, false, ComputeImpulseOversteps},
    {RAIL_JAGGY_KM_LIST, {}, nullptr, L"VRailJaggyKmList", nullptr, false, ComputeRailJaggyKms},
    {WAY_MARKERS, {{ABS_COORD, true}, {SPEED, false}, {CURV, false}, {KURS, false}, {OP_MARKS, false}, {GPS_LATITUDE, false}, {GPS_LONGITUDE, false}, {RFID, false}}, nullptr, L"VWayMarkerList", nullptr, false, ComputeWayMarkers},
    {WAY_MARKERS_DEVIATION, {{APRINFO, true}, {WAY_MARKERS, true}}, nullptr, L"VWayMarkerCorrection", nullptr, true, ComputeWayMarkerDeviation},
    {STATISTICS, {}, nullptr, L"VStatistics", nullptr, true, ComputeStatistics},
    {SITUATION, {{APRINFO, false}}, nullptr, L"VSituation", nullptr, false, ComputeSituation}
};

} // namespace

// Gives the table itself by reference, so walking it copies no row and the addresses agree with
// those from FindDerivedRow. The order is the written one and not an order of dependency:
// IDEAL_PLAN stands before PLAN_ELEM_LIST, which it requires, and MID_CURV_FROM_KURS stands before
// CURV_FROM_KURS. A caller that computes row after row must therefore load the inputs of each row
// first, and must not count on an earlier row having produced them.
const std::vector<VDerivedRow>& GetDerivedRows()
{
    // The declared inputs are not the whole picture for a caller that works out dependencies. An
    // empty list, as for UNI_WEAR or STATISTICS, means that the computing function loads what it
    // needs itself: ComputeWear picks its channels by an option at run time, and ComputeStatistics
    // falls back to another gauge when the chosen one fails. A list with only optional inputs, as
    // for RAILS_LEFT, stops at no failed input, so its computing function can be reached with some
    // or even all of them absent.
    return DERIVED_ROWS;
}

// Finds the row by a search in a map ordered by code, without walking the table. For MID_LEVEL it
// gives the row that loads ABS_COORD, then LEVEL, both required, and computes with ComputeMean.
// For LEVEL it gives nullptr, since that code occurs in the table only as an input, so a caller
// must test the pointer before it reads the row. Several codes can share one computing function
// (UNI_WEAR, SUM_WEAR and EXT_WEAR all use ComputeWear), which is why the function is passed the
// code as well. The caller does not own the row and must not delete it.
const VDerivedRow* FindDerivedRow(std::int32_t code)
{
    // The lambda is called on the spot and its result kept, so the index is built once, on the
    // first call. The language makes concurrent first calls wait for that one initialisation, and
    // afterwards the map is only read, so lookups need no lock. The first call has to come after
    // DERIVED_ROWS is constructed, that is, not from the static initialiser of another source file
    // that may run earlier: the index is not refilled later, and rows absent at that moment would
    // stay unknown for the whole run.
    static const std::map<std::int32_t, const VDerivedRow*> byCode = []
    {
        // Holds pointers to the rows and not copies, which spares a second set of input vectors
        // and keeps one object per row. This relies on the rows keeping their addresses:
        // DERIVED_ROWS is const and complete before the index is built, so its storage does not
        // move. If the table were ever made to grow at run time, a reallocation would leave the
        // stored pointers dangling, and the index would have to be rebuilt or keyed to positions
        // instead.
        std::map<std::int32_t, const VDerivedRow*> map;
        // The loop variable must stay a reference, because the address of a by-value copy would be
        // invalid after its pass. emplace does not replace an existing key: if a code were listed
        // twice, the first row would win, and the second would still show up in GetDerivedRows but
        // could not be reached through FindDerivedRow. Nothing reports such a duplicate, so check
        // that a code has no row yet before adding one.
        for (const VDerivedRow& row : DERIVED_ROWS)
            map.emplace(row.code, &row);
        // The stored pointers aim at the elements of DERIVED_ROWS and not at anything inside this
        // local map, so they stay right whether the map is moved out or built in place.
        return map;
    }();
    // find leaves the map unchanged for an unknown code, where operator[] would need a writable
    // map and add a null entry. One lookup resolves one level only and does not follow the inputs:
    // KRIV_L_F_LIRS gives a row that requires KRIV_L_LIRS, a lookup of that code gives a row that
    // requires RICH_LEFT, and RICH_LEFT gives nullptr because it has no row.
    const auto found = byCode.find(code);
    // A null result says that the table does not derive the code, and not that a load failed. In a
    // row that is found, fields can still be null: option is set only in the UNI_WEAR,
    // UNI_WEAR_UNLOADED and impulse rows. Read failure together with directFailure: RAIL_SWITCHES
    // has a text but is not direct, COURSE has a text that stands alone, and STATISTICS is direct
    // without a text, so that the error text of the input that failed inside ComputeStatistics
    // survives.
    return found == byCode.end() ? nullptr : found->second;
}
