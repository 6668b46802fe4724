/*
 * Derives the bounds of stations on their ways from the positions of their switches. Run checks
 * both package files, finds the road and division, reads all switches into per-way extents and
 * only then walks the stations. ImportStation finds or creates the station and writes a section
 * for each way of its direction that has two distinct switch positions. Where there is only one
 * position, the other bound is mirrored about the station axis and the section waits in a list
 * until all stations are done. Data goes through the context's transaction and journal entries
 * through its journal transaction.
 */
#include "keeper/rmnk/stationstep.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/rmnk/stephelpers.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace
{

// Used both to register the step and to look it up, so the two cannot drift apart.
const std::string SWITCHES_STEP = "RMNK_ImportStationsSW";
const std::wstring STATIONS_FILE = L"STANKM.00.xml";
const std::wstring SWITCHES_FILE = L"STR.00.xml";
const std::string SECTIONS_TABLE = "TPL_STATION_SECTION";
// Beyond it a metre, narrowed to float and rounded, would not fit the INTEGER columns.
constexpr double MOST_METRES = 2e9;

// Leaves three values, station, kilometre and metre, which AddRmnkStationSwitch reads back by
// position. INSERTED only means that the switch is accepted: ReadSwitches collects it and writes
// nothing to the database.
VRmnkRowResult MapStationSwitch(const VRmnkStep& step, const VRmnkRowSettings& settings, const VRmnkFields& fields)
{
    VRmnkRowResult result;
    // Filled before StartRmnkRow, so that a switch refused for its station code is still
    // journalled with its direction and way.
    result.direction = fields("up_nom");
    result.way = fields("put_nom");
    const auto refused = [&](const VRmnkField& field, const std::wstring& text) {
        return RmnkJournalled(result, 'E', -7, field.prefix + text, true, true);
    };
    // The station is read before the direction: a switch of no station is reported whatever its way.
    const std::wstring code = fields(step.fields.at(0).name);
    const std::optional<std::int32_t> station = ParseRmnkNumber(code);
    if (!station)
        return refused(step.fields.at(0), code);
    if (!StartRmnkRow(step, settings, fields, result))
        return result;
    result.values.push_back(VIBField::FromLong(*station));

    const std::wstring km = fields(step.fields.at(1).name);
    const std::optional<std::int32_t> kilometre = ParseRmnkNumber(km);
    if (!kilometre)
        return refused(step.fields.at(1), km);
    result.values.push_back(VIBField::FromLong(*kilometre));

    const std::wstring metre = fields(step.fields.at(2).name);
    // The metre may have a fraction and a decimal comma: "125,5" is read as 125.5. Station and
    // kilometre must be whole numbers.
    const std::optional<double> value =
        ReadClassicReal(WStringToUtf8(FirstCommaAsPoint(metre)), std::chars_format::general);
    // A metre the section's whole metres cannot hold is no metre.
    if (!value || std::fabs(*value) >= MOST_METRES)
        return refused(step.fields.at(2), metre);
    result.values.push_back(VIBField::FromDouble(static_cast<float>(*value)));
    result.action = VRmnkRowResult::VAction::INSERTED;
    return result;
}

// A kilometre and metre of a journal row.
using VPosition = std::pair<std::int32_t, std::int32_t>;

// The order must match StationSectionValues, which supplies the values by position.
const std::vector<std::string> SECTION_COLUMNS = {
    "enu_point_object_type_id", "adm_station_id", "tpl_station_section_period_id", "start_km", "start_m",
    "end_km",                   "end_m",          "axis_km",                       "axis_m"};

// One run of the step: its journal, its counts and the inserts.
class VStationImport
{
public:
    VStationImport(VRmnkImportContext& context, VRmnkStepCounters& counters)
        : context(context),
          counters(counters),
          reporter(context.database, context.journalTransaction, &context.wayIds, context.importNumber, "stankm",
                   false),
          clearing(context, RmnkPeriodRowsDelete(SECTIONS_TABLE))
    {
    }

    VRmnkStepResult Run();

private:
    // Logs the text at the level and journals it, with the position when there is one.
    void Report(char type, int code, const std::wstring& text, const std::wstring& direction,
                const std::wstring& way, std::optional<VPosition> position = std::nullopt,
                int level = LOG_LEVEL_ERROR)
    {
        // Logging comes first, so the text is in the log even if writing the journal throws.
        VLogStream(level) << text;
        if (position)
            reporter.ReportRmnkAt(type, code, position->first, position->second, text, direction, way, "", L"");
        else
            reporter.ReportRmnk(type, code, text, direction, way, "", L"");
    }
    // An end of the whole import, as the frame's.
    [[noreturn]] void Fail(int code, const std::wstring& text)
    {
        // Journalled before the throw, because the exception leaves the step and nothing later
        // would record the reason.
        Report('E', code, text, L"", L"");
        throw VSimpleException(text, L"", V_SOURCE);
    }
    // A refused insert: journalled with its statement and values, the step goes on; a lost
    // connection ends the import.
    void Refused(const VException& e, const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<VIBField>& values, const std::wstring& direction, const std::wstring& way,
                 std::optional<VPosition> position);

    void ReadSwitches(VRmnkPackageReader& reader);
    void ImportStation(const VRmnkFields& fields);
    void InsertSection(const VStationSection& section);
    VRmnkStepResult End();

    VRmnkImportContext& context;
    VRmnkStepCounters& counters;
    VSrvReporter reporter;
    // Station code to its ways, each way with the lowest and highest switch position. Complete
    // before the first station is imported.
    VRmnkStationSwitches switches;
    VRmnkPeriodCache periods;
    VRmnkWayClearing clearing;
    // Sections with a mirrored bound, inserted after the last station row.
    std::vector<VStationSection> deferred;
    // Both IDs are set in Run before the first ImportStation, which searches and creates stations
    // under them.
    std::int64_t roadId = 0;
    std::int64_t divisionId = 0;
    // Counts sections handed to InsertSection, refused ones included; stations and switches do not
    // enter it.
    std::uint32_t attempted = 0;
    std::uint32_t inserted = 0;
};

void VStationImport::Refused(const VException& e, const std::string& table, const std::vector<std::string>& columns,
                             const std::vector<VIBField>& values, const std::wstring& direction,
                             const std::wstring& way, std::optional<VPosition> position)
{
    // Anything other than a refusal of this row leaves here as an exception, so the lines below
    // deal only with a row that can be skipped.
    ThrowUnlessRowRefusal(e);
    // This text, with the values written in, is for the journal and the debug log and is not
    // executed.
    const std::string sql = RmnkSqlWithValues(table, columns, values);
    VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
    const std::wstring text = LoaderFailureReason(e);
    if (position)
        reporter.ReportRmnkDbErrorAt('E', position->first, position->second, text, direction, way, sql, L"");
    else
        reporter.ReportRmnk('E', -32766, text, direction, way, sql, L"");
}

void VStationImport::ReadSwitches(VRmnkPackageReader& reader)
{
    const VRmnkStep& step = FindRmnkStep(SWITCHES_STEP);
    // The settings keep a pointer to this local, so it has to live as long as the loop below.
    const VRmnkDirections directions = RmnkStepDirections(context, step);
    VRmnkRowSettings settings;
    settings.wayMode = context.wayMode;
    settings.wayDirectionCode = context.wayDirectionCode;
    settings.wayCode = context.wayCode;
    settings.directions = &directions;
    const VRmnkFields fields = RmnkRowFields(reader);
    do
    {
        // Checked before each row, so a stop by the user takes effect between rows and ends the
        // step with an exception.
        if (context.stop.load())
            throw VUserException(L"Импорт прерван пользователем");
        const VRmnkRowResult row = MapRmnkRow(step, settings, fields);
        // A row with neither action is passed over silently.
        if (row.action == VRmnkRowResult::VAction::JOURNALLED)
            Report(row.entry.type, row.entry.code, row.entry.text, row.entry.direction, row.entry.way);
        else if (row.action == VRmnkRowResult::VAction::INSERTED)
            AddRmnkStationSwitch(switches, row);
    } while (reader.Next());
    // The loop ends on a read failure as well as at the end of the table. A partly read table
    // would give extents that are too short, so the whole import ends here.
    if (!reader.IsValid())
        Fail(-3, (ClassicFormat(L"Файл %1% прочитан не полностью") % SWITCHES_FILE).str());
}

// Without a usable code, a name for a new station or any switches the row is dropped with one of
// several codes. The way in the row serves messages only: sections are made for the ways on which
// the switches were found.
void VStationImport::ImportStation(const VRmnkFields& fields)
{
    const std::wstring codeText = fields("code");
    const std::wstring direction = fields("up_nom");
    const std::wstring wayText = fields("put_nom");
    const std::wstring kmText = fields("km");
    const std::wstring mText = fields("m");
    const std::optional<std::int32_t> code = ParseRmnkNumber(codeText);
    if (!code)
    {
        Report('E', -7, L"Ошибочный код станции: " + codeText, direction, wayText);
        return;
    }
    // A bad axis is not reported yet: the station itself can still be found or created, and the
    // message further down names the way concerned.
    const std::optional<std::int32_t> axisKm = ParseRmnkNumber(kmText);
    const std::optional<std::int32_t> axisM = ParseRmnkNumber(mText);
    std::optional<VPosition> rowPosition;
    // A position goes into the journal only when both numbers are good; half of one is left out.
    if (axisKm && axisM)
        rowPosition = VPosition(*axisKm, *axisM);

    // The code as a number: " 12" and "12" are one station, stored and named as "12".
    const std::wstring stationCode = std::to_wstring(*code);
    std::vector<std::wstring> found;
    // The code is searched only within this road and division, and the lowest ID wins if several
    // stations share it.
    QueryColumnTexts(context.database, context.transaction,
                     "select first 1 s.id from adm_station s where s.code = ? and s.adm_road_id = ? "
                     "and s.adm_nod_id = ? order by s.id",
                     found,
                     {VIBField::FromText(stationCode), VIBField::FromInt64(roadId), VIBField::FromInt64(divisionId)});
    std::int64_t station = 0;
    if (!found.empty())
        station = std::stoll(found.front());
    else
    {
        // A new station takes its name from this map under the normalised code, so " 12" finds the
        // entry "12". Without an entry no station is created.
        const auto name = context.directionNames.find(stationCode);
        if (name == context.directionNames.end())
        {
            Report('E', -12,
                   L"Не удается создать станцию с кодом " + codeText + L" на направлении " + direction +
                       L". Нет названия в БПД РМНК.",
                   direction, wayText);
            return;
        }
        static const std::vector<std::string> COLUMNS = {"adm_road_id", "adm_nod_id", "enu_station_type_id", "code",
                                                         "name"};
        const std::vector<VIBField> values = {VIBField::FromInt64(roadId), VIBField::FromInt64(divisionId),
                                              VIBField::FromLong(1), VIBField::FromText(stationCode),
                                              VIBField::FromText(name->second)};
        std::optional<std::int64_t> id;
        try
        {
            id = context.database->ExecuteCachedReturningInt64(
                context.transaction, RmnkInsertSql("ADM_STATION", COLUMNS) + " returning id", values);
        }
        catch (const VException& e)
        {
            // The ID stays empty after a refusal, so the check below adds its own -13 entry to the
            // one with the database error.
            Refused(e, "ADM_STATION", COLUMNS, values, direction, L"", rowPosition);
        }
        if (!id)
        {
            Report('E', -13, L"Не удалось добавить станцию с кодом " + codeText + L" на направлении " + direction,
                   direction, L"");
            return;
        }
        station = *id;
    }

    // Looked up by number, as the switches were stored. By this point a new station may already
    // have been inserted, so it can exist without any section.
    const auto ways = switches.find(*code);
    if (ways == switches.end())
    {
        Report('E', -14, L"Не удалось определить границы станции с кодом " + codeText + L" (нет стрелок в БД РМНК)",
               L"", L"", rowPosition);
        return;
    }
    for (const auto& [key, extent] : ways->second)
    {
        // The key is the direction and way of the switches. A station may have switches on several
        // directions, and this row covers only its own.
        const auto& [wayDirection, way] = key;
        if (wayDirection != direction)
            continue;
        std::int64_t period = 0;
        // Cleared at the way's first section inserted, not here: its sections may all be refused.
        if (!RmnkGetPeriodId(context, period, wayDirection, way, SECTIONS_TABLE, context.transaction, periods,
                             reporter, false))
            continue;
        // Reported once for each way that has a period. When both numbers are bad, only the
        // kilometre is named.
        if (!axisKm || !axisM)
        {
            Report('E', -7,
                   (axisKm ? L"Ошибочный метр оси станции: " + mText : L"Ошибочный километр оси станции: " + kmText) +
                       L". Код станции: " + codeText,
                   direction, way);
            continue;
        }
        const VPosition axis(*axisKm, *axisM);
        // Start and end begin as the extent of the switches; they are replaced further down only
        // when one bound has to be mirrored.
        VStationSection section{codeText, wayDirection, way, station, period, extent.first, extent.last, *axisKm, *axisM};
        // Two distinct positions are enough for bounds. Equality means a single switch, or several
        // at the same place.
        if (!(extent.first == extent.last))
        {
            InsertSection(section);
            continue;
        }
        // The way map is the run's: a way it lacks has no coordinates to mirror on.
        if (context.wayIds.count(wayDirection + L" - " + way) == 0)
        {
            Report('E', -17, L"Не удалось определить ID пути " + way + L" направления " + wayDirection, wayDirection,
                   way);
            continue;
        }
        const VWayCoord centre(*axisKm, static_cast<float>(*axisM));
        VWayCoord mirrored;
        GetMirrorCoord(context, mirrored, context.transaction, wayDirection, way, extent.first, centre);
        // Negative coordinates mean that no mirrored point was found, and a point equal to the
        // switch would give a section of no length. Neither is inserted.
        if (mirrored.km < 0 || mirrored.m < 0 || mirrored == extent.first)
        {
            const std::wstring text = L"Не удалось определить границы станции с кодом " + codeText + L" на пути " +
                                      way + L" направления " + wayDirection + L" (в БД РМНК только одна стрелка)";
            const std::wstring detail = (ClassicFormat(L"MirroredCoord: %1% | Coord: %2% | Axis: %3%") %
                                         WayCoordToString(mirrored) % WayCoordToString(extent.first) %
                                         WayCoordToString(centre))
                                            .str();
            // The error is for the user; the second entry, of type 'D', keeps the three
            // coordinates that led to it.
            Report('E', -15, text, wayDirection, way, axis);
            Report('D', -15, detail, wayDirection, way, axis, LOG_LEVEL_DEBUG);
            continue;
        }
        // The mirrored point may lie on either side of the switch, so the two are put in order.
        // With the switch at 10 km 200 m and the mirrored point at 10 km 800 m, the section starts
        // at 200 and ends at 800; with the positions swapped the result is the same.
        section.start = mirrored <= extent.first ? mirrored : extent.first;
        section.end = mirrored <= extent.first ? extent.first : mirrored;
        deferred.push_back(section);
    }
}

// Serves both the sections found directly and the deferred ones, so the counts and the clearing
// cover the two alike.
void VStationImport::InsertSection(const VStationSection& section)
{
    static const std::string INSERT = RmnkInsertSql(SECTIONS_TABLE, SECTION_COLUMNS);
    const std::vector<VIBField> values = StationSectionValues(section);
    ++attempted;
    // Outside the try block: a failure to clear old rows is not treated as a refused section and
    // leaves the method.
    clearing.BeforeInsert(context.transaction, section.period);
    try
    {
        context.database->ExecuteCachedWithParams(context.transaction, INSERT, values);
        // Reached only when the insert did not throw, so it never exceeds the attempted count.
        ++inserted;
    }
    catch (const VException& e)
    {
        Refused(e, SECTIONS_TABLE, SECTION_COLUMNS, values, section.direction, section.way,
                VPosition(section.axisKm, section.axisM));
    }
}

// Also called on the early returns of Run, so a step that could do nothing still writes its
// summary, with 0 of 0.
VRmnkStepResult VStationImport::End()
{
    VRmnkStepResult result;
    result.inserted = inserted;
    result.total = attempted;
    SummariseRmnkStep(context, reporter, FindRmnkStep(SWITCHES_STEP).summary, result);
    return result;
}

// Ends in one of two ways: End, which lets the import go on with other steps, or Fail, which
// throws. Absent files or an absent division take the first way; an ambiguous or unreadable file
// and an unknown road take the second.
VRmnkStepResult VStationImport::Run()
{
    VLogStream(LOG_LEVEL_DEBUG) << L">>>RMNK_ImportStationsSW()";
    const std::wstring notLoaded = L"Файл %1% не загружен";
    bool missing = false;
    for (const std::wstring& name : {STATIONS_FILE, SWITCHES_FILE})
    {
        const VPackageFile file = FindPackageFile(FromFsPath(ToFsPath(context.packageFolder) / ToFsPath(name)));
        // The loop goes on after an absent file, so an ambiguous second file still ends the import
        // even when the first one does not exist.
        missing = missing || file.state == VPackageFileState::MISSING;
        if (file.state == VPackageFileState::AMBIGUOUS)
        {
            VLogStream(LOG_LEVEL_ERROR) << file.problem;
            Fail(-3, (ClassicFormat(notLoaded.c_str()) % name).str());
        }
    }
    if (missing)
    {
        Report('E', -2, L"Файлы STANKM.xml и/или STR.xml не существуют.", L"", L"");
        return End();
    }

    VRmnkPackageReader stations(context.packageFolder, L"stankm");
    if (!stations.IsValid())
        Fail(-3, (ClassicFormat(notLoaded.c_str()) % STATIONS_FILE).str());
    std::vector<std::wstring> roads;
    // The road number comes from the stations reader, so the road can be looked up only after that
    // reader has proved valid.
    QueryColumnTexts(context.database, context.transaction, "select first 1 r.id from adm_road r where r.code = ?",
                     roads, {VIBField::FromText(stations.GetDor())});
    if (roads.empty())
        Fail(-23, (ClassicFormat(L"В БД ТОРВ-6 отсутствует дорога с номером %1%") % stations.GetDor()).str());
    roadId = std::stoll(roads.front());
    VRmnkPackageReader switchRows(context.packageFolder, L"str");
    if (!switchRows.IsValid())
        Fail(-3, (ClassicFormat(notLoaded.c_str()) % SWITCHES_FILE).str());

    std::uint32_t total = 0;
    // A first pass only counts the rows for the progress total. It leaves the reader at the end,
    // hence the rewind before the real pass.
    do
        ++total;
    while (stations.Next());
    const std::wstring brokenPart = (ClassicFormat(L"Файл %1% прочитан не полностью") % STATIONS_FILE).str();
    if (!stations.IsValid())
        Fail(-3, brokenPart);
    if (!stations.Rewind() || !stations.IsValid())
        Fail(-3, (ClassicFormat(notLoaded.c_str()) % STATIONS_FILE).str());
    // Stored before any station is handled, so that the progress count has its total from the
    // start.
    counters.total.store(total);

    std::vector<std::wstring> divisions;
    // Stations are attached to the road's division of this fixed name, the one with the lowest ID
    // if there are several.
    QueryColumnTexts(context.database, context.transaction,
                     "select first 1 n.id from adm_nod n where n.name = ? and n.adm_road_id = ? order by n.id",
                     divisions, {VIBField::FromText(L"По умолчанию"), VIBField::FromInt64(roadId)});
    // Without the division no station can be had; the other steps can still be.
    if (divisions.empty())
    {
        Report('E', -9, L"НОД отсутствует в БД ТОРВ-6", L"", L"");
        return End();
    }
    divisionId = std::stoll(divisions.front());

    // Has to come before the station loop: a station whose switches are not yet collected would be
    // reported as having none.
    ReadSwitches(switchRows);
    const VRmnkFields fields = RmnkRowFields(stations);
    do
    {
        if (context.stop.load())
            throw VUserException(L"Импорт прерван пользователем");
        // Counted before the import of the row, so refused stations advance the progress too.
        counters.done.fetch_add(1);
        ImportStation(fields);
    } while (stations.Next());
    if (!stations.IsValid())
        Fail(-3, brokenPart);

    for (const VStationSection& section : deferred)
    {
        const std::wstring text = L"Границы станции с кодом " + section.code + L" на пути " + section.way +
                                  L" направления " + section.direction + L" вычислены по стрелке и оси!";
        // The warning that the bounds are calculated is journalled before the insert and stays
        // even if the insert is then refused.
        Report('W', -15, text, section.direction, section.way, VPosition(section.axisKm, section.axisM),
               LOG_LEVEL_WARN);
        InsertSection(section);
    }
    return End();
}

} // namespace

std::vector<VIBField> StationSectionValues(const VStationSection& section)
{
    // The values follow SECTION_COLUMNS one for one. The start and end metres are rounded from
    // float, while the axis was parsed as whole numbers and goes in as it is.
    return {VIBField::FromLong(100),
            VIBField::FromInt64(section.station),
            VIBField::FromInt64(section.period),
            VIBField::FromLong(section.start.km),
            VIBField::FromLong(RmnkWholeMetre(section.start.m)),
            VIBField::FromLong(section.end.km),
            VIBField::FromLong(RmnkWholeMetre(section.end.m)),
            VIBField::FromLong(section.axisKm),
            VIBField::FromLong(section.axisM)};
}

std::vector<VRmnkStep> RmnkStationSteps()
{
    VRmnkStep step;
    // Only the switches are described as a table step with a rule; the stations are read by
    // VStationImport itself. The order of the fields below is the one MapStationSwitch relies on
    // when it takes them by index.
    step.name = SWITCHES_STEP;
    step.file = SWITCHES_FILE;
    step.table = L"str";
    step.entity = L"stankm";
    step.wayField = "put_nom";
    // Not inserted: the switches make the stations' extents.
    step.fields = {
        {"st_kod", "station", VRmnkFieldKind::NUMBER, L"У стрелки ошибочный код станции: "},
        {"km", "km", VRmnkFieldKind::NUMBER, L"У стрелки ошибочный километр: "},
        {"m", "m", VRmnkFieldKind::NUMBER, L"У стрелки ошибочный метр: "},
    };
    step.rule = &MapStationSwitch;
    // Of the sections inserted and attempted, not of the switches.
    step.summary = L"границ станций: %1% из %2%";
    return {step};
}

// Widens the extent of one station on one way. Switches at metres 400, 200 and 900 of one
// kilometre give 400 to 400, then 200 to 400, then 200 to 900, so the order of the package rows
// does not matter.
void AddRmnkStationSwitch(VRmnkStationSwitches& switches, const VRmnkRowResult& row)
{
    const VWayCoord place(static_cast<std::int32_t>(row.values.at(1).GetInt64()),
                          static_cast<float>(row.values.at(2).GetDouble()));
    VRmnkStationWays& ways = switches[static_cast<std::int32_t>(row.values.at(0).GetInt64())];
    // A new way starts with both ends at this switch. If no other position follows, the ends stay
    // equal, and that is how ImportStation recognises that it must mirror.
    const auto [extent, added] = ways.try_emplace({row.direction, row.way}, VRmnkSwitchExtent{place, place});
    if (added)
        return;
    if (extent->second.first > place)
        extent->second.first = place;
    if (place > extent->second.last)
        extent->second.last = place;
}

std::int32_t RmnkWholeMetre(float metre)
{
    // Halves are rounded away from zero: 12.5 becomes 13 and 12.4 becomes 12. The result must fit
    // 32 bits, which the limit in MapStationSwitch ensures for switch metres.
    return static_cast<std::int32_t>(std::lround(metre));
}

VRmnkStepResult RMNK_ImportStationsSW(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    // Declared before the import object, so it is destroyed after it, also when Run leaves by an
    // exception.
    const VRmnkFinishedFlag finished(counters.finished);
    VStationImport import(context, counters);
    return import.Run();
}
