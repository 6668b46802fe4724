#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the discovery answer target: the bytes of a datagram sent to the discovery query's
// port, parsed as the gap camera source waits for "scanlet_left". The parser never throws; an
// answer it takes is a JSON object whose "type" is "answer" and whose "service" is the one waited
// for, and the same bytes give the same kind however often they come.
VFuzzOutcome FuzzDiscoveryAnswer(const std::uint8_t* data, std::size_t size);

// The wanted answer, another service, a query, an array, a cut object and a line of text.
std::vector<VFuzzSeed> MakeDiscoveryAnswerSeeds();
