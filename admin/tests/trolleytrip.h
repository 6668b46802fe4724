#pragma once

// A trolley trip for the coordinate computations: the synthetic trip of the frames (0.25 m
// apart, ascending from the start coordinate) with the course winding around 1.11 rad by 0.05
// (sin(i / 40) at frame i), a gauge of 1520 mm, a pitch of 0.01·sin(i / 30) rad and a roll of
// 0.02 rad, and operator marks at the frames given. Without pitch or roll the trip lacks that
// channel. A trip of one frame is that of two cut to its first coordinate.

#include <cstddef>
#include <string>
#include <vector>

void WriteTrolleyTrip(const std::wstring& path, std::size_t frames, double start,
                      const std::vector<std::size_t>& marks = {}, bool pitch = true, bool roll = true);
