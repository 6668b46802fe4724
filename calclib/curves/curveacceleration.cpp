#include "calclib/curves/curve.h"

#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "calclib/dataset/dataset.h"
#include "calclib/norms/normlookups.h"
#include "calclib/parameters/parametercodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The norm of plan element i, the smallest over all elements for WHOLE_CURVE.
template <class Norm>
double ElementNorm(const VCurve& curve, int i, Norm norm)
{
    if (i != WHOLE_CURVE)
        return norm(curve.GetElementRadius(static_cast<std::size_t>(i)));
    double smallest = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k + 1 < curve.GetPlanMarkCount(); ++k)
        smallest = std::min(smallest, norm(curve.GetElementRadius(k)));
    return smallest;
}

} // namespace

double VCurve::GetAnpNorm(VSpeedCategory category, int i) const
{
    return ElementNorm(*this, i, [category](double radius) { return ::GetAnpNorm(category, radius); });
}

double VCurve::GetAnpAverageNorm(VSpeedCategory category, int i) const
{
    return ElementNorm(*this, i, [category](double radius) { return ::GetAnpAverageNorm(category, radius); });
}

std::vector<std::pair<std::uint64_t, double>> VCurve::GetModelAnpPoints(VDataSet& dataSet, std::size_t i,
                                                                        std::int32_t speed) const
{
    std::vector<std::pair<std::uint64_t, double>> points;
    if (!IsSpeedSet(speed) || !EnsureParameterLoaded(dataSet, ABS_COORD))
        return points;
    const VCoordinateParameter& coordinates = dataSet.GetAbsCoord();
    for (std::size_t j = i; j <= i + 1; ++j)
    {
        const VCurveMark& plan = planMarks.at(j);
        const VCurveMark& level = levelMarks.at(j);
        points.emplace_back(plan.index, CalcAnp(speed, std::fabs(plan.value),
                                                std::fabs(GetModelLevelAt(plan.index, coordinates))));
        points.emplace_back(level.index, CalcAnp(speed, std::fabs(GetModelCurvatureAt(level.index, coordinates)),
                                                 std::fabs(level.value)));
    }
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return points;
}

double VCurve::GetModelAnp(VDataSet& dataSet, std::size_t i, std::int32_t speed) const
{
    const auto points = GetModelAnpPoints(dataSet, i, speed);
    const auto largest = std::max_element(points.begin(), points.end(), [](const auto& a, const auto& b) {
        return std::fabs(a.second) < std::fabs(b.second);
    });
    return largest == points.end() ? 0 : RoundTo(largest->second, 2);
}

double VCurve::GetModelPsi(VDataSet& dataSet, std::size_t i, std::int32_t speed) const
{
    const auto points = GetModelAnpPoints(dataSet, i, speed);
    double largest = 0;
    for (std::size_t k = 1; k < points.size(); ++k)
    {
        const double xa = dataSet.GetAbsCoord().GetItem(points[k - 1].first);
        const double xb = dataSet.GetAbsCoord().GetItem(points[k].first);
        if (xb - xa > 0)
            largest = std::max(largest, std::fabs(CalcPsi(speed, points[k - 1].second, points[k].second, xa, xb)));
    }
    return RoundTo(largest, 2);
}
