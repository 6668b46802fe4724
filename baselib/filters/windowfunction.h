#pragma once

#include <cstddef>

// Taper weights of an n-tap FIR kernel.
class VWindowFunction
{
public:
    virtual ~VWindowFunction() = default;
    // Weight of tap i of an n-tap window.
    virtual double Get(std::size_t i, std::size_t n) const = 0;
};

// Blackman window: 0 at both end taps, 1 at the middle tap of an odd-length window.
class VBlackmanWindowFunction : public VWindowFunction
{
public:
    double Get(std::size_t i, std::size_t n) const override;
};
