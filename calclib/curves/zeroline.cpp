#include "calclib/curves/zeroline.h"

#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace {

double PlanValue(float curvature)
{
    return CurvatureToRichByChord(curvature, 17.4, 4.1);
}

template <class Curve, class Convert>
std::vector<VZeroLine::VElement> CurveElements(const std::vector<Curve>& curves, Convert convert)
{
    std::vector<VZeroLine::VElement> elements;
    for (const Curve& curve : curves)
    {
        if (!curve.isThere)
            continue;
        VZeroLine::VElement element;
        for (const VAprinfoCrvLabel& mark : curve.label)
            element.push_back({mark.coord, convert(mark.value)});
        elements.push_back(std::move(element));
    }
    return elements;
}

bool SamePoint(const point_t& a, const point_t& b)
{
    return IsNearlyEqual(a.x, b.x) && IsNearlyEqual(a.value, b.value);
}

// Appends the element, dropping each point equal to the one kept before it.
void AddElement(std::vector<VZeroLine::VElement>& repository, const VZeroLine::VElement& element)
{
    VZeroLine::VElement kept;
    for (const point_t& point : element)
        if (kept.empty() || !SamePoint(kept.back(), point))
            kept.push_back(point);
    repository.push_back(std::move(kept));
}

std::int32_t Sign(double value)
{
    return (value > 0) - (value < 0);
}

double Identity(float value)
{
    return value;
}

} // namespace

VZeroLine::VZeroLine() : traits(std::make_shared<VZeroLineTraits>())
{
    ResetEnds();
}

VZeroLine::VZeroLine(const std::vector<VAprinfoLevelCurve>& levelCurves, bool merge) : VZeroLine()
{
    for (const VElement& element : CurveElements(levelCurves, Identity))
    {
        if (!merge)
            AddMainElement(element);
        else
            points.insert(points.end() - 1, element.begin(), element.end());
    }
    std::stable_sort(points.begin(), points.end(), [](const point_t& a, const point_t& b) { return a.x < b.x; });
    IndexPoints();
}

VZeroLine::VZeroLine(const std::vector<VAprinfoPlanCurve>& planCurves, bool merge) : VZeroLine()
{
    for (const VElement& element : CurveElements(planCurves, PlanValue))
    {
        if (!merge)
            AddMainElement(element);
        else
            points.insert(points.end() - 1, element.begin(), element.end());
    }
    std::stable_sort(points.begin(), points.end(), [](const point_t& a, const point_t& b) { return a.x < b.x; });
    IndexPoints();
}

VZeroLine::VZeroLine(const std::vector<VAprinfoPlanCurve>& planCurves, std::shared_ptr<VZeroLineTraits> traits)
    : VZeroLine()
{
    this->traits = std::move(traits);
    for (const VElement& element : CurveElements(planCurves, [](float k) { return CurvatureToRich(k); }))
        AddMainElement(element);
}

VZeroLine::VZeroLine(const std::vector<VAprinfoLevelCurve>& levelCurves,
                     const std::vector<VAprinfoPlanCurve>& planCurves, std::shared_ptr<VZeroLineTraits> traits)
    : VZeroLine()
{
    this->traits = std::move(traits);
    for (const VElement& element : CurveElements(levelCurves, Identity))
        AddMainElement(element);
    for (const VElement& element : CurveElements(planCurves, PlanValue))
        AddAdditionalElement(element);
}

VZeroLine::VZeroLine(const std::vector<VAprinfoWidthRecord>& records, double defaultValue,
                     float VAprinfoWidthRecord::*beginField, float VAprinfoWidthRecord::*endField)
    : defaultValue(defaultValue), traits(std::make_shared<VZeroLineTraits>())
{
    for (const VAprinfoWidthRecord& record : records)
        points.push_back({record.base, record.*beginField});
    if (!records.empty())
        points.push_back({records.back().end, records.back().*endField});
    IndexPoints();
}

VZeroLine::VZeroLine(std::deque<point_t> points) : points(std::move(points))
{
    IndexPoints();
}

VZeroLine& VZeroLine::operator=(VZeroLine&& other)
{
    version = other.version;
    mainRepository = std::move(other.mainRepository);
    additionalRepository = std::move(other.additionalRepository);
    points = std::move(other.points);
    dppTags = std::move(other.dppTags);
    defaultValue = other.defaultValue;
    traits = std::move(other.traits);
    ordered = other.ordered;
    regularSegments = std::move(other.regularSegments);
    hint = other.hint;
    return *this;
}

void VZeroLine::ResetEnds()
{
    points.push_front({-DBL_MAX, 0});
    points.push_back({DBL_MAX, 0});
    IndexPoints();
}

void VZeroLine::IndexPoints()
{
    ordered = true;
    regularSegments.assign(points.size(), false);
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        ordered = ordered && points[i - 1].x <= points[i].x;
        regularSegments[i] = !SamePoint(points[i - 1], points[i]);
    }
    hint.Set(0);
}

void VZeroLine::AddMainElement(const VElement& element)
{
    AddElement(mainRepository, element);
}

void VZeroLine::AddAdditionalElement(const VElement& element)
{
    AddElement(additionalRepository, element);
}

VZeroLine::VSegment VZeroLine::FindSegment(double x) const
{
    VSegment segment;
    if (points.empty() || !(points.front().x <= x && x <= points.back().x))
        return segment;
    const std::size_t right = FindRight(x);
    segment.right = &points[right];
    segment.left = right == 0 ? segment.right : &points[right - 1];
    segment.regular = regularSegments[right];
    return segment;
}

std::size_t VZeroLine::FindRight(double x) const
{
    if (ordered)
    {
        const std::size_t at = hint.Get();
        for (std::size_t right = at; right < points.size() && right <= at + 1; ++right)
            if (x <= points[right].x && (right == 0 || points[right - 1].x < x))
            {
                if (right != at)
                    hint.Set(right);
                return right;
            }
    }
    const std::size_t right =
        std::partition_point(points.begin(), points.end(), [x](const point_t& p) { return p.x < x; }) -
        points.begin();
    hint.Set(right);
    return right;
}

double VZeroLine::GetValue(double x) const
{
    return GetLine(x).GetY(x);
}

VLineEquation VZeroLine::GetLine(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return VLineEquation::Horizontal(defaultValue);
    return VLineEquation::FromTwoPoints({segment.left->x, segment.left->value},
                                        {segment.right->x, segment.right->value});
}

point_t VZeroLine::GetMaxPoint(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return {x, defaultValue};
    return std::fabs(segment.right->value) > std::fabs(segment.left->value) ? *segment.right : *segment.left;
}

double VZeroLine::GetMaxValue(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return defaultValue;
    return std::max(std::fabs(segment.left->value), std::fabs(segment.right->value));
}

double VZeroLine::GetMinValue(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.regular)
        return defaultValue;
    return std::min(std::fabs(segment.left->value), std::fabs(segment.right->value));
}

std::int32_t VZeroLine::GetSign(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.left)
        return 0;
    const double left = segment.left->value;
    const double right = segment.right->value;
    if (left > 0 || right > 0)
        return 1;
    if (left < 0 || right < 0)
        return -1;
    return 0;
}

std::int32_t VZeroLine::GetSegmentType(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.left)
        return 0;
    const auto zero = [](double v) { return v >= -1 && v <= 1; };
    const double left = segment.left->value;
    const double right = segment.right->value;
    if (left != right)
        return zero(left) || zero(right) ? 2 : 4;
    return zero(left) ? 1 : 3;
}

VInterval VZeroLine::GetSegmentRange(double x) const
{
    const VSegment segment = FindSegment(x);
    if (!segment.left)
        return VInterval(0, 0, false, false);
    return VInterval(std::min(segment.left->x, segment.right->x), std::max(segment.left->x, segment.right->x), true,
                     true);
}

double VZeroLine::GetSegmentLength(double x) const
{
    const VSegment segment = FindSegment(x);
    return segment.left ? std::fabs(segment.right->x - segment.left->x) : 0;
}

std::uint64_t VZeroLine::FirstInRange(const VInterval& range) const
{
    const double lower = range.lower;
    return std::partition_point(points.begin(), points.end(), [lower](const point_t& p) { return p.x < lower; }) -
           points.begin();
}

bool VZeroLine::HasPointOfSign(const VInterval& range, std::int32_t sign) const
{
    for (std::uint64_t i = FirstInRange(range); i < points.size() && points[i].x <= range.upper; ++i)
        if (range.Contains(points[i].x) && Sign(points[i].value) == sign)
            return true;
    return false;
}

std::uint64_t VZeroLine::CountPointsInRange(const VInterval& range) const
{
    std::uint64_t count = 0;
    for (std::uint64_t i = FirstInRange(range); i < points.size() && points[i].x <= range.upper; ++i)
        count += range.Contains(points[i].x) ? 1 : 0;
    return count;
}

const point_t& VZeroLine::GetPoint(std::uint64_t i) const
{
    return points.at(i);
}

std::int32_t VZeroLine::GetPointTag(std::uint64_t i) const
{
    const auto tag = dppTags.find(GetPoint(i).x);
    return tag == dppTags.end() ? 0 : tag->second;
}
