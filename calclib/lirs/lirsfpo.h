#pragma once

// The repair-assessment tables of the ЛИРС packages read their records from a key/value store
// that a program outside the system writes into the trip.

#include <cstdint>
#include <string>

class VMultiData;

// More records than any trip's oversteps or curves: a count above it is not trusted.
constexpr std::int64_t MAX_FPO_RECORD_COUNT = 1000000;

// The number of records the store announces under `key` (0 when absent). A count below 1 gives
// no records. A count above MAX_FPO_RECORD_COUNT, or above the store's number of entries (every
// record the outside program writes has at least one key, so such a count cannot be true and
// would only fill the table with default lines), is refused with an error record naming the key
// and the count and gives none either, so the table keeps its header line alone.
std::int64_t GetFpoRecordCount(const VMultiData& store, const std::wstring& key);
