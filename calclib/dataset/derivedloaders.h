#pragma once

#include "calclib/plan/idealplan.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VDataSet;

// The computing functions of the derived rows (see derivedtable.h): each computes the parameter
// of its code into the data set once the row's inputs are loaded, or gives the reason it cannot.

// The trip's joints (COMPLEX_JOINTS): the stored assessment read from the file, the joints built
// from the inputs and the joint defects applied when those are loaded. A file without the
// assessment builds the default joints (logged); one whose assessment does not read, or whose
// joints cannot be built, fails with the list's message and leaves the list empty. Loaded joints
// stay as they are until unloaded.
bool ComputeComplexJoints(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The axle-box acceleration sum of one side (USK_BUKS_SUM_LEFT, USK_BUKS_SUM_RIGHT): per frame
// the length of the (X, Y, Z) acceleration vector of that side's axle box, with clear corrupt
// flags. A sum loaded already stays as it is.
bool ComputeAxleBoxSum(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The time of every frame (TIMESTAMP) from the speed and the coordinate, standing frames timed by
// the ride clock (RIDE_TIME) when it is loaded.
bool ComputeTimestamp(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The trip's track situation (SITUATION) from its a-priori information; fails with "Не загружена
// априорная информация" when that is not loaded.
bool ComputeSituation(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The way markers the trip passes (WAY_MARKERS), found once from what the data set has loaded
// with the process-wide detection and calculation options.
bool ComputeWayMarkers(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The deviations of the measured way markers (WAY_MARKERS) from the a-priori ones: the data set's
// correction is started anew with no limits and the process-wide detection options, every marker
// is bound in coordinate order and the correction line is fitted. Always false, so that every
// request binds again; its row leaves the error text as it was.
bool ComputeWayMarkerDeviation(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The body-acceleration parameters, each from loaded inputs (else "Необходимый параметр не
// загружен"): the bogie tilt asin(LEVEL / WIDTH) (TILT; 0 and flagged where the gauge is corrupt or
// zero or the level exceeds it), the summary acceleration (USK_SUMMARY) of the vertical and
// horizontal accelerations, the full one (USK_INTEGRAL) of all three, and the comfort indicator for
// discrete events (COMFORT_INDICATOR_DISCRETE) over a window of 2 s at each frame's speed. A parameter
// loaded already stays as it is.
bool ComputeTilt(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeSummaryAcceleration(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeIntegralAcceleration(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeComfortIndicator(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The curvature from the course (CURV_FROM_KURS): its slope over 20 m times 50000. A load of its
// inputs that fails leaves their error text.
bool ComputeCurvFromKurs(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The curve sections (CURVE_SECTIONS): +1 or -1 over the frames of the curves found in AWMA_CURV
// that turn the course by more than the curve angle bound over more than MIN_CURVE_LENGTH; a curve
// under way at the first or the last frame is left out. Zeros where the inputs are missing.
bool ComputeCurveSections(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The level weight (LEVEL_WEIGHT): the share of curve frames within the weight base around each
// frame, scaled and limited to 1, divided by |MID_CURV| where the mean curvature points against
// the mean level (only when MID_LEVEL is loaded).
bool ComputeLevelWeight(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The weighted level (WEIGHTED_LEVEL): LEVEL times LEVEL_WEIGHT with the corrupt flags of LEVEL.
bool ComputeWeightedLevel(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The overstep lists of the comfort indicator above 10 (COMFORT_INDICATOR_DISCRETE_OVERSTEPS) and
// of the summary acceleration in the bands of degrees 2 to 4 (SUMMARY_ACCELERATION_OVERSTEPS),
// built once; a run open at the last frame is closed there. Empty without their source; never fail.
bool ComputeComfortIndicatorOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeSummaryAccelerationOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The rail type and fastening sections with their underslope and tilt statistics (PR_NGR_AREAS),
// computed once from the working a-priori information, the four rail-profile channels and the
// side tracks; a list computed already stays as it is until unloaded.
bool ComputePrNgrAreas(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The picket and kilometre statistics with their speed index (STATISTICS), computed once from the
// level, zero line, pits, the gauge WIDTH_SOURCE chooses (else the first gauge the file holds),
// alignments, rail-profile and ballast channels, plan elements and side tracks, with the debug
// options SSSP_LEVEL_EXPERIMENT and MEAN_PARAMETER_BASE. Each step is written to the debug log on
// every request; a missing alignment or chosen gauge is only a warning. A required input that
// fails keeps its own error text; the statistics' status is the reason of their own failure.
bool ComputeStatistics(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The creep positions of continuous welded rails (RAIL_MOVEMENT), built anew from the beacon marks
// of both threads on every request; the list's status is the reason of a failure.
bool ComputeRailMovement(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The runs of one rail's underslope outside its norm (CANTING_LEFT_OVERSTEPS, CANTING_RIGHT_OVERSTEPS)
// off crossovers, corrupt frames skipped, a run open at the last frame closed there: each whole run
// longer than 4 m is an overstep unless it touches a switch, where its samples feed the median of
// the underslope at switches, logged as in the norm or to be checked. Built once.
bool ComputeCantingOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The runs of one rail's non-working-face wear (EXT_WEAR_LEFT_OVERSTEPS, EXT_WEAR_RIGHT_OVERSTEPS)
// at or above the calculation option EXT_WEAR_THRESHOLD, each an overstep whatever its length;
// frames flagged corrupt are skipped and a run open at the last frame is closed there. Built once.
bool ComputeExtWearOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The runs of the equivalent conicity inside the direction whose value rounded to 0.01 exceeds
// EQUIVALENT_CONICITY_THRESHOLD (EQUIVALENT_CONICITY_OVERSTEP): each run without a corrupt sample
// and longer than EQUIVALENT_CONICITY_LENGTH is an overstep; a run open at the last frame is
// closed there. Built once.
bool ComputeConicityOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The wear of the thread that matters in a curve (UNI_WEAR, UNI_WEAR_UNLOADED by WEAR_SOURCE;
// SUM_WEAR the total, EXT_WEAR the non-working face, both of the loaded thread): per frame the
// channel of the loaded (outer) or unloaded rail of the curve there, marked curves when they load,
// else the passport curves; 0 and clear outside curves, 0 and flagged where the channel is missing;
// less the rail type's correction with USE_P50_CORRECTION, negatives 0 with WEAR_FORCE_OVER_ZERO.
// The wear for the gauge correction (WIDTH_CORRECTION_WEAR): the loaded thread of the pair that
// WIDTH_CORRECTION_WEAR_SOURCE chooses among the channels that load, else the car's sensors.
// The reduced wear of a rail (REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT): vertical + half the total
// wear. The gauge of the channel WIDTH_SOURCE chooses (ACTIVE_WIDTH). Without what they need:
// "Необходимый параметр не загружен".
bool ComputeWear(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeWidthCorrectionWear(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeReducedWear(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeActiveWidth(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The gauge difference under load (DIFF_WIDTH): per frame the largest less the smallest mean of
// the gauge channels (the rail-profile one with DIFF_WIDTH_USE_PPR) that are loaded and whole over
// the ±5 m window; the spread of the same means (NSHAB_LIRS) as their population standard
// deviation. With fewer than two channels a frame is 0 and flagged.
bool ComputeDiffWidth(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeNshabLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The track-panel shift of the sleeper-box sensors (ZSHP_LIRS): half the sum of the alignment
// sensors' less the box sensors' deviation from their trip means over a 10 m window, flagged where
// the alignment or a pit channel is corrupt in the window, less the result's own mean. False
// without any of its eight inputs.
bool ComputeZshpLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The weakened fastenings (DIFF_WIDTH_OVERSTEP): runs of the gauge difference above MAX_DIFF_WIDTH
// in curves below its radius limit inside the direction, whole and longer than its shortest run,
// a run open at the last frame closed there; straight frames neither extend nor end a run. A mean
// difference on straights above 2 mm puts the check of the equipment into the list's status.
// Built once; never fails.
bool ComputeDiffWidthOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The rails of one thread (RAILS_LEFT, RAILS_RIGHT) between the joints of the gap list that
// ZAZOR_SOURCE chooses, with the thread's rail temperature and the unified wear; built anew on
// every request. Never fails.
bool ComputeRailLengths(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The sleeper-box filling in per cent (BALLAST_DEPTH_PERCENT): the a-priori rail height and
// fastening allowance over the mean of the sound box depths of both sides; 0 and flagged where
// that mean is not above 0. Fails without either box-depth channel.
bool ComputeBallastDepthPercent(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The runs of a ballast shoulder narrower than BALLAST_ARM_THRESHOLD (BALLAST_ARM_LEFT_OVERSTEPS,
// BALLAST_ARM_RIGHT_OVERSTEPS) and of a sleeper-box filling below 75 % (BALLAST_DEPTH_OVERSTEP):
// a corrupt sample or a side-track frame ends a run, a run open at the last frame closes there,
// and each run longer than 1 m is an overstep. Built once; the shoulder lists fail while the
// calculation options are not loaded.
bool ComputeBallastArmOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeBallastDepthOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The ballast state at the marked sleepers (SLEEPER_LIST), rebuilt from empty on every request;
// fails with the list's status without the sleeper marks, DPP, coordinate or a-priori information.
bool ComputeSleeperList(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The mean and deviation records of every control section (CONTROL_SECTION_OVERSTEP), per loaded
// channel whose samples more than 10 times were sound inside the section; a section open at the
// last frame closes there. Built once.
bool ComputeControlSectionOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The centred moving means of a channel over MEAN_PARAMETER_BASE metres (MID_LEVEL, MID_CURV,
// MID_WIDTH, MID_RICH_LEFT, MID_RICH_RIGHT, MID_CURV_FROM_KURS); the AWMA codes (AWMA_CURV,
// AWMA_LEVEL and their _LOW pair) under the norm document 436 over the window of the set speeds,
// the high-speed trains counted for the pair without _LOW, else the same plain mean. Computed
// once: a code loaded already keeps its values. Never fails once its inputs are in.
bool ComputeMean(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The course and plan rows below compute once: a code loaded already stays as it is until it is
// unloaded.
// The corrected course (COURSE): the measured course (KURS) with the meridian convergence of the
// satellite or else the inertial coordinates when USE_CONVERGENCE asks for it, single-frame jumps
// removed; without coordinates the warning "Курс рассчитан без учета схождения меридианов." is
// logged. False, leaving the row's text, without KURS.
bool ComputeCourse(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The course integrated from the left or right alignment (COURSE_LEFT, COURSE_RIGHT), starting at
// the measured course of frame 0 (0 without KURS). False without the alignment or the coordinates.
bool ComputeCourseRich(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The ideal course (IDEAL_COURSE) over the plan elements of the model curves cut at their plan
// marks and at the marks of straights; "Необходимый параметр не загружен" when they cannot be built.
bool ComputeIdealCourse(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The alignment curvature of the diagnostics export (KRIV_L_LIRS, KRIV_R_LIRS) and its band of
// 6 m to 9 m waves (KRIV_L_F_LIRS, KRIV_R_F_LIRS).
bool ComputeKrivLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeKrivFilteredLirs(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The plan of the car's path (PLAN) from the course.
bool ComputePlan(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The frames each side of a junction of plan elements that its smoothing may reach
// (BEZIER_POINTS_DISTANCE, a negative value as 0).
std::size_t GetJunctionSmoothing();
// What an ideal plan of the marked (model) curves is built from over the given elements: the
// main or the unsplit ones.
VIdealPlan::VSource MakeIdealPlanSource(VDataSet& dataSet, bool model, const VPlanElemList& elements);
// The ideal plan by the marked (IDEAL_PLAN) or the model curves (MODEL_IDEAL_PLAN) over their
// plan elements, junctions smoothed over BEZIER_POINTS_DISTANCE frames; the plan's status is the
// reason of a failure.
bool ComputeIdealPlan(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The offset of the plan from the ideal plan of its variant (PLAN_OFFSET, MODEL_PLAN_OFFSET), cm.
bool ComputePlanOffset(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The jaggy plan (JAGGY_PLAN) from the plan offset over the base of the set speeds, frames near
// side tracks (and near curves unless JAGGY_PLAN_ON_CURVES is "Да") 0 and flagged; the plan
// elements and the a-priori information are requested, their failure ignored.
bool ComputeJaggyPlan(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
// The half-waves of the jaggy plan too large for the set speed (JAGGY_PLAN_OVERSTEP), found once
// with the course, the coordinates and the a-priori information it requests. Never fails.
bool ComputeJaggyPlanOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The plan elements (PLAN_ELEM_LIST by the marked curves, MODEL_PLAN_ELEM_LIST by the model
// curves): whole curves, side tracks and the straights between them cut at the marks of
// straights, built once from what the data set has loaded; the list's status is the reason of a
// failure.
bool ComputePlanElemList(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The straight pieces (LINES) of the model curves, the marks of straights and the side tracks,
// built anew on every request so that new marks show; the list's status is the reason of a
// failure.
bool ComputeLines(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The level zero line (LEVEL_ZLINE) from the marked curves and the a-priori norm elevation of
// straights; without curve marks the warning "В файле отсутствует разметка кривых" is logged and
// the norms alone make the line.
bool ComputeLevelZeroLine(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The deviation of the level from the level marks of the marked curves (DIFF_LEVEL) or of the
// model curves (DIFF_LEVEL_MODEL).
bool ComputeLevelDeviation(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The accelerations, each computed once (a per-category one once per category). The unbalanced
// acceleration (ANP_REAL) and its rate of change (PSI_REAL) of a speed category over the
// high-speed means (AWMA_CURV, AWMA_LEVEL) or those without the high-speed trains; "Необходимый
// параметр не загружен" without them. The model unbalanced acceleration at the marks of the
// model curves (ANP_MODEL_PSP). The horizontal acceleration of the jaggy plan
// (JAGGY_ACCELERATION_HORIZONTAL) and its runs above the norm on straights longer than
// ACCELERATION_LENGTH (ACCELERATION_HORIZONTAL_OVERSTEP). The wheel climbing speed from the level
// (CLIMBING_SPEED). Frames without a set speed are 0 and not flagged.
bool ComputeAnpReal(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputePsiReal(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeAnpModel(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeAccelerationHorizontal(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeAccelerationHorizontalOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed,
                                            std::wstring& reason);
bool ComputeClimbingSpeed(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The impulse irregularities of a side and base (IMPULSE_LEFT_OVERSTEP02 to
// IMPULSE_RIGHT_OVERSTEP15), found once. Only the lists of base 1.0 m are computed, from the
// channel IMPULSE_RANGE10_SOURCE and IMPULSE_SOURCE choose; the others, and a list whose channel
// does not load, fail with the reason and stay not loaded, so that no reader takes them for
// lists without defects.
bool ComputeImpulseOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The switches of the section with the side wear of their stock rails (RAIL_SWITCHES): moved to
// the operator's point marks, the wear of the switch's side gathered over its zone. Built on
// the first request from the working a-priori information and the car number of the header.
bool ComputeRailSwitches(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The per-kilometre statistics of short irregularities (RAIL_JAGGY_KM_LIST), computed once; the
// list loads its inputs itself, and the load error of an input that failed is the reason.
bool ComputeRailJaggyKms(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The longitudinal profile (PROFILE), integrated and tied once; the direction factor is the move
// direction of the header times the car orientation; the profile's status is the reason of a
// failure. The slope lists (PROFILE_SLOPE_ELEMENT to PROFILE_SLOPE_FICTION) built once from it, the
// profile marks and the working a-priori information. The ideal profile (APROX_PROFILE) over the
// element slopes and its deviation (DIFF_PROFILE), computed once.
bool ComputeProfile(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeProfileSlopes(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeIdealProfile(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeProfileDeviation(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The profile irregularities (JAGGY_PROFILE) over the untied profile of the gradient or pitch,
// with the model plan elements, the element slopes and JAGGY_PROFILE_CURVES; the profile's status
// is the reason of a failure. Their oversteps (JAGGY_PROFILE_OVERSTEP), the vertical accelerations
// over them (JAGGY_ACCELERATION_VERTICAL, ACCELERATION_DERIVATE_BASE) and the runs of those beyond
// the norm longer than ACCELERATION_LENGTH (ACCELERATION_VERTICAL_OVERSTEP, over the model plan
// elements, else the marked ones). Each is computed once.
bool ComputeJaggyProfile(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeJaggyProfileOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeAccelerationVertical(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeAccelerationVerticalOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed,
                                          std::wstring& reason);
