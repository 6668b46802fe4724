#pragma once

#include <cstddef>
#include <vector>

class VDataProvider;

// The visible range of the database object providers, whose points need not follow X: scans every
// point and gives {first, last} of those whose X lies in [xMin, xMax], or, withExtent, whose X or
// X + size X does; nothing when no point does. The points between the two are drawn too.
std::vector<std::size_t> FindRowsInWindow(const VDataProvider& provider, double xMin, double xMax, bool withExtent);
