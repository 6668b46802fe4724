#pragma once

#include "baselib/time/timelib.h"

#include <string>
#include <utility>
#include <vector>

class VIBDatabase;
struct VIBTransaction;

// What a chart puts in place of the placeholders of a graph's query.
struct VNamedQueryValues
{
    // %WAY_ID%: the id of the way of the chart's trips, as FindWayIdText gives it.
    std::wstring wayId = L"NULL";
    // %TRAIL_DATE%: the date of the chart's trip or of its a-priori information, "yyyy-mm-dd".
    VTime date;
    // %START_ABS%, %END_ABS%: the absolute coordinates that bound the chart, "%f".
    double startAbs = 0;
    double endAbs = 0;
    // Further placeholders of the chart with their values, such as {"%REPAIR_ID%", "17"}, in the
    // order they are applied. The values are the chart's own numbers, put in as they are.
    std::vector<std::pair<std::wstring, std::wstring>> substitutions;
    // %TRAIL_ID% of each trip of the chart, as FindTrailIdText gives it, in the chart's order.
    std::vector<std::wstring> trailIds;
};

// The texts a graph's query runs as: the catalogue's text of the name with its option macros
// expanded, or the name itself when the catalogue has no such entry (a graph's own SQL); then
// %WAY_ID%, %TRAIL_DATE%, %START_ABS% and %END_ABS% replaced, then the chart's further
// placeholders, every occurrence and without regard to case; then one text per trip with that
// trip's %TRAIL_ID%. Each distinct text comes once, in the order of the trips that first gave it,
// so a text without %TRAIL_ID% runs once for the whole chart. A chart without trips gets the one
// text as it stands before the trips.
std::vector<std::wstring> BuildNamedQueries(const std::wstring& nameOrText, const VNamedQueryValues& values);

// The id of the ADM_WAY row of the way code in the ADM_DIRECTION of the direction code, as a
// number text; "NULL" when no way matches, so that a query of that way yields no rows. The codes
// are bound as query parameters. Database failures are thrown by the database layer.
std::wstring FindWayIdText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& dirCode,
                           const std::wstring& wayCode);

// The id of a trip's row found by the trip file's name without folders (bound as a parameter):
// the STW_TRAIL row of a station-way trip, else the MSR_TRAIL row; as a number text, "NULL" when
// the database holds no such trip.
std::wstring FindTrailIdText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName,
                             bool stationWay);
