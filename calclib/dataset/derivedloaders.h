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
