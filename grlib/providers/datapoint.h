#pragma once

#include <cstdint>
#include <string>
#include <tuple>

// One point of the container providers, as other subsystems fill them.
struct VDataPoint
{
    double x = 0;
    double y = 0;
    double sizeX = 0;
    double sizeY = 0;
    std::wstring label;
    std::uint64_t flags = 0;
};

// A point of the lists the graph tapes refill their providers from: x, y and a flag.
using VFlaggedPoint = std::tuple<double, double, std::uint8_t>;
