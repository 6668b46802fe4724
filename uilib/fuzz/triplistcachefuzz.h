#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the trip-list cache target: the bytes of the main-way list's cache file in a trip
// folder. Before the update the folder gets an empty trip file for each plain name the cache's
// records give, stamped with the record's time when the record says the file is empty, so that
// records come from the cache while others are read again. The update of a new list over the
// folder succeeds; every entry lies in the folder, exists and has a name of its own; a second new
// list over the folder, from the cache the first left, holds the same entries with the same
// fields. Any exception, and an update that takes more than a second of processor time, break it.
VFuzzOutcome FuzzTripListCache(const std::uint8_t* data, std::size_t size);

// Caches of two records from the cache, of another version, with a record without a name, with
// a count beyond its records, with a record whose file changed, an empty store and no store at all.
std::vector<VFuzzSeed> MakeTripListCacheSeeds();
