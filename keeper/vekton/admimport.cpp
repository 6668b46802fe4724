/*
 * Loads administrative units and their kilometre sections from ВЕКТОН XML files into a Firebird
 * database. ImportAdm opens PODRGR.xml first, and its first row decides the path: an ISDELETE
 * field leads to UpdateSections, which works row by row and reads no unit file; otherwise PODR.xml
 * and PODRGR.xml are both read into maps before the old structure is deleted. The full import then
 * writes units from the distances downwards, since a level finds its parents in the ids left by
 * the level above, and writes the sections last. The two ReadVekton functions only check rows and
 * return findings, which their callers log and journal.
 */
#include "keeper/vekton/admimport.h"

#include "keeper/imports/importrun.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/rmnk/stepframe.h"
#include "keeper/vekton/admwayprocessing.h"
#include "keeper/vekton/vektonreadings.h"
#include "calclib/measurements/loaderframe.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <map>
#include <set>

namespace
{

// The value of a kind is its position in model.counters, and the order of the enum matters:
// ReportSummary takes what comes after PCH for the levels below a distance, and ImportAdm turns
// table t of 1 to 3 into kind t + 1.
std::size_t Index(VAdmKind kind)
{
    return static_cast<std::size_t>(kind);
}

// Names the section table of one level and the column that ties a section to its unit. The period
// table and its key column are derived from the table name instead: TPL_PD_SECTION gives
// tpl_pd_section_period_id.
struct VSectionTable
{
    const char* table;
    const char* unitColumn;
    // The level as it is worded after "границ" in messages. For ПЧУ, ПД and ПДБ it also serves as
    // the subject of "отсутствует в базе"; the distance declines, so those messages carry a word
    // of their own for it.
    const wchar_t* genitive;
};
// Indexed by the level from AdmLevelOf, with the distance at 0 and the ПДБ at 3. ИЧ and ПЧ share
// row 0 and are told apart by enu_dist_name_id. The arrays held, lists, ids, periods and both
// UNIT_TABLES use the same index, so a change of order here has to be made in all of them.
const VSectionTable SECTION_TABLES[4] = {
    {"TPL_DIST_SECTION", "adm_distantion_id", L"дистанции"},
    {"TPL_PCHU_SECTION", "adm_pchu_id", L"ПЧУ"},
    {"TPL_PD_SECTION", "adm_pd_id", L"ПД"},
    {"TPL_PDB_SECTION", "adm_pdb_id", L"ПДБ"},
};

std::wstring Suffix(const std::wstring& rowstamp)
{
    return L" (ROWSTAMP: " + rowstamp + L")";
}

// A failed check of a row: the journal text and the log line with the row's suffix.
VAdmFinding Failure(int code, const std::wstring& text, const std::wstring& rowstamp, bool withWay)
{
    // The last member, false, makes the report helper of ImportAdm leave the journal's rowstamp
    // field empty, so the rowstamp of such a finding is seen only in the log.
    return {'E', code, text, text + Suffix(rowstamp), withWay, false};
}

// The units of a road joined up to their distance, for the deletion of a whole road's structure.
const char* const ROAD_PCHU = "select u.id from adm_pchu u join adm_distantion d on d.id = u.adm_distantion_id "
                              "where d.adm_road_id = ?";
// The joins climb from the unit through its parents to the road, so a unit is found only while
// those parents are still stored.
const char* const ROAD_PD = "select pd.id from adm_pd pd join adm_pchu u on u.id = pd.adm_pchu_id "
                            "join adm_distantion d on d.id = u.adm_distantion_id where d.adm_road_id = ?";
const char* const ROAD_PDB = "select b.id from adm_pdb b join adm_pd pd on pd.id = b.adm_pd_id "
                             "join adm_pchu u on u.id = pd.adm_pchu_id "
                             "join adm_distantion d on d.id = u.adm_distantion_id where d.adm_road_id = ?";

// The road's old structure, child first: the schema has no cascade below the distances.
void DeleteRoadStructure(VIBDatabase& database, VIBTransaction& transaction, std::int64_t roadId)
{
    // Each statement has exactly one placeholder, the road id, which lets the loop below run them
    // all with the same parameter. The section deletes pick their rows through the unit tables and
    // would match nothing once the units were gone.
    const std::string statements[] = {
        std::string("delete from tpl_pdb_section where adm_pdb_id in (") + ROAD_PDB + ")",
        std::string("delete from tpl_pd_section where adm_pd_id in (") + ROAD_PD + ")",
        std::string("delete from tpl_pchu_section where adm_pchu_id in (") + ROAD_PCHU + ")",
        "delete from tpl_dist_section where adm_distantion_id in (select id from adm_distantion where adm_road_id = ?)",
        std::string("delete from adm_pdb where id in (") + ROAD_PDB + ")",
        std::string("delete from adm_pd where id in (") + ROAD_PD + ")",
        std::string("delete from adm_pchu where id in (") + ROAD_PCHU + ")",
        "delete from adm_distantion where adm_road_id = ?",
    };
    for (const std::string& sql : statements)
        database.ExecuteWithParams(transaction, sql, {VIBField::FromInt64(roadId)});
    // A period row does not name its road, so the periods to remove are those that no section
    // refers to any longer. The sweep covers the whole period table, not only this road, and has
    // to follow the section deletes above.
    for (const char* table : {"tpl_pdb_section", "tpl_pd_section", "tpl_pchu_section", "tpl_dist_section"})
    {
        const std::string name(table);
        database.ExecuteImmediate(transaction, "delete from " + name + "_period p where not exists (select s.id from " +
                                                   name + " s where s." + name + "_period_id = p.id)");
    }
}

// An empty rowstamp comes from a ROWSTAMP that is not an integer. The readers only warn about it,
// and the row is stored with a null in that column.
VIBField Rowstamp(const std::optional<std::int64_t>& rowstamp)
{
    return rowstamp ? VIBField::FromInt64(*rowstamp) : VIBField::Null(SQL_INT64);
}

// A changed section of an update replaces the stored one whole or not at all.
const std::string SECTION_SAVEPOINT = "VEKTON_ADM_SECTION";

// The insert of a section of the table: unit, period, bounds, rowstamp, bpd_id and, of a distance,
// its kind.
std::vector<std::string> SectionColumns(std::size_t t)
{
    const VSectionTable& table = SECTION_TABLES[t];
    // The placeholders are positional, so this order is a contract with the values vectors built
    // in UpdateSections and in ImportAdm: a column added or moved here needs the same change in
    // both.
    std::vector<std::string> columns = {
        table.unitColumn, boost::algorithm::to_lower_copy(std::string(table.table)) + "_period_id",
        "start_km",       "start_m",
        "end_km",         "end_m",
        "rowstamp",       "bpd_id"};
    // Stands last so that both callers can append its value after the eight common ones; a
    // distance section takes nine values, the other levels take eight.
    if (t == 0)
        columns.push_back("enu_dist_name_id");
    return columns;
}

std::string SectionInsert(std::size_t t)
{
    return RmnkInsertSql(boost::algorithm::to_lower_copy(std::string(SECTION_TABLES[t].table)), SectionColumns(t));
}

// The statement of a section as the journal shows it: of the ПЧУ and ПД, whose rows tell it.
std::string SectionSqlShown(std::size_t t, const std::vector<VIBField>& values)
{
    // The empty text leaves the statement field of the journal blank for a distance and a ПДБ. For
    // the other two levels the call also writes the statement to the debug log, so it is made only
    // when an insert has failed.
    if (t != 1 && t != 2)
        return "";
    const std::string sql = RmnkSqlWithValues(boost::algorithm::to_lower_copy(std::string(SECTION_TABLES[t].table)),
                                              SectionColumns(t), values);
    VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(sql);
    return sql;
}

// The summary of either mode; an update writes no units, and of the ПЧУ, ПД and ПДБ tells only
// the sections.
void ReportSummary(VVektonImportContext& context, VSrvReporter& journal, const VAdmStructure& model,
                   VAdmImportResult& result)
{
    std::wstring block = L"Элементов адм. структуры:";
    // The loop goes over kinds, not tables, so ИЧ and ПЧ get a line each although their rows share
    // a table.
    for (std::size_t k = 0; k < ADM_KIND_COUNT; ++k)
    {
        const VAdmKind kind = static_cast<VAdmKind>(k);
        const AdmKindCounters& counters = model.counters[k];
        // In an update a level below the distance reads "5 из 7" when seven rows were read and
        // five of them stored. ИЧ and ПЧ keep the AdmSummaryLine form in both modes.
        const std::wstring line = result.updateMode && k > Index(VAdmKind::PCH)
                                      ? (ClassicFormat(L"границ %1%: %2% из %3%") % AdmKindName(kind) %
                                         counters.sectionsInserted % counters.sectionsRead)
                                            .str()
                                      : AdmSummaryLine(model, kind);
        VLogStream(LOG_LEVEL_INFO) << L"Импортировано " << line;
        journal.ReportInfo(L"Импортировано " + line);
        block += L"\n     • " + line;
    }
    // The results take " • " before and a line end after what they are given.
    context.AppendResult(block);
    result.summary = L" • " + block + L"\n";
}

// The update: every row of PODRGR.xml withdraws a section by its PODRGRID or adds one to the unit
// of its ВЕКТОН ID. A row added again replaces the stored row of its PODRGRID, so that an update
// applied twice leaves no twins.
void UpdateSections(VVektonImportContext& context, VSrvReporter& journal, VVektonXmlReader& reader, bool unitIds,
                    VAdmStructure& model)
{
    VIBTransaction& transaction = *context.transaction;
    VIBDatabase& database = *context.database;
    // Bound once to the reader: the same accessor gives the values of whichever row the reader
    // stands on after Next.
    const VVektonRowFields fields = VektonReaderFields(reader);
    // The period search is handed a way resolver that captures the context by reference and works
    // in the transaction the search passes to it, not in one it picks itself.
    const VImportPeriodContext periodContext{
        context.database,
        [&context](std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                   VIBTransaction& lookup) { return AdmWayProcessing(context, wayId, direction, way, lookup); }};
    static const char* const UNIT_TABLES[4] = {"adm_distantion", "adm_pchu", "adm_pd", "adm_pdb"};
    // One cache for each level, because each level has its own period table; the key is the
    // direction and the way. The value -1 marks a way whose period could not be determined.
    std::array<std::map<std::wstring, std::int64_t>, 4> periods;
    bool columnTold = false;
    // The reader already stands on the first row, the one whose ISDELETE chose this mode, so the
    // body has to run before the first Next. A continue inside a do loop jumps to its condition,
    // so a skipped row still moves the reader on.
    do
    {
        const std::wstring direction = fields.text(L"UP_NOM");
        const std::wstring way = fields.text(L"PUT_NOM");
        const std::wstring rowstamp = fields.text(L"ROWSTAMP");
        if (!VektonInScope(context, journal, direction, way))
            continue;
        const std::wstring type = fields.text(L"TYPE");
        const std::optional<VAdmKind> kind = AdmKindOf(type);
        // ReadVektonAdmSection gives no finding for an unknown type, so it is reported here, and
        // it has to be caught before the level is used to pick a table.
        if (!kind)
        {
            journal.Report('E', -18, L"Неверный тип единицы административной структуры: " + type, direction, way, "",
                           rowstamp);
            continue;
        }
        const std::size_t t = AdmLevelOf(*kind);
        const VSectionTable& table = SECTION_TABLES[t];
        const std::string name = boost::algorithm::to_lower_copy(std::string(table.table));
        const std::wstring these =
            t == 0 ? L"этой дистанции" : (t == 3 ? L"этой " : L"этого ") + std::wstring(table.genitive);
        // Only the exact text 1 withdraws a section; a different value goes on to the replacement
        // below. Withdrawals stay out of sectionsRead, so the summary compares stored sections
        // only with the rows meant to add one.
        if (fields.text(L"ISDELETE") == L"1")
        {
            const std::wstring idText = fields.text(L"PODRGRID");
            const std::optional<std::int32_t> id = ReadVektonInt32(idText);
            if (!id)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Ошибочное значение PODRGRID: " << idText << L" RS: " << rowstamp;
                journal.Report('E', -4, L"Ошибочный ID у записи с ROWSTAMP = " + rowstamp, L"", L"", "", L"");
                continue;
            }
            try
            {
                // Looks only in the table of the row's TYPE. A PODRGRID that is not stored there
                // deletes no row and raises no error, so a withdrawal applied twice changes
                // nothing the second time. A single statement either takes effect or does not, so
                // it needs no savepoint.
                database.ExecuteCachedWithParams(transaction, "delete from " + name + " where bpd_id = ?",
                                                 {VIBField::FromLong(*id)});
            }
            catch (const VException& e)
            {
                // Has to come first in the handler: what it throws ends the import, and only a
                // failure it lets pass is turned into a warning before the next row.
                ThrowUnlessRowRefusal(e);
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                journal.Report(
                    'W', -5, std::wstring(L"Ошибка удаления границы ") + table.genitive + L" с ROWSTAMP = " + rowstamp,
                    L"", L"", "", L"");
            }
            continue;
        }
        // Counted before the checks, so a row refused further down still shows in the summary as
        // the gap between read and stored.
        ++model.Counters(*kind).sectionsRead;
        const VAdmSectionReading reading = ReadVektonAdmSection(fields, true);
        // Findings and a section do not exclude each other: a bad ROWSTAMP gives a warning and
        // still a section. The findings are therefore told before the section is tested.
        for (const VAdmFinding& finding : reading.findings)
        {
            VLogStream(LOG_LEVEL_ERROR) << finding.logText;
            journal.Report(finding.type, finding.code, finding.text, finding.withWay ? direction : L"",
                           finding.withWay ? way : L"", "", L"");
        }
        if (!reading.section)
            continue;
        const VAdmSection& section = *reading.section;
        const std::wstring unitText = std::to_wstring(section.unitId);
        // Prepared ahead because two checks below use it: the one for the absent VEKTON_ID columns
        // and the one for a unit that is not stored.
        const std::wstring missing = std::wstring(t == 0 ? L"Дистанция" : table.genitive) +
                                     L" отсутствует в базе (id = " + unitText + L"). Границы " + these +
                                     L" не загружены.";
        // The lookup below would name a column that one of the tables lacks. Distances and ПДБ
        // pass, since unitIds speaks only of ADM_PCHU and ADM_PD. Each refused row gets its own
        // -11, while the cause is logged once, which is what columnTold is for.
        if ((t == 1 || t == 2) && !unitIds)
        {
            if (!columnTold)
                VLogStream(LOG_LEVEL_ERROR) << L"В таблицах ADM_PCHU и ADM_PD нет столбца VEKTON_ID: "
                                               L"границы ПЧУ и ПД не обновляются.";
            columnTold = true;
            VLogStream(LOG_LEVEL_ERROR) << missing;
            journal.Report('E', -11, missing, direction, way, "", L"");
            continue;
        }
        // An update reads no PODR.xml, so the unit is looked up in the database for each row by
        // its stored ВЕКТОН ID. The search stays in the table of the row's level, so the same ID
        // at another level is not taken for it.
        const std::optional<std::int64_t> unit = ReadVektonInt64(
            SelectSingleValue(context.database, transaction,
                              "select first 1 id from " + std::string(UNIT_TABLES[t]) + " where vekton_id = ?",
                              {VIBField::FromText(unitText)}));
        if (!unit)
        {
            VLogStream(LOG_LEVEL_ERROR) << missing;
            journal.Report('E', -11, missing, direction, way, "", L"");
            continue;
        }
        const std::wstring key = direction + L" - " + way;
        auto cached = periods[t].find(key);
        if (cached == periods[t].end())
        {
            std::wstring periodText;
            const bool found = VektonPeriodProcessing(periodContext, direction, way,
                                                      std::string(table.table) + "_PERIOD", transaction, periodText);
            const std::optional<std::int64_t> period = found ? ReadVektonInt64(periodText) : std::nullopt;
            // A period that was found but is not a number is not cached: the continue comes before
            // the emplace, so the next row of the same way searches and reports again. A period
            // not found is cached as -1, so its message names the first unit it affected and is
            // given once for that way and level.
            if (found && !period)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Ошибочный период границ " << table.genitive << L": " << periodText
                                            << L". Границы " << these << L" не загружены.";
                journal.Report('E', -6, std::wstring(L"Ошибочный период границ ") + table.genitive, direction, way, "",
                               L"");
                continue;
            }
            if (!found)
            {
                const std::wstring text = std::wstring(L"Не удалось определить период границ ") + table.genitive +
                                          L" (id = " + unitText + L"). Границы " + these + L" не загружены.";
                VLogStream(LOG_LEVEL_ERROR) << text;
                journal.Report('E', -6, text, direction, way, "", L"");
            }
            cached = periods[t].emplace(key, period.value_or(-1)).first;
        }
        // Later rows of a way without a period are dropped here silently, since the first one has
        // already been reported.
        if (cached->second == -1)
            continue;
        // The last value goes to bpd_id and is the PODRGRID, the key by which a later update
        // replaces or withdraws this section.
        std::vector<VIBField> values{VIBField::FromInt64(*unit),          VIBField::FromInt64(cached->second),
                                     VIBField::FromLong(section.startKm), VIBField::FromLong(section.startM),
                                     VIBField::FromLong(section.endKm),   VIBField::FromLong(section.endM),
                                     Rowstamp(section.rowstamp),          VIBField::FromLong(section.podrgrId)};
        // The row's own TYPE decides between ИЧ and ПЧ, since no units are in memory during an
        // update; the full import asks the model instead.
        if (t == 0)
            values.push_back(VIBField::FromLong(*kind == VAdmKind::ICH ? ADM_ICH_NAME_ID : ADM_PCH_NAME_ID));
        // Joins the delete and the insert into one step. Without it a refused insert would leave
        // the unit without the old section as well as without the new one.
        context.wayIds.Savepoint(database, transaction, SECTION_SAVEPOINT);
        try
        {
            database.ExecuteCachedWithParams(transaction, "delete from " + name + " where bpd_id = ?",
                                             {VIBField::FromLong(section.podrgrId)});
            database.ExecuteCachedWithParams(transaction, SectionInsert(t), values);
            context.wayIds.ReleaseSavepoint(database, transaction, SECTION_SAVEPOINT);
            ++model.Counters(*kind).sectionsInserted;
        }
        catch (const VException& e)
        {
            ThrowUnlessRowRefusal(e);
            // Going back to a savepoint undoes the delete but keeps the savepoint itself, hence
            // the release after it. The work of earlier rows stays in the transaction and the loop
            // goes on.
            context.wayIds.RollbackToSavepoint(database, transaction, SECTION_SAVEPOINT);
            context.wayIds.ReleaseSavepoint(database, transaction, SECTION_SAVEPOINT);
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
            journal.Report('E', -32766, LoaderFailureReason(e), direction, way, SectionSqlShown(t, values), L"");
        }
    } while (reader.Next());
    // Next ends the loop both at the end of the file and where the XML breaks off; IsValid tells
    // the two apart. The rows before the break have already been applied in the transaction, so
    // this throws instead of returning a result that would look complete.
    if (!reader.IsValid())
    {
        const std::wstring text = L"Файл PODRGR.xml прочитан не полностью.";
        VLogStream(LOG_LEVEL_ERROR) << text;
        journal.Report('E', -3, text, L"", L"", "", L"");
        throw VSimpleException(text, L"", V_SOURCE);
    }
}

} // namespace

// Turns the current PODR.xml row into a unit, or into findings that tell why there is none. The
// first error ends the reading, so a row yields at most one error and then has no unit. The kind
// is set as soon as TYPE is known, which lets the caller count a refused row under its kind. The
// function itself neither logs nor journals.
VAdmUnitReading ReadVektonAdmUnit(const VVektonRowFields& fields, const std::wstring& roadCode)
{
    VAdmUnitReading reading;
    const std::wstring type = fields.text(L"TYPE");
    const std::wstring rowstampText = fields.text(L"ROWSTAMP");
    reading.kind = AdmKindOf(type);
    if (!reading.kind)
    {
        const std::wstring text = L"Неизвестный тип единицы адм. структуры: " + type;
        // The last true sends the rowstamp to the journal's own field, so here it is not added to
        // the log text as in most of the other findings.
        reading.findings.push_back({'E', -18, text, text, false, true});
        return reading;
    }
    const std::wstring site = fields.text(L"SITEID");
    // ImportAdm takes roadCode from the first row of the same file, so this refuses rows of
    // another road, which would otherwise be stored under the first row's road.
    if (site != roadCode)
    {
        reading.findings.push_back(
            {'E', -8, L"Ошибочный код дороги: " + site,
             L"Ошибочный код дороги: " + site + L"( Ожидается код " + roadCode + L")" + Suffix(rowstampText), false,
             false});
        return reading;
    }
    VAdmUnit unit;
    unit.kind = *reading.kind;
    unit.record.num = fields.text(L"NUM");
    unit.record.chiefName = fields.text(L"CHIEF_NAME");
    // The columns would refuse a longer number or name only at the insert, after its parent's
    // children had been counted on it.
    const auto tooLong = [&](const wchar_t* field, const std::wstring& text, std::size_t maxLength) {
        // A text of exactly maxLength characters passes. When the answer is true the finding has
        // already been added, so the caller has nothing left to do but return.
        if (text.size() <= maxLength)
            return false;
        const std::wstring message =
            (ClassicFormat(L"Значение поля %1% длиннее %2% символов") % field % maxLength).str();
        reading.findings.push_back({'E', -7, message, message + Suffix(rowstampText), false, false});
        return true;
    };
    if (tooLong(L"NUM", unit.record.num, ADM_CODE_LENGTH))
        return reading;
    const std::wstring climateText = fields.text(L"CLIMATE");
    const std::optional<std::int32_t> climate = ReadVektonInt32(climateText);
    // The range is that of a signed byte: -128 and 127 pass, while 128 is refused although it
    // reads as an integer.
    if (!climate || *climate < -128 || *climate > 127)
    {
        reading.findings.push_back(Failure(-7, L"Ошибочный номер климата: " + climateText, rowstampText, false));
        return reading;
    }
    unit.record.climate = *climate;
    if (tooLong(L"CHIEF_NAME", unit.record.chiefName, ADM_CHIEF_LENGTH))
        return reading;
    const std::wstring idText = fields.text(L"ID");
    const std::optional<std::int32_t> id = ReadVektonInt32(idText);
    if (!id)
    {
        reading.findings.push_back({'E', -7, L"Некорректный ID (PODR.xml): " + idText,
                                    L"Некорректный ID: " + idText + Suffix(rowstampText), false, false});
        return reading;
    }
    unit.record.id = *id;
    // The one check that does not end the reading: it leaves a warning, and the unit goes on with
    // an empty rowstamp.
    unit.rowstamp = ReadVektonInt64(rowstampText);
    if (!unit.rowstamp)
        reading.findings.push_back({'W', -7, L"PODR: Некорректный ROWSTAMP: " + rowstampText,
                                    L"PODR: ROWSTAMP не является целым числом: " + rowstampText, false, false});
    const std::wstring podrIdText = fields.text(L"PODRID");
    const std::optional<std::int32_t> podrId = ReadVektonInt32(podrIdText);
    if (!podrId)
    {
        reading.findings.push_back({'E', -4, L"Ошибочный ID у записи с ROWSTAMP = " + rowstampText,
                                    L"Некорректный PODRID: " + podrIdText + Suffix(rowstampText), false, false});
        return reading;
    }
    unit.podrId = *podrId;
    // One field carries two meanings. For a distance it is the kind, 2 for ИЧ and 1 for ПЧ, and
    // PARENT_ID is not read; below that it is the ВЕКТОН ID of the parent. Code that climbs
    // through parents must therefore stop at the distance.
    if (unit.kind == VAdmKind::ICH || unit.kind == VAdmKind::PCH)
        unit.record.kindOrParent = unit.kind == VAdmKind::ICH ? 2 : 1;
    else
    {
        const std::wstring parentText = fields.text(L"PARENT_ID");
        const std::optional<std::int32_t> parent = ReadVektonInt32(parentText);
        if (!parent)
        {
            reading.findings.push_back(Failure(
                -7, L"У " + AdmKindName(unit.kind) + L" некорректный PARENT_ID: " + parentText, rowstampText, false));
            return reading;
        }
        unit.record.kindOrParent = *parent;
    }
    reading.unit = unit;
    return reading;
}

// Turns the current PODRGR.xml row into a section. The update flag changes only the wording of the
// findings and whether they name the way; the checks and their order are the same in both modes. A
// row of unknown type comes back with neither a kind nor a finding, which leaves it to the caller
// to report it or pass it over.
VAdmSectionReading ReadVektonAdmSection(const VVektonRowFields& fields, bool update)
{
    VAdmSectionReading reading;
    reading.kind = AdmKindOf(fields.text(L"TYPE"));
    if (!reading.kind)
        return reading;
    const std::wstring prefix = L"У " + AdmKindName(*reading.kind) + L" некорректный ";
    const std::wstring rowstampText = fields.text(L"ROWSTAMP");
    VAdmSection section;
    section.kind = *reading.kind;
    section.direction = fields.text(L"UP_NOM");
    section.way = fields.text(L"PUT_NOM");
    struct VBound
    {
        const wchar_t* field;
        const wchar_t* name;
        std::int32_t VAdmSection::*value;
    };
    // Each row ties a field of the file to its wording and, by a pointer to member, to its place
    // in the section, so BEGIN_KM ends up in startKm. The first bound that is not an integer ends
    // the reading, and the later ones are not looked at.
    static const VBound BOUNDS[] = {
        {L"BEGIN_KM", L"начальный километр: ", &VAdmSection::startKm},
        {L"BEGIN_M", L"начальный метр: ", &VAdmSection::startM},
        {L"END_KM", L"конечный километр: ", &VAdmSection::endKm},
        {L"END_M", L"конечный метр: ", &VAdmSection::endM},
    };
    for (const VBound& bound : BOUNDS)
    {
        const std::wstring text = fields.text(bound.field);
        const std::optional<std::int32_t> value = ReadVektonInt32(text);
        if (!value)
        {
            reading.findings.push_back(
                update ? VAdmFinding{'E', -7, std::wstring(L"Ошибочный ") + bound.name + text,
                                     std::wstring(L"Некорректный ") + bound.name + text + Suffix(rowstampText), true}
                       : Failure(-7, prefix + bound.name + text, rowstampText, true));
            return reading;
        }
        section.*bound.value = *value;
    }
    section.rowstamp = ReadVektonInt64(rowstampText);
    // As with units, a bad ROWSTAMP only warns; the text is the same for the journal and the log
    // because it already holds the value.
    if (!section.rowstamp)
    {
        const std::wstring text = L"PODRGR: ROWSTAMP не является целым числом: " + rowstampText;
        reading.findings.push_back({'W', -7, text, text, true, false});
    }
    const std::wstring podrgrIdText = fields.text(L"PODRGRID");
    const std::optional<std::int32_t> podrgrId = ReadVektonInt32(podrgrIdText);
    if (!podrgrId)
    {
        // The text depends on the mode and the level. Only for a distance in a full import does
        // this finding carry the direction and way into the journal.
        const bool distance = section.kind == VAdmKind::ICH || section.kind == VAdmKind::PCH;
        const std::wstring text = update ? L"Ошибочный PODRGRID у записи с ROWSTAMP = " + rowstampText
                                  : distance ? L"Некорректный PODRGRID: " + podrgrIdText
                                             : L"Ошибочный ID у записи с ROWSTAMP = " + rowstampText;
        reading.findings.push_back({'E', -4, text, L"Некорректный PODRGRID: " + podrgrIdText + Suffix(rowstampText),
                                    distance && !update, false});
        return reading;
    }
    section.podrgrId = *podrgrId;
    const std::wstring idText = fields.text(L"ID");
    const std::optional<std::int32_t> id = ReadVektonInt32(idText);
    if (!id)
    {
        reading.findings.push_back(update ? VAdmFinding{'E', -7, L"Некорректный ID (PDRGR.xml): " + idText,
                                                        L"Некорректный ID: " + idText + Suffix(rowstampText), true}
                                          : Failure(-7, prefix + L"ID: " + idText, rowstampText, true));
        return reading;
    }
    // In this file ID names the unit that the section belongs to, while PODRGRID above is the
    // number of the section itself.
    section.unitId = *id;
    reading.section = section;
    return reading;
}

// Works in the transaction of the context and holds no commit of its own, so the caller settles
// what becomes of the changes. Input that cannot be used, such as an absent file or an unknown
// road, is journalled and gives a result with an empty summary. A file that breaks off while it is
// being read throws instead.
VAdmImportResult ImportAdm(VVektonImportContext& context, VIBTransaction& journalTransaction)
{
    VIBTransaction& transaction = *context.transaction;
    const std::shared_ptr<VIBDatabase>& database = context.database;
    VSrvReporter journal = VektonStepJournal(context, journalTransaction, "adm");
    VAdmImportResult result;
    const auto fail = [&](int code, const std::wstring& text) {
        VLogStream(LOG_LEVEL_ERROR) << text;
        journal.Report('E', code, text, L"", L"", "", L"");
    };
    const auto report = [&](const VAdmFinding& finding, const std::wstring& direction, const std::wstring& way,
                            const std::wstring& rowstamp) {
        VLogStream(LOG_LEVEL_ERROR) << finding.logText;
        // The flags of the finding decide what the journal shows: a way or rowstamp passed in by
        // the caller is blanked unless its flag is set.
        journal.Report(finding.type, finding.code, finding.text, finding.withWay ? direction : L"",
                       finding.withWay ? way : L"", "", finding.withRowstamp ? rowstamp : L"");
    };
    const auto debug = [&](const std::wstring& text) {
        VLogStream(LOG_LEVEL_DEBUG) << text;
        journal.Report('D', -32768, text, L"", L"", "", L"");
    };
    VLogStream(LOG_LEVEL_DEBUG) << L">>>ImportAdm()";

    const std::wstring notLoaded = L"; Административная структура не загружена.";
    // Gives a reader standing on a usable file, or null once the error has been logged and
    // journalled, so the caller only needs to return. An absent file is told as -2; an ambiguous
    // or unreadable one as -3.
    const auto open = [&](const std::wstring& name, const std::wstring& rowName,
                          const std::wstring& missing) -> std::unique_ptr<VVektonXmlReader> {
        const std::wstring fileName = name + L".xml";
        const VPackageFile file = FindPackageFile(FromFsPath(ToFsPath(context.dataFolder) / ToFsPath(fileName)));
        if (file.state == VPackageFileState::MISSING)
        {
            fail(-2, missing);
            return nullptr;
        }
        auto reader = std::make_unique<VVektonXmlReader>(file.path, name + L"_result", rowName);
        if (file.state == VPackageFileState::AMBIGUOUS || !reader->IsValid())
        {
            if (!file.problem.empty())
                VLogStream(LOG_LEVEL_ERROR) << file.problem;
            fail(-3, L"Некорректный XML-файл " + fileName + notLoaded);
            return nullptr;
        }
        return reader;
    };

    // Opened before PODR.xml because its first row sets the mode. Nothing advances it until one of
    // the section loops starts, so that row is also the first one they process.
    const std::unique_ptr<VVektonXmlReader> sections =
        open(L"PODRGR", L"podrgr", L"Не существует XML-файл PODRGR.xml" + notLoaded);
    if (!sections)
        return result;
    // The text NULL is the default asked for when the row has no such field, so what counts is
    // that the field is there, not its value: an ISDELETE of 0 also means an update.
    result.updateMode = sections->GetField(L"ISDELETE", L"NULL") != L"NULL";
    const std::wstring modeLine =
        result.updateMode ? L"Административная структура: обновление" : L"Административная структура: полный импорт";
    VLogStream(LOG_LEVEL_INFO) << modeLine;
    journal.ReportInfo(modeLine);
    VAdmStructure& model = result.model;
    // A database made before the ПЧУ and ПД kept their ВЕКТОН ID: their units are written without it
    // and their sections cannot be placed by an update.
    const bool unitIds =
        SelectSingleValue(database, transaction,
                          "select count(*) from rdb$relation_fields where rdb$relation_name in ('ADM_PCHU', 'ADM_PD') "
                          "and rdb$field_name = 'VEKTON_ID'",
                          {}) == L"2";
    // unitIds holds only when the count is 2, so the column in just one of the two tables counts
    // as none. The update ends here and never reaches the deletion of the road's structure,
    // whatever the way filter is.
    if (result.updateMode)
    {
        UpdateSections(context, journal, *sections, unitIds, model);
        ReportSummary(context, journal, model, result);
        return result;
    }

    const std::unique_ptr<VVektonXmlReader> units = open(L"PODR", L"podr", L"Файл PODR.xml не существует.");
    if (!units)
        return result;
    const std::wstring roadCode = units->GetField(L"SITEID", L"NULL");
    const std::optional<std::int64_t> roadId = ReadVektonInt64(SelectSingleValue(
        database, transaction, "select first 1 id from adm_road where code = ?", {VIBField::FromText(roadCode)}));
    // The road has to be in adm_road already. Unlike the default НОД below, it is not created when
    // missing.
    if (!roadId)
    {
        fail(-8, L"Неверный код дороги: " + roadCode);
        return result;
    }
    const std::wstring brokenFile = L" прочитан не полностью.";
    const VVektonRowFields unitFields = VektonReaderFields(*units);
    // By table, in ascending ВЕКТОН ID; the first row of an ID stays.
    std::array<std::map<std::int32_t, VAdmUnit>, 4> held;
    do
    {
        const VAdmUnitReading reading = ReadVektonAdmUnit(unitFields, roadCode);
        // Refused rows of a known type and rows that repeat an ID are counted as read too, so the
        // summary shows them as a difference from what was inserted.
        if (reading.kind)
            ++model.Counters(*reading.kind).read;
        const std::wstring rowstamp = unitFields.text(L"ROWSTAMP");
        for (const VAdmFinding& finding : reading.findings)
            report(finding, L"", L"", rowstamp);
        if (!reading.unit)
            continue;
        const std::size_t level = AdmLevelOf(reading.unit->kind);
        // emplace keeps the entry that is already there, so a second row with the same ID is
        // dropped without a message. model.units is filled only when held took the row, which
        // keeps the two in step. ИЧ and ПЧ share level 0, so an ID can belong to only one of them.
        if (held[level].emplace(reading.unit->record.id, *reading.unit).second)
            model.units[level].emplace(reading.unit->record.id, reading.unit->record);
    } while (units->Next());
    // This check and the one after the sections both come before the old structure is deleted, so
    // a file cut short ends the import while the stored road is still in place.
    if (!units->IsValid())
    {
        fail(-3, L"Файл PODR.xml" + brokenFile);
        throw VSimpleException(L"Файл PODR.xml" + brokenFile, L"", V_SOURCE);
    }
    debug(AdmUnitsFound(model));

    const VVektonRowFields sectionFields = VektonReaderFields(*sections);
    // By table, in ascending unit ID and, for one ID, in file order.
    std::array<std::multimap<std::int32_t, VAdmSection>, 4> lists;
    do
    {
        const std::wstring direction = sectionFields.text(L"UP_NOM");
        const std::wstring way = sectionFields.text(L"PUT_NOM");
        if (!VektonInScope(context, journal, direction, way))
            continue;
        const VAdmSectionReading reading = ReadVektonAdmSection(sectionFields, false);
        // A full import passes over an unknown type without a count or a message, whereas an
        // update reports it as -18.
        if (!reading.kind)
            continue;
        ++model.Counters(*reading.kind).sectionsRead;
        for (const VAdmFinding& finding : reading.findings)
            report(finding, direction, way, L"");
        // A section is kept even if its unit was refused or never read, because which units have a
        // database id is known only after they have been written.
        if (reading.section)
            lists[AdmLevelOf(*reading.kind)].emplace(reading.section->unitId, *reading.section);
    } while (sections->Next());
    if (!sections->IsValid())
    {
        fail(-3, L"Файл PODRGR.xml" + brokenFile);
        throw VSimpleException(L"Файл PODRGR.xml" + brokenFile, L"", V_SOURCE);
    }
    // Progress counts one step for each unit and each section kept in memory. Both writing loops
    // raise done before their first check, so refused rows move it as well and it ends at total.
    std::uint32_t total = 0;
    for (std::size_t t = 0; t < 4; ++t)
        total += static_cast<std::uint32_t>(held[t].size() + lists[t].size());
    context.SetRows(0, total);
    std::uint32_t done = 0;

    // The road's default НОД, made when missing with the code after the greatest one.
    std::optional<std::int64_t> nodId = ReadVektonInt64(SelectSingleValue(
        database, transaction, "select first 1 id from adm_nod where adm_road_id = ? and name = 'По умолчанию'",
        {VIBField::FromInt64(*roadId)}));
    if (!nodId)
    {
        std::vector<std::wstring> codes;
        QueryColumnTexts(database, transaction, "select first 1 code from adm_nod order by code desc", codes);
        std::int32_t code = 1;
        if (!codes.empty())
        {
            const std::optional<std::int32_t> greatest = ReadVektonInt32(codes[0]);
            // An empty adm_nod starts at code 1, and a greatest code of 41 gives 42. The largest
            // 32-bit value is refused because adding one would overflow. The return comes before
            // the deletion below, so a bad code leaves the old structure as it was.
            if (!greatest || *greatest == INT32_MAX)
            {
                fail(-9, L"ОШИБКА: Некорректный код НОД: " + codes[0]);
                return result;
            }
            code = *greatest + 1;
        }
        nodId = database->ExecuteReturningInt64(
            transaction, "insert into adm_nod (code, name, adm_road_id) values (?, 'По умолчанию', ?) returning id",
            {VIBField::FromText(std::to_wstring(code)), VIBField::FromInt64(*roadId)});
    }
    // Without a way filter the road is rebuilt from nothing. The flag also governs two later
    // steps: with a filter, a unit whose insert is refused may be matched to a stored one, and old
    // sections are cleared unit by unit instead of all at once here.
    const bool wholeRoad = context.WayFilter == 0;
    if (wholeRoad)
        DeleteRoadStructure(*database, transaction, *roadId);
    SaveVektonVersion(database, transaction, roadCode, L"podr", units->GetVersionDate());

    // ВЕКТОН ID to the database id of what this import wrote or found, by table.
    std::array<std::map<std::int32_t, std::int64_t>, 4> ids;
    // This and parentOf serve only the messages about an absent parent. An unknown ID gives an
    // empty number or the parent 0, so a text can still be put together when the chain is broken.
    const auto numberOf = [&held](std::size_t table, std::int32_t id) {
        const auto found = held[table].find(id);
        return found == held[table].end() ? std::wstring() : found->second.record.num;
    };
    const auto parentOf = [&held](std::size_t table, std::int32_t id) {
        const auto found = held[table].find(id);
        return found == held[table].end() ? 0 : found->second.record.kindOrParent;
    };
    struct VUnitTable
    {
        const char* insert;
        // The insert that keeps the ВЕКТОН ID, where the table has it and the first does not.
        const char* insertWithId;
        // Finds a unit by its parent and code, and a distance by its kind, code and road. It takes
        // its parameters from the vector existing, not from values.
        const char* existing;
        const char* debugName;
    };
    // The placeholders follow the order in which values is filled below: the parent or the
    // distance's own keys, then fio, climate, rowstamp, the ВЕКТОН ID where it is kept, and
    // bpd_id. A null second statement means that the first one already has vekton_id.
    static const VUnitTable UNIT_TABLES[4] = {
        {"insert into adm_distantion (enu_dist_name_id, code, adm_road_id, name, adm_nod_id, start_date, end_date, "
         "fio, enu_climate_id, rowstamp, vekton_id, bpd_id) values (?, ?, ?, 'Не определено', ?, '01.01.1970', "
         "'31.12.9999', ?, ?, ?, ?, ?) returning id",
         nullptr, "select first 1 id from adm_distantion where enu_dist_name_id = ? and code = ? and adm_road_id = ?",
         "dist"},
        {"insert into adm_pchu (adm_distantion_id, code, fio, enu_climate_id, rowstamp, bpd_id) "
         "values (?, ?, ?, ?, ?, ?) returning id",
         "insert into adm_pchu (adm_distantion_id, code, fio, enu_climate_id, rowstamp, vekton_id, bpd_id) "
         "values (?, ?, ?, ?, ?, ?, ?) returning id",
         "select first 1 id from adm_pchu where adm_distantion_id = ? and code = ?", "PChU"},
        {"insert into adm_pd (adm_pchu_id, code, fio, enu_climate_id, rowstamp, bpd_id) values (?, ?, ?, ?, ?, ?) "
         "returning id",
         "insert into adm_pd (adm_pchu_id, code, fio, enu_climate_id, rowstamp, vekton_id, bpd_id) "
         "values (?, ?, ?, ?, ?, ?, ?) returning id",
         "select first 1 id from adm_pd where adm_pchu_id = ? and code = ?", "PD"},
        {"insert into adm_pdb (adm_pd_id, code, fio, enu_climate_id, rowstamp, vekton_id, bpd_id) "
         "values (?, ?, ?, ?, ?, ?, ?) returning id",
         nullptr, "select first 1 id from adm_pdb where adm_pd_id = ? and code = ?", "PDB"},
    };
    // The levels have to run from the distance down, because a child looks for its parent in ids[t
    // - 1], which must be complete by then.
    for (std::size_t t = 0; t < 4; ++t)
    {
        std::uint32_t notInserted = 0;
        for (const auto& [id, unit] : held[t])
        {
            context.SetRowsDone(++done);
            std::vector<VIBField> values;
            std::vector<VIBField> existing;
            if (t == 0)
            {
                values = {VIBField::FromLong(unit.record.kindOrParent), VIBField::FromText(unit.record.num),
                          VIBField::FromInt64(*roadId), VIBField::FromInt64(*nodId)};
                existing = {VIBField::FromLong(unit.record.kindOrParent), VIBField::FromText(unit.record.num),
                            VIBField::FromInt64(*roadId)};
            }
            else
            {
                // The parent is what this import wrote under the parent's ID: a number alone
                // would not tell an ИЧ from a ПЧ of the same number.
                const auto parent = ids[t - 1].find(unit.record.kindOrParent);
                // A parent is absent from ids when PODR.xml lacks it, but also when its own insert
                // was refused. One lost unit therefore takes everything below it along, and each
                // of those units is told with its own -11.
                if (parent == ids[t - 1].end())
                {
                    const std::wstring road = L"На дороге №" + roadCode;
                    const std::wstring number = unit.record.num;
                    std::wstring text;
                    std::wstring diagnostics;
                    if (t == 1)
                    {
                        text = road + L" нет дистанции №" + numberOf(0, unit.record.kindOrParent) + L". ПЧУ №" +
                               number + L" не загружен.";
                        diagnostics =
                            (ClassicFormat(L"dist.id = %1%; PChU.id = %2%") % unit.record.kindOrParent % id).str();
                    }
                    else if (t == 2)
                    {
                        const std::int32_t dist = parentOf(1, unit.record.kindOrParent);
                        text = road + L" дист. №" + numberOf(0, dist) + L" нет ПЧУ №" +
                               numberOf(1, unit.record.kindOrParent) + L". ПД №" + number + L" не загружен.";
                        diagnostics = (ClassicFormat(L"dist.id%1%PChU.id = %2%; PD.id = %3%") % dist %
                                       unit.record.kindOrParent % id)
                                          .str();
                    }
                    else
                    {
                        // The chain is climbed through held rather than ids, since a unit may have
                        // been read although it was not stored. A ПДБ under ПД 30, which is under
                        // ПЧУ 20 of distance 10, gives pchu 20 and dist 10.
                        const std::int32_t pchu = parentOf(2, unit.record.kindOrParent);
                        const std::int32_t dist = parentOf(1, pchu);
                        text = road + L" дист. №" + numberOf(0, dist) + L" ПЧУ №" + numberOf(1, pchu) + L"нет ПД №" +
                               numberOf(2, unit.record.kindOrParent) + L". ПДБ №" + number + L" не загружен.";
                        diagnostics = (ClassicFormat(L"dist.id%1%PChU.id = %2%; PD.id = %3%; PDB.id = %4%") % dist %
                                       pchu % unit.record.kindOrParent % id)
                                          .str();
                    }
                    fail(-11, text);
                    debug(diagnostics);
                    ++notInserted;
                    continue;
                }
                values = {VIBField::FromInt64(parent->second), VIBField::FromText(unit.record.num)};
                // Copied before the other columns are appended, so it holds just the two
                // parameters of the lookup, the parent's database id and the code.
                existing = values;
            }
            values.push_back(VIBField::FromText(unit.record.chiefName));
            values.push_back(VIBField::FromLong(unit.record.climate));
            values.push_back(Rowstamp(unit.rowstamp));
            // Must agree with the statement picked below. The inserts of distances and ПДБ always
            // have vekton_id; for a ПЧУ or ПД there are seven values with the ID and six without
            // it, and a mismatch would shift or miscount the parameters.
            const bool keepsId = t == 0 || t == 3 || unitIds;
            if (keepsId)
                values.push_back(VIBField::FromText(std::to_wstring(id)));
            values.push_back(VIBField::FromLong(unit.podrId));
            try
            {
                // Since C++17 the right side of an assignment is evaluated first, so a refused
                // insert throws before ids[t] gets an entry. An entry made too early would hold 0,
                // and the unit's children and sections would be tied to that id.
                ids[t][id] = database->ExecuteCachedReturningInt64(
                    transaction,
                    UNIT_TABLES[t].insertWithId && keepsId ? UNIT_TABLES[t].insertWithId : UNIT_TABLES[t].insert,
                    values);
                ++model.Counters(unit.kind).inserted;
                continue;
            }
            catch (const VException& e)
            {
                ThrowUnlessRowRefusal(e);
                // Outside a whole road's rebuild the unit may be there already.
                const std::optional<std::int64_t> found =
                    wholeRoad
                        ? std::nullopt
                        : ReadVektonInt64(SelectSingleValue(database, transaction, UNIT_TABLES[t].existing, existing));
                // The stored unit keeps its old fields and is not counted as inserted. Only its id
                // is taken, so that the child units and sections of this import can be attached to
                // it.
                if (found)
                {
                    ids[t][id] = *found;
                    continue;
                }
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                journal.Report('E', -32766, LoaderFailureReason(e), L"", L"", "", L"");
                VLogStream(LOG_LEVEL_DEBUG)
                    << L"ROWSTAMP: " << (unit.rowstamp ? std::to_wstring(*unit.rowstamp) : L"NULL");
                ++notInserted;
            }
        }
        VLogStream(LOG_LEVEL_DEBUG) << L"Not inserted " << UNIT_TABLES[t].debugName << L" count: " << notInserted;
    }

    SaveVektonVersion(database, transaction, roadCode, L"podrgr", sections->GetVersionDate());
    const VImportPeriodContext periodContext{database, [&context](std::wstring& wayId, const std::wstring& direction,
                                                                  const std::wstring& way, VIBTransaction& lookup) {
                                                 return AdmWayProcessing(context, wayId, direction, way, lookup);
                                             }};
    // Runs after all units are written, since the sections of every level need ids[t]. Each level
    // has its own statements and its own period cache, so they are made anew on each pass.
    for (std::size_t t = 0; t < 4; ++t)
    {
        const VSectionTable& table = SECTION_TABLES[t];
        const std::string name = boost::algorithm::to_lower_copy(std::string(table.table));
        const std::string insert = SectionInsert(t);
        const std::string deleteOld =
            "delete from " + name + " where " + table.unitColumn + " = ? and " + name + "_period_id = ?";
        std::map<std::wstring, std::int64_t> periods;
        // Takes in a unit at the first of its sections that has a period, so the clearing below
        // runs once for that unit and does not remove sections this loop has just inserted for it.
        std::set<std::int64_t> met;
        for (const auto& [unitId, section] : lists[t])
        {
            context.SetRowsDone(++done);
            const std::wstring idText = std::to_wstring(unitId);
            const std::wstring these = t == 0 ? L"этой дистанции" : std::wstring(L"этого ") + table.genitive;
            const auto unit = ids[t].find(unitId);
            if (unit == ids[t].end())
            {
                const std::wstring text = std::wstring(t == 0 ? L"Дистанция" : table.genitive) +
                                          L" отсутствует в базе (id = " + idText + L"). Границы " + these +
                                          L" не загружены.";
                // Only a distance's failure reaches the journal here; for the lower levels it
                // stays in the log. An update journals it for every level.
                if (t == 0)
                    fail(-11, text);
                else
                    VLogStream(LOG_LEVEL_ERROR) << text;
                continue;
            }
            const std::wstring key = section.direction + L" - " + section.way;
            auto cached = periods.find(key);
            if (cached == periods.end())
            {
                std::wstring periodText;
                const bool found =
                    VektonPeriodProcessing(periodContext, section.direction, section.way,
                                           std::string(table.table) + "_PERIOD", transaction, periodText);
                const std::optional<std::int64_t> period = found ? ReadVektonInt64(periodText) : std::nullopt;
                // An unreadable period is reported for each row, because its continue skips the
                // cache; a period not found is reported once and then cached as -1. For a distance
                // the message goes to the journal, for the lower levels only to the log, and a
                // distance's unreadable period goes to both.
                if (!found || !period)
                {
                    const std::wstring text = found ? std::wstring(L"Ошибочный период границ ") + table.genitive +
                                                          L": " + periodText + L". Границы " + these + L" не загружены."
                                                    : std::wstring(L"Не удалось определить период границ ") +
                                                          table.genitive + L" (id = " + idText + L"). Границы " +
                                                          these + L" не загружены.";
                    if (found || t != 0)
                        VLogStream(LOG_LEVEL_ERROR) << text;
                    if (t == 0)
                        journal.Report('E', -6, text, L"", L"", "", L"");
                    if (found)
                        continue;
                }
                cached = periods.emplace(key, period.value_or(-1)).first;
            }
            if (cached->second == -1)
                continue;
            // Outside a whole road's rebuild a unit's new sections replace its old ones of the period.
            if (!wholeRoad && met.insert(unit->second).second)
                database->ExecuteCachedWithParams(
                    transaction, deleteOld, {VIBField::FromInt64(unit->second), VIBField::FromInt64(cached->second)});
            std::vector<VIBField> values{VIBField::FromInt64(unit->second),   VIBField::FromInt64(cached->second),
                                         VIBField::FromLong(section.startKm), VIBField::FromLong(section.startM),
                                         VIBField::FromLong(section.endKm),   VIBField::FromLong(section.endM),
                                         Rowstamp(section.rowstamp),          VIBField::FromLong(section.podrgrId)};
            // For a distance the kind is asked of the model by the unit's ID, not taken from the
            // section's row, so the stored kind and the count follow the unit. Below that t + 1 is
            // the kind, since two kinds share table 0: t = 3 gives kind 4.
            const VAdmKind kind = t == 0 ? model.DistanceKind(unitId) : static_cast<VAdmKind>(t + 1);
            // The same numbers that ReadVektonAdmUnit puts into kindOrParent of a distance, so a
            // section and its unit agree in enu_dist_name_id.
            if (t == 0)
                values.push_back(VIBField::FromLong(kind == VAdmKind::ICH ? 2 : 1));
            try
            {
                database->ExecuteCachedWithParams(transaction, insert, values);
                ++model.Counters(kind).sectionsInserted;
            }
            catch (const VException& e)
            {
                ThrowUnlessRowRefusal(e);
                VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
                // The same two levels for which SectionSqlShown gives a statement. For a distance
                // or a ПДБ the entry carries neither the way nor the statement, only the reason.
                const bool told = t == 1 || t == 2;
                journal.Report('E', -32766, LoaderFailureReason(e),
                               told ? section.direction : L"", told ? section.way : L"", SectionSqlShown(t, values),
                               L"");
            }
        }
    }

    ReportSummary(context, journal, model, result);
    return result;
}
