#pragma once

// Which kinds of a trip's results in the measurement database are out of date against its file.
// The loading driver asks before each file when the user chose to update only what changed.

#include "calclib/trips/tripkinds.h"

#include "baselib/time/timelib.h"

#include <memory>

class VFileName;
class VIBDatabase;

// Whether an msr_trail row carries the file's name (without folders) exactly. Reads in a
// transaction of its own; false, after rolling it back, when anything fails.
bool IsTrailInDatabase(std::shared_ptr<VIBDatabase> database, const VFileName& file);

// A file time is newer than a stored date when it is not empty and the date is empty or earlier,
// to the second (milliseconds and the day of the week take no part).
bool IsNewer(const VTime& fileTime, const VTime& storedDate);

// The kinds to enter again for the trip file: every kind (0 to 21) when the trip is not in the
// database; the empty set when nothing is to be done or the answer cannot be found (the file
// does not open, it has no coordinate or corrupt-flag block, its row went away meanwhile).
// Otherwise the kinds whose file blocks are newer than the dates the trip's row records for them,
// with 18 to 21 always; a coordinate or corrupt-flag block newer than the row itself gives every
// kind.
//
// First completes the trip's row in a transaction of its own: a date column that is NULL gets
// the latest date_comp of the kind's rows of the trip and their count, or, without such rows,
// the file's creation time less one second and count 0; the decision then takes that kind's date
// as empty. A failing update of the row is logged and the decision goes on. A failing read or
// commit throws, after the transaction is rolled back.
VTripDataKinds GetTrailDataToUpdate(std::shared_ptr<VIBDatabase> database, const VFileName& file);
