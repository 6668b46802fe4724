/*
 * Loads the borders of a road's stations into TPL_STATION_SECTION from two XML files. The switches
 * are read first and gathered into extents by station, direction and way; each station row then
 * finds or creates its station and gets a section for each way of its own direction on which the
 * station has switches. Two different extreme switches give the borders at once, while a lone
 * switch is mirrored about the station's axis and its section waits until all the station rows
 * have been read. Rows and sections that cannot be used are journalled and counted, and the run
 * goes on; a cancel or a file that breaks off ends it by an exception. The caches and counts live
 * in one object for one run.
 */
#include "keeper/vekton/stationsstep.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stationstep.h"
#include "keeper/rmnk/stepframe.h"
#include "keeper/vekton/admwayprocessing.h"
#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonservices.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace
{

const std::wstring STATIONS_FILE = L"STANKM.xml";
const std::wstring SWITCHES_FILE = L"STR.xml";
// Besides the log texts, this joins direction and way into the key of the period cache.
const std::wstring WAY_SEPARATOR = L" - ";
// The table of the periods is this name with "_PERIOD" added, see PeriodOf.
const std::string SECTIONS_TABLE = "TPL_STATION_SECTION";
const std::string STATIONS_TABLE = "ADM_STATION";
// The columns of ADM_STATION.code and .name.
const std::size_t STATION_TEXT_WIDTH = 255;
// Beyond it a metre, narrowed to float and rounded, would not fit the INTEGER columns.
constexpr double MOST_METRES = 2e9;

// StationOf lists its values in this order, so a column added or moved here must be added or moved
// there too.
const std::vector<std::string> STATION_COLUMNS = {"adm_road_id", "adm_nod_id", "enu_station_type_id", "code", "name"};
// The last two columns are those SectionValues appends; the ones before them must stay in the
// order in which StationSectionValues gives its values.
const std::vector<std::string> SECTION_COLUMNS = {
    "enu_point_object_type_id", "adm_station_id", "tpl_station_section_period_id", "start_km", "start_m", "end_km",
    "end_m",                    "axis_km",        "axis_m",                        "rowstamp", "bpd_id"};
// The road's code is unique (UNQ_STATION_CODE), so the server finds the station by that index; an
// order of the ids would make it walk the road's stations one by one for each lookup.
const std::string STATION_LOOKUP = "select s.id from adm_station s where s.code = ? and s.adm_road_id = ? "
                                   "and s.adm_nod_id = ?";
const std::string DELETE_PERIOD = "delete from tpl_station_section where tpl_station_section_period_id = ?";
// The sections an update's station row replaces: those of its id on the road's stations.
const std::string DELETE_OF_ROW = "delete from tpl_station_section where bpd_id = ? and adm_station_id in "
                                  "(select t.id from adm_station t where t.adm_road_id = ?)";
// A replaced section comes back when its replacement is refused.
const std::string ROW_SAVEPOINT = "VEKTON_STATION_ROW";

// A kilometre and metre of a journal row.
using VPosition = std::pair<std::int32_t, std::int32_t>;

// A section of a station on one way with the ВЕКТОН row it comes from.
struct VVektonStationSection : VStationSection
{
    // NULL for a ROWSTAMP that is no whole number; the journal then names none.
    VIBField rowstamp = VIBField::Null(SQL_INT64);
    // The stamp as read, for the log and the journal; empty when rowstamp is NULL.
    std::wstring rowstampText;
    // The row's STANKMID. The sections of one station row on several ways share it, and an update
    // finds the stored sections to replace by it.
    std::int32_t bpdId = 0;
};

// Parameters of the section insert: the common section values first, then the two ВЕКТОН columns,
// in the order of SECTION_COLUMNS.
std::vector<VIBField> SectionValues(const VVektonStationSection& section)
{
    std::vector<VIBField> values = StationSectionValues(section);
    values.push_back(section.rowstamp);
    values.push_back(VIBField::FromLong(section.bpdId));
    return values;
}

// One run of the step: its journal, its extents and counts, and the inserts.
class VStationsImport
{
public:
    // The journal gets a transaction of its own, while stations and sections go into the
    // context's. Context and both transactions are held by reference and must outlive the object.
    VStationsImport(VVektonImportContext& context, VIBTransaction& journalTransaction)
        : context(context),
          database(context.database),
          transaction(*context.transaction),
          journal(VektonStepJournal(context, journalTransaction, StationsStep().entityName))
    {
    }

    VVektonStepResult Run();

private:
    // Logs the text (or logText) at the level and journals it, at the position when there is one.
    void Report(char type, int code, const std::wstring& text, const std::wstring& direction, const std::wstring& way,
                const std::wstring& rowstamp, std::optional<VPosition> position = std::nullopt,
                int level = LOG_LEVEL_ERROR, const std::string& sql = "")
    {
        VLogStream(level) << text;
        // A position of 0 km 0 m is still a position, so the test is for its presence and not for
        // its value.
        if (position)
            journal.ReportAt(type, code, position->first, position->second, text, direction, way, sql, rowstamp);
        else
            journal.Report(type, code, text, direction, way, sql, rowstamp);
    }
    // A refused insert: logged and journalled with its statement and values; the step goes on.
    void Refused(const VException& e, const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<VIBField>& values, const std::wstring& direction, const std::wstring& way,
                 const std::wstring& rowstamp, std::optional<VPosition> position);
    [[noreturn]] void Broken(const std::wstring& file);

    // Every row is checked and told; only the switches of the directions the station rows name
    // (all of them, when those are not known) go into the extents, since a station row bounds its
    // station on its own direction only.
    void ReadSwitches(VVektonXmlReader& reader, const std::set<std::wstring>* stationDirections);
    void ImportStation(const VVektonRowFields& fields);
    std::optional<std::int64_t> StationOf(const std::wstring& codeText, std::int32_t code,
                                          const std::wstring& direction, const std::wstring& wayText,
                                          const std::wstring& rowstamp, std::optional<VPosition> rowPosition);
    // The way's current period, looked up once; none, told once, when it cannot be had.
    std::optional<std::int64_t> PeriodOf(const std::wstring& direction, const std::wstring& way);
    void InsertSection(const VVektonStationSection& section);

    VVektonImportContext& context;
    // A reference to the context's own pointer, which adds no owner.
    const std::shared_ptr<VIBDatabase>& database;
    VIBTransaction& transaction;
    VSrvReporter journal;
    // Besides the counts it holds updateMode, by which InsertSection chooses between emptying a
    // way's period and replacing one row's sections.
    VVektonStepResult result;
    // By station code as a number, then by direction and way, the first and last switch of the
    // station there. ReadSwitches fills it before the first station row is looked at.
    VRmnkStationSwitches switches;
    // Period ids by "direction - way"; -1 marks a way whose period could not be had.
    std::map<std::wstring, std::int64_t> periods;
    // Periods a full import has already cleared. Without it the second section of a way would
    // delete the first one just written.
    std::set<std::int64_t> emptied;
    // STANKMIDs whose stored sections an update has already deleted, so that the row's sections on
    // further ways are added beside its first.
    std::set<std::int32_t> replaced;
    // Sections with one border worked out from the axis, written by Run after the last station
    // row.
    std::vector<VVektonStationSection> deferred;
    // Run sets both ids before the first station row; station lookups and inserts and the update's
    // delete depend on them.
    std::int64_t roadId = 0;
    std::int64_t nodId = 0;
    // Progress in station rows. A deferred section takes one off and Run adds it again when it
    // comes to write the section.
    std::uint32_t done = 0;
};

void VStationsImport::Refused(const VException& e, const std::string& table, const std::vector<std::string>& columns,
                              const std::vector<VIBField>& values, const std::wstring& direction,
                              const std::wstring& way, const std::wstring& rowstamp, std::optional<VPosition> position)
{
    // The statement is put together with its values for the journal, so that the refused row can
    // be seen there without the log.
    const std::string sql = RmnkSqlWithValues(table, columns, values);
    VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
    const std::wstring text = LoaderFailureReason(e);
    if (position)
        journal.ReportAt('E', -32766, position->first, position->second, text, direction, way, sql, rowstamp);
    else
        journal.Report('E', -32766, text, direction, way, sql, rowstamp);
    ++result.refused;
}

// Called when a reader stops before the proper end of its file. The finding is journalled before
// the throw, and the throw keeps Run from reaching the point where it stores the file's version.
void VStationsImport::Broken(const std::wstring& file)
{
    const std::wstring text = L"Файл " + file + L" прочитан не полностью.";
    Report('E', -3, text, L"", L"", L"");
    throw VSimpleException(text, L"", V_SOURCE);
}

// Gathers the extents ImportStation takes its borders from. A switch with a bad station code, out
// of scope or without a usable place is passed over, and the next one is read.
void VStationsImport::ReadSwitches(VVektonXmlReader& reader, const std::set<std::wstring>* stationDirections)
{
    // Made once for all rows: it reads through the reader, so after each Next the same object
    // gives the fields of the new row.
    const VVektonRowFields fields = VektonReaderFields(reader);
    // A continue in this loop goes to the Next in its condition, so a row passed over still moves
    // the reader on.
    do
    {
        if (context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        const std::wstring code = fields.text(L"ST_KOD");
        const std::wstring direction = fields.text(L"UP_NOM");
        const std::wstring way = fields.text(L"PUT_NOM");
        const std::wstring rowstamp = fields.text(L"ROWSTAMP");
        // A switch of no station is told whatever its way.
        const std::optional<std::int32_t> station = ReadVektonInt32(code);
        if (!station)
        {
            const std::wstring text = L"У стрелки ошибочный код станции: " + code;
            VLogStream(LOG_LEVEL_ERROR) << text << L" RS: " << rowstamp;
            journal.Report('E', -7, text, direction, way, "", rowstamp);
            continue;
        }
        if (!VektonInScope(context, journal, direction, way))
            continue;
        const VVektonRowResult place = StationSwitchPlaceRow(fields);
        // The rule touches neither log nor journal; its findings are told here, where the row's
        // direction, way and stamp are at hand.
        if (place.refused)
        {
            for (const VVektonFinding& finding : place.findings)
            {
                VLogStream(finding.logLevel) << finding.logText;
                journal.Report(finding.type, finding.code, finding.text, direction, way, "", rowstamp);
            }
            continue;
        }
        if (stationDirections && !stationDirections->contains(direction))
            continue;
        VRmnkRowResult row;
        row.direction = direction;
        row.way = way;
        // Station code, kilometre, metre: the order in which AddRmnkStationSwitch is given a
        // switch. The code is the parsed number, so "0200000" and "200000" widen the same extent.
        row.values = {VIBField::FromLong(*station), place.values.at(0), place.values.at(1)};
        AddRmnkStationSwitch(switches, row);
    } while (reader.Next());
    // Next ends the loop at the end of the file and at a break in it alike; this test tells the
    // two apart.
    if (!reader.IsValid())
        Broken(SWITCHES_FILE);
}

// Finds the road's station by its code or creates it under the name the package gives for that
// code. When it returns nothing, the reason has been journalled and counted, so the caller just
// leaves the row.
std::optional<std::int64_t> VStationsImport::StationOf(const std::wstring& codeText, std::int32_t code,
                                                       const std::wstring& direction, const std::wstring& wayText,
                                                       const std::wstring& rowstamp,
                                                       std::optional<VPosition> rowPosition)
{
    // The code as a number, as the switches name their stations: "0200000" and "200000" are one
    // station, stored as "200000", so that a second import finds it again.
    const std::wstring stationCode = std::to_wstring(code);
    if (const std::optional<std::int64_t> found = ReadVektonInt64(
            SelectSingleValue(database, transaction, STATION_LOOKUP,
                              {VIBField::FromText(stationCode), VIBField::FromInt64(roadId), VIBField::FromInt64(nodId)})))
        return found;

    // The names are keyed by the code as written in the package, so the row's own spelling is
    // tried first and the bare number second: "0200000", then "200000".
    auto named = context.directionNames.find(WStringToUtf8(codeText));
    if (named == context.directionNames.end())
        named = context.directionNames.find(WStringToUtf8(stationCode));
    if (named == context.directionNames.end())
    {
        Report('E', -12,
               L"Не удается создать станцию с кодом " + codeText + L" на направлении " + direction +
                   L". Нет названия в БПД ВЕКТОН.",
               direction, wayText, rowstamp);
        ++result.refused;
        return std::nullopt;
    }
    const std::wstring name = Utf8ToWString(named->second);
    std::optional<std::int64_t> id;
    // A name the column cannot hold is refused here, before the statement would be.
    if (name.size() > STATION_TEXT_WIDTH)
        Report('E', -7, RmnkTooLongText("name", STATION_TEXT_WIDTH), direction, wayText, rowstamp);
    else
    {
        // In the order of STATION_COLUMNS; the 1 goes into enu_station_type_id.
        const std::vector<VIBField> values = {VIBField::FromInt64(roadId), VIBField::FromInt64(nodId),
                                              VIBField::FromLong(1), VIBField::FromText(stationCode),
                                              VIBField::FromText(name)};
        try
        {
            id = database->ExecuteCachedReturningInt64(
                transaction, RmnkInsertSql(STATIONS_TABLE, STATION_COLUMNS) + " returning id", values);
        }
        catch (const VException& e)
        {
            // Lets through to the code below just the errors that concern this one row; any other
            // leaves the method and ends the step.
            ThrowUnlessRowRefusal(e);
            Refused(e, STATIONS_TABLE, STATION_COLUMNS, values, direction, L"", rowstamp, rowPosition);
        }
    }
    // Reached both for a name that is too long and for a refused insert: each has its own finding
    // already, and this one adds which station was not created.
    if (!id)
    {
        Report('E', -13, L"Не удалось добавить станцию с кодом " + codeText + L" на направлении " + direction,
               direction, L"", rowstamp);
        ++result.refused;
    }
    return id;
}

// Gives the period new sections of this way belong to. The answer is kept for the run, a failure
// too, so many stations on one way cost one lookup and at most one finding.
std::optional<std::int64_t> VStationsImport::PeriodOf(const std::wstring& direction, const std::wstring& way)
{
    const std::wstring key = direction + WAY_SEPARATOR + way;
    auto cached = periods.find(key);
    if (cached == periods.end())
    {
        const VImportPeriodContext periodContext{
            database,
            [this](std::wstring& wayId, const std::wstring& d, const std::wstring& w, VIBTransaction& lookup) {
                // The period lookup calls back here when it needs the way's id, which is thus
                // resolved with this import's context and in the transaction the lookup hands
                // over.
                return AdmWayProcessing(context, wayId, d, w, lookup);
            },
            true};
        std::wstring idText;
        const bool found = VektonPeriodProcessing(periodContext, direction, way, SECTIONS_TABLE + "_PERIOD",
                                                  transaction, idText);
        // No period and an id that is no number are treated alike.
        const std::optional<std::int64_t> id = found ? ReadVektonInt64(idText) : std::nullopt;
        if (!id)
        {
            const std::wstring text = L"Не удалось определить период границ станций пути " + way + L" направления " +
                                      direction;
            VLogStream(LOG_LEVEL_ERROR) << text << L". Границы станций этого пути не загружены.";
            journal.Report('E', -6, text, direction, way, "", L"");
            ++result.refused;
        }
        // Storing -1 for a failure makes the next station on this way return nothing below without
        // a second journal row or a second count.
        cached = periods.emplace(key, id.value_or(-1)).first;
    }
    if (cached->second == -1)
        return std::nullopt;
    return cached->second;
}

// Turns one station row into a section for each way of its direction that has switches of the
// station. A bad code, no station or no switches end the row; a fault found inside the loop costs
// the section of that way, and the next way is tried.
void VStationsImport::ImportStation(const VVektonRowFields& fields)
{
    const std::wstring codeText = fields.text(L"CODE");
    const std::wstring direction = fields.text(L"UP_NOM");
    const std::wstring wayText = fields.text(L"PUT_NOM");
    const std::wstring rowstamp = fields.text(L"ROWSTAMP");
    const std::wstring kmText = fields.text(L"KM");
    const std::wstring mText = fields.text(L"M");
    const std::optional<std::int32_t> code = ReadVektonInt32(codeText);
    if (!code)
    {
        const std::wstring text = L"Ошибочный код станции: " + codeText;
        VLogStream(LOG_LEVEL_ERROR) << text;
        VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
        journal.Report('E', -7, text, direction, wayText, "", rowstamp);
        ++result.refused;
        return;
    }
    // Read early so that findings about the station can carry its position. A bad axis is not
    // reported here but in the loop, where the way is known.
    const std::optional<std::int32_t> axisKm = ReadVektonInt32(kmText);
    const std::optional<std::int32_t> axisM = ReadVektonInt32(mText);
    std::optional<VPosition> rowPosition;
    if (axisKm && axisM)
        rowPosition = VPosition(*axisKm, *axisM);

    // Comes before the search for switches, so a station without any is still created in
    // ADM_STATION, although it gets no section.
    const std::optional<std::int64_t> station = StationOf(codeText, *code, direction, wayText, rowstamp, rowPosition);
    if (!station)
        return;

    // Looked up by the number, the form in which ReadSwitches stored it, and not by the text of
    // the code.
    const auto ways = switches.find(*code);
    if (ways == switches.end())
    {
        const std::wstring text =
            L"Не удалось определить границы станции с кодом " + codeText + L" (нет стрелок в БД ВЕКТОН)";
        VLogStream(LOG_LEVEL_ERROR) << text;
        VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
        if (rowPosition)
            journal.ReportAt('E', -14, rowPosition->first, rowPosition->second, text, L"", L"", "", rowstamp);
        else
            journal.Report('E', -14, text, L"", L"", "", rowstamp);
        ++result.refused;
        return;
    }
    for (const auto& [key, extent] : ways->second)
    {
        const auto& [wayDirection, way] = key;
        // A station row places its station on its own direction only.
        if (wayDirection != direction)
            continue;
        const std::wstring idText = fields.text(L"STANKMID");
        const std::optional<std::int32_t> bpdId = ReadVektonInt32(idText);
        if (!bpdId)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Ошибочный ID: " << idText << L" Направление-путь: " << direction
                                        << WAY_SEPARATOR << way << L"RS: " << rowstamp;
            journal.Report('E', -4, L"Ошибочный ID у записи с ROWSTAMP = " + rowstamp, direction, way, "", rowstamp);
            ++result.refused;
            continue;
        }
        const std::optional<std::int64_t> period = PeriodOf(direction, way);
        if (!period)
            continue;
        // When both parts are bad the kilometre alone is named: the metre is blamed if the
        // kilometre could be read.
        if (!axisKm || !axisM)
        {
            const std::wstring text =
                (axisKm ? L"Ошибочный метр оси станции: " + mText : L"Ошибочный километр оси станции: " + kmText) +
                L". Код станции: " + codeText;
            VLogStream(LOG_LEVEL_ERROR) << text;
            VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
            journal.Report('E', -7, text, direction, way, "", rowstamp);
            ++result.refused;
            continue;
        }
        std::vector<VVektonFinding> findings;
        // A stamp that cannot be read does not cost the section: it is written with NULL, and the
        // findings are journalled without a stamp.
        const VIBField rowstampValue = VektonRowstamp(StationsStep(), fields, findings);
        for (const VVektonFinding& finding : findings)
            Report(finding.type, finding.code, finding.text, direction, way, L"");
        // Both borders start as the first and last switch. When these are one and the same, one
        // border is replaced below before the section is kept.
        VVektonStationSection section{
            {codeText, direction, way, *station, *period, extent.first, extent.last, *axisKm, *axisM},
            rowstampValue,
            rowstampValue.IsNull() ? L"" : rowstamp,
            *bpdId};
        // Two different places are enough for borders. Switches at 10 km 200 m and 11 km 300 m
        // give a section from the one to the other, and the axis is just stored with it.
        if (!(extent.first == extent.last))
        {
            InsertSection(section);
            continue;
        }
        const VWayCoord axis(*axisKm, static_cast<float>(*axisM));
        VWayCoord mirrored;
        GetMirrorCoord(context, mirrored, transaction, direction, way, extent.first, axis);
        // A negative part means no usable place on the way, and a mirror equal to the switch would
        // give a section without length.
        if (mirrored.km < 0 || mirrored.m < 0 || mirrored == extent.first)
        {
            const VPosition at(*axisKm, *axisM);
            Report('E', -15,
                   L"Не удалось определить границы станции с кодом " + codeText + L" на пути " + way +
                       L" направления " + direction + L" (в БД ВЕКТОН только одна стрелка)",
                   direction, way, rowstamp, at);
            VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << rowstamp;
            Report('D', -15,
                   (ClassicFormat(L"MirroredCoord: %1% | Coord: %2% | Axis: %3%") % WayCoordToString(mirrored) %
                    WayCoordToString(extent.first) % WayCoordToString(axis))
                       .str(),
                   direction, way, rowstamp, at, LOG_LEVEL_DEBUG);
            ++result.refused;
            continue;
        }
        // Start must not lie after end, and the switch may stand on either side of the axis. With
        // the switch at 10 km 200 m and its mirror at 10 km 800 m the switch is the start; the
        // other way round it is the end.
        section.start = mirrored <= extent.first ? mirrored : extent.first;
        section.end = mirrored <= extent.first ? extent.first : mirrored;
        deferred.push_back(std::move(section));
        // Counted again when it is written.
        context.SetRowsDone(--done);
    }
}

// Writes one section, first clearing what it replaces. It is called both from the station rows and
// for the deferred sections, and the sets emptied and replaced make each clearing happen once
// across both.
void VStationsImport::InsertSection(const VVektonStationSection& section)
{
    static const std::string INSERT = RmnkInsertSql(SECTIONS_TABLE, SECTION_COLUMNS);
    const std::vector<VIBField> values = SectionValues(section);
    // The "из" number of the summary: it counts sections that got as far as the insert, not those
    // given up earlier.
    ++result.attempted;
    // A full import empties the way's period only once a section is to take the old ones' place.
    if (!result.updateMode && emptied.insert(section.period).second)
        database->ExecuteCachedWithParams(transaction, DELETE_PERIOD, {VIBField::FromInt64(section.period)});
    // An update's station row replaces its stored sections, with its first section written.
    const bool replacing = result.updateMode && replaced.insert(section.bpdId).second;
    if (replacing)
    {
        // Must come before the delete, or a rollback would not bring the deleted sections back.
        context.wayIds.Savepoint(*database, transaction, ROW_SAVEPOINT);
        database->ExecuteCachedWithParams(transaction, DELETE_OF_ROW,
                                          {VIBField::FromLong(section.bpdId), VIBField::FromInt64(roadId)});
    }
    try
    {
        database->ExecuteCachedWithParams(transaction, INSERT, values);
        ++result.imported;
    }
    catch (const VException& e)
    {
        ThrowUnlessRowRefusal(e);
        if (replacing)
        {
            // Undoes the delete, and forgetting the id lets the row's next section try the
            // replacement afresh. The savepoint itself outlives the rollback and is released at
            // the end of the method.
            context.wayIds.RollbackToSavepoint(*database, transaction, ROW_SAVEPOINT);
            replaced.erase(section.bpdId);
        }
        Refused(e, SECTIONS_TABLE, SECTION_COLUMNS, values, section.direction, section.way, section.rowstampText,
                VPosition(section.axisKm, section.axisM));
    }
    if (replacing)
        context.wayIds.ReleaseSavepoint(*database, transaction, ROW_SAVEPOINT);
}

// Runs the whole step. What is missing at the start (files, road, НОД) is journalled and returns
// an empty result; a cancel or a broken file later throws instead.
VVektonStepResult VStationsImport::Run()
{
    const VVektonStep& step = StationsStep();
    const auto pathOf = [&](const std::wstring& name) {
        return FromFsPath(ToFsPath(context.dataFolder) / ToFsPath(name));
    };
    // Both files are looked for before anything is opened, since stations without switches have no
    // borders.
    const VPackageFile stationsFile = FindPackageFile(pathOf(STATIONS_FILE));
    const VPackageFile switchesFile = FindPackageFile(pathOf(SWITCHES_FILE));
    if (stationsFile.state == VPackageFileState::MISSING || switchesFile.state == VPackageFileState::MISSING)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L">>>" << Utf8ToWString(step.name) << L"()";
        Report('E', -2, L"Файлы STANKM.xml и/или STR.xml не существуют.", L"", L"", L"");
        return result;
    }
    std::wstring roadCode;
    std::vector<std::wstring> roads;
    const std::unique_ptr<VVektonXmlReader> stations =
        OpenVektonStepFile(context, journal, step, result, roadCode, roads);
    if (!stations)
        return result;
    // The step works on exactly one road: none or several matches of the code end it here.
    const std::optional<std::int64_t> road = roads.size() == 1 ? ReadVektonInt64(roads[0]) : std::nullopt;
    if (!road)
    {
        Report('E', -8, L"Дорога с номером " + roadCode + L" отсутствует в БД ТОРВ-6", L"", L"", L"");
        return result;
    }
    roadId = *road;
    // A file whose rows the package has already counted is not checked as a whole a second time.
    const auto counted = context.packageRows.find(SWITCHES_FILE);
    VVektonXmlReader switchRows(switchesFile.path, L"STR_result", L"str", VVektonFields::ATTRIBUTES,
                                counted != context.packageRows.end() ? VVektonFileCheck::CHECKED_BEFORE
                                                                     : VVektonFileCheck::WHOLE_FILE);
    // This reader is opened apart from the step's own file, so an ambiguous name and unreadable
    // content have to be caught here.
    if (switchesFile.state == VPackageFileState::AMBIGUOUS || !switchRows.IsValid())
    {
        if (!switchesFile.problem.empty())
            VLogStream(LOG_LEVEL_ERROR) << switchesFile.problem;
        Report('E', -3, L"Файл STR.xml не загружен.", L"", L"", L"");
        return result;
    }
    // New stations are put under the road's default НОД; among several of that name the lowest id
    // is taken, so that repeated imports choose the same one.
    const std::optional<std::int64_t> nod = ReadVektonInt64(SelectSingleValue(
        database, transaction, "select first 1 n.id from adm_nod n where n.name = ? and n.adm_road_id = ? order by n.id",
        {VIBField::FromText(L"По умолчанию"), VIBField::FromInt64(roadId)}));
    if (!nod)
    {
        Report('E', -9, L"НОД отсутствует в БД ТОРВ-6", L"", L"", L"");
        return result;
    }
    nodId = *nod;

    // The switches of the station ways are thousands on a whole road, and no station row names
    // their directions: their extents are not kept.
    std::set<std::wstring> stationDirections;
    const bool directionsRead = stations->VisitRows(
        {L"UP_NOM"}, L"NULL", [&](const std::vector<std::wstring>& values) { stationDirections.insert(values[0]); });
    // Has to be finished before the first station row, which looks its extents up. When the
    // directions could not be read, the null pointer makes it keep the switches of all directions.
    ReadSwitches(switchRows, directionsRead ? &stationDirections : nullptr);
    const VVektonRowFields fields = VektonReaderFields(*stations);
    do
    {
        if (context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        context.SetRowsDone(++done);
        ImportStation(fields);
    } while (stations->Next());
    if (!stations->IsValid())
        Broken(STATIONS_FILE);

    // The sets of cleared periods and replaced ids still hold here, so these sections join those
    // written directly and do not wipe them.
    for (const VVektonStationSection& section : deferred)
    {
        if (context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        context.SetRowsDone(++done);
        const std::wstring text = L"Границы станции с кодом " + section.code + L" на пути " + section.way +
                                  L" направления " + section.direction + L" вычислены по стрелке и оси!";
        VLogStream(LOG_LEVEL_WARN) << text;
        VLogStream(LOG_LEVEL_DEBUG) << L"RS: " << section.rowstampText;
        // Warns, at the axis, that one border was calculated; the row is journalled before the
        // insert and stays even if that is refused.
        journal.ReportAt('W', -15, section.axisKm, section.axisM, text, section.direction, section.way, "",
                         section.rowstampText);
        InsertSection(section);
    }

    // Gives for example "границ станций: 12 из 15", which the next line turns into "Импортировано
    // границ станций: 12 из 15".
    result.summary = (ClassicFormat(L"%1%: %2% из %3%") % step.noun % result.imported % result.attempted).str();
    const std::wstring line = L"Импортировано " + result.summary;
    VLogStream(LOG_LEVEL_INFO) << line;
    journal.ReportInfo(line);
    context.AppendResult(result.summary);
    // The step reads no row dates: its version is the file's, whatever became of its rows.
    SaveVektonVersion(database, transaction, roadCode, Utf8ToWString(step.entityName), stations->GetVersionDate());
    return result;
}

} // namespace

// Built on the first call and shared from then on. It copies constants of this file, so it must
// not be called while static objects of other files are being initialised, when those may still be
// empty.
const VVektonStep& StationsStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::STATIONS;
        s.name = "ImportStationsSW";
        s.file = L"STANKM";
        s.rowElement = L"stankm";
        // Names both the journal's entity and the entry under which the imported version is
        // stored.
        s.entityName = "stankm";
        s.title = L"Границы станций";
        // The form of the title that fits into the summary line after "Импортировано".
        s.noun = L"границ станций";
        s.table = SECTIONS_TABLE;
        s.idField = L"STANKMID";
        s.columns = SECTION_COLUMNS;
        return s;
    }();
    return step;
}

// Reads the place of a switch from its row without database or journal. The result holds kilometre
// and metre in that order, or is refused with a single finding, since the first bad field ends the
// check.
VVektonRowResult StationSwitchPlaceRow(const VVektonRowFields& fields)
{
    VVektonRowResult row;
    // Returns a copy of the row emptied of values, so that a refused row never carries half a
    // place.
    const auto refuse = [&](const std::wstring& prefix, const std::wstring& value) {
        VVektonFinding finding = VektonFinding('E', -7, prefix + value, true);
        finding.logText = finding.text + L" RS: " + fields.text(L"ROWSTAMP");
        row.refused = true;
        row.values.clear();
        row.findings.push_back(std::move(finding));
        return row;
    };
    const std::wstring kmText = fields.text(L"KM");
    const std::optional<std::int32_t> km = ReadVektonInt32(kmText);
    if (!km)
        return refuse(L"У стрелки ошибочный километр: ", kmText);
    // The limit below applies to both signs. A metre of 1999999999 passes and becomes 2000000000
    // as a float, which an INTEGER still holds.
    const std::optional<double> metre = ReadVektonDecimal(fields.number(L"M"));
    // A metre the section's whole metres cannot hold is no metre.
    if (!metre || std::fabs(*metre) >= MOST_METRES)
        return refuse(L"У стрелки ошибочный метр: ", fields.text(L"M"));
    row.km = *km;
    // ReadSwitches takes these by index, kilometre at 0 and metre at 1.
    row.values = {VIBField::FromLong(*km), VIBField::FromDouble(static_cast<float>(*metre))};
    return row;
}

// Each call makes a new import object, so no period, extent or count is carried from one run into
// the next.
VVektonStepResult ImportStationsSW(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    VStationsImport import(context, journalTransaction);
    return import.Run();
}
