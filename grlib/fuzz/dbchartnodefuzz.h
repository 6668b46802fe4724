#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the chart-node target: a report template whose root element is read as a report
// chart's node. Bytes that are no XML document are left alone. The node is refused with the
// project's error naming it, or gives a page size of finite numbers from 1 to the bound, one
// graph per child named "graph" in any case that has an "sql" attribute, and a switch set exactly
// when its attribute is there; reading it twice gives the same. Any other exception, and an input
// that takes more than a second of processor time, break it.
VFuzzOutcome FuzzDBChartNode(const std::uint8_t* data, std::size_t size);

// Nodes as the tests write them (every attribute, the defaults, graphs of other case and without
// "sql", Cyrillic and escaped texts) and nodes refused for a size out of range or not a number.
std::vector<VFuzzSeed> MakeDBChartNodeSeeds();
