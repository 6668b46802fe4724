#pragma once

// The samples the curve detector collects along a curve, read by the curve zone calculation and by
// the unbalanced-acceleration, rail and service overstep kinds.

#include "baselib/signal/point.h"
#include "calclib/parameters/parametercodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// One frame's values of the nine parameters of CODES, in that order: course, curvature and level
// on the speed base, curvature and level on the third base, side wear, profile wear, raw curvature
// and raw level.
//
// The points of a frame differ in their value and flag only, so a sample keeps the rest once: a
// long curve's samples then stay in the cache while the checks walk them again and again. Points
// that differ in more (taken from separate parameter arrays) are kept whole; either way every
// point reads back exactly as it was set.
class VCurveSample
{
public:
    static constexpr std::array<std::int32_t, 9> CODES = {COURSE,    AWMA_CURV, AWMA_LEVEL, AWMA_CURV_LOW, AWMA_LEVEL_LOW,
                                                          UNI_WEAR, SUM_WEAR,  CURV,       LEVEL};
    static constexpr std::size_t SIZE = CODES.size();
    using VPoints = std::array<VPoint, SIZE>;

    // Nine default points.
    VCurveSample() = default;
    explicit VCurveSample(const VPoints& points);
    VCurveSample(const VPoint& course, const VPoint& speedCurvature, const VPoint& speedLevel,
                 const VPoint& thirdCurvature, const VPoint& thirdLevel, const VPoint& sideWear,
                 const VPoint& profileWear, const VPoint& rawCurvature, const VPoint& rawLevel)
        : VCurveSample(VPoints{course, speedCurvature, speedLevel, thirdCurvature, thirdLevel, sideWear, profileWear,
                               rawCurvature, rawLevel})
    {
    }
    VCurveSample(const VCurveSample& other);
    VCurveSample& operator=(const VCurveSample& other);
    VCurveSample(VCurveSample&&) noexcept = default;
    VCurveSample& operator=(VCurveSample&&) noexcept = default;

    // Point k (k < SIZE) in the order of CODES.
    VPoint GetPoint(std::size_t k) const
    {
        if (whole)
            return (*whole)[k];
        return VPoint(coordinate, values[k], ((corrupt >> k) & 1) != 0, onCrossover, dpp, pprFrameCode, pprFileCode,
                      latitude, longitude, altitude, time);
    }
    void SetPoint(std::size_t k, const VPoint& point);
    // Point k changed by edit(VPoint&).
    template <class Edit>
    void EditPoint(std::size_t k, Edit edit)
    {
        VPoint point = GetPoint(k);
        edit(point);
        SetPoint(k, point);
    }

    VPoint GetCourse() const { return GetPoint(0); }
    VPoint GetSpeedCurvature() const { return GetPoint(1); }
    VPoint GetSpeedLevel() const { return GetPoint(2); }
    VPoint GetThirdCurvature() const { return GetPoint(3); }
    VPoint GetThirdLevel() const { return GetPoint(4); }
    VPoint GetSideWear() const { return GetPoint(5); }
    VPoint GetProfileWear() const { return GetPoint(6); }
    VPoint GetRawCurvature() const { return GetPoint(7); }
    VPoint GetRawLevel() const { return GetPoint(8); }

    // The sample's track coordinate is that of its raw curvature.
    double GetCoordinate() const { return whole ? (*whole)[7].coordinate : coordinate; }

private:
    // Whether the point has the frame data (all but value and flag) the points share, bit for bit.
    bool HasFrameData(const VPoint& point) const;

    // The points themselves, when their frame data differ; else the values and flags of the
    // points, then the frame data they share, what the checks read most first.
    std::unique_ptr<VPoints> whole;
    std::array<double, SIZE> values{};
    double coordinate = 0;
    // Bit k: point k is corrupt.
    std::uint16_t corrupt = 0;
    bool onCrossover = false;
    int dpp = 0;
    int pprFrameCode = 0;
    int pprFileCode = 0;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double time = 0;
};
