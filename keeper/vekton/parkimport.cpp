/*
 * Imports the parks of a road's stations, then their station ways, then the objects on those ways,
 * one file of the package after another. ParkPhases lists the phases in that order, and ImportPark
 * runs them: it opens the file, counts the rows, has the phase make its row function and calls
 * that function for each row. The phases share a VParkStepState with the journal, the road, the
 * map of parks and the writer of objects. A row the database refuses is journalled and the import
 * goes on, while a broken file or a cancel throws.
 */
#include "keeper/vekton/parkimport.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stepframe.h"
#include "keeper/vekton/stationobjectrows.h"
#include "keeper/vekton/stationwayobjects.h"
#include "keeper/vekton/vektonreadings.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{

const std::wstring FICTITIOUS_CODE = L"00";
// The columns name and code of STW_PARK and STW_WAY keep so many characters.
constexpr std::size_t PARK_NAME_LENGTH = 80;
constexpr std::size_t WAY_CODE_LENGTH = 80;
// ENU_PARK_TYPE "Парк", for the parks of the file and the fictitious ones alike.
constexpr std::int32_t PARK_TYPE = 3;
const std::string PARK_TABLE = "STW_PARK";
// The value lists given to Insert follow this order by position, in ParkRows as in
// AddFictitiousParks.
const std::vector<std::string> PARK_COLUMNS = {"enu_park_type_id", "adm_station_id", "name", "code"};
const std::string WAY_TABLE = "STW_WAY";
const std::vector<std::string> WAY_COLUMNS = {"enu_way_type_id", "adm_way_id", "stw_park_id", "code"};

std::wstring TextOf(const VIBField& field)
{
    return field.ToString(std::locale::classic());
}

void Journal(VParkStepState& state, char type, int code, const std::wstring& text, const std::wstring& direction,
             const std::wstring& rowstamp)
{
    // Logged as an error whatever the type: the difference between a warning and an error is kept
    // by the journal alone.
    VLogStream(LOG_LEVEL_ERROR) << text;
    state.journal.Report(type, code, text, direction, L"", "", rowstamp);
}

// The findings of a row's reading, with the row's park code and ROWSTAMP where they take them.
void Report(VParkStepState& state, const std::vector<VVektonFinding>& findings, const std::wstring& parkCode,
            const VVektonRowFields& fields)
{
    // The findings of ReadParkRow ask for neither park code nor ROWSTAMP, those of
    // ReadStationWayRow ask for both.
    for (const VVektonFinding& finding : findings)
        Journal(state, finding.type, finding.code, finding.text, finding.withRowstamp ? parkCode : L"",
                finding.withRowstamp ? fields.text(L"ROWSTAMP") : L"");
}

// The statement run; a refusal of the database journalled with the statement's values shown in
// it, E -32766, the way code left out; false then.
bool Guarded(VParkStepState& state, const std::string& sql, const std::string& shown,
             const std::vector<VIBField>& values, const std::wstring& direction)
{
    try
    {
        state.context.database->ExecuteCachedWithParams(*state.context.transaction, sql, values);
        return true;
    }
    catch (const VException& e)
    {
        // Throws on for a failure that is not the refusal of a single row, which ends the import.
        // Past this line the failure concerns this row only, and the false returned lets the
        // caller count it and go on.
        ThrowUnlessRowRefusal(e);
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(shown);
        state.journal.Report('E', -32766, LoaderFailureReason(e), direction, L"", shown, L"");
        return false;
    }
}

bool Insert(VParkStepState& state, const std::string& table, const std::vector<std::string>& columns,
            const std::vector<VIBField>& values, const std::wstring& direction)
{
    return Guarded(state, RmnkInsertSql(table, columns), RmnkSqlWithValues(table, columns, values), values,
                   direction);
}

// A statement that changes one stored row, shown in the journal with its values after it.
bool Change(VParkStepState& state, const std::string& sql, const std::vector<VIBField>& values,
            const std::vector<std::wstring>& shownValues, const std::wstring& direction)
{
    // The statement keeps its question marks and the values follow in brackets: renaming park 02
    // of station 17 ends in "[name, 17, 02]". This text is for log and journal only, the database
    // gets the statement and the values apart.
    std::string shown = sql + " [";
    for (std::size_t i = 0; i < shownValues.size(); ++i)
        shown += (i > 0 ? ", " : "") + WStringToUtf8(shownValues[i]);
    return Guarded(state, sql, shown + "]", values, direction);
}

// A park of a station by its code, renamed.
bool Rename(VParkStepState& state, std::int64_t stationId, const std::wstring& code, const std::wstring& name,
            const std::wstring& direction)
{
    return Change(state, "update stw_park set name = ? where adm_station_id = ? and code = ?",
                  {VIBField::FromText(name), VIBField::FromInt64(stationId), VIBField::FromText(code)},
                  {name, std::to_wstring(stationId), code}, direction);
}

// The parks of the road's stations, code to name, by station id: read once, and kept as the
// phase writes them.
using VStationParks = std::map<std::int64_t, std::map<std::wstring, std::wstring>>;

VStationParks RoadParks(VParkStepState& state)
{
    VStationParks parks;
    VIBDataHandlerVisitor rows([&parks](const std::vector<VIBField>& row) {
        // Should a station hold two parks of one code, emplace keeps the first one read.
        parks[row[0].GetInt64()].emplace(TextOf(row[1]), TextOf(row[2]));
    });
    state.context.database->ExecuteQueryWithParams(
        *state.context.transaction,
        "select p.adm_station_id, p.code, p.name from stw_park p join adm_station s on s.id = p.adm_station_id "
        "where s.adm_road_id = ?",
        {VIBField::FromInt64(state.roadId)}, rows);
    return parks;
}

struct VStation
{
    std::int64_t id = 0;
    std::wstring name;
};

struct VParkRows
{
    std::map<std::wstring, VStation> stations;
    VStationParks parks;
};

VParkRowFunction ParkRows(VParkStepState& state)
{
    // Shared, because the returned function outlives this call and may be copied: all its copies
    // must see the same stations and parks.
    const auto held = std::make_shared<VParkRows>();
    VIBDataHandlerVisitor stations([&held](const std::vector<VIBField>& row) {
        // With the query ordered by id, a station code that occurs twice stands for the station of
        // the lowest id, since emplace does not replace.
        held->stations.emplace(TextOf(row[0]), VStation{row[1].GetInt64(), TextOf(row[2])});
    });
    state.context.database->ExecuteQueryWithParams(*state.context.transaction,
                                                   "select s.code, s.id, s.name from adm_station s where "
                                                   "s.adm_road_id = ? order by s.id",
                                                   {VIBField::FromInt64(state.roadId)}, stations);
    held->parks = RoadParks(state);
    return [held](VParkStepState& state, const VVektonRowFields& fields, const std::wstring& parkCode) {
        // The first six characters name the station and the last two the park: "12345602" is park
        // 02 of station 123456.
        const std::wstring stationCode = parkCode.substr(0, 6);
        const auto station = held->stations.find(stationCode);
        if (station == held->stations.end())
        {
            Journal(state, 'E', -28, L"В БД ТОРВ-6 отсутствуют станция с кодом " + stationCode, L"", L"");
            return VParkRowOutcome::REFUSED;
        }
        const std::int64_t stationId = station->second.id;
        const std::wstring& stationName = station->second.name;

        const VParkReading reading = ReadParkRow(fields, parkCode, stationName);
        Report(state, reading.findings, parkCode, fields);
        if (!reading.name)
            return VParkRowOutcome::REFUSED;
        const std::wstring& name = *reading.name;
        const std::wstring& code = reading.code;

        // A reference into the held map, made empty for a station without parks. What one row
        // writes is thereby known to the next rows of the same station.
        std::map<std::wstring, std::wstring>& parks = held->parks[stationId];
        // The fictitious park of an earlier run under the name the file gives this one makes room:
        // a station's own code always keeps its park.
        const auto fictitious = parks.find(FICTITIOUS_CODE);
        // If park 00 bears the station's plain name and the file now gives that name to park 02,
        // park 00 first becomes the station's name followed by " 00". Done after the write of park
        // 02, two parks of the station would share a name for a moment. The map is changed only
        // once the database has taken the new name.
        if (code != FICTITIOUS_CODE && fictitious != parks.end() && fictitious->second == name)
        {
            const std::wstring renamed = SyntheticParkName(stationName, FICTITIOUS_CODE);
            if (!Rename(state, stationId, FICTITIOUS_CODE, renamed, parkCode))
                return VParkRowOutcome::REFUSED;
            fictitious->second = renamed;
        }
        const auto stored = parks.find(code);
        if (stored != parks.end())
        {
            // An unchanged name sends no statement, yet the row counts as written, so importing
            // the same package again reports the same numbers for these parks.
            if (stored->second != name && !Rename(state, stationId, code, name, parkCode))
                return VParkRowOutcome::REFUSED;
            stored->second = name;
            return VParkRowOutcome::WRITTEN;
        }
        if (!Insert(state, PARK_TABLE, PARK_COLUMNS,
                    {VIBField::FromLong(PARK_TYPE), VIBField::FromInt64(stationId), VIBField::FromText(name),
                     VIBField::FromText(code)},
                    parkCode))
            return VParkRowOutcome::REFUSED;
        parks.emplace(code, name);
        return VParkRowOutcome::WRITTEN;
    };
}

// Every station of the road without a park "00" gets one, under the station's name, or, where
// another park of the station holds that name, under the name followed by " 00".
void AddFictitiousParks(VParkStepState& state)
{
    // The road's stations by id and name alone: a whole road's rows, each with the room of the
    // longest name, would hold many times as much.
    std::vector<std::pair<std::int64_t, std::wstring>> stations;
    VIBDataHandlerVisitor rows([&stations](const std::vector<VIBField>& row) {
        stations.emplace_back(row[0].GetInt64(), TextOf(row[1]));
    });
    state.context.database->ExecuteQueryWithParams(*state.context.transaction,
                                                   "select s.id, s.name from adm_station s where s.adm_road_id = ?",
                                                   {VIBField::FromInt64(state.roadId)}, rows);
    // Read after the rows of the file are written, in the same transaction, so the parks just
    // imported count too.
    const VStationParks parks = RoadParks(state);
    std::uint32_t added = 0;
    for (const auto& [stationId, stationName] : stations)
    {
        if (state.context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        std::wstring name = FictitiousParkName(stationName);
        if (const auto own = parks.find(stationId); own != parks.end())
        {
            if (own->second.contains(FICTITIOUS_CODE))
                continue;
            // Only the parks of the same station matter here; the same name at another station is
            // no clash. The longer name is taken without a second look.
            if (std::any_of(own->second.begin(), own->second.end(),
                            [&name](const auto& park) { return park.second == name; }))
                name = SyntheticParkName(stationName, FICTITIOUS_CODE);
        }
        // A refused insert is journalled and merely left out of the count. The other stations
        // still get their parks.
        if (Insert(state, PARK_TABLE, PARK_COLUMNS,
                   {VIBField::FromLong(PARK_TYPE), VIBField::FromInt64(stationId), VIBField::FromText(name),
                    VIBField::FromText(FICTITIOUS_CODE)},
                   L""))
            ++added;
    }
    wchar_t text[128];
    // The total is all stations of the road, including those that already had a park 00, so "0 из
    // 40" may well mean that nothing was lacking. The phrase and two numbers of full length stay
    // well within the buffer.
    std::swprintf(text, std::size(text), L"добавлено фиктивных парков: %u из %zu", static_cast<unsigned>(added),
                  stations.size());
    VLogStream(LOG_LEVEL_INFO) << text;
    state.journal.ReportInfo(text);
    state.context.AppendSubResult(text);
}

// The kinds of the road's station ways by park id and code: read once, and kept as the phase
// writes them.
using VStationWays = std::map<std::pair<std::int64_t, std::wstring>, std::int64_t>;

VParkRowFunction StationWayRows(VParkStepState& state)
{
    const auto held = std::make_shared<VStationWays>();
    // The road's station ways are visited, not held: they are thousands.
    VIBDataHandlerVisitor stored([&held](const std::vector<VIBField>& row) {
        // A way stored without a kind is held as kind 0. StationWayKind gives only 2 or 8, so such
        // a way always differs from the file and gets its kind on the next import.
        held->emplace(std::pair(row[0].GetInt64(), TextOf(row[1])), row[2].GetInt64());
    });
    state.context.database->ExecuteQueryWithParams(
        *state.context.transaction,
        "select w.stw_park_id, w.code, coalesce(w.enu_way_type_id, 0) from stw_way w join stw_park p on p.id = "
        "w.stw_park_id join adm_station s on s.id = p.adm_station_id where s.adm_road_id = ?",
        {VIBField::FromInt64(state.roadId)}, stored);
    return [held](VParkStepState& state, const VVektonRowFields& fields, const std::wstring& parkCode) {
        const std::wstring rowstamp = fields.text(L"ROWSTAMP");
        const VStationWayReading reading = ReadStationWayRow(fields);
        Report(state, reading.findings, parkCode, fields);
        if (!reading.code)
            return VParkRowOutcome::REFUSED;
        const std::wstring& code = *reading.code;
        // Looked up by the completed park code: a UP_NOM of six characters finds the station's
        // park 00. The message below quotes UP_NOM as the file has it.
        const auto park = state.parks.find(WStringToUtf8(parkCode));
        if (park == state.parks.end())
        {
            const std::wstring upNom = fields.text(L"UP_NOM");
            Journal(state, 'E', -29, L"Парк " + upNom + L" не найден в БД ТОРВ-6. Путь " + code + L" не загружен.",
                    upNom, rowstamp);
            return VParkRowOutcome::REFUSED;
        }
        const std::int32_t kind = reading.kind;
        const auto way = held->find({park->second, code});
        if (way != held->end())
        {
            if (way->second != kind &&
                !Change(state, "update stw_way set enu_way_type_id = ? where stw_park_id = ? and code = ?",
                        {VIBField::FromLong(kind), VIBField::FromLong(park->second), VIBField::FromText(code)},
                        {std::to_wstring(kind), std::to_wstring(park->second), code}, parkCode))
                return VParkRowOutcome::REFUSED;
            way->second = kind;
            return VParkRowOutcome::WRITTEN;
        }
        // The way hangs on its park alone, so adm_way_id stays NULL, typed to keep its place among
        // the four values.
        if (!Insert(state, WAY_TABLE, WAY_COLUMNS,
                    {VIBField::FromLong(kind), VIBField::Null(SQL_INT64), VIBField::FromLong(park->second),
                     VIBField::FromText(code)},
                    parkCode))
            return VParkRowOutcome::REFUSED;
        held->emplace(std::pair(std::int64_t{park->second}, code), kind);
        return VParkRowOutcome::WRITTEN;
    };
}

VVektonStep PhaseFile(const std::wstring& file, const std::wstring& rowElement, const std::string& entityName,
                      const std::wstring& title, const std::wstring& noun)
{
    // The phases share entity and name; it is entityName that sets them apart, since the version
    // of each file is stored under it.
    VVektonStep s;
    s.entity = VVektonEntity::PARK;
    s.name = "ImportPark";
    s.file = file;
    s.rowElement = rowElement;
    s.entityName = entityName;
    s.title = title;
    s.noun = noun;
    return s;
}

VParkPhase ParksPhase()
{
    VParkPhase p;
    p.phase = 0;
    p.file = PhaseFile(L"UP", L"up", "park", L"Парки", L"парков");
    p.logLine = L">>>ImportPark(): STW_PARK";
    // When this file is there but cannot be opened for import, the whole step ends, because the
    // later phases need its parks. A file that is simply absent only skips its own phase.
    p.endsStep = true;
    p.passDeleted = true;
    // A station's own row has six characters, a park's eight.
    p.minCodeLength = 8;
    p.countExactLength = true;
    p.needsParks = false;
    p.rows = ParkRows;
    p.after = AddFictitiousParks;
    return p;
}

VParkPhase StationWaysPhase()
{
    VParkPhase p;
    p.phase = 1;
    p.file = PhaseFile(L"WAY", L"way", "stw_way", L"Станционные пути", L"путей");
    p.logLine = L">>>ImportPark(): STW_WAY";
    p.endsStep = true;
    p.passDeleted = true;
    p.rows = StationWayRows;
    return p;
}

// The rows of an object phase, placed on the station ways by the writer the first object phase
// makes, with the stored version of the phase's entity for the date filter of an update.
std::function<VParkRowFunction(VParkStepState& state)> ObjectRows(VStationObjectKind kind, const std::string& entity)
{
    return [kind, entity](VParkStepState& state) -> VParkRowFunction {
        if (!state.objects)
            state.objects = std::make_shared<VStationWayObjects>(state.context.database, *state.context.transaction);
        // Read once, before the rows, so the whole file is measured against the version of the
        // previous import and not against the one saved when this phase ends.
        const VStationObjectMode mode{state.updateMode, state.context.ignoreDates,
                                      GetVektonVersion(state.context.database, *state.context.transaction,
                                                       state.roadCode, Utf8ToWString(entity))};
        return [kind, mode](VParkStepState& state, const VVektonRowFields& fields, const std::wstring&) {
            return ImportStationObjectRow(kind, state.context, *state.objects, fields, state.parks, state.journal,
                                          mode);
        };
    };
}

VParkPhase ObjectPhase(std::int16_t phase, VStationObjectKind kind, VVektonStep file, const std::wstring& what)
{
    VParkPhase p;
    p.phase = phase;
    p.file = std::move(file);
    p.logLine = L">>>ImportPark(): STW_OBJECT (" + what + L")";
    // Has to follow the move above: the entity name is taken from p.file, as the parameter has
    // been moved from by now.
    p.rows = ObjectRows(kind, p.file.entityName);
    return p;
}

VParkPhase SwitchesPhase()
{
    VParkPhase p = ObjectPhase(2, VStationObjectKind::SWITCH,
                               PhaseFile(L"STR", L"str", "stw_str", L"STW.Стрелки", L"стрелок"), L"стрелки");
    p.leadLine = L">>>ImportPark(): STW_OBJECT";
    return p;
}

VParkPhase InsulatedJointsPhase()
{
    return ObjectPhase(3, VStationObjectKind::INSULATED_JOINT,
                       PhaseFile(L"ISO", L"iso", "stw_iso", L"STW.Изостыки", L"изостыков"), L"изостыки");
}

VParkPhase StructuresPhase()
{
    VVektonStep file = PhaseFile(L"ISSOEXT", L"issoext", "stw_issoext", L"STW.Искусственные сооружения",
                                 L"искусственных сооружений");
    file.fullImportText = L"Режим полного импорта БПД";
    file.updateText = L"Режим обновления БПД";
    return ObjectPhase(4, VStationObjectKind::STRUCTURE, std::move(file), L"искусственные сооружения");
}

} // namespace

const std::vector<VParkPhase>& ParkPhases()
{
    // The order carries meaning: ways are placed in parks and objects on ways, so each phase
    // relies on the rows of those before it.
    static const std::vector<VParkPhase> phases = {ParksPhase(),    StationWaysPhase(),     SwitchesPhase(),
                                                   InsulatedJointsPhase(), StructuresPhase()};
    return phases;
}

std::wstring SyntheticParkName(const std::wstring& stationName, const std::wstring& parkCode)
{
    // The station's name is cut, never the code. A two-character code leaves 80 - 1 - 2 = 77
    // characters for the name, and the result is at most 80 long. The code must be shorter than
    // the column, or the unsigned subtraction wraps; the callers pass two characters at most.
    return stationName.substr(0, PARK_NAME_LENGTH - 1 - parkCode.size()) + L" " + parkCode;
}

std::wstring FictitiousParkName(const std::wstring& stationName)
{
    return stationName.substr(0, PARK_NAME_LENGTH);
}

VParkReading ReadParkRow(const VVektonRowFields& fields, const std::wstring& parkCode,
                         const std::wstring& stationName)
{
    VParkReading reading;
    // The minimum keeps the start within the text: "12345602" gives "02", and a code of one
    // character gives itself instead of making substr throw.
    reading.code = parkCode.substr(parkCode.size() - std::min<std::size_t>(parkCode.size(), 2));
    std::wstring name = fields.text(L"NAME");
    if (name.empty())
    {
        reading.findings.push_back(
            VektonFinding('W', -20, L"Пустое имя у парка с ROWSTAMP " + fields.text(L"ROWSTAMP"), false));
        name = SyntheticParkName(stationName, reading.code);
    }
    else if (name.size() > PARK_NAME_LENGTH)
    {
        // Returned without a name, which is what ParkRows takes for a refusal. An empty name, in
        // contrast, is only a warning and gets a made-up one.
        reading.findings.push_back(VektonFinding('E', -7, RmnkTooLongText("NAME", PARK_NAME_LENGTH), false));
        return reading;
    }
    reading.name = std::move(name);
    return reading;
}

VStationWayReading ReadStationWayRow(const VVektonRowFields& fields)
{
    VStationWayReading reading;
    const std::wstring code = fields.text(L"NOM");
    if (code.empty())
        reading.findings.push_back(
            VektonFinding('E', -20, L"Пустой номер пути (Rowstamp: " + fields.text(L"ROWSTAMP") + L")", true));
    else if (code.size() > WAY_CODE_LENGTH)
        reading.findings.push_back(VektonFinding('E', -7, RmnkTooLongText("NOM", WAY_CODE_LENGTH), true));
    else
    {
        // Code and kind are set only here; a reading without a code is refused by StationWayRows,
        // which then never looks at the kind.
        reading.code = code;
        reading.kind = StationWayKind(fields.text(L"TYPE"));
    }
    return reading;
}

std::int32_t StationWayKind(const std::wstring& type)
{
    // Cyrillic letters fold by the UTF-8 locale whatever the program's own.
    static const std::locale folding("C.UTF-8");
    // The whole text has to match but for its case, the full stop included: "ПРИЕМО-ОТП." gives 2,
    // while "Приемо-отп" without the stop gives 8, as does an empty type.
    return boost::algorithm::iequals(type, std::wstring(L"Приемо-отп."), folding) ? 2 : 8;
}

void ImportPark(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    // Left before the journal is opened, so nothing of the package is read and only the log shows
    // that the step was passed over.
    if (context.WayFilter == 1)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"MAIN_ONLY";
        return;
    }
    VSrvReporter journal = VektonStepJournal(context, journalTransaction, "park");
    VParkStepState state{context, journal, 0, false, {}};
    bool parksRead = false;
    for (const VParkPhase& phase : ParkPhases())
    {
        if (context.stop.load())
            throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
        if (!phase.leadLine.empty())
            VLogStream(LOG_LEVEL_DEBUG) << phase.leadLine;
        const std::wstring fileName = phase.file.file + L".xml";
        if (FindPackageFile(FromFsPath(ToFsPath(context.dataFolder) / ToFsPath(fileName))).state ==
            VPackageFileState::MISSING)
        {
            VLogStream(LOG_LEVEL_DEBUG) << phase.logLine;
            continue;
        }
        VVektonStepResult result;
        std::wstring roadCode;
        std::vector<std::wstring> roadIds;
        const std::unique_ptr<VVektonXmlReader> reader =
            OpenVektonStepFile(context, journal, phase.file, result, roadCode, roadIds);
        VLogStream(LOG_LEVEL_DEBUG) << phase.logLine;
        if (!reader)
        {
            if (phase.endsStep)
                return;
            continue;
        }
        state.roadId = ReadVektonInt64(roadIds.front()).value_or(0);
        state.updateMode = result.updateMode;
        state.roadCode = roadCode;
        const std::wstring brokenFile = VektonBrokenFileText(phase.file);
        // Reports the broken file and hands back the exception instead of throwing it, so that
        // both places using it read as a throw and the compiler sees the flow end there.
        const auto broken = [&] {
            VLogStream(LOG_LEVEL_ERROR) << brokenFile;
            journal.Report('E', -3, brokenFile, L"", L"", "", L"");
            return VSimpleException(brokenFile, L"", V_SOURCE);
        };

        std::uint32_t total = 0;
        // A pass of its own over the file, because the total must be known before the first row is
        // worked on. It looks at the length of UP_NOM only, so rows later passed over as deleted
        // or as belonging to another station are counted too.
        if (!reader->VisitRows({L"UP_NOM"}, L"NULL", [&](const std::vector<std::wstring>& values) {
                const std::size_t length = values[0].size();
                if (phase.countExactLength ? length == phase.minCodeLength : length >= phase.minCodeLength)
                    ++total;
            }))
            throw broken();
        context.BeginStepPhase(phase.phase, phase.phase != 0, total);
        // Read at the first phase that asks for it and kept for the rest. By then the phase of the
        // parks is over, so the map holds the parks it wrote.
        if (phase.needsParks && !parksRead)
        {
            state.parks = ReadParkMap(context.database, *context.transaction, state.roadId);
            parksRead = true;
        }

        VParkRowFunction row = phase.rows(state);
        const VVektonRowFields fields = VektonReaderFields(*reader);
        std::uint32_t done = 0;
        std::uint32_t written = 0;
        std::uint32_t refused = 0;
        // The reader already stands on a row here, hence the test at the end. Each continue in the
        // body jumps to that test and so still moves the reader on.
        do
        {
            if (context.stop.load())
                throw VSimpleException(VEKTON_CANCELLED, L"", V_SOURCE);
            if (phase.passDeleted && state.updateMode && fields.text(L"ISDELETE") == L"1")
                continue;
            const std::wstring upNom = fields.text(L"UP_NOM");
            if (upNom.size() < phase.minCodeLength)
                continue;
            // Counted before the filter below, so progress also moves over rows of stations that
            // were not chosen.
            context.SetRowsDone(++done);
            // A row that names only the station belongs to its fictitious park: "123456" becomes
            // "12345600". Codes of other lengths stay as they are.
            const std::wstring parkCode = upNom.size() == 6 ? upNom + FICTITIOUS_CODE : upNom;
            if (context.WayFilter == 3 && parkCode.substr(0, 6) != context.chosenDirection)
                continue;
            switch (row(state, fields, parkCode))
            {
            case VParkRowOutcome::WRITTEN:
                ++written;
                break;
            case VParkRowOutcome::REFUSED:
                ++refused;
                break;
            case VParkRowOutcome::PASSED:
                break;
            }
        } while (reader->Next());
        // The loop ends the same way for a finished file and for a broken one, and only this check
        // tells them apart. It must stay before the summary and the version, or a file read in
        // part would be recorded as imported.
        if (!reader->IsValid())
            throw broken();
        // The rows' lookups of the road's stations and parks go before the phase's closing work,
        // which reads them anew: a whole road's would be held twice.
        row = nullptr;

        const std::wstring summary = (ClassicFormat(L"%1%: %2% из %3%") % phase.file.noun % written % total).str();
        const std::wstring line = (ClassicFormat(L"Импортировано %1%") % summary).str();
        VLogStream(LOG_LEVEL_INFO) << line;
        journal.ReportInfo(line);
        if (phase.phase == 0)
            context.AppendResult(summary);
        else
            context.AppendSubResult(summary);
        // A version over refused rows would let the next update's date check pass them by for ever.
        if (refused == 0)
            SaveVektonVersion(context.database, *context.transaction, roadCode,
                              Utf8ToWString(phase.file.entityName), reader->GetVersionDate());
        // Runs after the version is decided, so a fictitious park the database refuses does not
        // hold the version back.
        if (phase.after)
            phase.after(state);
    }
}
