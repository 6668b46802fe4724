#pragma once

#include <cstdint>
#include <string>

class VDataSet;

// The computing functions of the derived rows (see derivedtable.h): each computes the parameter
// of its code into the data set once the row's inputs are loaded, or gives the reason it cannot.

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

// The overstep lists of the comfort indicator above 10 (COMFORT_INDICATOR_DISCRETE_OVERSTEPS) and
// of the summary acceleration in the bands of degrees 2 to 4 (SUMMARY_ACCELERATION_OVERSTEPS),
// built once; a run open at the last frame is closed there. Empty without their source; never fail.
bool ComputeComfortIndicatorOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);
bool ComputeSummaryAccelerationOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

// The rail type and fastening sections with their underslope and tilt statistics (PR_NGR_AREAS),
// computed once from the working a-priori information, the four rail-profile channels and the
// side tracks; a list computed already stays as it is until unloaded.
bool ComputePrNgrAreas(VDataSet& dataSet, std::int32_t code, std::uint16_t speed, std::wstring& reason);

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
