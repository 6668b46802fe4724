#pragma once

// Base lengths that depend on the line speed.

#include <cstdint>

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
