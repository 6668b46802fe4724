#pragma once

#include "calclib/trips/tripprogress.h"
#include "uilib/tripfiles/infotree.h"

#include <cstdint>
#include <optional>
#include <string>

class VIBDatabase;

// What the database holds of the stored trip of a file name (without folders): the name as the
// root, the trip's header rows, then the node "Измерительная информация" with the record count
// of every measurement table (the car-body and bogie cross-level counts and the planned-speed
// sections only when there are any). A trip stored twice under the name shows its first row.
// Nothing when no trip has the name. Everything is read in one transaction under a progress
// window of one line without a cancel button, titled with the name; a database failure rolls it
// back and leaves as the database layer's exception, the progress window closed.
// Kind 1 reads a station-way trip instead: its station, park and way, dates, id and car, then
// the counts of its operator marks, of those bound to way points (all, and with a height), of its
// plan elements and its curves.
std::optional<VInfoRows> ReadTrailInfoRows(VIBDatabase& database, const std::wstring& fileName,
                                           const VTripProgressFactory& newProgress, std::int32_t kind = 0);

// The name proposed for the saved page of a trip's information: the file name with its extension
// replaced by "_trailInfo.html", or that appended when it has none.
std::wstring TrailInfoPageName(const std::wstring& fileName);
