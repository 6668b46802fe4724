/*
 * Fills a VAprinfo from the database: the driver at the end finds the stretch of the wanted way
 * that overlaps the wanted section, then runs one loader after another inside a single
 * transaction. The helpers in the unnamed namespace share a VLoadContext with the target object,
 * the connection, the way id and the ISO date. Each of them runs a query, turns kilometre and
 * metre columns into absolute coordinates and adds records to a list or field of the target.
 * Problems met on the way gather in the target's message and error members, while exceptions
 * caught by the driver clear the target and are thrown on. The way id must be known before any
 * loader runs.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "calclib/aprinfo/aprinfodbrules.h"
#include "calclib/options/detectoptions.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/errors/dberrortext.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <utility>

namespace
{

const wchar_t NO_CONNECTION[] = L"Отсутствует соединение с БД";
const wchar_t NO_WAY[] = L"Направление/путь отсутствуют в базе";
const wchar_t WAY_UNREADABLE[] = L"Ошибка при получении информации о пути";
const wchar_t DATABASE_MODE[] = L"База данных ТОРВ-6";
const wchar_t INSTRUCTION_436[] = L"УТН-436/р";

// Appends the records of a list read as alternating absent stretches and present rows from
// absCoordBase to absCoordEnd; `fill` sets the fields of the present record of a row.
template <class T, class Fill>
void AddAlternating(VAprinfo& aprinfo, VAprinfoParameter<T>& list, const VIBDataHandlerParameter& rows,
                    std::size_t startColumn, Fill fill)
{
    // With no rows the list stays as it was: it is not cleared and gets no absent record spanning
    // the whole section.
    if (rows.GetRowCount() == 0)
        return;
    list.Clear();
    // The end of the last present stretch, where the next absent one begins. With a base of 0, an
    // end of 1000 and a single row 200 to 300, the loop adds absent 0 to 200 and present 200 to
    // 300, and the tail after it adds absent 300 to 1000. Rows must come sorted by start, which
    // the callers' queries see to.
    double previousEnd = aprinfo.absCoordBase;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        // isThere is not set here, so an absent record keeps its default value. Two rows that
        // touch put an absent record of zero length between them.
        T absent;
        absent.base = previousEnd;
        absent.end = ReadAbsCoord(aprinfo, rows, row, startColumn);
        list.Add(absent);
        T present;
        present.base = absent.end;
        // A bound takes two columns, kilometre and metre, so the end lies two columns after the
        // start.
        present.end = ReadAbsCoord(aprinfo, rows, row, startColumn + 2);
        present.isThere = 1;
        fill(present, row);
        list.Add(present);
        previousEnd = present.end;
    }
    T last;
    last.base = previousEnd;
    last.end = aprinfo.absCoordEnd;
    list.Add(last);
    list.CloseGaps(aprinfo.absCoordBase, aprinfo.absCoordEnd);
}

// What every step of the driver works on.
struct VLoadContext
{
    // The references are borrowed: a context must not outlive the objects of the driver that made
    // it. A const context still lets the loaders change the target through this member.
    VAprinfo& aprinfo;
    VIBDatabase& database;
    VIBTransaction& transaction;
    std::int64_t wayId;
    std::wstring dateText;
};

bool Run(const VLoadContext& context, const std::wstring& sql, const std::vector<VIBField>& params,
         VIBDataHandlerParameter& rows)
{
    // The loaders below drop this result and go by the number of rows instead.
    return RunListQuery(context.database, context.transaction, sql, params, rows, context.aprinfo);
}

bool RunPeriodQuery(const VLoadContext& context, const std::wstring& head, const std::wstring& tail,
                    VIBDataHandlerParameter& rows, const std::wstring& alias = L"p")
{
    // The heads passed in hold no where clause and the tails only the ordering, since the way and
    // the date travel as separate arguments. The alias names the table in the query that the
    // period belongs to: "p" for a joined period table, "t" where the dates sit in the data table
    // itself.
    return RunPeriodQuery(context.database, context.transaction, head, tail, context.wayId, context.dateText, rows,
                          context.aprinfo, alias);
}

void LoadVektonCodes(const VLoadContext& context)
{
    context.aprinfo.vektonWayCode.clear();
    VIBDataHandlerParameter rows;
    Run(context,
        L"select r.code, v.vekton_id from adm_vekton_code v inner join adm_road r on v.adm_road_id = r.id "
        L"where v.adm_way_id = ?",
        {VIBField::FromInt64(context.wayId)}, rows);
    // Keyed by road code: if a road comes twice for the way, the later row wins.
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        context.aprinfo.vektonWayCode[ReadText(rows, row, 0)] = ReadText(rows, row, 1);
}

void LoadDateComp(const VLoadContext& context)
{
    VIBDataHandlerParameter rows;
    Run(context, L"select date_comp from get_last_date_comp(?)", {VIBField::FromInt64(context.wayId)}, rows);
    // One row without a date is a way that nothing has been computed for yet: no date, and
    // nothing wrong.
    if (rows.GetRowCount() != 1)
        VLogStream(LOG_LEVEL_WARN) << L"Некорректный результат функции GET_LAST_DATE_COMP()";
    else if (!rows.GetValue(0, 0).IsNull())
        context.aprinfo.dateComp = VTime(rows.GetValue(0, 0).GetTimestamp());
}

// A bound of a distance or unit row checked into `errors`; the absolute coordinate of it.
double CheckedAbsCoord(const VLoadContext& context, const VIBDataHandlerParameter& rows, std::size_t row,
                       std::size_t kmColumn, std::wstring& errors)
{
    // The check only collects text. A bound that fails it is still converted, so its row can end
    // up in the list with the complaint reported beside it.
    CheckWayCoord(context.aprinfo, ReadWayCoord(rows, row, kmColumn), errors);
    return ReadAbsCoord(context.aprinfo, rows, row, kmColumn);
}

// The error block of distance or unit bounds, when there is one.
void ReportBounds(VAprinfo& aprinfo, const std::wstring& title, const std::wstring& errors)
{
    if (errors.empty())
        return;
    // Bad bounds do not stop the load: the driver goes on with the remaining loaders and can still
    // return true, so a caller has to look at the error flag as well as the result.
    aprinfo.error = true;
    aprinfo.message += title + errors + L"\n";
}

void LogOutside(double start, double end)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Участок " << start << L" - " << end << L" выходит за пределы пути, пропущен";
}

// Goes past Run and catches the exception itself, so that a failing version query costs only the
// version text: it is logged, an empty string comes back and the distance record is still added.
std::wstring VektonVersion(const VLoadContext& context, std::int64_t roadId)
{
    const std::wstring sql = L"select max(vekton_ver) from srv_vekton where adm_road_id = ?";
    VIBDataHandlerParameter rows;
    try
    {
        context.database.ExecuteQueryWithParams(context.transaction, WStringToUtf8(sql),
                                                {VIBField::FromInt64(roadId)}, rows);
    }
    catch (const VException&)
    {
        VLogStream(LOG_LEVEL_ERROR) << MakeDbErrorText(sql, context.database.GetErrorTextW());
        return {};
    }
    // An aggregate without grouping gives one row even when nothing matches, with null as its
    // value, so a missing version reaches ReadText as a null field and not as an empty result.
    return rows.GetRowCount() == 1 ? ReadText(rows, 0, 0) : std::wstring();
}

void LoadDistances(const VLoadContext& context)
{
    VAprinfo& aprinfo = context.aprinfo;
    VIBDataHandlerParameter rows;
    Run(context,
        L"select ad.code, n.code, r.code, ad.name, e.name, n.name, r.name, s.start_km, s.start_m, s.end_km, "
        L"s.end_m, r.id from adm_distantion ad "
        L"inner join tpl_dist_section s on s.adm_distantion_id = ad.id "
        L"inner join tpl_dist_section_period p on p.id = s.tpl_dist_section_period_id "
        L"inner join adm_nod n on n.id = ad.adm_nod_id "
        L"inner join adm_road r on r.id = n.adm_road_id "
        L"inner join enu_dist_name e on e.id = ad.enu_dist_name_id "
        L"where p.adm_way_id = ? order by s.start_km, s.start_m",
        {VIBField::FromInt64(context.wayId)}, rows);
    // Gathers the complaints of all rows, so that they are reported once under a single title
    // after the loop. Rows skipped below add theirs too, because both bounds are checked before
    // the overlap test.
    std::wstring errors;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoDistRecord record;
        record.base = CheckedAbsCoord(context, rows, row, 7, errors);
        record.end = CheckedAbsCoord(context, rows, row, 9, errors);
        // The query selects by way alone, while the loaded section may be just one stretch of that
        // way, so rows lying elsewhere are normal and are only logged at debug level.
        if (!OverlapsSection(aprinfo, record.base, record.end))
        {
            LogOutside(record.base, record.end);
            continue;
        }
        record.pchCode = ReadText(rows, row, 0);
        record.nodCode = ReadInt(rows, row, 1);
        record.roadCode = ReadInt(rows, row, 2);
        record.pchName = ReadText(rows, row, 3);
        record.distType = ReadText(rows, row, 4);
        record.nodName = ReadText(rows, row, 5);
        record.roadName = ReadText(rows, row, 6);
        // Column 11 is the road id, selected for this lookup alone. It costs one more query for
        // each distance kept.
        record.vektonVer = VektonVersion(context, rows.GetValue(row, 11).GetInt64());
        aprinfo.pchList.Add(record);
    }
    ReportBounds(aprinfo, L"Границы дистанций:\n", errors);
    if (rows.GetRowCount() > 0)
        aprinfo.pchList.CloseGaps(aprinfo.absCoordBase, aprinfo.absCoordEnd);
}

// Units come from the track-master sections when the track sections are empty or unreadable or
// the options ask for them.
bool UseTrackMasters(const VLoadContext& context, bool usePdb)
{
    if (usePdb)
        return true;
    VIBDataHandlerParameter rows;
    try
    {
        // Counts the whole table and not the rows of this way: a single track section anywhere
        // makes the caller use track sections, even for a way that has none.
        context.database.ExecuteQueryWithParams(context.transaction, "select count(*) from tpl_pd_section", {},
                                                rows);
    }
    catch (const VException&)
    {
        // Reading the units from the other tables is the fallback, so the failure is neither
        // logged nor reported here.
        return true;
    }
    return rows.GetRowCount() == 0 || rows.GetValue(0, 0).GetInt64() == 0;
}

void LoadDivisions(const VLoadContext& context, bool usePdb)
{
    VAprinfo& aprinfo = context.aprinfo;
    // Decided once, because the query, the column offsets and the filling of the pdb fields must
    // all follow the same form.
    const bool masters = UseTrackMasters(context, usePdb);
    VIBDataHandlerParameter rows;
    const std::vector<VIBField> params = {VIBField::FromInt64(context.wayId)};
    if (masters)
        Run(context,
            L"select pdb.code, pdb.fio, pdbs.start_km, pdbs.start_m, pdbs.end_km, pdbs.end_m, pd.code, pd.fio, "
            L"pchu.code, pchu.fio, pch.code, pch.name, pch.fio, edn.name from adm_pdb pdb "
            L"inner join adm_pd pd on pd.id = pdb.adm_pd_id "
            L"inner join adm_pchu pchu on pchu.id = pd.adm_pchu_id "
            L"inner join adm_distantion pch on pch.id = pchu.adm_distantion_id "
            L"inner join tpl_pdb_section pdbs on pdbs.adm_pdb_id = pdb.id "
            L"inner join tpl_pdb_section_period pdbsp on pdbsp.id = pdbs.tpl_pdb_section_period_id "
            L"inner join enu_dist_name edn on edn.id = pch.enu_dist_name_id "
            L"where pdbsp.adm_way_id = ? order by pdbs.start_km, pdbs.end_km",
            params, rows);
    else
        Run(context,
            L"select s.start_km, s.start_m, s.end_km, s.end_m, pd.code, pd.fio, pchu.code, pchu.fio, pch.code, "
            L"pch.name, pch.fio, edn.name from adm_pd pd "
            L"inner join adm_pchu pchu on pchu.id = pd.adm_pchu_id "
            L"inner join adm_distantion pch on pch.id = pchu.adm_distantion_id "
            L"inner join tpl_pd_section s on s.adm_pd_id = pd.id "
            L"inner join tpl_pd_section_period p on p.id = s.tpl_pd_section_period_id "
            L"inner join enu_dist_name edn on edn.id = pch.enu_dist_name_id "
            L"where p.adm_way_id = ? order by s.start_km, s.end_km",
            params, rows);
    // The columns of the unit fields from pdCode on, and of the bounds, in each form.
    const std::size_t first = masters ? 6 : 4;
    // With track masters, columns 0 and 1 hold the pdb code and name, 2 to 5 the bounds and 6 to
    // 13 the unit fields. Without them the bounds are 0 to 3 and the unit fields 4 to 11. The
    // eight unit fields have the same order in both queries, so pchFio at first + 6 is column 12
    // or 10. A column added to one select list has to keep this true.
    const std::size_t bounds = masters ? 2 : 0;
    std::wstring errors;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoDivisionRecord record;
        record.base = CheckedAbsCoord(context, rows, row, bounds, errors);
        record.end = CheckedAbsCoord(context, rows, row, bounds + 2, errors);
        if (!OverlapsSection(aprinfo, record.base, record.end))
        {
            LogOutside(record.base, record.end);
            continue;
        }
        // Tells a unit read from the database apart from the default record used below to fill the
        // gaps.
        record.isThere = 1;
        // The track section form selects no pdb columns, so there these two fields keep their
        // defaults.
        if (masters)
        {
            record.pdbCode = ReadText(rows, row, 0);
            record.pdbFio = ReadText(rows, row, 1);
        }
        record.pdCode = ReadText(rows, row, first);
        record.pdFio = ReadText(rows, row, first + 1);
        record.pchuCode = ReadText(rows, row, first + 2);
        record.pchuFio = ReadText(rows, row, first + 3);
        record.pchCode = ReadText(rows, row, first + 4);
        record.pchName = ReadText(rows, row, first + 5);
        record.pchFio = ReadText(rows, row, first + 6);
        record.distType = ReadText(rows, row, first + 7);
        aprinfo.divisionList.Add(record);
    }
    ReportBounds(aprinfo, L"Границы подразделений:\n", errors);
    // Goes by the records kept and not by the rows read: when every row lies outside the section,
    // the list stays empty.
    if (aprinfo.divisionList.GetCount() > 0)
        aprinfo.divisionList.FillGaps(aprinfo.absCoordBase, aprinfo.absCoordEnd, VAprinfoDivisionRecord());
}

void LoadTempSpeeds(const VLoadContext& context)
{
    VAprinfo& aprinfo = context.aprinfo;
    VIBDataHandlerParameter rows;
    // A restriction binds whatever its reason: one without a reason, or of a reason the
    // reference data lack, keeps the record's undefined names.
    RunPeriodQuery(context,
                   L"select t.speed1, t.speed2, t.speed3, t.start_km, t.start_m, t.end_km, t.end_m, "
                   L"t.enu_tempspeed_reason_id, e.name, e.s_name, p.start_date, p.end_date, e.id from apr_tempspeed t "
                   L"inner join apr_tempspeed_period p on p.id = t.apr_tempspeed_period_id "
                   L"left join enu_tempspeed_reason e on e.id = t.enu_tempspeed_reason_id",
                   L"order by t.start_km, t.start_m", rows);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoTempSpeedRecord record;
        record.base = ReadAbsCoord(aprinfo, rows, row, 3);
        record.end = ReadAbsCoord(aprinfo, rows, row, 5);
        if (!OverlapsSection(aprinfo, record.base, record.end))
            continue;
        // A first speed of zero or less is not stored and category 0 keeps the record's default,
        // while the other two categories are stored as read.
        if (ReadInt(rows, row, 0) > 0)
            record.spd.SetSpeed(0, ReadInt(rows, row, 0));
        record.spd.SetSpeed(1, ReadInt(rows, row, 1));
        record.spd.SetSpeed(2, ReadInt(rows, row, 2));
        record.reason_id = ReadInt(rows, row, 7);
        // Column 12 is the key of the joined reason. It is null only when the left join found no
        // row, which a null name could not show, since a reason that exists may lack a name.
        if (!rows.GetValue(row, 12).IsNull())
        {
            record.reason_full = ReadText(rows, row, 8);
            record.reason_short = ReadText(rows, row, 9);
        }
        record.time_start = VTime(rows.GetValue(row, 10).GetTimestamp());
        record.time_end = VTime(rows.GetValue(row, 11).GetTimestamp());
        aprinfo.speedTmpList.Add(record);
    }
    if (rows.GetRowCount() > 0)
        aprinfo.speedTmpList.FillGaps(aprinfo.absCoordBase, aprinfo.absCoordEnd, VAprinfoTempSpeedRecord());
}

void LoadRfid(const VLoadContext& context)
{
    VIBDataHandlerParameter rows;
    RunPeriodQuery(context,
                   L"select t.km, t.m, t.name from apr_rfid t inner join apr_rfid_period p on p.id = t.apr_rfid_period_id",
                   L"order by t.km, t.m", rows);
    // Labels are points and not stretches, so there are no gaps to fill. They are not tested
    // against the section either: each row of the way becomes a label.
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoRFID label;
        label.coord = ReadAbsCoord(context.aprinfo, rows, row, 0);
        label.name = ReadText(rows, row, 2);
        context.aprinfo.rfidList.Add(label);
    }
}

void LoadTestruns(const VLoadContext& context)
{
    VIBDataHandlerParameter rows;
    RunPeriodQuery(context,
                   L"select t.enu_machine_type_id, t.start_km, t.start_m, t.end_km, t.end_m, t.start_date, "
                   L"t.end_date, t.speed1 from apr_testrun t",
                   L"order by t.start_km, t.start_m", rows, L"t");
    // The bounds start at column 1 because the machine type comes first. The lambda holds the rows
    // by reference, which is enough as it is used only during this call.
    AddAlternating(context.aprinfo, context.aprinfo.testrunList, rows, 1,
                   [&rows](VAprinfoTestrunRecord& record, std::size_t row) {
                       record.machine = ReadInt(rows, row, 0);
                       record.date_start = VTime(rows.GetValue(row, 5).GetTimestamp());
                       record.date_end = VTime(rows.GetValue(row, 6).GetTimestamp());
                       // The query has one speed column, so all three categories get the same
                       // value.
                       for (VSpeedCategory category : {0, 1, 2})
                           record.spd.SetSpeed(category, ReadInt(rows, row, 7));
                   });
}

void LoadSubgrade(const VLoadContext& context)
{
    VIBDataHandlerParameter rows;
    RunPeriodQuery(context,
                   L"select t.start_km, t.start_m, t.end_km, t.end_m, t.comment from apr_deform_subgrade t "
                   L"inner join apr_deform_subgrade_period p on p.id = t.apr_deform_subgrade_period_id",
                   L"order by t.start_km, t.start_m", rows);
    // Here the bounds come first, at columns 0 to 3, and the description follows at 4.
    AddAlternating(context.aprinfo, context.aprinfo.subgradeList, rows, 0,
                   [&rows](VAprinfoObjectDescrRecord& record, std::size_t row) { record.descr = ReadText(rows, row, 4); });
}

} // namespace

// Returns false with a message when there is no connection, no matching stretch or an unreadable
// way row; throws again what the loaders throw; returns true otherwise, even if single lists
// reported problems. The parameter mode hides the member of the same name, which LoadTrackLists
// sets to a text, and is stored in loadMode at the end.
bool VAprinfo::LoadFromDB(VIBDatabase& database, const std::wstring& wantedDirCode, const std::wstring& wayCode,
                          const VWaySection& waySection, const VTime& date, std::int32_t mode,
                          const VDetectOptions& options)
{
    Clear();
    message.clear();
    if (!database.IsConnected())
    {
        message = NO_CONNECTION;
        return false;
    }
    dateRide = date;
    dateMakeinfo = date;
    const std::wstring dateText = date.FormatDateISO();
    VWaySection wanted = waySection;
    // The bounds may come in either order: a section given as 20 to 10 km is searched as 10 to 20.
    // The overlap test below relies on start not lying after end.
    if (wanted.start > wanted.end)
        std::swap(wanted.start, wanted.end);

    try
    {
        // Lives until the end of the try block, so the early returns below leave without a commit.
        VTransactionGuard guard(database);
        VIBTransaction& transaction = guard.Get();
        const std::vector<VIBField> noParams;

        VIBDataHandlerParameter kmLength;
        // If the query fails or the options table is empty, defaultKmLength keeps the value it
        // already has.
        if (RunListQuery(database, transaction, L"select default_km_length from srv_options", noParams, kmLength,
                         *this) &&
            kmLength.GetRowCount() > 0)
            defaultKmLength = ReadInt(kmLength, 0, 0);

        VIBDataHandlerParameter ways;
        RunListQuery(database, transaction,
                     L"select d.code, d.name, w.code, w.id, c.start_km, c.start_m, c.end_km, c.end_m, "
                     L"d.enu_dir_type_id from adm_direction d "
                     L"inner join adm_way w on w.adm_direction_id = d.id "
                     L"inner join get_way_coord_dp c on c.adm_way_id = w.id "
                     L"where d.code = ? and w.code = ? order by c.start_km, c.start_m",
                     {VIBField::FromText(wantedDirCode), VIBField::FromText(wayCode)}, ways, *this);
        // The row count stands for "none chosen" and also ends the loop, so the first overlapping
        // stretch in order of start wins. An empty result gives 0 at once and is taken as not
        // found.
        std::size_t chosen = ways.GetRowCount();
        for (std::size_t row = 0; row < ways.GetRowCount() && chosen == ways.GetRowCount(); ++row)
        {
            const VWayCoord start = ReadWayCoord(ways, row, 4);
            const VWayCoord end = ReadWayCoord(ways, row, 6);
            // Both comparisons are strict, so stretches that merely touch do not overlap. For a
            // wanted 10 to 20 km, a stretch 0 to 10 fails because 10 is not beyond 10, and a
            // stretch 10 to 25 is chosen.
            if (end > wanted.start && wanted.end > start)
                chosen = row;
        }
        if (chosen == ways.GetRowCount())
        {
            message = NO_WAY;
            error = true;
            return false;
        }
        std::int64_t wayId = 0;
        try
        {
            dirCode = ReadText(ways, chosen, 0);
            dirName = ReadText(ways, chosen, 1);
            wayName = ReadText(ways, chosen, 2);
            wayId = ways.GetValue(chosen, 3).GetInt64();
            // The section becomes the whole chosen stretch as stored, not the part asked for:
            // wanting 10 to 20 km of a stretch 10 to 25 loads 10 to 25.
            section.start = ReadWayCoord(ways, chosen, 4);
            section.end = ReadWayCoord(ways, chosen, 6);
            dirType = ReadInt(ways, chosen, 8);
        }
        // The rows are fetched already: what fails here is a value of a type its field cannot take,
        // reported by the database layer (VException) or by a conversion (std::exception).
        catch (...)
        {
            // Nothing of the unreadable row stays behind.
            Clear();
            // Set after Clear, as in the handlers below, so that nothing Clear resets can undo the
            // message and the flag.
            message = WAY_UNREADABLE;
            error = true;
            return false;
        }
        VLogStream(LOG_LEVEL_DEBUG) << dirCode << L"-" << wayName << L": way_id = " << wayId;

        const VLoadContext context{*this, database, transaction, wayId, dateText};
        LoadVektonCodes(context);
        LoadDateComp(context);
        // Begins with the kilometre grid. The two loads before it use no coordinates, while those
        // after it convert kilometres and metres and rely on absCoordBase and absCoordEnd, so keep
        // them behind this call.
        LoadTrackLists(database, transaction, wayId, dateText, options.IsInstruction436(),
                       options.GetOption(L"PASSPORT").GetValue());
        LoadDistances(context);
        // Only this exact text turns the option on. Any other value leaves the choice to the count
        // of track sections.
        LoadDivisions(context, options.GetOption(L"USE_PDB").GetValue() == L"Да");
        LoadTempSpeeds(context);
        LoadRfid(context);
        LoadTestruns(context);
        LoadWayMarkers(database, transaction, options);
        LoadSubgrade(context);
        // Must follow all the loaders, since it reports on what they left missing. The text goes
        // in front of the messages they gathered.
        message = GetMissingDataText(lix::interval<double>(absCoordBase, absCoordEnd)) + message;
        guard.Commit();
    }
    catch (const VException& e)
    {
        // The guard has rolled back; nothing half loaded is left behind.
        Clear();
        // The caller gets the failure twice: as text in the object, which stays readable after the
        // exception is handled, and as the exception itself.
        message = e.GetDescription();
        error = true;
        throw;
    }
    catch (const std::exception& e)
    {
        Clear();
        // what() gives narrow text, taken as UTF-8 here, whereas the description of a VException
        // is assigned as it is.
        message = Utf8ToWString(e.what());
        error = true;
        throw;
    }
    // The defaults take an empty speed list for one without a source; the speeds were asked of
    // the database all the same.
    const std::int32_t loadedSpeedStatus = speedStatus;
    FillDefaults();
    speedStatus = loadedSpeedStatus;
    loadMode = mode;
    return true;
}

// Loads the lists that describe the track itself, one loader per group, all with the same
// transaction, way and date. The results of the single loaders are not looked at and the return
// value is true whenever no exception passes through.
bool VAprinfo::LoadTrackLists(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                              const std::wstring& dateText, bool instruction436,
                              const std::wstring& passportSource)
{
    mode = DATABASE_MODE;
    // With the instruction on, the text becomes "База данных ТОРВ-6 (УТН-436/р)". Apart from this
    // text, the flag affects only the set speeds below.
    if (instruction436)
        mode += std::wstring(L" (") + INSTRUCTION_436 + L")";
    LoadKmGrid(database, transaction, wayId, dateText);
    LoadStraightNorms(database, transaction, wayId, dateText);
    LoadCheckSections(database, transaction, wayId, dateText);
    LoadStations(database, transaction, wayId, dateText);
    LoadSetSpeeds(database, transaction, wayId, dateText, instruction436);
    LoadStructures(database, transaction, wayId, dateText);
    LoadSuperstructure(database, transaction, wayId, dateText);
    LoadPassportCurves(database, transaction, wayId, dateText, passportSource);
    LoadRepairs(database, transaction, wayId, dateText, DebugOptionValue<debugtags::LOAD_OLD_REPAIRS>());
    LoadRailLists(database, transaction, wayId, dateText);
    LoadTrafficAndClasses(database, transaction, wayId, dateText);
    return true;
}
