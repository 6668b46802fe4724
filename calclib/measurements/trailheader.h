#pragma once

// The trip's row of msr_trail, which every measurement row of the trip points to through
// msr_trail_id. The trip loading driver writes or refreshes it before any loader runs and then
// finds its id. A trip is identified by the name of its file without folders (UNQ_TRAIL).

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;

// Writes the trip's row in the transaction, never committing: on the first load of the file name
// every column with the counter pairs at count 0 and the file's creation time minus one second;
// on a later load only the columns that describe the trip (way, car number, date, coordinates,
// kind of ride, program versions, data source), keeping the name, the car's maker and model, the
// shift chief and every counter pair. The empty text on success; otherwise the failure text
// (statement, "\n\n", server text, logged at level 1), "Неуникальная запись о поездке" when several
// rows carry the name, or the refusal below. Reals above 1E30 throw out of the row builder.
//
// A stored row of the name whose car number or trip date differs from the file's belongs to
// another trip that happens to have the same file name: its row and results are not
// overwritten; the load is refused with a text naming both trips. A stored row without a car
// number or date (NULL) cannot be told apart and is refreshed.
std::wstring AddTrailHeader(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet);

// The id of the msr_trail row of the file name (the name without folders, as stored), 0 when
// there is none. When the query fails: -1, the failure text logged at level 1 and given in
// failure when it is not null; the caller's transaction is left to the caller, which decides
// what to roll back.
std::int64_t GetTrailId(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                        const std::wstring& fileName, std::wstring* failure = nullptr);

// The texts of the refusals, for the driver and the tests.
extern const std::wstring TRAIL_NOT_UNIQUE_TEXT; // "Неуникальная запись о поездке"
