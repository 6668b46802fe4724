#pragma once

// Removing trips, or some kinds of their results, from the measurement database. Each call is
// one transaction: it changes all the trips it was given or, after a failure, none of them.
// The result is the empty text, or the failing statement's text, two line breaks and the
// server's text (the failure is logged at level 1). What refers to a removed row (the trip's
// measurement rows, the curves below a plan element) goes with it by the schema's cascades.

#include "calclib/trips/tripkinds.h"
#include "calclib/trips/tripprogress.h"

#include <memory>
#include <string>
#include <vector>

class VFileName;
class VIBDatabase;

// Removes the msr_trail rows whose name, trimmed of blanks, is the file's name. A trip that is
// not there is no failure. A trip that another user's transaction holds (past the connection's
// lock wait) throws VTripConflict (tripconflict.h) naming it, its rows as they were.
std::wstring DeleteTrailFromDatabase(std::shared_ptr<VIBDatabase> database, const VFileName& file);

// The same for several trips in one transaction, under a progress window of one line without a
// cancel button, "Удаление поездок из базы", which shows a statement's wait for another user's
// trip. Such a trip ends the call with the conflict's message (its details logged), every trip
// as it was; DeleteTrailDataKinds does the same.
std::wstring DeleteTrailsFromDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files);
std::wstring DeleteTrailsFromDatabase(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                      const VTripProgressFactory& newProgress);

// "Частичное удаление измерительных данных": for each trip, the rows of the chosen kinds (the
// deleted tables of the kind table) and their counter pairs in msr_trail, counts set to 0 and
// dates to NULL, in one transaction under a progress window of two lines without a cancel
// button. Kinds without tables change nothing; an unknown trip has nothing to change.
std::wstring DeleteTrailDataKinds(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  const VTripDataKinds& kinds);
std::wstring DeleteTrailDataKinds(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                                  const VTripDataKinds& kinds, const VTripProgressFactory& newProgress);
