#pragma once

#include <string>

class VIBDatabase;
struct VIBTransaction;

// The id of the stw_trail row of a station-way trip file's name (bound as a parameter) as a
// number text; "NULL" when the database holds no such trip.
std::wstring FindStationTrailId(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName);
