#pragma once

// The samples the curve detector collects along a curve and the section they make, read by the
// curve calculation and by the unbalanced-acceleration, rail and service overstep kinds.

#include "baselib/core/exception.h"
#include "baselib/signal/point.h"
#include "calclib/parameters/parametercodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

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

// The samples of one curve in coordinate order, with a running mean of their raw curvature that
// follows every sample added at the back or dropped at the front.
class VCurveSection
{
public:
    using const_iterator = std::deque<VCurveSample>::const_iterator;

    void PushBack(const VCurveSample& sample)
    {
        samples.push_back(sample);
        total += sample.GetRawCurvature().value;
    }
    void PopFront()
    {
        if (samples.empty())
            throw OUT_OF_BOUNDS_ERROR;
        total -= samples.front().GetRawCurvature().value;
        samples.pop_front();
        if (samples.empty())
            total = 0;
    }
    void Clear()
    {
        samples.clear();
        total = 0;
    }

    bool Empty() const { return samples.empty(); }
    std::size_t Size() const { return samples.size(); }
    // Checked access: "Out of bounds" past the end, also for Front and Back of an empty section.
    const VCurveSample& At(std::size_t i) const
    {
        if (i >= samples.size())
            throw OUT_OF_BOUNDS_ERROR;
        return samples[i];
    }
    const VCurveSample& Front() const { return At(0); }
    const VCurveSample& Back() const { return At(samples.empty() ? 0 : samples.size() - 1); }
    const_iterator begin() const { return samples.begin(); }
    const_iterator end() const { return samples.end(); }
    const std::deque<VCurveSample>& GetSamples() const { return samples; }

    // The mean raw curvature, 0 for an empty section.
    double GetMeanCurvature() const { return samples.empty() ? 0 : total / static_cast<double>(samples.size()); }

private:
    std::deque<VCurveSample> samples;
    double total = 0;
};
