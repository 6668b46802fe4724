#pragma once

// The lookups of the choice of a station way, road by road down to the way: each entry as the
// boxes show it (a road or station as its code, " - " and name; a park by name; a way by code),
// matched again by that text. Every text goes to the database as a bound parameter. Each lookup
// runs in a transaction of its own, committed once the rows are read; a failure throws after it
// was rolled back.

#include <string>
#include <vector>

class VIBDatabase;
struct VImportStationTrailParams;

// Every road, by code.
std::vector<std::wstring> ReadCascadeRoads(VIBDatabase& database);
// The stations of the road that have a park, by name.
std::vector<std::wstring> ReadCascadeStations(VIBDatabase& database, const std::wstring& roadText);
// The parks of the station, by name.
std::vector<std::wstring> ReadCascadeParks(VIBDatabase& database, const std::wstring& stationText);
// The ways of the station's park, by code.
std::vector<std::wstring> ReadCascadeWays(VIBDatabase& database, const std::wstring& stationText,
                                          const std::wstring& parkName);
// Clears the record, then fills its codes and names for the way when the station text and the
// road text each match exactly one row; true then. Otherwise the record stays clear.
bool FillCascadeWay(VIBDatabase& database, const std::wstring& roadText, const std::wstring& stationText,
                    const std::wstring& parkName, const std::wstring& wayCode, VImportStationTrailParams& params);
