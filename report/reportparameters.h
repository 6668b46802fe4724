#pragma once

// The report parameters made from what the user selected: the way sections, the trips, the date
// range and, for station ways, the station way of the chosen trip; and their setting on a
// report template before it is built. No windows: the frame reads its controls into
// VSelectionParameters.

#include "grlib/reports/lackedchoice.h"
#include "uilib/tripfiles/traildescription.h"

#include <wx/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VXMLReportBuilder;

// The way sections of a page that names none: those of the whole database, the latest division
// of every way into sections in the order of the direction and way codes.
std::wstring DefaultWaySectionsSql();
// The trips of every way, while the trip list is hidden.
inline constexpr wchar_t ALL_TRAILS_SQL[] = L"select id from msr_trail";

// The statement of the trips with the file names (name with extension), in list order, each an
// SQL text literal; every trip of the database for none.
std::wstring MakeTrailsSql(const std::vector<std::wstring>& fileNames);

// The date range as the templates read it, ISO dates: the first day, and the day after the last.
struct VDateParameters
{
    std::wstring start;
    std::wstring end;
};
// With the limit on, from the first day to the day after the last; without it, the open ends of
// a date range (VTime::MinTime and MaxTime: 1970-01-01 to 9999-12-31), as `admin`'s forms give.
VDateParameters MakeDateParameters(bool limited, const wxDateTime& first, const wxDateTime& last);

// The way modes of the frame.
inline constexpr std::int32_t MAIN_WAYS_MODE = 0;
inline constexpr std::int32_t STATION_WAYS_MODE = 1;

// What the templates are given: in the main mode the sections, their description, the trips and
// the dates; in the station mode the first of the selected station trips (top to bottom); in any
// other mode nothing.
struct VSelectionParameters
{
    std::int32_t wayMode = MAIN_WAYS_MODE;
    std::wstring waySectionsSql = DefaultWaySectionsSql();
    std::wstring description;
    std::wstring trailsSql = ALL_TRAILS_SQL;
    VDateParameters dates = MakeDateParameters(false, wxDateTime(), wxDateTime());
    std::vector<VTrailDescription> stationTrips;
    // In the main mode on the repairs page: the selected repair's identifier, -1 without one.
    std::optional<std::int32_t> repairId;
};

// The refusal of a station mode without a selected station trip.
inline constexpr wchar_t NO_STATION_TRIP[] = L"Должен быть выделен проезд по станции";

// The choice the selection lacks for the template (LackedChoice): a parameter the template waits
// for that the current page does not give (REPAIR_ID off the repairs page); none when the
// selection gives all it asks. Asked before SetSelectionParameters, which would fill the rest.
std::optional<std::wstring> MissingChoice(const VXMLReportBuilder& report, const VSelectionParameters& selection);

// Gives the template the parameters of its mode (the sections and trips as SQL fragments, the
// rest as bound values); the refusal text when the selection lacks what the mode needs, and then
// nothing is set.
std::optional<std::wstring> SetSelectionParameters(VXMLReportBuilder& report, const VSelectionParameters& selection);
