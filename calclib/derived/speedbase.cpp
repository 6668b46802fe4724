/*
 * Each class is a stateless step function from a whole km/h speed to metres, and GetBaseAt samples
 * one of them along the track to soften its steps. The mark -1 for no speed fails each test except
 * the one below 60 in LEVEL_OTVOD_BASE, so it gets the last return elsewhere and 20 there.
 */
#include "calclib/derived/speedbase.h"

double ANP_BASE::GetValue(std::int32_t speed) const
{
    if (speed > 140)
        return 70;
    if (speed > 60)
        return 50;
    return 30;
}

double ACCELERATION_BASE::GetValue(std::int32_t speed) const
{
    if (speed >= 141 && speed <= 160)
        return 60;
    if (speed >= 161 && speed <= 200)
        return 90;
    if (speed >= 201 && speed <= 250)
        return 120;
    return 40;
}

double JAGGY_BASE::GetValue(std::int32_t speed) const
{
    if (speed >= 121 && speed <= 140)
        return 70;
    if (speed >= 141 && speed <= 160)
        return 100;
    if (speed >= 161 && speed <= 200)
        return 120;
    if (speed >= 201 && speed <= 250)
        return 150;
    return 60;
}

double JAGGY_OTVOD_BASE::GetValue(std::int32_t speed) const
{
    if (speed >= 161 && speed <= 200)
        return 40;
    if (speed >= 201 && speed <= 250)
        return 50;
    return 30;
}

double LEVEL_OTVOD_BASE::GetValue(std::int32_t speed) const
{
    if (speed > 140)
        return 40;
    if (speed < 60)
        return 20;
    return 30;
}

double PSI_BASE::GetValue(std::int32_t speed) const
{
    if (speed > 140)
        return 40;
    if (speed > 60)
        return 30;
    return 20;
}

double GetBaseAt(const SPEED_DEPENDED_BASE& base, const std::function<std::int32_t(double)>& speedAt, double x)
{
    const double before = base.GetValue(speedAt(x - 10));
    const double after = base.GetValue(speedAt(x + 10));
    if (before == after)
        return base.GetValue(speedAt(x));
    // With ANP_BASE and a speed that rises from 60 to 80 exactly at x, ten samples give 30 and
    // eleven give 50, so the result is 850 / 21, about 40.5.
    double sum = 0;
    for (int d = -10; d <= 10; ++d)
        sum += base.GetValue(speedAt(x + d));
    return sum / 21;
}
