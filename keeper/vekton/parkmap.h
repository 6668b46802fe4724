#pragma once

// The station parks of a road as the phases of ImportPark after the parks find them: the station
// code followed directly by the park code ("20000001", in UTF-8) to the STW_PARK id.

#include "dblib/connection/transaction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class VIBDatabase;

using VParkMap = std::map<std::string, std::int32_t>;

// The key of a park: the station code followed by the park code.
std::string ParkMapKey(const std::wstring& stationCode, const std::wstring& parkCode);

// Every park of every station of the road in the transaction; of two parks of one key the first the
// database gives stays.
VParkMap ReadParkMap(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, std::int64_t roadId);
