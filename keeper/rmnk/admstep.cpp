/*
 * Imports a road's units and their sections from two package files. Run reads both files into the
 * model before it touches the old structure, so a broken file ends the import with that structure
 * intact. Then it writes the units, and after them the sections. The two are linked by the ids
 * map, which WriteUnits fills from the distances down and in which lower units and sections find
 * their database ids. A full import first removes the road's old structure; a partial one adds to
 * it. The data goes through context.transaction, which is neither committed nor rolled back here.
 */
#include "keeper/rmnk/admstep.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnkpackagereader.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/rmnk/admstructure.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <ibase.h>

#include <algorithm>
#include <functional>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

// Both the search key and the stored name of the division in DefaultNod: with another text here,
// divisions made by earlier imports would no longer be found and a new one would be inserted.
const std::wstring DEFAULT_NOD = L"По умолчанию";
const std::wstring DISTANCE_NAME = L"Не определено";

// One level of the structure: its unit table, the column naming the parent (none for the
// distances, which belong to the road), its section table and the texts of its phases.
struct VAdmLevel
{
    std::string table;
    std::string parentColumn;
    std::string sectionTable;
    std::string unitColumn;
    // Debug line for a partial import whose insert was refused and whose unit could not be matched
    // to exactly one existing row.
    const wchar_t* partialText;
    // Debug line for a refused insert in a full import.
    const wchar_t* noIdText;
    // Start of the debug line that closes each level in WriteUnits; the number of units left out
    // follows it.
    const wchar_t* countLine;
    // %1% the unit's package id.
    const wchar_t* withoutUnit;
    // Whether a boundary without a stored unit is also journalled; when false, it is only logged.
    bool journalsWithoutUnit;
};

// The order matters: the index is the level, the parents of a level stand at the index before it,
// and below the distances the index plus one is cast to the VAdmKind. A row moved or inserted
// breaks all three.
const std::array<VAdmLevel, ADM_LEVEL_COUNT> LEVELS = {{
    {"adm_distantion", "", "tpl_dist_section", "adm_distantion_id", L"Не найден ID ИЧ/ПЧ при частичном импорте",
     L"No ID returned on insert dist.", L"Not inserted dist count: ",
     L"Дистанция отсутствует в базе (id = %1%). Границы этой дистанции не загружены.", true},
    {"adm_pchu", "adm_distantion_id", "tpl_pchu_section", "adm_pchu_id", L"Не найден ID ПЧУ при частичном импорте",
     L"No ID returned on insert PChU.", L"Not inserted PChU count: ",
     L"ПЧУ отсутствует в базе (id = %1%). Границы этого ПЧУ не загружены.", false},
    {"adm_pd", "adm_pchu_id", "tpl_pd_section", "adm_pd_id", L"Не найден ID ПД при частичном импорте",
     L"No ID returned on insert PD.", L"Not inserted PD count: ",
     L"ПД отсутствует в базе (id = %1%). Границы этого ПД не загружены.", false},
    {"adm_pdb", "adm_pd_id", "tpl_pdb_section", "adm_pdb_id", L"Не найден ID ПДБ при частичном импорте",
     L"No ID returned on insert PDB.", L"Not inserted PDB count: ",
     L"ПДБ отсутствует в базе (id = %1%). Границы этого ПДБ не загружены.", false},
}};

// Relies on the naming of the tables: tpl_pd_section refers to tpl_pd_section_period through its
// column tpl_pd_section_period_id.
std::string PeriodColumn(const VAdmLevel& level)
{
    return level.sectionTable + "_period_id";
}

// The ids of the road's units of the level, as a subquery over the road's id bound once.
std::string RoadUnits(std::size_t level)
{
    // The alias carries the level, so the nested selects never share a name. Level 1 gives "select
    // l1.id from adm_pchu l1 where l1.adm_distantion_id in (select l0.id from adm_distantion l0
    // where l0.adm_road_id = ?)"; however deep the nesting, only the innermost select holds a
    // question mark.
    const std::string alias = "l" + std::to_string(level);
    if (level == ADM_DISTANCES)
        return "select " + alias + ".id from adm_distantion " + alias + " where " + alias + ".adm_road_id = ?";
    return "select " + alias + ".id from " + LEVELS[level].table + " " + alias + " where " + alias + "." +
           LEVELS[level].parentColumn + " in (" + RoadUnits(level - 1) + ")";
}

// The first column of every row, as whole numbers.
std::vector<std::int64_t> QueryIds(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                                   const std::vector<VIBField>& params)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, sql, params, rows);
    std::vector<std::int64_t> ids;
    // Null ids are left out, so the result can be shorter than the row set.
    for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
        if (!rows.GetValue(r, 0).IsNull())
            ids.push_back(rows.GetValue(r, 0).GetInt64());
    return ids;
}

// Restores the run's "Очищать данные перед импортом" as the section phase leaves, whichever way:
// the sections replace their units' old ones themselves, no period of the sections is cleared.
class VClearDataOff
{
public:
    // The old value is copied into kept before the body clears the flag. Both names refer to the
    // caller's variable, so that variable must outlive this object.
    explicit VClearDataOff(bool& clearData) : clearData(clearData), kept(clearData) { clearData = false; }
    ~VClearDataOff() { clearData = kept; }
    VClearDataOff(const VClearDataOff&) = delete;
    VClearDataOff& operator=(const VClearDataOff&) = delete;

private:
    bool& clearData;
    const bool kept;
};

// One run of the import, used for a single call of Run. The journal is written through
// context.journalTransaction, the structure through context.transaction.
class VAdmImport
{
public:
    VAdmImport(VRmnkImportContext& context, VRmnkStepCounters& counters)
        : context(context), database(*context.database), counters(counters),
          reporter(context.database, context.journalTransaction, &context.wayIds, context.importNumber, "adm",
                   false)
    {
    }

    VRmnkStepResult Run();

private:
    void Journal(char type, int code, const std::wstring& text, const std::wstring& direction = L"",
                 const std::wstring& way = L"")
    {
        reporter.ReportRmnk(type, code, text, direction, way, "", L"");
    }
    void Journal(const VAdmRowEntry& row)
    {
        // logText goes to the log only; the journal gets the entry's own text, so the two may
        // differ for one row.
        if (!row.logText.empty())
            VLogStream(LOG_LEVEL_ERROR) << row.logText;
        Journal(row.entry.type, row.entry.code, row.entry.text, row.entry.direction, row.entry.way);
    }
    // An end of the whole import: journalled and logged here, handled by the run.
    [[noreturn]] void Fail(int code, const std::wstring& text)
    {
        VLogStream(LOG_LEVEL_ERROR) << text;
        Journal('E', code, text);
        throw VSimpleException(text, L"", V_SOURCE);
    }
    // Asked before each row read, each unit and each boundary. The exception passes through the
    // handlers of refused inserts, because those enclose only database calls, and what was written
    // so far stays pending in the transaction.
    void CheckStop() const
    {
        if (context.stop.load())
            throw VUserException(L"Импорт прерван пользователем");
    }
    // Decides how old data is treated: a full import clears the road first, while a partial one
    // keeps the units, reuses those already there and clears sections unit by unit.
    bool Partial() const { return context.wayMode != VRmnkWayMode::ALL; }
    // A refused insert: logged and journalled with the server's words.
    void JournalRefusal(const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        Journal('E', -32766, LoaderFailureReason(e));
    }

    // Reads the table through all its parts: the header once, then each row by the rule.
    void ReadTable(const std::wstring& file, const std::wstring& table,
                   const std::function<void(const VRmnkPackageReader& reader)>& header,
                   const std::function<std::optional<VAdmRowEntry>(const VRmnkFields& fields)>& rule);
    std::int64_t DefaultNod();
    void RemoveRoadStructure();
    void WriteUnits();
    // Inserts the unit under the division (a distance) or its parent's id, or finds it again.
    void WriteUnit(std::size_t level, const AdmUnitRecord& unit, const VIBField& above, std::int32_t& notInserted);
    void WriteSections();

    VRmnkImportContext& context;
    VIBDatabase& database;
    VRmnkStepCounters& counters;
    VSrvReporter reporter;
    VAdmStructure model;
    // Set by the header step of the first file; the division, the removal and the distance inserts
    // all depend on it, so none of them may run earlier.
    std::int64_t roadId = 0;
    // Package id to database id, per level.
    std::array<std::map<std::int32_t, std::int64_t>, ADM_LEVEL_COUNT> ids;
};

void VAdmImport::ReadTable(const std::wstring& file, const std::wstring& table,
                           const std::function<void(const VRmnkPackageReader& reader)>& header,
                           const std::function<std::optional<VAdmRowEntry>(const VRmnkFields& fields)>& rule)
{
    const std::wstring notLoaded = (ClassicFormat(L"Файл %1% не загружен") % file).str();
    const VPackageFile found = FindPackageFile(FromFsPath(ToFsPath(context.packageFolder) / ToFsPath(file)));
    // Run lets an ambiguous file name through, as it looks for missing files only; here it ends
    // the import, with the finder's explanation in the log.
    if (found.state == VPackageFileState::AMBIGUOUS)
    {
        VLogStream(LOG_LEVEL_ERROR) << found.problem;
        Fail(-3, notLoaded);
    }
    VRmnkPackageReader reader(context.packageFolder, table);
    if (!reader.IsValid())
        Fail(-3, notLoaded);
    if (header)
        header(reader);
    // Made once and handed to the rule again after each Next, so the fields have to follow the
    // reader's current row and not hold a copy of the first.
    const VRmnkFields fields = RmnkRowFields(reader);
    // The rule runs before the first Next, since the opened reader already stands on its first
    // row.
    do
    {
        CheckStop();
        if (const std::optional<VAdmRowEntry> entry = rule(fields))
            Journal(*entry);
    } while (reader.Next());
    // Next also returns false when reading breaks off, so validity is asked again: half a table
    // must not pass for a whole one, least of all before a full import removes the old structure.
    if (!reader.IsValid())
        Fail(-3, (ClassicFormat(L"Файл %1% прочитан не полностью") % file).str());
}

std::int64_t VAdmImport::DefaultNod()
{
    const std::vector<VIBField> road = {VIBField::FromText(DEFAULT_NOD), VIBField::FromInt64(roadId)};
    const std::vector<std::int64_t> found = QueryIds(
        database, context.transaction, "select id from adm_nod where name = ? and adm_road_id = ? order by id", road);
    // With several divisions of that name on the road, the lowest id wins, so repeated imports
    // choose the same one.
    if (!found.empty())
        return found.front();
    // Codes are texts: the next one follows the highest that is a number, by number.
    std::vector<std::wstring> codes;
    // The codes of all roads are read, not just this road's, so the new code is above every
    // numeric code in the table.
    QueryColumnTexts(context.database, context.transaction, "select code from adm_nod", codes);
    std::int64_t next = 1;
    for (const std::wstring& code : codes)
        if (const std::optional<std::int32_t> number = ParseRmnkNumber(code))
            next = std::max<std::int64_t>(next, std::int64_t{*number} + 1);
    return database.ExecuteReturningInt64(
        context.transaction, "insert into adm_nod (code, name, adm_road_id) values (?, ?, ?) returning id",
        {VIBField::FromText(std::to_wstring(next)), VIBField::FromText(DEFAULT_NOD), VIBField::FromInt64(roadId)});
}

void VAdmImport::RemoveRoadStructure()
{
    const std::vector<VIBField> road = {VIBField::FromInt64(roadId)};
    // The schema cascades nothing from a unit: the sections go before their units, the lower
    // units before the upper ones, and only the periods that lose their last section go with them.
    std::array<std::vector<std::int64_t>, ADM_LEVEL_COUNT> periods;
    // Counts down with an unsigned index: the test comes before the decrement, so the body sees
    // the last level first and level 0 last, and the loop ends without wrapping.
    for (std::size_t level = ADM_LEVEL_COUNT; level-- > 0;)
    {
        const VAdmLevel& names = LEVELS[level];
        const std::string units = RoadUnits(level);
        // The periods are reachable only through the sections, so their ids must be collected
        // before the delete that follows.
        periods[level] = QueryIds(database, context.transaction,
                                  "select distinct s." + PeriodColumn(names) + " from " + names.sectionTable +
                                      " s where s." + names.unitColumn + " in (" + units + ")",
                                  road);
        database.ExecuteImmediateWithParams(
            context.transaction, "delete from " + names.sectionTable + " where " + names.unitColumn + " in (" + units + ")",
            road);
        // RoadUnits finds a level through its parents' rows, which is one more reason to go
        // upwards: once the distances were gone, the units below them could no longer be traced to
        // the road.
        database.ExecuteImmediateWithParams(context.transaction, "delete from " + names.table + " where id in (" + units + ")",
                                            road);
    }
    for (std::size_t level = 0; level < ADM_LEVEL_COUNT; ++level)
    {
        const VAdmLevel& names = LEVELS[level];
        // A period may also serve sections of another road. If period 7 still has one such
        // section, the not exists test keeps it.
        const std::string sql = "delete from " + names.sectionTable + "_period p where p.id = ? and not exists "
                                "(select 1 from " + names.sectionTable + " s where s." + PeriodColumn(names) +
                                " = p.id)";
        for (const std::int64_t period : periods[level])
            database.ExecuteCachedWithParams(context.transaction, sql, {VIBField::FromInt64(period)});
    }
}

void VAdmImport::WriteUnit(std::size_t level, const AdmUnitRecord& unit, const VIBField& above,
                           std::int32_t& notInserted)
{
    const VAdmLevel& names = LEVELS[level];
    // Distances share one level but differ in kind, so theirs is asked of the model; for the other
    // levels it follows from the index, level 2 giving kind 3.
    const VAdmKind kind = level == ADM_DISTANCES ? model.DistanceKind(unit.id) : static_cast<VAdmKind>(level + 1);
    const VIBField fio = unit.chiefName.empty() ? VIBField::Null(SQL_TEXT) : VIBField::FromText(unit.chiefName);
    const VIBField code = VIBField::FromText(unit.num);
    std::string sql;
    std::vector<VIBField> values;
    std::string lookup;
    std::vector<VIBField> lookupValues;
    if (level == ADM_DISTANCES)
    {
        sql = "insert into adm_distantion (enu_dist_name_id, code, name, fio, adm_nod_id, enu_climate_id, adm_road_id) "
              "values (?, ?, ?, ?, ?, ?, ?) returning id";
        // kindOrParent has two meanings: for a distance it is the enu_dist_name_id, for lower
        // units the parent's package id, which the caller has already turned into the database id
        // in above.
        values = {VIBField::FromLong(unit.kindOrParent), code,  VIBField::FromText(DISTANCE_NAME),
                  fio,                                   above, VIBField::FromLong(unit.climate),
                  VIBField::FromInt64(roadId)};
        // The division is not part of the key, so a distance that stands under another division of
        // the same road is found too.
        lookup = "select id from adm_distantion where enu_dist_name_id = ? and code = ? and adm_road_id = ?";
        lookupValues = {values[0], code, values[6]};
    }
    else
    {
        sql = "insert into " + names.table + " (" + names.parentColumn + ", code, fio, enu_climate_id) "
              "values (?, ?, ?, ?) returning id";
        values = {above, code, fio, VIBField::FromLong(unit.climate)};
        lookup = "select id from " + names.table + " where code = ? and " + names.parentColumn + " = ?";
        lookupValues = {code, values[0]};
    }
    try
    {
        // The right side is evaluated before the map is touched, as C++17 orders it, so a refused
        // insert leaves no entry that children could take for a parent.
        ids[level][unit.id] = database.ExecuteCachedReturningInt64(context.transaction, sql, values);
        ++model.Counters(kind).inserted;
        return;
    }
    catch (const VException& e)
    {
        ThrowUnlessRowRefusal(e);
        if (Partial())
        {
            // The unit is there already: its children and sections go under it.
            const std::vector<std::int64_t> existing = QueryIds(database, context.transaction, lookup, lookupValues);
            // Only a single match is accepted: with none or several it is unclear which unit is
            // meant, so the refusal is reported and the unit gets no id.
            if (existing.size() == 1)
            {
                ids[level][unit.id] = existing.front();
                return;
            }
            JournalRefusal(e);
            VLogStream(LOG_LEVEL_DEBUG) << names.partialText;
            return;
        }
        JournalRefusal(e);
        VLogStream(LOG_LEVEL_DEBUG) << names.noIdText;
        ++notInserted;
    }
}

void VAdmImport::WriteUnits()
{
    // Fetched ahead of the removal, which leaves adm_nod alone, so the id stays valid for the new
    // distances.
    const VIBField nod = VIBField::FromInt64(DefaultNod());
    if (!Partial())
        RemoveRoadStructure();
    // Top down, because each level looks up its parents in the ids the level before has just
    // filled.
    for (std::size_t level = 0; level < ADM_LEVEL_COUNT; ++level)
    {
        const VAdmLevel& names = LEVELS[level];
        std::int32_t notInserted = 0;
        for (const auto& [id, unit] : model.units[level])
        {
            CheckStop();
            // Counted before the outcome is known, so that skipped and refused units move the
            // progress on as well.
            counters.done.fetch_add(1);
            if (level == ADM_DISTANCES)
            {
                WriteUnit(level, unit, nod, notInserted);
                continue;
            }
            const auto parent = ids[level - 1].find(unit.kindOrParent);
            if (parent != ids[level - 1].end())
            {
                WriteUnit(level, unit, VIBField::FromInt64(parent->second), notInserted);
                continue;
            }
            // The parent has no database id: it was absent from the package or was not stored
            // itself. A PChU with id 12, num 3 and parent 5 gives "Нет ПЧ ID5. ПЧУ №3 не
            // загружен." and the debug text "dist.id = 5; PChU.id = 12".
            std::wstring missing;
            std::wstring debug;
            switch (static_cast<VAdmKind>(level + 1))
            {
            case VAdmKind::PCHU:
                missing = (ClassicFormat(L"Нет ПЧ ID%1%. ПЧУ №%2% не загружен.") % unit.kindOrParent % unit.num).str();
                debug = (ClassicFormat(L"dist.id = %1%; PChU.id = %2%") % unit.kindOrParent % unit.id).str();
                break;
            case VAdmKind::PD:
            {
                // Looked up in the model, not in ids, because a PChU that was read but not stored
                // still names its distance; 0 stands for a PChU the package does not hold.
                const auto pchu = model.units[level - 1].find(unit.kindOrParent);
                const std::int32_t distance = pchu == model.units[level - 1].end() ? 0 : pchu->second.kindOrParent;
                missing = (ClassicFormat(L"Нет ПЧУ №%1%. ПД №%2% не загружен.") % unit.kindOrParent % unit.num).str();
                debug = (ClassicFormat(L"dist.id = %1%; PChU.id = %2%; PD.id = %3%") % distance % unit.kindOrParent %
                         unit.id)
                            .str();
                break;
            }
            // The lowest level sets no debug text, so no 'D' line follows for it.
            default:
                missing = (ClassicFormat(L"Нет ПД №%1%. ПДБ №%2% не загружен.") % unit.kindOrParent % unit.num).str();
                break;
            }
            VLogStream(LOG_LEVEL_ERROR) << missing;
            Journal('E', -11, missing);
            if (!debug.empty())
            {
                VLogStream(LOG_LEVEL_DEBUG) << debug;
                Journal('D', -32768, debug);
            }
            ++notInserted;
        }
        VLogStream(LOG_LEVEL_DEBUG) << names.countLine << notInserted;
    }
}

void VAdmImport::WriteSections()
{
    // Must live through the whole loop, since RmnkGetPeriodId receives the context with this flag
    // on every pass.
    const VClearDataOff clearDataOff(context.clearData);
    for (std::size_t level = 0; level < ADM_LEVEL_COUNT; ++level)
    {
        const VAdmLevel& names = LEVELS[level];
        const std::string table = boost::algorithm::to_upper_copy(names.sectionTable);
        // The order of these columns is shared by the insert, by the values bound to it and by the
        // statement text logged on a refusal; the first two also form the key of the delete.
        const std::vector<std::string> columns = {names.unitColumn, PeriodColumn(names), "start_km", "start_m",
                                                  "end_km", "end_m"};
        const std::string insert = "insert into " + names.sectionTable + " (" + columns[0] + ", " + columns[1] +
                                   ", start_km, start_m, end_km, end_m) values (?, ?, ?, ?, ?, ?)";
        const std::string clear =
            "delete from " + names.sectionTable + " where " + columns[0] + " = ? and " + columns[1] + " = ?";
        // Made anew for each level, as each section table has its own periods and an id from one
        // means nothing in another.
        VRmnkPeriodCache periods;
        // A unit's old sections in a period go once, before its first new one there.
        std::set<std::pair<std::int64_t, std::int64_t>> cleared;
        for (const auto& [unitId, boundary] : model.boundaries[level])
        {
            CheckStop();
            counters.done.fetch_add(1);
            const auto unit = ids[level].find(unitId);
            // Without a stored unit there is nothing to attach the section to; the boundary is
            // passed over and the rest go on.
            if (unit == ids[level].end() || unit->second < 1)
            {
                const std::wstring text = (ClassicFormat(names.withoutUnit) % unitId).str();
                VLogStream(LOG_LEVEL_ERROR) << text;
                if (names.journalsWithoutUnit)
                    Journal('E', -11, text);
                continue;
            }
            std::int64_t period = -1;
            if (!RmnkGetPeriodId(context, period, boundary.upNom, boundary.putNom, table, context.transaction, periods,
                                 reporter))
                continue;
            // emplace reports true only for a new pair. With two boundaries for unit 40 in period
            // 7, the first deletes the old sections and the second does not, or it would delete
            // the section just inserted. A full import needs no delete here, as
            // RemoveRoadStructure has cleared the road.
            if (Partial() && cleared.emplace(unit->second, period).second)
                database.ExecuteCachedWithParams(context.transaction, clear,
                                                 {VIBField::FromInt64(unit->second), VIBField::FromInt64(period)});
            const std::vector<VIBField> values = {VIBField::FromInt64(unit->second), VIBField::FromInt64(period),
                                                  VIBField::FromLong(boundary.beginKm), VIBField::FromLong(boundary.beginM),
                                                  VIBField::FromLong(boundary.endKm), VIBField::FromLong(boundary.endM)};
            try
            {
                database.ExecuteCachedWithParams(context.transaction, insert, values);
                ++model.Counters(level == ADM_DISTANCES ? model.DistanceKind(unitId) : static_cast<VAdmKind>(level + 1))
                      .sectionsInserted;
            }
            catch (const VException& e)
            {
                // Only a refusal of this one row is survived; the loop then goes on with the next
                // boundary.
                ThrowUnlessRowRefusal(e);
                JournalRefusal(e);
                if (level != ADM_DISTANCES)
                    VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(RmnkSqlWithValues(names.sectionTable, columns, values));
            }
        }
    }
}

VRmnkStepResult VAdmImport::Run()
{
    VRmnkStepResult result;
    VLogStream(LOG_LEVEL_DEBUG) << L">>>RMNK_ImportAdm()";
    // Both files are looked for before either is read.
    for (const wchar_t* file : {L"PODR.00.xml", L"PODRGR.00.xml"})
        if (FindPackageFile(FromFsPath(ToFsPath(context.packageFolder) / ToFsPath(file))).state ==
            VPackageFileState::MISSING)
        {
            Journal('E', -2, L"Файл " + std::wstring(file) + L" не существует.");
            return result;
        }

    // Runs once, before the first unit row. The road comes from the first file only: the second
    // table is read without a header step, so its own road number is not looked at.
    const auto header = [&](const VRmnkPackageReader& reader) {
        reporter.SetVersionBd(reader.GetVersionBpd());
        const std::vector<std::int64_t> roads =
            QueryIds(database, context.transaction, "select first 1 r.id from adm_road r where r.code = ?",
                     {VIBField::FromText(reader.GetDor())});
        // Fail does not return, so front is reached only with a road found.
        if (roads.empty())
            Fail(-23, (ClassicFormat(L"В БД ТОРВ-6 отсутствует дорога с номером %1%") % reader.GetDor()).str());
        roadId = roads.front();
    };
    ReadTable(L"PODR.00.xml", L"podr", header, [&](const VRmnkFields& fields) { return ReadAdmUnit(model, fields); });
    const std::wstring unitsFound = AdmUnitsFound(model);
    VLogStream(LOG_LEVEL_DEBUG) << unitsFound;
    Journal('D', -32768, unitsFound);

    // The settings keep just a pointer to this map, so it must stay alive until the second table
    // has been read.
    VRmnkDirections directions;
    for (const auto& [code, type] : context.directionTypes)
        directions[code] = {0, type};
    VRmnkRowSettings settings;
    settings.wayMode = context.wayMode;
    settings.wayDirectionCode = context.wayDirectionCode;
    settings.wayCode = context.wayCode;
    settings.directions = &directions;
    ReadTable(L"PODRGR.00.xml", L"podrgr", nullptr,
              [&](const VRmnkFields& fields) { return ReadAdmBoundary(model, settings, fields); });
    VLogStream(LOG_LEVEL_DEBUG) << AdmBoundariesFound(model);
    result.total = AdmRowsTotal(model);
    // Stored before the writing starts, so that the done count, which rises only in WriteUnits and
    // WriteSections, has its total from the first step.
    counters.total.store(result.total);

    WriteUnits();
    WriteSections();

    // Goes by kind and not by level, because the distances are split between kinds. A kind with 3
    // new units and 5 new sections adds 8 to inserted; units a partial import merely found again
    // are not counted.
    for (std::size_t k = 0; k < ADM_KIND_COUNT; ++k)
    {
        const VAdmKind kind = static_cast<VAdmKind>(k);
        const std::wstring line = L"Импортировано " + AdmSummaryLine(model, kind);
        reporter.ReportRmnkInfo(line);
        VLogStream(LOG_LEVEL_INFO) << line;
        result.inserted += static_cast<std::uint32_t>(model.Counters(kind).inserted + model.Counters(kind).sectionsInserted);
    }
    result.summary = AdmSummaryBlock(model);
    // Read after this method's last journal line, so that a summary line that could not be written
    // is included.
    result.unjournalled = reporter.GetUnwrittenCount();
    context.AppendSummary(result.summary);
    return result;
}

} // namespace

VRmnkStepResult RMNK_ImportAdm(VRmnkImportContext& context, VRmnkStepCounters& counters)
{
    // Declared first and therefore destroyed last, after the import and its reporter, also when
    // Run throws.
    const VRmnkFinishedFlag finished(counters.finished);
    VAdmImport import(context, counters);
    return import.Run();
}
