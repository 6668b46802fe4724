#pragma once

// The SQL texts that name the selected trips by their file names. The installed report and
// export templates paste the trip list into their own SQL, so its form is kept exactly: each name
// an SQL string literal, joined by ", ". Only this file writes such a literal.

#include "dblib/values/field.h"

#include <string>
#include <vector>

// The names as SQL string literals ('a.t6f', 'b''c.t6f'), in the order given. A name holding a
// control character throws VSimpleException "Недопустимый символ в имени файла" naming it, since
// no trip file is called so and the literal would no longer say what the list shows.
std::wstring QuoteTripNames(const std::vector<std::wstring>& names);

// "select id from msr_trail where filename in (<list>)".
std::wstring TripIdsQuery(const std::vector<std::wstring>& names);
// The way sections of the trips: one row with the way and its start and end.
std::wstring TripWaysQuery(const std::vector<std::wstring>& names);
// The kilometres the trips cover, each once (adm_way_id, km, start_abs, end_abs), by way and then
// along it, with one "?" per name; TripNameCells gives the values in order.
std::string CoveredKilometresQuery(std::size_t nameCount);
// The way of each trip (filename, adm_way_id), with one "?" per name.
std::string TripWayIdsQuery(std::size_t nameCount);
std::vector<VIBField> TripNameCells(const std::vector<std::wstring>& names);
// The way section of one kilometre of a way; the coordinates as the row of CoveredKilometresQuery
// gives them, the names those of the trips on that way.
std::wstring KilometreQuery(const std::wstring& km, const std::wstring& startAbs, const std::wstring& endAbs,
                            const std::vector<std::wstring>& names);
