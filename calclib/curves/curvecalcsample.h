#pragma once

#include "baselib/signal/point.h"
#include "calclib/parameters/parametercodes.h"

#include <array>
#include <cstdint>

// The input of the curve calculation for one frame: one point per code of CODES, in that order.
struct VCurveCalcSample
{
    static constexpr std::array<std::int32_t, 9> CODES = {COURSE,    AWMA_CURV, AWMA_LEVEL, AWMA_CURV_LOW, AWMA_LEVEL_LOW,
                                                          UNI_WEAR, SUM_WEAR,  CURV,       LEVEL};

    std::array<VPoint, CODES.size()> points{};
};
