/*
 * Turns a row of WRN into the dates of its period and the values of an APR_TEMPSPEED record.
 * TempSpeedStep gives the frame two functions: TempSpeedDates for the period and TempSpeedRow for
 * the values. An unreadable reason or speed is reported and stored as NULL, while a bad bound or a
 * speed above a column's limit refuses the row. The speed limits are those of TEMP_SPEED_BOUNDS,
 * whose order is also that of the speed columns.
 */
#include "keeper/vekton/tempspeedstep.h"

#include "keeper/rmnk/stephelpers.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"
#include "baselib/log/log.h"

#include <ctime>
#include <string>
#include <vector>

namespace
{

// One pair of the reason table: the KOD of the file and the id stored in enu_tempspeed_reason_id.
struct VReason
{
    std::int32_t code;
    std::int32_t id;
};
// Searched from the front, so a code must stand here once; the ascending order is not relied on.
const VReason REASONS[] = {{440, 2},  {512, 3},  {513, 4},  {514, 5},  {515, 6},  {522, 7},  {525, 8},
                           {550, 9},  {551, 10}, {552, 11}, {553, 12}, {561, 13}, {562, 14}};

// The first ten characters of a date field, which the period takes.
std::wstring DateText(const VVektonRowFields& fields, const wchar_t* field)
{
    // A text shorter than ten characters comes back whole, and DateOf then judges it.
    return fields.text(field).substr(0, 10);
}

// Goes through the database's own date type, which has no time of day; the zeroed calendar
// therefore gives midnight, and two dates compare by day.
std::optional<VTime> DateOf(const std::wstring& text)
{
    ISC_DATE date = 0;
    if (!TextToSqlDate(text, date))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибочная дата ограничения: " << text;
        return std::nullopt;
    }
    std::tm calendar{};
    isc_decode_sql_date(&date, &calendar);
    return VTime(calendar);
}

} // namespace

const VVektonStep& TempSpeedStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::TEMP_SPEED;
        s.name = "ImportTempSpeed";
        s.file = L"WRN";
        s.rowElement = L"wrn";
        s.entityName = "wrn";
        s.title = L"Временные ограничения";
        s.noun = L"временных ограничений";
        s.table = "APR_TEMPSPEED";
        s.rowstampLabel = L"TempSpeeds";
        s.idField = L"WRNID";
        s.journalPosition = true;
        s.ignoreField = L"cancelled";
        s.ignoreValue = TempSpeedPassedOverCancelled;
        s.journalVersion = false;
        // The reason stands before the stretch, which is why TempSpeedRow inserts it at the front
        // of the values.
        s.columns = {"enu_tempspeed_reason_id", "start_km", "start_m", "end_km", "end_m",
                     "speed1",                  "speed2",   "speed3",  "rowstamp"};
        s.lookupFailure = L"Не удалось определить период временных ограничений %1% направления %2%";
        s.lookupFailureEnd = L". Временные ограничения этого пути не загружены.";
        s.rowDates = TempSpeedDates;
        s.rule = TempSpeedRow;
        return s;
    }();
    return step;
}

// A code such as 516 that is not in the table gives 0, and the row is still written; 512 gives 3.
std::int32_t TempSpeedReasonOf(std::int32_t code)
{
    for (const VReason& reason : REASONS)
        if (reason.code == code)
            return reason.id;
    return 0;
}

std::optional<std::pair<VTime, VTime>> TempSpeedDates(const VVektonRowFields& fields)
{
    const std::wstring startText = DateText(fields, L"B_DATE");
    const std::wstring endText = DateText(fields, L"E_DATE");
    const std::optional<VTime> start = DateOf(startText);
    // The end is read after a good start, so a bad start is logged once and leaves both empty.
    const std::optional<VTime> end = start ? DateOf(endText) : std::nullopt;
    if (!end)
        return std::nullopt;
    // Equal dates pass: a restriction may begin and end on one day.
    if (*end < *start)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Дата окончания ограничения раньше даты начала: " << startText << L" - "
                                    << endText;
        return std::nullopt;
    }
    return std::pair(*start, *end);
}

VVektonRowResult TempSpeedRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    const std::wstring way = L" Направление-путь: " + wayKey;
    std::vector<VVektonFinding> findings;
    const std::wstring codeText = fields.text(L"KOD");
    const std::optional<std::int32_t> code = ReadVektonInt32(codeText);
    if (!code)
        findings.push_back(VektonFinding('E', -7, L"Ошибочный код причины: " + codeText + way, true));

    // This call makes a new row, so the finding on KOD waits in its own list and is put in front
    // afterwards. That happens before the refusal check, so a refused row reports it too.
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    row.findings.insert(row.findings.begin(), findings.begin(), findings.end());
    if (row.refused)
        return row;
    row.values.insert(row.values.begin(),
                      code ? VIBField::FromLong(TempSpeedReasonOf(*code)) : VIBField::Null(SQL_LONG));

    const std::wstring speedText = fields.text(L"SPEED");
    const std::optional<std::int32_t> speed = ReadVektonInt32(speedText);
    // Built ahead of the checks because both the unreadable and the too high speed use it.
    const std::wstring speedFinding = L"Ошибочная скорость: " + speedText + way;
    if (!speed)
        row.findings.push_back(VektonFinding('E', -7, speedFinding, true));
    // The same speed is tested and appended for each column in turn. At 120 it passes 140 and is
    // appended, then exceeds 90 and refuses the row, so the list is cleared. A speed of 90 passes
    // all three; an unreadable one appends three NULLs.
    for (const VTempSpeedBound& bound : TEMP_SPEED_BOUNDS)
    {
        if (speed && *speed > bound.highest)
        {
            // The database would refuse the row whole: it is refused here, with the bounds.
            std::wstring bounds;
            // Lists all the limits, whichever was exceeded: "пасс. 140, груз. 90, порожн. 90".
            for (const VTempSpeedBound& each : TEMP_SPEED_BOUNDS)
                bounds += (bounds.empty() ? L"" : L", ") + std::wstring(each.trains) + L" " +
                          std::to_wstring(each.highest);
            VVektonFinding finding = VektonFinding('E', -7, speedFinding, true);
            finding.logText = L"Скорость ограничения " + speedText + L" км/ч выше допустимой в БД (" + bounds +
                              L"). Ограничение не загружено.";
            row.findings.push_back(finding);
            row.refused = true;
            row.values.clear();
            return row;
        }
        row.values.push_back(speed ? VIBField::FromLong(*speed) : VIBField::Null(SQL_LONG));
    }
    row.values.push_back(VektonRowstamp(TempSpeedStep(), fields, row.findings));
    return row;
}
