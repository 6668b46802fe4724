#pragma once

#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/tripfilters.h"

#include <cstdint>
#include <memory>
#include <string>

class VIBDatabase;

// The header of the stored station-way trip of a file name: car, trip and entry dates, station
// code and name, park, way.
extern const char* const STATION_TRAIL_SQL;
// The operator marks of the stored station-way trip of a file name bound to way points: those
// whose point has a height, then all.
extern const char* const ATTACHMENTS_SQL;
class VProgressInterface;

// The description of the stored trip of the file (kind 0 main way, 1 station way; any other kind
// gives the defaults without a query). A failure, a trip not in the database included, is shown
// in the error box and the description holds what was read up to it.
VTrailDescription ReadTrailDescription(const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                                       std::int32_t kind);

// Appends every stored trip of the kind to the list, a trip on several roads once with all its
// road codes; with the period on, only the main-way trips dated on its days (station-way trips
// are read whole), so that the list of a month reads the trips of that month alone. A file
// present in the local trip folder gets that folder; with an empty folder text the folder is the
// only row of srv_local_folder, if there is exactly one. A failure is shown in the error box; the
// descriptions read before it stay. The list cannot be cancelled.
void ReadTrailDescriptions(VListTrails& list, const std::shared_ptr<VIBDatabase>& database, std::int32_t kind,
                           std::wstring folder, VProgressInterface* progress = nullptr,
                           const VDateFilter& period = VDateFilter());

// The number of stored main-way trips; throws what the database throws.
std::uint64_t CountStoredTrails(VIBDatabase& database);
