#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the INM information target: the bytes of an INM file. Its information is read: a file
// with a decodable frame gives the first and the last of them (as a scan of the records finds
// them), in order, inside the file, their coordinates inside (0, 20,000,000), a finite frame step
// and the replay span over them; one without is refused with a reason and the information left.
VFuzzOutcome FuzzInmInfo(const std::uint8_t* data, std::size_t size);

// Input of the replay target: a control byte (bit 0: a simulated ride, else a fast replay), then
// the bytes of an INM file. A file the information takes is replayed whole: one sample for every
// frame of the decodable range, filled, in file order with the frames' coordinates, the end of the
// file flagged, and every pause of a simulated ride at most a minute.
VFuzzOutcome FuzzInmReplay(const std::uint8_t* data, std::size_t size);

// Rides with undecodable frames around them, a file of one frame and a tail, the hardware flag,
// records of one byte everywhere; for the replay also paths forwards and backwards, blocks too
// long for a minute and speeds that are no number.
std::vector<VFuzzSeed> MakeInmInfoSeeds();
std::vector<VFuzzSeed> MakeInmReplaySeeds();
