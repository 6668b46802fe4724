// The parameters the forms get from the selection: the trips statement, the date range, the
// default way sections and what each way mode sets on a form.

#include "report/reportparameters.h"

#include "baselib/text/strlib.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A quote inside a name is doubled, so the whole name stays within its literal: O'Brien becomes
// 'O''Brien'. Without names the condition is dropped altogether, since an empty "in ()" is not
// valid SQL, and the statement then takes all trips.
TEST(ReportParametersTest, TheTripsStatementQuotesEveryNameAsALiteral)
{
    const std::pair<std::vector<std::wstring>, std::wstring> cases[] = {
        {{L"a.t6f", L"b.t6f"}, L"select id from MSR_TRAIL where filename in ('a.t6f','b.t6f')"},
        {{L"O'Brien.t6f"}, L"select id from MSR_TRAIL where filename in ('O''Brien.t6f')"},
        {{L"x'); delete from msr_trail; --"}, L"select id from MSR_TRAIL where filename in ('x''); delete from msr_trail; --')"},
        {{}, L"select id from MSR_TRAIL"},
    };
    for (const auto& [names, expected] : cases)
        EXPECT_EQ(MakeTrailsSql(names), expected);
    // The constant is compared by its characters, not by its address. It is spelled in lower case,
    // unlike the statement made from an empty list.
    EXPECT_STREQ(ALL_TRAILS_SQL, L"select id from msr_trail");
}

TEST(ReportParametersTest, TheRangeEndsOnTheDayAfterTheLastDay)
{
    struct Case
    {
        // When false, the two dates are ignored and the fixed widest range is returned.
        bool limited;
        wxDateTime first;
        wxDateTime last;
        std::wstring start;
        std::wstring end;
    };
    // The end is one calendar day after the last day, so the rows cross a month (31 March gives 1
    // April), a year (31 December gives 1 January 2025) and a leap February (28 gives 29). With
    // 23:59 on 4 April the end is still 5 April. The last row passes invalid dates, which must not
    // be formatted when the range is unlimited.
    const Case cases[] = {
        {true, wxDateTime(1, wxDateTime::Mar, 2024), wxDateTime(31, wxDateTime::Mar, 2024), L"2024-03-01", L"2024-04-01"},
        {true, wxDateTime(5, wxDateTime::Dec, 2024), wxDateTime(31, wxDateTime::Dec, 2024), L"2024-12-05", L"2025-01-01"},
        {true, wxDateTime(28, wxDateTime::Feb, 2024), wxDateTime(28, wxDateTime::Feb, 2024), L"2024-02-28", L"2024-02-29"},
        // A time of day on the pickers changes nothing.
        {true, wxDateTime(3, wxDateTime::Apr, 2025, 23, 59), wxDateTime(4, wxDateTime::Apr, 2025, 23, 59), L"2025-04-03",
         L"2025-04-05"},
        {false, wxDateTime(1, wxDateTime::Mar, 2024), wxDateTime(31, wxDateTime::Mar, 2024), L"1970-01-01", L"9999-12-31"},
        {false, wxDateTime(), wxDateTime(), L"1970-01-01", L"9999-12-31"},
    };
    for (const Case& c : cases)
    {
        const VDateParameters dates = MakeDateParameters(c.limited, c.first, c.last);
        EXPECT_EQ(dates.start, c.start) << WStringToUtf8(c.end);
        EXPECT_EQ(dates.end, c.end);
    }
}

TEST(ReportParametersTest, TheDefaultSectionsAreWrittenExactly)
{
    // Compared to the character, including the double spaces after "start_abs," and around
    // "end_abs". The statement keeps the sections whose end date is the latest one known for their
    // way; the left joins on 1=1 keep a section, with a null coordinate, when the function returns
    // no row.
    EXPECT_EQ(DefaultWaySectionsSql(),
              L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, "
              L"s.end_m as end_m, cast(sa.abscoord as integer) as start_abs,  cast(ea.abscoord as integer) as end_abs  "
              L"from GET_WAY_COORD_DATE_PERIOD s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d on "
              L"d.id=w.ADM_DIRECTION_ID left join get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, s.end_date) sa "
              L"on 1=1 left join get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, s.end_date) ea on 1=1 where "
              L"s.end_date = (select max(p.end_date) from TPL_DIST_SECTION_PERIOD p where p.adm_way_id=w.id) "
              L"order by d.code, w.code");
}

namespace {

// Fills only what marks a trip as a station one and names its place; the other fields keep their
// defaults.
VTrailDescription StationTrip(const std::wstring& station, const std::wstring& park, const std::wstring& way)
{
    VTrailDescription trip;
    trip.stationTrail = true;
    trip.stationName = station;
    trip.park = park;
    trip.wayCode = way;
    return trip;
}

} // namespace

// What each mode puts into a form that shows every parameter it may get: the fragments spliced,
// the values as text; an unset parameter stays as its placeholder.
TEST(ReportParametersTest, EachModeSetsOnlyItsOwnParameters)
{
    const VScratchFolder folder;
    // The order here is shared with the placeholders and with each row of expected values, so a
    // name added or moved must be changed in all of them.
    const std::string names[] = {"PART_NUMBER", "SQL_WAY_SECTIONS", "WAY_SECTIONS_DESCRIPTION", "SQL_TRAILS",
                                 "START_DATE",  "END_DATE",         "st_name",                  "park_name",
                                 "way_name"};
    std::string body;
    // Each parameter gets an element of its own, so the texts come back one by one in this order.
    for (const std::string& name : names)
        body += "<v n='" + name + "'>%" + name + "%</v>";
    const std::wstring path = WriteTemplate(folder, "<report>" + body + "</report>");

    VSelectionParameters main;
    // This value and the description hold characters special to XML. They must come out of the
    // built report as the same text, which fails if they are spliced in unescaped.
    main.waySectionsSql = L"select 1 from rdb$database where 'a' < 'b'";
    main.description = L"Ремонт <А&Б>";
    main.trailsSql = MakeTrailsSql({L"O'Brien.t6f"});
    main.dates = MakeDateParameters(true, wxDateTime(1, wxDateTime::Mar, 2024), wxDateTime(31, wxDateTime::Mar, 2024));
    main.stationTrips = {StationTrip(L"Сосновка", L"Парк 1", L"3")};
    // A copy with all the main values still filled in, so a placeholder left in the result shows
    // that the mode held the value back and not that it was empty.
    VSelectionParameters station = main;
    station.wayMode = STATION_WAYS_MODE;
    station.stationTrips.push_back(StationTrip(L"Озёрная", L"Парк 2", L"4"));
    VSelectionParameters other = main;
    // Neither of the two named modes: nothing is set, and it is not a refusal either.
    other.wayMode = 2;

    const std::vector<std::wstring> placeholders = {L"%PART_NUMBER%", L"%SQL_WAY_SECTIONS%", L"%WAY_SECTIONS_DESCRIPTION%",
                                                    L"%SQL_TRAILS%",  L"%START_DATE%",       L"%END_DATE%",
                                                    L"%st_name%",     L"%park_name%",        L"%way_name%"};
    struct Case
    {
        const char* name;
        // A reference, so the selections above have to outlive the table.
        const VSelectionParameters& selection;
        std::vector<std::wstring> values;
    };
    // The part number of the main mode is set to an empty text, which differs from leaving its
    // placeholder in place.
    const Case cases[] = {
        {"main", main,
         {L"", L"select 1 from rdb$database where 'a' < 'b'", L"Ремонт <А&Б>",
          L"select id from MSR_TRAIL where filename in ('O''Brien.t6f')", L"2024-03-01", L"2024-04-01", L"%st_name%",
          L"%park_name%", L"%way_name%"}},
        // The topmost selected station trip counts.
        {"station", station,
         {L"%PART_NUMBER%", L"%SQL_WAY_SECTIONS%", L"%WAY_SECTIONS_DESCRIPTION%", L"%SQL_TRAILS%", L"%START_DATE%",
          L"%END_DATE%", L"Сосновка", L"Парк 1", L"3"}},
        {"other", other, placeholders},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new builder for each case, so parameters set for one mode cannot show up in the next.
        VXMLReportBuilder report(false);
        report.Load(path);
        EXPECT_EQ(SetSelectionParameters(report, c.selection), std::nullopt);
        EXPECT_EQ(XPathTexts(report.BuildReport(L"", L"", nullptr, nullptr), "//v"), c.values);
    }
}

// With no station trip the call returns the message to show. The report is built all the same,
// only to prove that the placeholder was left alone.
TEST(ReportParametersTest, TheStationModeWithoutATripSetsNothing)
{
    const VScratchFolder folder;
    VXMLReportBuilder report(false);
    report.Load(WriteTemplate(folder, "<report><v>%st_name%</v></report>"));
    VSelectionParameters station;
    station.wayMode = STATION_WAYS_MODE;
    EXPECT_EQ(SetSelectionParameters(report, station), std::wstring(L"Должен быть выделен проезд по станции"));
    EXPECT_EQ(XPathTexts(report.BuildReport(L"", L"", nullptr, nullptr), "//v"), std::vector<std::wstring>{L"%st_name%"});
}

// On the repairs page the form gets the repair's identifier; without a selected repair it gets
// nothing and the refusal stops the build. Off the page the identifier stays a placeholder.
TEST(ReportParametersTest, TheRepairsPageGivesTheRepairIdOrRefuses)
{
    const VScratchFolder folder;
    // The second parameter shows whether the ordinary ones were set as well.
    const std::wstring path = WriteTemplate(folder, "<report><v>%REPAIR_ID%</v><v>%SQL_WAY_SECTIONS%</v></report>");
    struct Case
    {
        const char* name;
        std::int32_t wayMode;
        // Three states: no value off the repairs page, -1 on the page with no repair selected,
        // otherwise the identifier itself.
        std::optional<std::int32_t> repairId;
        std::optional<std::wstring> refusal;
        std::vector<std::wstring> values;
    };
    // In the "no repair" row the way sections stay a placeholder too, so the refusal comes before
    // anything is set. The last row has no station trip and is refused for that reason.
    const Case cases[] = {
        {"a repair", MAIN_WAYS_MODE, 5003, std::nullopt, {L"5003", L"s"}},
        {"no repair", MAIN_WAYS_MODE, -1, std::wstring(L"Должен быть выделен ремонт"),
         {L"%REPAIR_ID%", L"%SQL_WAY_SECTIONS%"}},
        {"another page", MAIN_WAYS_MODE, std::nullopt, std::nullopt, {L"%REPAIR_ID%", L"s"}},
        {"station ways", STATION_WAYS_MODE, std::nullopt, std::wstring(NO_STATION_TRIP),
         {L"%REPAIR_ID%", L"%SQL_WAY_SECTIONS%"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VSelectionParameters selection;
        selection.wayMode = c.wayMode;
        // Any short text will do, as it only has to differ from the placeholder.
        selection.waySectionsSql = L"s";
        selection.repairId = c.repairId;
        VXMLReportBuilder report(false);
        report.Load(path);
        // No value means that the parameters were set; otherwise this is the text of the refusal.
        EXPECT_EQ(SetSelectionParameters(report, selection), c.refusal);
        EXPECT_EQ(XPathTexts(report.BuildReport(L"", L"", nullptr, nullptr), "//v"), c.values);
    }
}
