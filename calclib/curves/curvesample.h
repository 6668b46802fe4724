#pragma once

// The samples the curve detector collects along a curve, read by the curve zone calculation and by
// the unbalanced-acceleration, rail and service overstep kinds.

#include "baselib/signal/point.h"
#include "calclib/parameters/parametercodes.h"

#include <array>
#include <cstdint>

// One frame's values of the nine parameters of CODES, in that order: course, curvature and level
// on the speed base, curvature and level on the third base, side wear, profile wear, raw curvature
// and raw level.
struct VCurveSample
{
    static constexpr std::array<std::int32_t, 9> CODES = {COURSE,    AWMA_CURV, AWMA_LEVEL, AWMA_CURV_LOW, AWMA_LEVEL_LOW,
                                                          UNI_WEAR, SUM_WEAR,  CURV,       LEVEL};

    VCurveSample() = default;
    VCurveSample(const VPoint& course, const VPoint& speedCurvature, const VPoint& speedLevel,
                 const VPoint& thirdCurvature, const VPoint& thirdLevel, const VPoint& sideWear,
                 const VPoint& profileWear, const VPoint& rawCurvature, const VPoint& rawLevel)
        : points{course, speedCurvature, speedLevel, thirdCurvature, thirdLevel, sideWear, profileWear, rawCurvature,
                 rawLevel}
    {
    }

    const VPoint& GetCourse() const { return points[0]; }
    const VPoint& GetSpeedCurvature() const { return points[1]; }
    const VPoint& GetSpeedLevel() const { return points[2]; }
    const VPoint& GetThirdCurvature() const { return points[3]; }
    const VPoint& GetThirdLevel() const { return points[4]; }
    const VPoint& GetSideWear() const { return points[5]; }
    const VPoint& GetProfileWear() const { return points[6]; }
    const VPoint& GetRawCurvature() const { return points[7]; }
    const VPoint& GetRawLevel() const { return points[8]; }

    // The sample's track coordinate is that of its raw curvature.
    double GetCoordinate() const { return points[7].coordinate; }

    std::array<VPoint, CODES.size()> points{};
};
