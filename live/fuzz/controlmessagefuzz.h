#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the control-message target: a datagram of the ride-control system. Its text (the bytes
// as UTF-8) is checked as the receiver checks it, and a message it accepts is read by the reader
// of its form into a fresh ride, settings, request and option set, as the main frame reads it.
// Properties: an accepted message imports in the form of its first character; the XML reader
// always gives one fragment; a refused request has its sufficient flag clear only when a value was
// missing; the options read hold values the option set allows.
VFuzzOutcome FuzzControlMessage(const std::uint8_t* data, std::size_t size);

// The messages of the control tests: XML registrations with and without the instruction, key-tree
// stops and starts over one and several fragments, broken and unknown forms.
std::vector<VFuzzSeed> MakeControlMessageSeeds();
