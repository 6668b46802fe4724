/*
 * Turns the user's selection into what a report template takes: SQL texts, ISO dates and named
 * parameters. MissingChoice only looks, while SetSelectionParameters checks and then fills the
 * template in. A way mode other than the two known ones passes through both with nothing set and
 * nothing refused.
 */
#include "report/reportparameters.h"

#include "baselib/time/timelib.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/trees/selectionstatements.h"

#include <boost/format.hpp>

std::wstring DefaultWaySectionsSql()
{
    return WholeDatabaseStatements().ways;
}

std::wstring MakeTrailsSql(const std::vector<std::wstring>& fileNames)
{
    // An empty list needs its own statement: the loop would add nothing, and the last step would
    // overwrite the opening bracket.
    if (fileNames.empty())
        return L"select id from MSR_TRAIL";
    std::wstring sql = L"select id from MSR_TRAIL where filename in (";
    for (const std::wstring& name : fileNames)
        sql += SqlTextLiteral(name) + L",";
    // The comma after the last name becomes the closing bracket: "('a','b'," turns into
    // "('a','b')".
    sql.back() = L')';
    return sql;
}

namespace {

std::wstring IsoDate(const wxDateTime& date)
{
    // wxDateTime counts months from 0, so January needs the added 1.
    return (boost::wformat(L"%04d-%02d-%02d") % date.GetYear() % (static_cast<int>(date.GetMonth()) + 1) %
            date.GetDay())
        .str();
}

} // namespace

VDateParameters MakeDateParameters(bool limited, const wxDateTime& first, const wxDateTime& last)
{
    // The open ends of a date range that every program's forms say alike.
    if (!limited)
    {
        // These locals hide the parameters of the same names: without the limit the given dates
        // are not read and may be invalid.
        VTime first, last;
        first.MinTime();
        last.MaxTime();
        return {first.FormatDateISO(), last.FormatDateISO()};
    }
    // ResetTime changes its object, so it works on a copy. A last day of 31 January 2024 gives
    // "2024-02-01".
    return {IsoDate(first), IsoDate(wxDateTime(last).ResetTime() + wxDateSpan::Day())};
}

std::optional<std::wstring> MissingChoice(const VXMLReportBuilder& report, const VSelectionParameters& selection)
{
    // On the repairs page the repair comes with the other parameters, or the run is refused.
    if (selection.wayMode == MAIN_WAYS_MODE && !selection.repairId)
        return LackedChoice(report);
    return std::nullopt;
}

std::optional<std::wstring> SetSelectionParameters(VXMLReportBuilder& report, const VSelectionParameters& selection)
{
    if (selection.wayMode == MAIN_WAYS_MODE)
    {
        // -1 means the repairs page has no repair selected, while no value at all means another
        // page and is let through. Tested before the first setting, so a refused template stays
        // untouched.
        if (selection.repairId && *selection.repairId == -1)
            return NO_REPAIR;
        report.SetParameter(L"PART_NUMBER", L"");
        report.SetSqlFragment(L"SQL_WAY_SECTIONS", selection.waySectionsSql);
        report.SetParameter(L"WAY_SECTIONS_DESCRIPTION", selection.description);
        report.SetSqlFragment(L"SQL_TRAILS", selection.trailsSql);
        report.SetParameter(L"START_DATE", selection.dates.start);
        report.SetParameter(L"END_DATE", selection.dates.end);
        if (selection.repairId)
            report.SetParameter(L"REPAIR_ID", std::to_wstring(*selection.repairId));
    }
    else if (selection.wayMode == STATION_WAYS_MODE)
    {
        if (selection.stationTrips.empty())
            return NO_STATION_TRIP;
        // Further selected trips are ignored.
        const VTrailDescription& trip = selection.stationTrips.front();
        report.SetParameter(L"st_name", trip.stationName);
        report.SetParameter(L"park_name", trip.park);
        report.SetParameter(L"way_name", trip.wayCode);
    }
    return std::nullopt;
}
