#pragma once

// The second half of the oversteps loader (oversteploader.h): the trip's kilometre rating into
// msr_count_oversteps, the kilometres' speeds of the high-speed train kinds into
// msr_speedlim_count_ovrst, and at the end the oversteps counter, the decoding instruction and
// the load date in msr_trail.

#include "dblib/connection/database.h"
#include "t6flib/coords/speeds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class VDataSet;
class VKmRating;
class VLoaderProgress;

// The train kinds whose set speeds get rows of their own (msr_speedlim_ovrst for an overstep,
// msr_speedlim_count_ovrst for a kilometre), in the order of the rows.
inline constexpr std::array<VSpeedCategory, 8> HIGH_SPEED_ROW_CATEGORIES = {
    SPEED_TARVEL, SPEED_VELTON, SPEED_MIRENA, SPEED_NORIDA, SPEED_NORIDA_TILTING, SPEED_ORVEN_EXPRESS, SPEED_TALGO,
    SPEED_EXPERIMENTAL};

// One row per rated kilometre of the current rating with a working length other than 0, with
// the amounts of its oversteps, its scores, grades, restrictions, speeds, texts (at most 2000
// characters each) and tape pictures; a kilometre holding corrected oversteps also gets the score
// and grade of the same kilometre of the rating before correction. A kilometre row's id comes
// back from its insert, so its speed rows always find their row. overstepCount is the number of
// stored oversteps (the position of the progress bar). The empty text on success, else the
// failure text, logged at level 1; reals above 1E30 throw out of the row builder.
std::wstring AddKmRating(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                         std::int64_t trailId, const VKmRating& current, const VKmRating& beforeCorrection,
                         std::size_t overstepCount, VLoaderProgress& progress);
