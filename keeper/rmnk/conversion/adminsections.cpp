/*
 * Loads the units export into the administrative tables and gives each brigade its section on a
 * main way. The run reads the main ways, finds the road, then goes through the same export three
 * times, parents before children, so that a child finds its parent wherever the two rows stand.
 * Each row is first judged without the database by RmnkUnitRule; the placing method then finds or
 * adds the unit, and a brigade row goes on to insert or widen a section. The road id and the way
 * keys must be set before the first pass, and the tallies gathered on the way become the summary.
 */
#include "keeper/rmnk/conversion/adminsections.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/datahandler.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/rmnkconversionchoices.h"
#include "keeper/imports/rmnkconversionways.h"
#include "keeper/imports/rmnktablereader.h"
#include "keeper/rmnk/stephelpers.h"

#include <boost/lexical_cast.hpp>

#include <array>
#include <cstdint>
#include <locale>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The export's own mark of an absent field.
const wchar_t ABSENT[] = L"NULL";
// Names the period table to ConversionPeriodProcessing, whose period id the sections are then
// stored under.
const char PERIOD_TABLE[] = "TPL_PDB_SECTION_PERIOD";

// An empty text is blank too, since the search finds nothing in it.
bool Blank(const std::wstring& text)
{
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// The codes do not follow the levels: 4 is the ПД and 3 is the ПДБ below it. Any other code gives
// none, and its row is passed over without a message.
std::optional<VRmnkUnitKind> UnitKind(const std::wstring& type)
{
    if (type == L"1")
        return VRmnkUnitKind::PCHU;
    if (type == L"4")
        return VRmnkUnitKind::PD;
    if (type == L"3")
        return VRmnkUnitKind::PDB;
    return std::nullopt;
}

// The brigade's piece from KMN, MN, KMK and MK, or the reason there is none. An end whose
// kilometre or metre the row lacks ("NULL") is absent; any other text that is no whole number
// refuses the piece.
void ReadPiece(const VRmnkFieldReader& field, VRmnkUnitRow& unit)
{
    // The order matters to the lambda below: places 0 and 1 are the kilometre and metre of the
    // start, 2 and 3 those of the end.
    static const std::array<const wchar_t*, 4> COLUMNS = {L"KMN", L"MN", L"KMK", L"MK"};
    std::array<std::optional<std::int32_t>, 4> values{};
    for (std::size_t i = 0; i < COLUMNS.size(); ++i)
    {
        const std::wstring text = field(COLUMNS[i]);
        if (text == ABSENT)
            continue;
        values[i] = ParseRmnkNumber(text);
        // The first bad column leaves the piece unset and its reason in pieceProblem, which
        // PlaceSection logs.
        if (!values[i])
        {
            unit.pieceProblem = std::wstring(COLUMNS[i]) + L" \"" + text + L"\" не целое число";
            return;
        }
    }
    // Half an end counts as no end: KMN 12 with MN "NULL" gives a piece without a start.
    const auto end = [&](std::size_t km) {
        return values[km] && values[km + 1] ? std::optional(VRmnkPieceEnd{*values[km], *values[km + 1]})
                                            : std::nullopt;
    };
    const VRmnkSectionPiece piece{end(0), end(2)};
    // Can be checked only when both ends are known. Equal ends are refused too, so a piece from 10
    // km 500 m to 10 km 500 m is not loaded.
    if (piece.start && piece.end && *piece.start >= *piece.end)
    {
        unit.pieceProblem = (ClassicFormat(L"начало участка %1% км %2% м не раньше его конца %3% км %4% м") %
                             piece.start->km % piece.start->m % piece.end->km % piece.end->m)
                                .str();
        return;
    }
    // A piece lacking one end or both is still a piece. Whether that is enough depends on whether
    // the brigade already has a section, which PlaceSection finds out.
    unit.piece = piece;
}

// What the passes did to the units of one level: found, added, and (ПЧУ only) given the export's
// name of their chief; the lines of the summary.
struct VUnitTally
{
    // Rows are counted, not distinct units: a second row of a unit just added finds it and counts
    // as kept. A renamed ПЧУ is moved out of kept, so it is not counted twice.
    std::size_t kept = 0;
    std::size_t added = 0;
    std::size_t renamed = 0;
};

// What the brigade pass did to the sections: found holding the piece, added, widened.
struct VSectionTally
{
    // Counted for each piece, so a section widened by two rows adds 2 to widened.
    std::size_t kept = 0;
    std::size_t added = 0;
    std::size_t widened = 0;
};

// One run over the database.
class VAdminSectionsRun
{
public:
    VAdminSectionsRun(const VRmnkAdminSectionsChoices& context, VIBTransaction& transaction,
                      VProgressInterface& progress)
        : context(context), transaction(transaction), progress(progress)
    {
    }

    VConversionResult Run();

private:
    // The callers take an empty text as "no such row" and must test for it before passing the id
    // on.
    std::wstring Single(const std::string& sql, const std::vector<VIBField>& params)
    {
        return SelectSingleValue(context.database, transaction, sql, params);
    }
    // Called before a row is handled, so a cancellation leaves the pass by exception between two
    // rows and not in the middle of one.
    void Pulse()
    {
        ThrowIfConversionCancelled(progress);
        progress.Step(0);
        progress.Update();
    }
    // Ids are carried as text, as the queries return them. The cast throws on an empty text, which
    // is why the lookups are tested first.
    static VIBField Id(const std::wstring& id) { return VIBField::FromInt64(boost::lexical_cast<std::int64_t>(id)); }
    static VIBField Fio(const VRmnkUnitRow& unit)
    {
        return unit.fio ? VIBField::FromText(*unit.fio) : VIBField::Null(SQL_TEXT);
    }

    // The unit's id under the parent, added when missing; empty when the database refused it.
    std::wstring FindOrAdd(const std::string& table, const std::string& parentColumn, const std::wstring& parentId,
                           const std::wstring& code, const VRmnkUnitRow& unit, VUnitTally& tally);
    void PlacePchu(const VRmnkUnitRow& unit);
    void PlacePd(const VRmnkUnitRow& unit);
    void PlacePdb(const VRmnkUnitRow& unit);
    void PlaceSection(const VRmnkUnitRow& unit, const std::wstring& pdbId);
    std::wstring FindPchu(const VRmnkUnitRow& unit);
    std::wstring FindPd(const VRmnkUnitRow& unit);
    // Reads every row of the units export of the kind into the placing function.
    void Pass(VRmnkTableReader& reader, VRmnkUnitKind kind, void (VAdminSectionsRun::*place)(const VRmnkUnitRow&));

    // Held by reference, as are the transaction and the progress, so all three must outlive the
    // run.
    const VRmnkAdminSectionsChoices& context;
    VIBTransaction& transaction;
    VProgressInterface& progress;
    // Set by Run before the passes; the lookups of the distance and the ПЧУ bind it.
    std::wstring roadId;
    // From the main way's id, as PUTGL_ID gives it, to the way's key text.
    std::map<std::wstring, std::wstring> wayKeys;
    VConversionTally statements;
    VUnitTally pchus;
    VUnitTally pds;
    VUnitTally pdbs;
    VSectionTally sections;
};

std::wstring VAdminSectionsRun::FindOrAdd(const std::string& table, const std::string& parentColumn,
                                          const std::wstring& parentId, const std::wstring& code,
                                          const VRmnkUnitRow& unit, VUnitTally& tally)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // callers pass literals. The code and the parent's id are bound. A code identifies a unit only
    // under its parent.
    const std::string where = " where " + parentColumn + " = ? and code = ?";
    std::wstring id = Single("select id from " + table + where, {Id(parentId), VIBField::FromText(code)});
    if (!id.empty())
    {
        ++tally.kept;
        return id;
    }
    // The id is empty on entry and is assigned after the insert has succeeded, as is the counter
    // raised. A refused insert therefore returns an empty id and counts nothing as added.
    statements.Run([&] {
        id = std::to_wstring(context.database->ExecuteReturningInt64(
            transaction, "insert into " + table + " (" + parentColumn + ", code, fio) values (?, ?, ?) returning id",
            {Id(parentId), VIBField::FromText(code), Fio(unit)}));
        ++tally.added;
    });
    return id;
}

void VAdminSectionsRun::PlacePchu(const VRmnkUnitRow& unit)
{
    // Distances are looked up and not created: a row whose distance the road lacks is passed over,
    // and the ПД and ПДБ under it then find no parent either.
    const std::wstring distanceId = Single("select id from adm_distantion where adm_road_id = ? and code = ?",
                                           {Id(roadId), VIBField::FromText(unit.distance)});
    if (distanceId.empty())
        return;
    // Remembered to tell a new unit from a found one after the call, since FindOrAdd returns an id
    // in both cases. A new one already has the name from its insert.
    const std::size_t added = pchus.added;
    const std::wstring id = FindOrAdd("adm_pchu", "adm_distantion_id", distanceId, unit.pchu, unit, pchus);
    // A stored ПЧУ takes its chief's name from the export; a row without one leaves the name.
    if (id.empty() || pchus.added != added || !unit.fio)
        return;
    statements.Run([&] {
        // "is distinct from" also compares with NULL, so a stored ПЧУ without a name gets one,
        // where "<>" would match nothing. No row updated means the name was already the same, and
        // the unit stays counted as kept.
        if (context.database->ExecuteWithParams(transaction,
                                                "update adm_pchu set fio = ? where id = ? and fio is distinct from ?",
                                                {Fio(unit), Id(id), Fio(unit)}) != 0)
        {
            --pchus.kept;
            ++pchus.renamed;
        }
    });
}

std::wstring VAdminSectionsRun::FindPchu(const VRmnkUnitRow& unit)
{
    // Starts from the distance because the same ПЧУ code may occur under several distances.
    // Querying anew for each row also finds the units added by the earlier pass.
    return Single("select p.id from adm_pchu p join adm_distantion d on d.id = p.adm_distantion_id "
                  "where d.adm_road_id = ? and d.code = ? and p.code = ?",
                  {Id(roadId), VIBField::FromText(unit.distance), VIBField::FromText(unit.pchu)});
}

std::wstring VAdminSectionsRun::FindPd(const VRmnkUnitRow& unit)
{
    const std::wstring pchuId = FindPchu(unit);
    // Hands on the empty id, so that its caller sees a missing ПЧУ and a missing ПД alike.
    if (pchuId.empty())
        return pchuId;
    return Single("select id from adm_pd where adm_pchu_id = ? and code = ?",
                  {Id(pchuId), VIBField::FromText(unit.pd)});
}

void VAdminSectionsRun::PlacePd(const VRmnkUnitRow& unit)
{
    // A ПД without its ПЧУ is passed over. One already stored keeps its name, unlike a ПЧУ.
    const std::wstring pchuId = FindPchu(unit);
    if (!pchuId.empty())
        FindOrAdd("adm_pd", "adm_pchu_id", pchuId, unit.pd, unit, pds);
}

void VAdminSectionsRun::PlacePdb(const VRmnkUnitRow& unit)
{
    const std::wstring pdId = FindPd(unit);
    if (pdId.empty())
        return;
    const std::wstring pdbId = FindOrAdd("adm_pdb", "adm_pd_id", pdId, unit.pdb, unit, pdbs);
    // Reached for a found brigade as well as for a new one, so a repeated import can still add or
    // widen sections. Without an id there is nothing for a section to refer to.
    if (!pdbId.empty())
        PlaceSection(unit, pdbId);
}

void VAdminSectionsRun::PlaceSection(const VRmnkUnitRow& unit, const std::wstring& pdbId)
{
    // A row whose way is not among the main ways ends here without a message; its brigade has been
    // stored by then.
    const auto key = wayKeys.find(unit.mainWay);
    if (key == wayKeys.end())
        return;
    // The four codes from the distance down, such as 3/2/1/4, name the brigade in the log.
    const std::wstring brigade = unit.distance + L"/" + unit.pchu + L"/" + unit.pd + L"/" + unit.pdb;
    if (!unit.piece)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Участок ПДБ " << brigade << L" на пути " << key->second
                                    << L" не загружен: " << unit.pieceProblem;
        return;
    }
    // The callback turns a way key into the database's way id and reports failure when there is
    // none. It captures the transaction by reference, which holds because the context does not
    // outlive this call.
    const VConversionPeriodContext periodContext{
        context.database, &transaction, [&](std::wstring& wayId, const std::wstring& wayKey) {
            wayId = FindRmnkConversionWay(context.database, transaction, wayKey);
            return !wayId.empty();
        }};
    std::wstring periodId;
    if (!ConversionPeriodProcessing(periodContext, key->second, PERIOD_TABLE, periodId))
        return;

    VIBDataHandlerParameter stored;
    // The number of rows found decides what follows: none means an insert, exactly one with all
    // its bounds may be widened, and anything else is left alone.
    context.database->ExecuteQueryWithParams(transaction,
                                             "select id, start_km, start_m, end_km, end_m from tpl_pdb_section "
                                             "where tpl_pdb_section_period_id = ? and adm_pdb_id = ?",
                                             {Id(periodId), Id(pdbId)}, stored);
    const VRmnkSectionPiece& piece = *unit.piece;
    if (stored.GetRowCount() == 0)
    {
        // A new section is stored with both its ends or not at all.
        if (!piece.start || !piece.end)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Участок ПДБ " << brigade << L" на пути " << key->second
                                        << L" не загружен: у нового участка нет " << (piece.start ? L"конца" : L"начала");
            return;
        }
        statements.Run([&] {
            context.database->ExecuteImmediateWithParams(
                transaction,
                "insert into tpl_pdb_section (tpl_pdb_section_period_id, adm_pdb_id, start_km, start_m, end_km, end_m) "
                "values (?, ?, ?, ?, ?, ?)",
                {Id(periodId), Id(pdbId), VIBField::FromLong(piece.start->km), VIBField::FromLong(piece.start->m),
                 VIBField::FromLong(piece.end->km), VIBField::FromLong(piece.end->m)});
            ++sections.added;
        });
        return;
    }
    bool bounded = stored.GetRowCount() == 1;
    // Starts at 1 because column 0 is the id. With several rows bounded is already false and the
    // loop does not run.
    for (std::size_t column = 1; bounded && column < stored.GetColumnCount(); ++column)
        bounded = !stored.GetValue(0, column).IsNull();
    if (!bounded)
    {
        // Widening one of several sections, or one without its bounds, would guess at the others.
        VLogStream(LOG_LEVEL_ERROR) << L"Участок ПДБ " << brigade << L" на пути " << key->second
                                    << L" не изменён: в периоде у бригады несколько участков или участок без границ";
        return;
    }
    // The column numbers follow the select list: 1 and 2 are the start, 3 and 4 the end. The check
    // above has ruled out nulls.
    const auto bound = [&](std::size_t column) { return static_cast<int>(stored.GetValue(0, column).GetInt64()); };
    const VRmnkSectionExtent before{bound(1), bound(2), bound(3), bound(4)};
    const VRmnkSectionExtent after = WidenRmnkSection(before, piece);
    // A piece inside the stored section, or one with neither end, changes nothing, so no update is
    // sent.
    if (after == before)
    {
        ++sections.kept;
        return;
    }
    statements.Run([&] {
        context.database->ExecuteImmediateWithParams(
            transaction, "update tpl_pdb_section set start_km = ?, start_m = ?, end_km = ?, end_m = ? where id = ?",
            {VIBField::FromLong(after.startKm), VIBField::FromLong(after.startM), VIBField::FromLong(after.endKm),
             VIBField::FromLong(after.endM), Id(stored.GetValue(0, 0).ToString(std::locale::classic()))});
        ++sections.widened;
    });
}

void VAdminSectionsRun::Pass(VRmnkTableReader& reader, VRmnkUnitKind kind,
                             void (VAdminSectionsRun::*place)(const VRmnkUnitRow&))
{
    // A successful Rewind already stands on a row, which is why the loop reads first and moves on
    // at its end.
    if (!reader.Rewind())
        return;
    // Reads whatever row the reader is on, so one function serves the whole pass.
    const VRmnkFieldReader field = [&](const std::wstring& column) { return reader.GetValue(column); };
    do
    {
        Pulse();
        const VRmnkUnitRule rule = RmnkUnitRule(field);
        if (!rule.unit)
        {
            // The export is read once for each kind. Logging a refused row just in the pass of its
            // own kind makes it appear once and not three times.
            if (!rule.skip.empty() && UnitKind(reader.GetValue(L"H_ID_TYPE")) == kind)
                VLogStream(LOG_LEVEL_ERROR) << RMNK_UNITS_FILE << L": подразделение не загружено: " << rule.skip;
            // In a do-while loop this goes to the condition, so the reader still advances.
            continue;
        }
        if (rule.unit->kind == kind)
            (this->*place)(*rule.unit);
    } while (reader.Next());
}

VConversionResult VAdminSectionsRun::Run()
{
    // Without either export there is nothing to place: the run ends as a break, so that no
    // "done" is said of a conversion that converted nothing.
    const std::optional<VRmnkMainWays> ways = ReadRmnkMainWays(context.dataFolder);
    if (!ways)
        throw VSimpleException(L"Главные пути не загружены из файла", context.dataFolder + L"/" + RMNK_MAIN_WAYS_FILE,
                               V_SOURCE);
    Pulse();
    // Must be filled before the brigade pass, which would otherwise find no way and place no
    // section.
    wayKeys = RmnkMainWayKeys(*ways);

    const VPackageFile units = FindPackageFile(context.dataFolder + L"/" + RMNK_UNITS_FILE);
    if (units.state == VPackageFileState::MISSING)
        throw VSimpleException(L"Не найден файл", units.path, V_SOURCE);
    if (units.state == VPackageFileState::AMBIGUOUS)
        throw VSimpleException(units.problem, L"", V_SOURCE);
    // The chosen road is matched as one text, code, " - " and name, so it has to be spelled
    // exactly so.
    roadId = Single("select id from adm_road where code || ' - ' || name = ?", {VIBField::FromText(context.road)});
    if (roadId.empty())
        throw VSimpleException(L"Дорога не найдена в базе данных", context.road, V_SOURCE);
    VRmnkTableReader reader(units.path);
    Pulse();
    // The order is essential: a ПД looks for its ПЧУ, and a ПДБ for its ПД, among what the
    // database holds by then.
    Pass(reader, VRmnkUnitKind::PCHU, &VAdminSectionsRun::PlacePchu);
    Pass(reader, VRmnkUnitKind::PD, &VAdminSectionsRun::PlacePd);
    Pass(reader, VRmnkUnitKind::PDB, &VAdminSectionsRun::PlacePdb);

    // For ADM_PD and ADM_PDB the last figure is 0, because PlacePchu alone raises renamed.
    const auto unitLine = [](const wchar_t* table, const VUnitTally& tally) {
        return (ClassicFormat(L"%1%: оставлено %2%, добавлено %3%, изменено %4%") % table % tally.kept % tally.added %
                tally.renamed)
            .str();
    };
    VConversionResult result;
    result.tally = statements;
    result.summary = {
        unitLine(L"ADM_PCHU", pchus),
        unitLine(L"ADM_PD", pds),
        unitLine(L"ADM_PDB", pdbs),
        (ClassicFormat(L"TPL_PDB_SECTION: оставлено %1%, добавлено %2%, изменено %3%") % sections.kept %
         sections.added % sections.widened)
            .str(),
    };
    return result;
}

} // namespace

// Has three outcomes: a unit to place, a skip reason for a known type that lacks a code, or
// neither for a type that is not handled.
VRmnkUnitRule RmnkUnitRule(const VRmnkFieldReader& field)
{
    VRmnkUnitRule rule;
    const std::optional<VRmnkUnitKind> kind = UnitKind(field(L"H_ID_TYPE"));
    if (!kind)
        return rule;
    VRmnkUnitRow unit;
    unit.kind = *kind;
    // A unit needs its own code and those above it. A ПД reads NPCH, MEX and NPD, and leaves pdb
    // empty.
    const std::size_t levels = *kind == VRmnkUnitKind::PCHU ? 2 : *kind == VRmnkUnitKind::PD ? 3 : 4;
    const std::array<std::pair<const wchar_t*, std::wstring*>, 4> codes = {{
        {L"NPCH", &unit.distance},
        {L"MEX", &unit.pchu},
        {L"NPD", &unit.pd},
        {L"NPDB", &unit.pdb},
    }};
    for (std::size_t i = 0; i < levels; ++i)
    {
        *codes[i].second = field(codes[i].first);
        // Checked from the top level down, so the message names the highest code that is missing.
        // A code that passes is kept as it was read, with any spaces around it.
        if (*codes[i].second == ABSENT || Blank(*codes[i].second))
        {
            rule.skip = L"нет кода " + std::wstring(codes[i].first) + L" (" + *codes[i].second + L")";
            return rule;
        }
    }
    const std::wstring fio = field(L"FIO_PODR");
    // An empty text still counts as a name; just the mark NULL leaves the unit without one.
    if (fio != ABSENT)
        unit.fio = fio;
    if (*kind == VRmnkUnitKind::PDB)
    {
        unit.mainWay = field(L"PUTGL_ID");
        // A bad piece does not refuse the row: the brigade is still placed, and PlaceSection then
        // reports why its section was not.
        ReadPiece(field, unit);
    }
    rule.unit = std::move(unit);
    return rule;
}

// Moves each end outward or leaves it, and never shrinks the section. Stored 10 km 0 m to 12 km
// 500 m with a piece from 11 km 0 m to 13 km 200 m gives 10 km 0 m to 13 km 200 m. An absent end
// leaves the stored one. Kilometre and metre are replaced together, since a metre means nothing
// with another kilometre.
VRmnkSectionExtent WidenRmnkSection(const VRmnkSectionExtent& stored, const VRmnkSectionPiece& piece)
{
    VRmnkSectionExtent widened = stored;
    if (piece.end && *piece.end > VRmnkPieceEnd{stored.endKm, stored.endM})
        std::tie(widened.endKm, widened.endM) = std::tie(piece.end->km, piece.end->m);
    if (piece.start && *piece.start < VRmnkPieceEnd{stored.startKm, stored.startM})
        std::tie(widened.startKm, widened.startM) = std::tie(piece.start->km, piece.start->m);
    return widened;
}

std::map<std::wstring, std::wstring> RmnkMainWayKeys(const VRmnkMainWays& ways)
{
    // Turns the ways round, from text to id into id to text. If two texts share an id, the first
    // in the order of texts is kept; a text without an id makes at() throw.
    std::map<std::wstring, std::wstring> keys;
    for (const std::wstring& text : ways.texts)
        keys.emplace(ways.ids.at(text), text);
    return keys;
}

VRmnkConversionOutcome ConvertRmnkAdminSections(const VRmnkAdminSectionsChoices& context,
                                                const VRmnkConversionUser& user)
{
    if (!context.database)
        throw NULL_POINTER_ERROR;
    // The run is made inside the callback, so its tallies start from zero and its transaction is
    // the one RunConversion hands over.
    return RunConversion(context.database, user.parent, [&](VIBTransaction& transaction) {
        // A caller may supply its own progress window; otherwise a standard one is made.
        VProgressBox progress(user.newProgress ? user.newProgress()
                                               : NewProgressWindow(1, L"Загрузка данных РМН-К", true));
        progress.SetRange(0, 0);
        VAdminSectionsRun run(context, transaction, *progress.GetInterface());
        return run.Run();
    });
}
