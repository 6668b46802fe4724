#pragma once

// The comparison of the database's non-standard kilometres with the table KM.xml of a ВЕКТОН
// package (entity 0 of the comparator, "Нестандартные километры"). Each side is read into a map
// of directions and ways, then the two maps are merged and every kilometre that one side lacks or
// that differs is recorded. The package holds one road: the database side holds the current
// periods of the ways of that road (a way whose current distance sections lie in a distance of
// the road) and of the ways the package names, so that other roads and old periods are no
// difference.

#include "keeper/imports/vektoncomparator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
struct VIBTransaction;
class VVektonXmlReader;

// One side: direction code to way code to its kilometres.
using VKmSideMap = std::map<std::wstring, std::map<std::wstring, std::vector<VKmSide>>>;

// The package side from the reader's current row to its last, every way's kilometres in
// kilometre order. A row without UP_NOM or PUT_NOM, or whose KM, BEGIN_M, END_M or a non-empty
// LENGTH is no whole number, is logged and left out; an empty LENGTH is a kilometre without
// length. Each row read counts one into done.
VKmSideMap ReadPackageKms(VVektonXmlReader& reader, std::atomic<std::int32_t>& done);

// The number of rows ReadDatabaseKms walks: the kilometres of the current periods.
std::int32_t CountDatabaseKms(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);

// The database side: the kilometres of the current periods of the ways of the road (its ADM_ROAD
// id) and of the ways the package side names, every way's in kilometre order; each row of the
// current periods counts one into done. Database failures pass to the caller.
VKmSideMap ReadDatabaseKms(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                           std::int64_t roadId, const VKmSideMap& package, std::atomic<std::int32_t>& done);

// Records through AddResult every kilometre of one side only and every kilometre number of both
// whose metres or lengths differ, direction by direction and way by way in code order.
void MergeKmSides(const VKmSideMap& database, const VKmSideMap& package, VVEKTON_Comparator& comparator);

// Registers the comparisons the program offers: entity 0 "Нестандартные километры" with
// CompareNonStandardKm.
void RegisterVektonComparisons(VVEKTON_Comparator& comparator);

// The comparison function of entity 0 (VComparisonFunction): the package folder's KM.xml against
// the database, on a connection of the worker's own. A missing or unreadable file, a failed
// connection and a road the database lacks are logged and recorded as the comparator's failure
// ("Нестандартные километры: <reason>"), and end it with no finding; the stage then stays 1.
void CompareNonStandardKm(VVEKTON_Comparator& comparator, std::atomic<std::int32_t>& done,
                          std::atomic<std::int32_t>& total, std::atomic<bool>& finished, std::int32_t& stage,
                          std::mutex& lock, std::wstring& status);
