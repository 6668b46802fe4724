#pragma once

// The directions and the ways of a direction that the run import offers, from the database's way
// sections (GET_WAY_COORD_DP).

#include "grlib/paramdrawing/waysectionentry.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;

// The codes of every direction, in the order the database gives them.
std::vector<std::wstring> ReadRunDirections(const std::shared_ptr<VIBDatabase>& database);

// One entry per way section of the direction, in way code and start order: the direction code,
// the way code, the section (km cut to 32 bits, metres to float). Runs in a transaction of its
// own; a failing query throws the database's error.
std::deque<VWaySectionEntry> ReadRunWays(VIBDatabase& database, const std::wstring& dirCode);

// The text of an entry in the way list: the way code, a colon, the start and the end.
std::wstring RunWayText(const VWaySectionEntry& entry);
