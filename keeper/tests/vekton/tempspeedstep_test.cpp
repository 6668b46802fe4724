/*
 * Tests the import of temporary speed restrictions from the package's WRN file into apr_tempspeed
 * and its periods. The first tests call the row functions directly: TempSpeedRow turns fields into
 * column values and findings, TempSpeedReasonOf maps the reason code, and TempSpeedDates gives the
 * period. The fixture tests write a package, run the step and compare the stored rows, the
 * periods, the journal and the log with whole expected tables. Restrictions go through the
 * context's transaction and the journal through its own, and a test that reads back through the
 * a-priori loader has to commit first. Two derived fixtures change the database beforehand, and
 * the last one runs the shared frame cases on this step.
 */
#include "keeper/vekton/tempspeedstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// The tail of the findings about the reason, the speed and the stretch. The row tests pass "90001
// - 1" as the way's text, and the fixture's way 1 of direction 90001 gives the same tail, so both
// kinds of test share this constant. The ROWSTAMP warning does not carry it.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// A restriction of km 11 m 200 to km 12 m 300, reason code 440 and speed 60.
const VVektonRowMap GOOD = {{L"KOD", L"440"},   {L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"}, {L"END_KM", L"12"},
                            {L"END_M", L"300"}, {L"SPEED", L"60"},    {L"ROWSTAMP", L"17"}};

// Compares whole lines, so a line that merely contains the text does not count.
bool Logged(const VTexts& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// Covers rows that are kept. A bad reason or speed is an error finding, yet the row is still
// stored with NULL in its place, while a bad ROWSTAMP is just a warning.
TEST(TempSpeedRowTest, TheReasonAndTheSpeedAreStoredOrNullWithTheirFindings)
{
    struct VCase
    {
        VVektonRowMap row;
        // The expected values in column order: reason id, start km and m, end km and m, the speed
        // three times, ROWSTAMP.
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    // An unknown but numeric code and an unreadable one differ: 600 gives reason 0 without a
    // finding, "abc" gives NULL with an error. The one SPEED field fills all three speed columns,
    // so 90 is stored as 90, 90, 90 and a missing speed as three NULLs.
    const VCase cases[] = {
        {GOOD, {L"2", L"11", L"200", L"12", L"300", L"60", L"60", L"60", L"17"}, {}},
        {VektonRowWith(GOOD, {{L"KOD", L"562"}}), {L"14", L"11", L"200", L"12", L"300", L"60", L"60", L"60", L"17"}, {}},
        {VektonRowWith(GOOD, {{L"KOD", L"600"}}), {L"0", L"11", L"200", L"12", L"300", L"60", L"60", L"60", L"17"}, {}},
        {VektonRowWith(GOOD, {{L"KOD", L"abc"}}),
         {L"NULL", L"11", L"200", L"12", L"300", L"60", L"60", L"60", L"17"},
         {VektonFinding('E', -7, L"Ошибочный код причины: abc" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"KOD", nullptr}}),
         {L"NULL", L"11", L"200", L"12", L"300", L"60", L"60", L"60", L"17"},
         {VektonFinding('E', -7, L"Ошибочный код причины: NULL" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"SPEED", L"90"}}), {L"2", L"11", L"200", L"12", L"300", L"90", L"90", L"90", L"17"}, {}},
        {VektonRowWith(GOOD, {{L"SPEED", nullptr}}),
         {L"2", L"11", L"200", L"12", L"300", L"NULL", L"NULL", L"NULL", L"17"},
         {VektonFinding('E', -7, L"Ошибочная скорость: NULL" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"SPEED", L"6x"}}),
         {L"2", L"11", L"200", L"12", L"300", L"NULL", L"NULL", L"NULL", L"17"},
         {VektonFinding('E', -7, L"Ошибочная скорость: 6x" + WAY, true)}},
        {VektonRowWith(GOOD, {{L"ROWSTAMP", L"x"}}),
         {L"2", L"11", L"200", L"12", L"300", L"60", L"60", L"60", L"NULL"},
         {VektonFinding('W', -7, L"TempSpeeds: ROWSTAMP не является целым числом: x", false)}},
        // Stored as read, in any order.
        {VektonRowWith(GOOD, {{L"END_KM", L"10"}}), {L"2", L"11", L"200", L"10", L"300", L"60", L"60", L"60", L"17"}, {}},
    };
    for (const VCase& c : cases)
    {
        // The second argument is the way's text, which the findings repeat after
        // "Направление-путь: ".
        const VVektonRowResult row = TempSpeedRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused) << c.values[0];
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_EQ(row.findings, c.findings);
        // The start is also returned apart from the values. It must be filled in for rows with
        // findings too, since the journal lines show the place of the row.
        EXPECT_EQ(row.km, 11);
        EXPECT_EQ(row.m, 200);
    }
}

// Covers rows that are dropped whole. Unlike an unreadable speed, which becomes NULL, a readable
// speed above a bound refuses the row, and so does a kilometre or metre that is not a whole
// number.
TEST(TempSpeedRowTest, ASpeedAboveABoundOrABadBoundRefusesTheRow)
{
    const std::wstring bounds = L" км/ч выше допустимой в БД (пасс. 140, груз. 90, порожн. 90). Ограничение не загружено.";
    struct VCase
    {
        VVektonRowMap row;
        std::vector<VVektonFinding> findings;
    };
    // This finding has two texts: the short one goes to the journal, and logText, which names the
    // bounds, goes to the log. The other findings here leave logText as VektonFinding made it.
    VVektonFinding above91 = VektonFinding('E', -7, L"Ошибочная скорость: 91" + WAY, true);
    above91.logText = L"Скорость ограничения 91" + bounds;
    VVektonFinding above100 = VektonFinding('E', -7, L"Ошибочная скорость: 100" + WAY, true);
    above100.logText = L"Скорость ограничения 100" + bounds;
    // The same speed goes into all three columns, so the lowest bound decides: 91 is under the
    // passenger 140 but over the freight 90, and the row is refused. The last case expects both
    // findings, so reading goes on after a bad reason and the stretch is still checked.
    const VCase cases[] = {
        {VektonRowWith(GOOD, {{L"SPEED", L"91"}}), {above91}},
        {VektonRowWith(GOOD, {{L"SPEED", L"100"}}), {above100}},
        {VektonRowWith(GOOD, {{L"BEGIN_KM", L""}}), {VektonFinding('E', -7, L"Ошибочный начальный километр: " + WAY, true)}},
        {VektonRowWith(GOOD, {{L"END_M", L"3.5"}}), {VektonFinding('E', -7, L"Ошибочный конечный метр: 3.5" + WAY, true)}},
        // The reason is read before the stretch.
        {VektonRowWith(GOOD, {{L"KOD", L"x"}, {L"BEGIN_M", nullptr}}),
         {VektonFinding('E', -7, L"Ошибочный код причины: x" + WAY, true),
          VektonFinding('E', -7, L"Ошибочный начальный метр: NULL" + WAY, true)}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = TempSpeedRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.findings[0].text;
        // A refused row must bring no values at all, so that nothing half-filled can be stored.
        EXPECT_TRUE(row.values.empty()) << c.findings[0].text;
        EXPECT_EQ(row.findings, c.findings);
    }
}

TEST(TempSpeedRowTest, TheReasonCodesAreTheTables)
{
    // Codes outside the table give 0, including near misses such as 441 and the negative -440.
    // Zero is an ordinary stored reason here; NULL is kept for codes that cannot be read as a
    // number.
    const std::pair<std::int32_t, std::int32_t> codes[] = {
        {440, 2},  {512, 3},  {513, 4}, {514, 5}, {515, 6}, {522, 7}, {525, 8},   {550, 9},   {551, 10},
        {552, 11}, {553, 12}, {561, 13}, {562, 14}, {0, 0},  {1, 0},   {441, 0}, {516, 0}, {-440, 0}};
    for (const auto& [code, id] : codes)
        EXPECT_EQ(TempSpeedReasonOf(code), id) << code;
}

// A time after the date is dropped, so "2024-06-15 10:00" ends on 2024-06-15 and a period of one
// day is valid. Days missing from the calendar, such as 2023-02-29, the dotted form and an end
// before the start all give no period.
TEST(TempSpeedRowTest, TheDatesAreCalendarDatesAndTheEndNotBeforeTheStart)
{
    struct VCase
    {
        const wchar_t* start;
        const wchar_t* end;
        // The expected period as "start end", or null when the dates must make none.
        const wchar_t* dates;
    };
    const VCase cases[] = {
        {L"2024-06-01T00:00:00", L"2024-06-30T00:00:00", L"2024-06-01 2024-06-30"},
        {L"2024-06-15", L"2024-06-15 10:00", L"2024-06-15 2024-06-15"},
        {L"2024-02-29", L"2025-01-01", L"2024-02-29 2025-01-01"},
        {nullptr, L"2024-06-30", nullptr},
        {L"2024-06-01", nullptr, nullptr},
        {L"2024-13-01", L"2024-12-31", nullptr},
        {L"2023-02-29", L"2023-03-01", nullptr},
        {L"01.06.2024", L"2024-06-30", nullptr},
        {L"", L"2024-06-30", nullptr},
        {L"2024-07-01", L"2024-06-30", nullptr},
    };
    for (const VCase& c : cases)
    {
        VVektonRowMap row;
        // A null leaves the field out of the row altogether, which is a different case from the
        // empty start that is also in the list.
        if (c.start)
            row[L"B_DATE"] = c.start;
        if (c.end)
            row[L"E_DATE"] = c.end;
        const auto dates = TempSpeedDates(VektonFieldsOf(row));
        const std::wstring label = std::wstring(c.start ? c.start : L"(none)") + L" " + (c.end ? c.end : L"(none)");
        // Stops the test at the first mismatch. Past this line a found period implies that c.dates
        // is not null, which the comparison below relies on.
        ASSERT_EQ(dates.has_value(), c.dates != nullptr) << label;
        if (dates)
        {
            EXPECT_EQ(dates->first.FormatDateISO() + L" " + dates->second.FormatDateISO(), c.dates) << label;
        }
    }
    const VDebugLogCapture log;
    // The result is dropped because the log line is what counts here. It shows both dates without
    // their time part.
    TempSpeedDates(VektonFieldsOf({{L"B_DATE", L"2024-07-01T00:00:00"}, {L"E_DATE", L"2024-06-30T00:00:00"}}));
    EXPECT_TRUE(Logged(log.LinesOf(LOG_LEVEL_ERROR),
                       L"Дата окончания ограничения раньше даты начала: 2024-07-01 - 2024-06-30"));
}

TEST(TempSpeedRowTest, TheStepIsARowOfTheTableUnderDatedPeriods)
{
    // The import is driven by this description, so the test pins the file and element names, the
    // table, the lookup by period and the cancellation field. A row whose "cancelled" equals "0"
    // is the one to ignore.
    const VVektonStep& step = VektonStepOf(VVektonEntity::TEMP_SPEED);
    EXPECT_EQ(step.name, "ImportTempSpeed");
    EXPECT_EQ(step.file, L"WRN");
    EXPECT_EQ(step.rowElement, L"wrn");
    EXPECT_EQ(step.entityName, "wrn");
    EXPECT_EQ(step.table, "APR_TEMPSPEED");
    EXPECT_EQ(step.lookup, VVektonLookup::PERIOD);
    EXPECT_TRUE(step.rowDates);
    EXPECT_EQ(step.idField, L"WRNID");
    EXPECT_EQ(step.ignoreField, L"cancelled");
    EXPECT_EQ(step.ignoreValue, L"0");
    // Each column of the step needs a value from TempSpeedRow. GOOD serves for the count because a
    // refused row has no values, and the way's text may be empty because GOOD raises no finding.
    EXPECT_EQ(step.columns.size(), TempSpeedRow(VektonFieldsOf(GOOD), L"").values.size());
}

namespace
{

// A restriction of the fixture's way "1" of direction "90001" on road "17": kilometre km from metre
// m to m + 50, its dates, reason code and speed; the ROWSTAMP "7" + id.
VVektonPackageRow Restriction(const std::wstring& id, const std::wstring& km, const std::wstring& m,
                              const std::wstring& start, const std::wstring& end, const std::wstring& kod = L"440",
                              const std::wstring& speed = L"60")
{
    // Start and end share the kilometre, so m "100" gives a stretch from 100 to 150. The metre has
    // to be a number, as std::stoi throws otherwise. The ROWSTAMP joins texts and does not add: id
    // "10" gives "710", which lets a journal line be traced back to its row.
    return {{"SITEID", L"17"},
            {"UP_NOM", L"90001"},
            {"PUT_NOM", L"1"},
            {"WRNID", id},
            {"B_DATE", start + L"T00:00:00"},
            {"E_DATE", end + L"T00:00:00"},
            {"KOD", kod},
            {"BEGIN_KM", km},
            {"BEGIN_M", m},
            {"END_KM", km},
            {"END_M", std::to_wstring(std::stoi(m) + 50)},
            {"SPEED", speed},
            {"ROWSTAMP", L"7" + id}};
}

// The row with its cancellation mark.
VVektonPackageRow Cancelled(VVektonPackageRow row, const std::wstring& mark)
{
    // The row is taken by value, so the caller's copy stays without the mark.
    row.emplace_back("cancelled", mark);
    return row;
}

class TempSpeedStepTest : public VVektonStepTest
{
protected:
    // The statements in committed are handed to the base fixture; the derived fixtures below use
    // them to alter the reference data or the constraints before a test starts.
    explicit TempSpeedStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed) {}

    // Writes the rows as the WRN file and runs the step on it. It can be called several times in a
    // test, each run building on what the earlier ones left in the same transaction. It does not
    // commit.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({"WRN", rows});
        return RunVektonStep(context, journalTransaction, TempSpeedStep());
    }
    // The restrictions of way "1": bpd_id, the dates of their period, start km and m, reason,
    // the three speeds, rowstamp.
    VRows Stored()
    {
        // The order is by period and then by place, not by the order of the file, so expected
        // tables must be written that way. The restrictions the fixture starts with have no bpd_id
        // and show up as NULL.
        return RowsOf(*database, *context.transaction,
                      "select t.bpd_id, cast(p.start_date as varchar(10)), cast(p.end_date as varchar(10)), "
                      "t.start_km, t.start_m, t.enu_tempspeed_reason_id, t.speed1, t.speed2, t.speed3, t.rowstamp "
                      "from apr_tempspeed t join apr_tempspeed_period p on p.id = t.apr_tempspeed_period_id "
                      "where p.adm_way_id = 1001 order by p.start_date, p.end_date, t.start_km, t.start_m, t.bpd_id");
    }
    // The periods of way "1": the fixture's by id, the others "new", and the dates.
    VRows Periods()
    {
        // Ids of periods made by the import are not fixed, so they are shown as "new"; the
        // fixture's 1001 and 1002 keep their ids to prove that those very rows survived.
        return RowsOf(*database, *context.transaction,
                      "select iif(id in (1001, 1002), cast(id as varchar(10)), 'new'), cast(start_date as varchar(10)), "
                      "cast(end_date as varchar(10)) from apr_tempspeed_period where adm_way_id = 1001 "
                      "order by start_date, end_date");
    }
    // The journal's version texts.
    VRows Versions() { return RowsOf(*database, journalTransaction, "select distinct version_bd from srv_report"); }

    // The restrictions the a-priori loader reads on the fixture's ride date (2024-06-15) from what
    // was committed: at each kilometre and metre the speeds, the reason and the dates.
    VTexts LoadedAt(const std::vector<std::pair<std::int32_t, float>>& places)
    {
        // Reads committed data, so a test has to commit the context's transaction between Import
        // and this call.
        const VAprinfo aprinfo = Loaded();
        VTexts texts;
        for (const auto& [km, m] : places)
        {
            // Records are matched by absolute coordinate with the start included and the end
            // excluded. A place under no restriction adds no text and a place under two adds two,
            // so a lost or doubled restriction changes the length of the list as well.
            const double abs = aprinfo.GetAbsCoord(VWayCoord(km, m));
            for (const VAprinfoTempSpeedRecord& record : aprinfo.speedTmpList.GetItems())
                if (record.base <= abs && abs < record.end)
                    texts.push_back(std::to_wstring(record.spd.GetSpeed(0)) + L"/" +
                                    std::to_wstring(record.spd.GetSpeed(1)) + L"/" +
                                    std::to_wstring(record.spd.GetSpeed(2)) + L"|" + std::to_wstring(record.reason_id) +
                                    L"|" + record.reason_full + L"|" + record.reason_short + L"|" +
                                    record.time_start.FormatDateISO() + L" " + record.time_end.FormatDateISO());
        }
        return texts;
    }
};

} // namespace

TEST_F(TempSpeedStepTest, TheRowsAreStoredWithTheirFindingsAndTheCancelledOnesPassedOver)
{
    const std::wstring start = L"2024-06-01";
    const std::wstring end = L"2024-06-30";
    const VDebugLogCapture log;
    // Eight of the eleven rows are stored: 5 is cancelled with "0", and 9 and 10 exceed the bound
    // of 90. Row 6 is marked "1", which is not the value to ignore, and row 11 sits exactly on the
    // bound. Rows 4, 7 and 8 are stored with a NULL each for the field that could not be read.
    const VVektonStepResult result = Import({
        Restriction(L"1", L"11", L"10", start, end, L"440"),
        Restriction(L"2", L"11", L"20", start, end, L"562"),
        Restriction(L"3", L"11", L"30", start, end, L"600"),
        Restriction(L"4", L"11", L"40", start, end, L"abc"),
        Cancelled(Restriction(L"5", L"11", L"50", start, end), L"0"),
        Cancelled(Restriction(L"6", L"11", L"60", start, end), L"1"),
        VektonRowWithout(Restriction(L"7", L"11", L"70", start, end), "SPEED"),
        VektonRowSet(Restriction(L"8", L"11", L"80", start, end), "ROWSTAMP", L"x"),
        Restriction(L"9", L"11", L"90", start, end, L"440", L"91"),
        Restriction(L"10", L"11", L"100", start, end, L"440", L"100"),
        Restriction(L"11", L"11", L"110", start, end, L"440", L"90"),
    });
    EXPECT_EQ(result.imported, 8u);
    // The total counts the rows of the file, the cancelled one included.
    EXPECT_EQ(result.summary, L"временных ограничений: 8 из 11");
    // The first two rows are the fixture's own. They stay because the file has no row with either
    // of their date pairs.
    EXPECT_EQ(Stored(), (VRows{
                            {L"NULL", L"2024-01-01", L"2024-06-15", L"11", L"101", L"2", L"0", L"40", L"50", L"NULL"},
                            {L"NULL", L"2024-01-02", L"2024-06-14", L"12", L"101", L"1", L"25", L"25", L"25", L"NULL"},
                            {L"1", L"2024-06-01", L"2024-06-30", L"11", L"10", L"2", L"60", L"60", L"60", L"71"},
                            {L"2", L"2024-06-01", L"2024-06-30", L"11", L"20", L"14", L"60", L"60", L"60", L"72"},
                            {L"3", L"2024-06-01", L"2024-06-30", L"11", L"30", L"0", L"60", L"60", L"60", L"73"},
                            {L"4", L"2024-06-01", L"2024-06-30", L"11", L"40", L"NULL", L"60", L"60", L"60", L"74"},
                            {L"6", L"2024-06-01", L"2024-06-30", L"11", L"60", L"2", L"60", L"60", L"60", L"76"},
                            {L"7", L"2024-06-01", L"2024-06-30", L"11", L"70", L"2", L"NULL", L"NULL", L"NULL", L"77"},
                            {L"8", L"2024-06-01", L"2024-06-30", L"11", L"80", L"2", L"60", L"60", L"60", L"NULL"},
                            {L"11", L"2024-06-01", L"2024-06-30", L"11", L"110", L"2", L"90", L"90", L"90", L"711"},
                        }));
    // The cancelled row 5 leaves no line. The closing line carries the kilometre and metre of the
    // last row, 11 and 110, and row 8 has NULL for its unreadable ROWSTAMP.
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Временные ограничения: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                     {L"E", L"-7", L"Ошибочный код причины: abc" + WAY, L"1001", L"11", L"40", L"74"},
                     {L"E", L"-7", L"Ошибочная скорость: NULL" + WAY, L"1001", L"11", L"70", L"77"},
                     {L"W", L"-7", L"TempSpeeds: ROWSTAMP не является целым числом: x", L"1001", L"11", L"80", L"NULL"},
                     {L"E", L"-7", L"Ошибочная скорость: 91" + WAY, L"1001", L"11", L"90", L"79"},
                     {L"E", L"-7", L"Ошибочная скорость: 100" + WAY, L"1001", L"11", L"100", L"710"},
                     {L"I", L"-1", L"Импортировано временных ограничений: 8 из 11", L"NULL", L"11", L"110", L"NULL"}}));
    // The step gives the journal no version date of its file.
    EXPECT_EQ(Versions(), (VRows{{L""}}));
    // An unreadable code is logged with the journal's text, while a speed above a bound is logged
    // with its own longer text.
    const VTexts errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_TRUE(Logged(errors, L"Ошибочный код причины: abc" + WAY));
    EXPECT_TRUE(Logged(errors, L"Скорость ограничения 91 км/ч выше допустимой в БД (пасс. 140, груз. 90, порожн. 90). "
                               L"Ограничение не загружено."));
    EXPECT_TRUE(Logged(errors, L"Скорость ограничения 100 км/ч выше допустимой в БД (пасс. 140, груз. 90, порожн. 90). "
                               L"Ограничение не загружено."));
    // Refused rows keep the stored version where it was.
    EXPECT_EQ(RowsOf(*database, *context.transaction, "select count(*) from srv_vekton where entity = 'wrn'"),
              (VRows{{L"0"}}));
}

// Checks TEMP_SPEED_BOUNDS against the check constraint of the table itself, so the bounds in the
// code cannot drift from those of the database unnoticed.
TEST_F(TempSpeedStepTest, TheBoundsAreThoseTheTableTakes)
{
    // The direct inserts below need a period to refer to.
    Run("insert into apr_tempspeed_period (id, adm_way_id, start_date, end_date) values (3001, 1001, '2024-06-01', "
        "'2024-06-30')");
    // The server names the constraint by its text of the error table.
    const std::wstring constraint =
        Rows("select description from srv_error_types where constr_name = 'CHECK_APR_TEMPSPEED_V_VALUE'").at(0).at(0);
    // Each stretch is one metre long and the start moves by two, giving 0 to 1, 2 to 3 and so on.
    // No two attempts share a place, so the speed is what differs in meaning between them.
    int m = 0;
    for (const VTempSpeedBound& bound : TEMP_SPEED_BOUNDS)
        for (const std::int32_t speed : {bound.highest, bound.highest + 1})
        {
            // Sets just the column under test, so a refusal cannot come from the bound of another
            // speed column.
            const std::string insert =
                "insert into apr_tempspeed (apr_tempspeed_period_id, start_km, start_m, end_km, end_m, " +
                std::string(bound.column) + ") values (3001, 11, " + std::to_string(m) + ", 11, " +
                std::to_string(m + 1) + ", " + std::to_string(speed) + ")";
            m += 2;
            if (speed == bound.highest)
                EXPECT_NO_THROW(Run(insert)) << insert;
            else
            {
                // Written out instead of using EXPECT_THROW because the text of the exception is
                // checked too. An insert that wrongly succeeds is reported by ADD_FAILURE and the
                // loop goes on.
                try
                {
                    Run(insert);
                    ADD_FAILURE() << insert;
                }
                catch (const VException& e)
                {
                    // Any other database error would also throw, so the constraint's text has to
                    // be in the description.
                    EXPECT_NE(e.GetFullDescription().find(constraint), std::wstring::npos) << e.GetFullDescription();
                }
            }
        }
}

// A full import clears a period when the file brings a good row for it and leaves other periods
// alone. The clearing must happen once per run: row 10 comes long after row 3 with the same dates,
// and both must remain.
TEST_F(TempSpeedStepTest, AFullImportReplacesTheRestrictionsOfTheFilesDatePairsOnly)
{
    const VDebugLogCapture log;
    const std::vector<VVektonPackageRow> rows = {
        // The fixture's first period: its restriction goes, both of these stay.
        Restriction(L"1", L"10", L"100", L"2024-01-01", L"2024-06-15"),
        Restriction(L"2", L"10", L"200", L"2024-01-01", L"2024-06-15"),
        // A new pair, a day, and the same start as the first with another end.
        Restriction(L"3", L"10", L"300", L"2024-06-10", L"2024-06-20"),
        Restriction(L"4", L"10", L"400", L"2024-06-15", L"2024-06-15"),
        Restriction(L"5", L"10", L"500", L"2024-01-01", L"2024-07-01"),
        // Dates that make no period.
        VektonRowWithout(Restriction(L"6", L"10", L"600", L"2024-06-10", L"2024-06-20"), "B_DATE"),
        Restriction(L"7", L"10", L"700", L"2024-13-01", L"2024-12-31"),
        Restriction(L"8", L"10", L"800", L"2024-07-01", L"2024-06-30"),
        // The fixture's second period: its only row fails, so its restriction stays.
        VektonRowSet(Restriction(L"9", L"10", L"900", L"2024-01-02", L"2024-06-14"), "BEGIN_KM", L"x"),
        Restriction(L"10", L"10", L"950", L"2024-06-10", L"2024-06-20"),
    };
    // The journal's text for a row without a period. The log has the same text with one more
    // sentence after it.
    const std::wstring noPeriod = L"Не удалось определить период временных ограничений 1 направления 90001";
    // The second pass imports the same rows over the first and must end in the same state, with no
    // restriction or period doubled.
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import(rows);
        // Rows 1 to 5 and 10 are stored. Rows 6, 7 and 8 have no period, and row 9 has a bad start
        // kilometre.
        EXPECT_EQ(result.imported, 6u);
        EXPECT_EQ(result.summary, L"временных ограничений: 6 из 10");
        EXPECT_EQ(Stored(),
                  (VRows{{L"1", L"2024-01-01", L"2024-06-15", L"10", L"100", L"2", L"60", L"60", L"60", L"71"},
                         {L"2", L"2024-01-01", L"2024-06-15", L"10", L"200", L"2", L"60", L"60", L"60", L"72"},
                         {L"5", L"2024-01-01", L"2024-07-01", L"10", L"500", L"2", L"60", L"60", L"60", L"75"},
                         {L"NULL", L"2024-01-02", L"2024-06-14", L"12", L"101", L"1", L"25", L"25", L"25", L"NULL"},
                         {L"3", L"2024-06-10", L"2024-06-20", L"10", L"300", L"2", L"60", L"60", L"60", L"73"},
                         {L"10", L"2024-06-10", L"2024-06-20", L"10", L"950", L"2", L"60", L"60", L"60", L"710"},
                         {L"4", L"2024-06-15", L"2024-06-15", L"10", L"400", L"2", L"60", L"60", L"60", L"74"}}));
        // Exact pairs are found, never made twice.
        EXPECT_EQ(Periods(), (VRows{{L"1001", L"2024-01-01", L"2024-06-15"},
                                    {L"new", L"2024-01-01", L"2024-07-01"},
                                    {L"1002", L"2024-01-02", L"2024-06-14"},
                                    {L"new", L"2024-06-10", L"2024-06-20"},
                                    {L"new", L"2024-06-15", L"2024-06-15"}}));
        // A row that fails before its place is known is reported at the place of the last row
        // read. Rows 6 to 9 therefore all show 10 and 500, which belong to row 5. Row 9 does have
        // its own ROWSTAMP, while the rows without a period show NULL.
        EXPECT_EQ(Journal(),
                  (VRows{{L"I", L"-1", L"Временные ограничения: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                         {L"E", L"-6", noPeriod, L"1001", L"10", L"500", L"NULL"},
                         {L"E", L"-6", noPeriod, L"1001", L"10", L"500", L"NULL"},
                         {L"E", L"-6", noPeriod, L"1001", L"10", L"500", L"NULL"},
                         {L"E", L"-7", L"Ошибочный начальный километр: x" + WAY, L"1001", L"10", L"500", L"79"},
                         {L"I", L"-1", L"Импортировано временных ограничений: 6 из 10", L"NULL", L"10", L"950",
                          L"NULL"}}));
        // Empties the journal so that the next pass is compared with its own lines alone.
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    }
    const VTexts errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Three rows without a period in each of two passes make six lines. The message about the
    // order of the dates comes twice, as row 8 is the one row with two valid dates the wrong way
    // round.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), noPeriod + L". Временные ограничения этого пути не загружены."), 6);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         L"Дата окончания ограничения раньше даты начала: 2024-07-01 - 2024-06-30"),
              2);
}

TEST_F(TempSpeedStepTest, ASecondPairOfTheSameStartInTheDatabaseKeepsItsRestrictions)
{
    // A period is identified by both dates. This one starts on the same day as the fixture's first
    // but ends on 2024-07-01, so a new period is made and the restriction of the first is not
    // cleared.
    Import({Restriction(L"1", L"10", L"100", L"2024-01-01", L"2024-07-01")});
    EXPECT_EQ(Stored(), (VRows{{L"NULL", L"2024-01-01", L"2024-06-15", L"11", L"101", L"2", L"0", L"40", L"50", L"NULL"},
                               {L"1", L"2024-01-01", L"2024-07-01", L"10", L"100", L"2", L"60", L"60", L"60", L"71"},
                               {L"NULL", L"2024-01-02", L"2024-06-14", L"12", L"101", L"1", L"25", L"25", L"25",
                                L"NULL"}}));
}

TEST_F(TempSpeedStepTest, AnUpdateReplacesByIdAndACancelledDeletionDeletesNothing)
{
    // The rows have no change mark, so this is a full import that stores the three restrictions
    // the update then works on.
    Import({Restriction(L"1", L"10", L"100", L"2024-06-01", L"2024-06-30"),
            Restriction(L"2", L"10", L"200", L"2024-06-01", L"2024-06-30"),
            Restriction(L"3", L"10", L"300", L"2024-06-01", L"2024-06-30")});
    // The mark "0" replaces a restriction and "1" deletes it. Row 1 moves to a new period with
    // reason 7 and speed 40, and row 3 goes. Row 2 is marked for deletion but also cancelled with
    // "0", so the whole row is ignored and the stored restriction stays.
    const VVektonStepResult result =
        Import({VektonChangedRow(Restriction(L"1", L"10", L"100", L"2024-06-01", L"2024-07-31", L"522", L"40"), L"0"),
                Cancelled(VektonChangedRow(Restriction(L"2", L"10", L"200", L"2024-06-01", L"2024-06-30"), L"1"), L"0"),
                VektonChangedRow(Restriction(L"3", L"10", L"300", L"2024-06-01", L"2024-06-30"), L"1")});
    EXPECT_TRUE(result.updateMode);
    // Counts the replaced row; the deletion is not counted.
    EXPECT_EQ(result.imported, 1u);
    EXPECT_EQ(Stored(), (VRows{{L"NULL", L"2024-01-01", L"2024-06-15", L"11", L"101", L"2", L"0", L"40", L"50", L"NULL"},
                               {L"NULL", L"2024-01-02", L"2024-06-14", L"12", L"101", L"1", L"25", L"25", L"25", L"NULL"},
                               {L"2", L"2024-06-01", L"2024-06-30", L"10", L"200", L"2", L"60", L"60", L"60", L"72"},
                               {L"1", L"2024-06-01", L"2024-07-31", L"10", L"100", L"7", L"40", L"40", L"40", L"71"}}));
}

TEST_F(TempSpeedStepTest, TheLoaderReadsEachRestrictionOnARideDateInsideItsDates)
{
    struct VReason
    {
        const wchar_t* code;
        const wchar_t* loaded;
    };
    // Codes 600 and "abc" both load with reason id 0, though the first is stored as 0 and the
    // second as NULL. The names tell them apart: "Другая причина" against "Не определён".
    const VReason reasons[] = {
        {L"600", L"0|Другая причина|Др."}, {L"522", L"7|Причина 522|522"},   {L"525", L"8|Причина 525|525"},
        {L"550", L"9|Причина 550|550"},    {L"551", L"10|Причина 551|551"}, {L"552", L"11|Причина 552|552"},
        {L"553", L"12|Причина 553|553"},   {L"561", L"13|Причина 561|561"}, {L"562", L"14|Причина 562|562"},
        {L"abc", L"0|Не определён|НО"},
    };
    std::vector<VVektonPackageRow> rows;
    std::vector<std::pair<std::int32_t, float>> places;
    VTexts expected;
    for (std::size_t i = 0; i < std::size(reasons); ++i)
    {
        // Stretches are 50 m long and start 60 m apart, 100 to 150, then 160 to 210, so each probe
        // 10 m past a start falls inside a single restriction.
        const int m = 100 + 60 * static_cast<int>(i);
        // The speeds run up from 20, one for each reason, so a restriction loaded at the wrong
        // place shows in the text.
        rows.push_back(Restriction(std::to_wstring(i + 1), L"10", std::to_wstring(m), L"2024-06-01", L"2024-06-30",
                                   reasons[i].code, std::to_wstring(20 + i)));
        places.emplace_back(10, static_cast<float>(m + 10));
        const std::wstring speed = std::to_wstring(20 + i);
        expected.push_back(speed + L"/" + speed + L"/" + speed + L"|" + reasons[i].loaded + L"|2024-06-01 2024-06-30");
    }
    // The day of the ride alone, and two of the same start with other ends.
    rows.push_back(Restriction(L"21", L"13", L"100", L"2024-06-15", L"2024-06-15", L"440", L"30"));
    rows.push_back(Restriction(L"22", L"14", L"100", L"2024-06-01", L"2024-06-20", L"440", L"40"));
    rows.push_back(Restriction(L"23", L"14", L"300", L"2024-06-01", L"2024-06-30", L"440", L"50"));
    // Places and expected texts are matched by position, so both lists must grow in the same
    // order.
    places.insert(places.end(), {{13, 110.0f}, {14, 110.0f}, {14, 310.0f}});
    expected.insert(expected.end(), {L"30/30/30|2|Неисправность пути|Неиспр.|2024-06-15 2024-06-15",
                                     L"40/40/40|2|Неисправность пути|Неиспр.|2024-06-01 2024-06-20",
                                     L"50/50/50|2|Неисправность пути|Неиспр.|2024-06-01 2024-06-30"});
    // The row with the unreadable code counts as imported as well, since it is stored with a NULL
    // reason.
    EXPECT_EQ(Import(rows).imported, rows.size());
    // Without the commit the loader would not see the imported rows.
    database->Commit(*context.transaction);
    EXPECT_EQ(LoadedAt(places), expected);
}

namespace
{

// A database of the older reference data, without the reasons 0 and 7 to 14.
class TempSpeedOlderNamesTest : public TempSpeedStepTest
{
protected:
    TempSpeedOlderNamesTest() : TempSpeedStepTest({"delete from enu_tempspeed_reason where id = 0 or id between 7 and 14"})
    {
    }
};

// A database of version 1400 made before its restriction periods were relaxed: one period a way and
// start, and its start before its end.
class TempSpeedStrictPeriodsTest : public TempSpeedStepTest
{
protected:
    // The old constraints are dropped first because the new ones take their names. The fixture's
    // two periods satisfy the stricter rules, with different starts and each start before its end,
    // so the constraints can be added over the existing data.
    TempSpeedStrictPeriodsTest()
        : TempSpeedStepTest({"alter table apr_tempspeed_period drop constraint UNQ_TEMPSPEED_PERIOD",
                             "alter table apr_tempspeed_period drop constraint VALID_TEMPSPEED_PERIOD",
                             "alter table apr_tempspeed_period add constraint UNQ_TEMPSPEED_PERIOD "
                             "unique (adm_way_id, start_date)",
                             "alter table apr_tempspeed_period add constraint VALID_TEMPSPEED_PERIOD "
                             "check (start_date < end_date)"})
    {
    }
};

} // namespace

TEST_F(TempSpeedOlderNamesTest, AReasonWithoutItsRowKeepsItsIdWithTheUndefinedNames)
{
    // Code 522 maps to id 7, whose row is gone here: the id is kept and the names fall back to the
    // undefined ones. "abc" is stored as NULL and loads as 0 with the same names, and 513 maps to
    // 4, whose row is still there.
    Import({Restriction(L"1", L"10", L"100", L"2024-06-01", L"2024-06-30", L"522"),
            Restriction(L"2", L"10", L"200", L"2024-06-01", L"2024-06-30", L"abc"),
            Restriction(L"3", L"10", L"300", L"2024-06-01", L"2024-06-30", L"513")});
    database->Commit(*context.transaction);
    EXPECT_EQ(LoadedAt({{10, 110.0f}, {10, 210.0f}, {10, 310.0f}}),
              (VTexts{L"60/60/60|7|Не определён|НО|2024-06-01 2024-06-30",
                      L"60/60/60|0|Не определён|НО|2024-06-01 2024-06-30",
                      L"60/60/60|4|Причина 513|513|2024-06-01 2024-06-30"}));
}

TEST_F(TempSpeedStrictPeriodsTest, APeriodTheDatabaseRefusesSkipsItsRowAndTheNextGoesOn)
{
    const VDebugLogCapture log;
    // Row 1 lasts a single day and breaks the check that the start is before the end. Row 2 starts
    // on the same day as the fixture's first period and breaks the uniqueness. Row 3 is stored, so
    // a refused period must not spoil the transaction for the rows after it.
    const VVektonStepResult result = Import({Restriction(L"1", L"10", L"100", L"2024-06-15", L"2024-06-15"),
                                             Restriction(L"2", L"10", L"200", L"2024-01-01", L"2024-07-01"),
                                             Restriction(L"3", L"10", L"300", L"2024-06-01", L"2024-06-30")});
    EXPECT_EQ(result.imported, 1u);
    const std::wstring noPeriod = L"Не удалось определить период временных ограничений 1 направления 90001";
    // No row has given a place yet when the two errors are reported, so their kilometre and metre
    // are NULL. The closing line has those of row 3.
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Временные ограничения: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                     {L"E", L"-6", noPeriod, L"1001", L"NULL", L"NULL", L"NULL"},
                     {L"E", L"-6", noPeriod, L"1001", L"NULL", L"NULL", L"NULL"},
                     {L"I", L"-1", L"Импортировано временных ограничений: 1 из 3", L"NULL", L"10", L"300", L"NULL"}}));
    // The server's message of each, the constraint named by its text.
    const VTexts lines = log.LinesOf(LOG_LEVEL_ERROR);
    // Each constraint must be named in exactly one logged line, which shows that each row failed
    // for its own reason.
    for (const wchar_t* constraint :
         {L"CHECK constraint Дата начала действия временных ограничений скорости должна быть меньше даты окончания",
          L"UNIQUE KEY constraint \"Период действия временных ограничений скорости должен быть уникален в пределах "
          L"пути\""})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [constraint](const std::wstring& line) { return line.find(constraint) != std::wstring::npos; }),
                  1)
            << constraint;
    // The fixture's two restrictions and row 3.
    EXPECT_EQ(Stored().size(), 3u);
}

namespace
{

class TempSpeedFrameCasesTest : public VVektonFrameCasesTest
{
protected:
    // Gives the shared cases the dates, reason and speed they put in a restriction's row. The
    // values form a row without findings: a valid period, code 440 for reason 2 and a speed below
    // the lowest bound.
    TempSpeedFrameCasesTest()
        : VVektonFrameCasesTest(TempSpeedStep(), {{"B_DATE", L"2024-06-01"}, {"E_DATE", L"2024-06-30"},
                                                  {"KOD", L"440"},        {"SPEED", L"60"}})
    {
    }
};

} // namespace

TEST_F(TempSpeedFrameCasesTest, TheFramesCases)
{
    ExpectFrameCases();
}
