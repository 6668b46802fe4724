#include "calclib/aprinfo/curverecord.h"

#include <cmath>
#include <numbers>

std::wstring VAprinfoBaseCurve::CheckLabels() const
{
    if (label.size() % 2 != 0)
        return L"Нечетное число меток на кривой";
    for (std::size_t i = 1; i < label.size(); ++i)
        if (label[i - 1].coord > label[i].coord)
            return L"Неверный порядок меток на кривой";
    return {};
}

double VAprinfoPlanCurve::GetAngle() const
{
    if (std::abs(angle) > 0)
        return angle;
    double sum = 0;
    for (std::size_t i = 1; i < label.size(); ++i)
    {
        const float values = label[i - 1].value + label[i].value;
        sum += values * 0.5 * (label[i].coord - label[i - 1].coord);
    }
    // The mark values are 50000 / R, so the sum divided by 50000 is the angle in radians.
    return sum / 50000 * (180 / std::numbers::pi);
}

void VAprinfoPlanCurve::Clear()
{
    base = end = 0;
    isThere = 0;
    label.clear();
    orientation = 0;
    latStart = latEnd = longStart = longEnd = 0;
    angle = 0;
    id = -1;
    radius.clear();
}

void VAprinfoLevelCurve::Clear()
{
    base = end = 0;
    isThere = 0;
    label.clear();
    radius.clear();
}

void VAprinfoZLRecord::SetType(bool plan)
{
    const double threshold = plan ? 5 : 10;
    const bool baseStraight = std::abs(value_base) < threshold;
    const bool endStraight = std::abs(value_end) < threshold;
    if (baseStraight && endStraight)
        zlType = 1;
    else if (baseStraight || endStraight)
        zlType = 2;
    else if (std::abs(value_base - value_end) < 0.1 && value_base * value_end > 0)
        zlType = 3;
    else
        zlType = 4;
}

double VAprinfoZLRecord::GetIncrement(double x, bool fromBase) const
{
    if (end == base)
        return 0;
    return (value_end - value_base) * (fromBase ? x - base : end - x) / (end - base);
}
