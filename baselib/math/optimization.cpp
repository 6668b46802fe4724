#include "baselib/math/optimization.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

VSearchPoint ReflectPoint(const VSearchPoint& p, const VSearchPoint& c)
{
    if (p.size() != c.size())
        throw OUT_OF_BOUNDS_ERROR;
    VSearchPoint r(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        r[i] = p[i] + 2 * (c[i] - p[i]);
    return r;
}

bool IsElementwiseLess(const VSearchSteps& a, const VSearchSteps& b)
{
    if (a.size() != b.size())
        throw OUT_OF_BOUNDS_ERROR;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] < b[i]))
            return false;
    return true;
}

VReferencePointFit::VReferencePointFit(std::vector<VPlanePoint> referencePoints,
                                       const std::vector<VPlanePoint>& candidates, std::size_t firstCandidate,
                                       std::size_t candidateCount, double shiftScale, double angleScale)
    : referencePoints(std::move(referencePoints)), candidates(candidates),
      firstCandidate(std::min(firstCandidate, candidates.size())),
      candidateCount(std::min(candidateCount, candidates.size() - this->firstCandidate)), shiftScale(shiftScale),
      angleScale(angleScale)
{
}

VSearchPoint VReferencePointFit::GetPoint() const
{
    return {dx * shiftScale, dy * shiftScale, angle * angleScale};
}

void VReferencePointFit::SetPoint(const VSearchPoint& point)
{
    dx = point.at(0) / shiftScale;
    dy = point.at(1) / shiftScale;
    angle = point.at(2) / angleScale;
}

void VReferencePointFit::SetShift(double shiftX, double shiftY)
{
    dx = shiftX;
    dy = shiftY;
}

void VReferencePointFit::SetAngle(double radians)
{
    angle = radians;
}

VPlanePoint VReferencePointFit::Transform(const VPlanePoint& candidate) const
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {candidate.x * c + candidate.y * s + dx, -candidate.x * s + candidate.y * c + dy};
}

double VReferencePointFit::FitError() const
{
    // Nothing to match gives no error, so a search over such a model stays where it is.
    if (referencePoints.empty() || candidateCount == 0)
        return 0;
    std::vector<VPlanePoint> moved;
    moved.reserve(candidateCount);
    for (std::size_t i = firstCandidate; i < firstCandidate + candidateCount; ++i)
        moved.push_back(Transform(candidates[i]));

    double sum = 0;
    for (const auto& r : referencePoints)
    {
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& m : moved)
        {
            const double d = std::hypot(m.x - r.x, m.y - r.y);
            if (d < nearest)
                nearest = d;
        }
        sum += nearest * nearest;
    }
    return std::sqrt(sum / (static_cast<double>(referencePoints.size()) * static_cast<double>(candidateCount)));
}
