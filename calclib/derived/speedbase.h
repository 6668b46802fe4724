#pragma once

// Base lengths that depend on the line speed.

#include <cstdint>
#include <functional>

// Turns a set speed (km/h, -1 for none) into the base length in metres over which a quantity is
// assessed.
class SPEED_DEPENDED_BASE
{
public:
    virtual ~SPEED_DEPENDED_BASE() = default;
    virtual double GetValue(std::int32_t speed) const = 0;
};

// The base of the unbalanced acceleration: 70 m above 140 km/h, 50 m above 60 km/h, else 30 m.
class ANP_BASE : public SPEED_DEPENDED_BASE
{
public:
    double GetValue(std::int32_t speed) const override;
    // The length where no speed applies.
    double GetFixedValue() const { return 55; }
};

// The base of the car-body accelerations: 60 m at 141..160 km/h, 90 m at 161..200, 120 m at
// 201..250, else 40 m.
class ACCELERATION_BASE : public SPEED_DEPENDED_BASE
{
public:
    double GetValue(std::int32_t speed) const override;
};

// The base of the alignment and profile jaggedness: 70 m at 121..140 km/h, 100 m at 141..160,
// 120 m at 161..200, 150 m at 201..250, else 60 m.
class JAGGY_BASE : public SPEED_DEPENDED_BASE
{
public:
    double GetValue(std::int32_t speed) const override;
};

// The base of the jaggedness ramps: 30 m at 141..160 km/h, 40 m at 161..200, 50 m at 201..250,
// else 30 m.
class JAGGY_OTVOD_BASE : public SPEED_DEPENDED_BASE
{
public:
    double GetValue(std::int32_t speed) const override;
};

// The base of the level ramps: 40 m above 140 km/h, 20 m below 60 km/h, else 30 m.
class LEVEL_OTVOD_BASE : public SPEED_DEPENDED_BASE
{
public:
    double GetValue(std::int32_t speed) const override;
    // The length where no speed applies.
    double GetFixedValue() const { return 30; }
};

// The base of the rate of change of the unbalanced acceleration: 40 m above 140 km/h, 30 m above
// 60 km/h, else 20 m.
class PSI_BASE : public SPEED_DEPENDED_BASE
{
public:
    double GetValue(std::int32_t speed) const override;
    // The length where no speed applies.
    double GetFixedValue() const { return 35; }
};

// The base length of the class at x, smoothed across speed changes: where the bases 10 m before
// and after x agree, the base of the speed at x; otherwise the mean of the bases at x - 10,
// x - 9, ..., x + 10. `speedAt` gives the speed that selects the base at a coordinate.
double GetBaseAt(const SPEED_DEPENDED_BASE& base, const std::function<std::int32_t(double)>& speedAt, double x);
