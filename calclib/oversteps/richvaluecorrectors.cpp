#include "calclib/oversteps/richvaluecorrectors.h"

#include "baselib/math/lineequation.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace {

// Points (length m, factor) of the correction table, in the order they are searched.
constexpr std::array<VPlanePoint, 12> CorrectionPoints = {{
    {-DBL_MAX, 1 / 1.3},
    {8, 1 / 1.3},
    {10, 1 / 1.27},
    {12, 1 / 1.18},
    {15, 1 / 0.94},
    {20, 1 / 0.75},
    {25, 1 / 0.71},
    {30, 1 / 0.7},
    {35, 1 / 0.7},
    {40, 1 / 0.7},
    {60, 1 / 0.7},
    {DBL_MAX, 1 / 0.7},
}};

// A palette bound by its values (mm) from 0 to 10 m, at 20 m and at 40 m; linear between.
struct VPaletCurve
{
    double upTo10;
    double at20;
    double at40;
};

constexpr VPaletCurve C1{15.6, 11.8, 15.6};
constexpr VPaletCurve C2{21.4, 13.4, 21.0};
constexpr VPaletCurve C3{29.0, 18.2, 29.4};
constexpr VPaletCurve C4{40.6, 25.4, 33.6};
constexpr VPaletCurve C5{21.4, 13.6, 21.0};
constexpr VPaletCurve C6{46.4, 29.0, 42.0};
constexpr VPaletCurve C7{27.2, 15.6, 27.2};
constexpr VPaletCurve C8{46.4, 28.4, 42.0};
constexpr VPaletCurve C9{59.4, 36.4, 54.2};
constexpr VPaletCurve C10{59.4, 36.4, 54.4};
constexpr VPaletCurve C11{75.4, 47.0, 75.2};
// The bound above degree 4: none.
constexpr VPaletCurve OPEN{DBL_MAX, DBL_MAX, DBL_MAX};

struct VPaletRow
{
    std::int32_t lowerSpeed;
    std::int32_t upperSpeed;
    std::uint64_t degree;
    VPaletCurve lower;
    VPaletCurve upper;
};

constexpr std::array<VPaletRow, 15> PaletRows = {{
    {121, 250, 2, C1, C2},
    {121, 250, 3, C2, C3},
    {121, 250, 4, C3, OPEN},
    {61, 120, 2, C1, C3},
    {61, 120, 3, C3, C4},
    {61, 120, 4, C4, OPEN},
    {41, 60, 2, C5, C4},
    {41, 60, 3, C4, C6},
    {41, 60, 4, C6, OPEN},
    {16, 40, 2, C7, C8},
    {16, 40, 3, C8, C9},
    {16, 40, 4, C9, OPEN},
    {0, 15, 2, C3, C10},
    {0, 15, 3, C10, C11},
    {0, 15, 4, C11, OPEN},
}};

// The sections (0, 10], (10, 20] and (20, 40]; the open bound is constant on (0, 20] and (20, 40].
VPiecewiseLinear MakeBound(const VPaletCurve& curve)
{
    VPiecewiseLinear bound;
    if (curve.upTo10 == DBL_MAX)
    {
        bound.AddSection(VInterval(0, 20, false, true), VLineEquation::Horizontal(DBL_MAX));
        bound.AddSection(VInterval(20, 40, false, true), VLineEquation::Horizontal(DBL_MAX));
        return bound;
    }
    bound.AddSection(VInterval(0, 10, false, true), VLineEquation::Horizontal(curve.upTo10));
    bound.AddSection(VInterval(10, 20, false, true),
                     VLineEquation::FromTwoPoints({10, curve.upTo10}, {20, curve.at20}));
    bound.AddSection(VInterval(20, 40, false, true),
                     VLineEquation::FromTwoPoints({20, curve.at20}, {40, curve.at40}));
    return bound;
}

// The value of a bound at x from the section that holds x; none outside every section.
std::optional<double> BoundAt(const VPiecewiseLinear& bound, double x)
{
    const VPiecewiseSection* section = bound.FindSection(x);
    if (section && section->interval.Contains(x))
        return section->line.GetY(x);
    return std::nullopt;
}

bool InSpeedBand(const VRichPaletEntry& entry, std::int32_t speed)
{
    const bool aboveLower = entry.lowerSpeedInclusive ? speed >= entry.lowerSpeed : speed > entry.lowerSpeed;
    const bool belowUpper = entry.upperSpeedInclusive ? speed <= entry.upperSpeed : speed < entry.upperSpeed;
    return aboveLower && belowUpper;
}

} // namespace

double VRichCorrectorDefault::Correct(std::uint64_t, const VSpeeds&, double value, double) const
{
    return RoundOverstepValue(value);
}

double VRichCorrectionTable::Correct(std::uint64_t, const VSpeeds&, double value, double length) const
{
    return RoundOverstepValue(GetFactor(std::fabs(length)) * value);
}

double VRichCorrectionTable::GetFactor(double length)
{
    for (std::size_t i = 0; i + 1 < CorrectionPoints.size(); ++i)
    {
        const VPlanePoint& a = CorrectionPoints[i];
        const VPlanePoint& b = CorrectionPoints[i + 1];
        if (std::min(a.x, b.x) <= length && length <= std::max(a.x, b.x))
            return VLineEquation::FromTwoPoints(a, b).GetY(length);
    }
    // Only a length that is not a number lies in no pair.
    return 0;
}

VRichPalet::VRichPalet()
{
    entries.reserve(PaletRows.size());
    for (const VPaletRow& row : PaletRows)
        entries.push_back(
            {row.degree, row.lowerSpeed, true, row.upperSpeed, true, MakeBound(row.upper), MakeBound(row.lower)});
}

std::optional<double> VRichPalet::GetLowerBound(std::uint64_t degree, const VSpeeds& speeds, double length) const
{
    const std::int32_t maxSpeed = speeds.GetMaxSpeed();
    const double x = std::fabs(length);
    for (const VRichPaletEntry& entry : entries)
    {
        if (entry.degree != degree || !InSpeedBand(entry, maxSpeed))
            continue;
        // The upper bound is checked for its range only.
        if (!BoundAt(entry.upperBound, x))
            return std::nullopt;
        return BoundAt(entry.lowerBound, x);
    }
    return std::nullopt;
}

double VRichPalet::Correct(std::uint64_t degree, const VSpeeds& speeds, double value, double length) const
{
    return CorrectWithKey(degree, speeds, VNormSpeedKey(speeds), value, length);
}

double VRichPalet::CorrectWithKey(std::uint64_t degree, const VSpeeds& speeds, const VNormSpeedKey& key, double value,
                                  double length) const
{
    const std::optional<double> paletBound = GetLowerBound(degree, speeds, length);
    // Without a palette bound there is no divisor: rated as measured.
    if (!paletBound)
        return RoundOverstepValue(value);
    // Without a norm row (a negative length among others) the bound rescaled to is the empty
    // range's 0.
    const VInterval& normRow = FindRichNormRow(static_cast<std::int64_t>(degree), key, length, VNormTables::Current());
    return RoundOverstepValue(normRow.lower / *paletBound * value);
}
