/*
 * Enters station trips into the database and maintains what depends on them: operator marks, plan
 * elements and the heights of way points. A trip is found by its file name, and changes run under
 * a transaction guard that is committed as the last database step, so an early return leaves the
 * earlier state. AddStationTrail has to come before AddStationPlanElements and
 * CalcStationPointHeights, which refuse a file without a trip row. Failures come back as text,
 * except in CountStationProfileMarks, which answers -1.
 */
#include "calclib/trips/stationtrips.h"

#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/opmark.h"
#include "calclib/measurements/curveloader.h"
#include "calclib/measurements/curvedbwriter.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <charconv>

namespace
{

const std::wstring TRIP_EXISTS_TEXT = L"Запись о поездке уже существует";
const std::wstring TRIP_NOT_ENTERED_TEXT = L"Необходимо занести поездку в базу";

// The trip's name as the WIN1251 column holds it, bound as a cell.
VIBField NameCell(const std::wstring& fileName)
{
    // Lookups by trip name bind this cell, so a Cyrillic name is compared in the column's own
    // encoding.
    return VIBField::FromText(ToWin1251Text(fileName));
}

// Runs a query of one count into count; the empty text or the failure text of the statement.
std::wstring QueryCount(VIBDatabase& database, VIBTransaction& transaction, const std::string& sql,
                        const std::vector<VIBField>& cells, std::int64_t& count)
{
    // On failure count keeps its old value, so callers look at the text first. A count query gives
    // one row even when nothing matches, which is why cell (0, 0) is read without a check of the
    // row count.
    VIBDataHandlerParameter rows;
    const std::wstring failure = RunLoaderQuery(database, transaction, sql, cells, rows);
    if (failure.empty())
        count = rows.GetValue(0, 0).GetInt64();
    return failure;
}

// The value with six significant digits, as the heights of the way points are kept.
double SixSignificantDigits(float value)
{
    // The value goes through text: 1234.5678 becomes "1234.57" and is read back as 1234.57. This
    // also drops the tail a float shows when widened to double, so 0.1f gives 0.1 and not
    // 0.10000000149. Six digits with sign and exponent fit easily into 32 characters. The text has
    // no closing zero, so the reading is bounded by written.ptr.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// The trip's operator marks into stw_opmark, one row per marked object.
std::wstring AddOperatorMarks(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                              std::int64_t tripId, VProgressBox* progress)
{
    // A trip without the block of operator marks has none; a damaged block is refused.
    if (!dataSet.FileHasParameter(OP_MARKS))
        return std::wstring();
    if (!dataSet.Load(OP_MARKS))
        return dataSet.GetLastError();
    const VOpMarkList& marks = dataSet.GetOpMarks();
    // The caller has loaded the coordinates already; this function does not load them itself.
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    if (progress)
        progress->SetRange(0, static_cast<int>(marks.GetCount()));
    VSqlRowBuilder row;
    // A mark with two kind codes gives two rows with the same coordinate and trip, and a mark
    // without codes gives none. The first row that fails ends the work, and the caller then leaves
    // the transaction uncommitted. The gauge counts marks, not rows.
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const VOpMark& mark = marks.GetItem(i);
        // Every marked object is a row of its own type: a mark at a switch on a bridge is both.
        for (const int kind : mark.GetKindCodes())
        {
            row.Reset("stw_opmark");
            row.AddDouble("abscoord", coordinates.GetItem(static_cast<std::size_t>(mark.frameIndex)), 6);
            row.AddInt("enu_opmark_type_id", kind);
            row.AddInt("stw_trail_id", tripId);
            const std::wstring failure = InsertRow(database, transaction, row);
            if (!failure.empty())
                return failure;
        }
        if (progress)
            progress->SetPosition(0, static_cast<int>(i + 1));
    }
    return std::wstring();
}

// Clears the heights of the trip's park in the transaction.
std::wstring ResetHeights(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName)
{
    // The procedure takes a park, not a trip, so the park is reached from the file name through
    // stw_trail and stw_way. The trip row must therefore still exist when this runs. The inner
    // select stands for a single value, so two trips of the same name would make the statement
    // fail.
    return RunLoaderStatement(database, transaction,
                              "execute procedure SET_NULL_HEIGHT((select w.stw_park_id from stw_way w inner join "
                              "stw_trail t on t.stw_way_id = w.id where t.filename = ?));",
                              {NameCell(fileName)});
}

} // namespace

std::wstring AddStationTrails(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files)
{
    return AddStationTrails(database, files, NewProgressWindow);
}

std::wstring AddStationTrails(std::shared_ptr<VIBDatabase> database, const std::vector<VFileName>& files,
                              const VTripProgressFactory& newProgress)
{
    // Gauge 0 belongs to the work inside one file and gauge 1 counts the files.
    VProgressBox progress(newProgress(2, L"Занесение измерительных данных в БД", true));
    progress.SetRange(1, static_cast<int>(files.size()));
    if (!database->IsConnected())
        return NotConnectedText(*database);
    std::wstring errors;
    // Files are entered independently, each in its own transaction. If the second of three is
    // already in the database, the first and third are still committed and the result holds one
    // entry, for the second. An empty result means that no file failed.
    for (std::size_t n = 0; n < files.size(); ++n)
    {
        const VFileName& file = files[n];
        progress.SetMessage(1, L"Файл " + std::to_wstring(n + 1) + L" из " + std::to_wstring(files.size()) + L" [" +
                                   file.GetName() + L"]");
        std::wstring result;
        try
        {
            result = AddStationTrail(database, file, &progress);
        }
        catch (...)
        {
            // The file's transaction is rolled back; the other files are entered all the same.
            result = CurrentFailureWords();
            VLogStream(LOG_LEVEL_ERROR) << result;
        }
        if (!result.empty())
            errors += file.GetPath() + L"\n" + result + LOADER_TEXT_SEPARATOR;
        progress.SetPosition(1, static_cast<int>(n + 1));
    }
    return errors;
}

std::wstring AddStationTrail(std::shared_ptr<VIBDatabase> database, const VFileName& file, VProgressBox* progress)
{
    VLoaderProgress shown(progress);
    shown.Message(L"Проверка уникальности поездки");
    // The check for an existing trip, the trip row and its marks share this transaction. It is
    // committed at the very end, so a return before that leaves neither a trip without its marks
    // nor marks without a trip.
    VTransactionGuard transaction(*database);
    auto dataSet = boost::make_shared<VDataSet>();
    // A file without a stored a-priori block opens all the same.
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen())
        return dataSet->GetLastError();
    const std::wstring& name = file.GetName();

    VIBDataHandlerParameter rows;
    std::wstring failure = RunLoaderQuery(*database, transaction.Get(), "select id from stw_trail where filename = ?;",
                                          {NameCell(name)}, rows);
    if (!failure.empty())
        return failure;
    // An existing trip is refused, not replaced; to enter the file again its row has to be deleted
    // first.
    if (rows.GetRowCount() != 0)
        return TRIP_EXISTS_TEXT;

    const std::wstring stationCode = dataSet->GetStationCode();
    // For a station trip the park name is taken from what GetPeregon returns, and the query below
    // matches it against stw_park.name. AddStationPlanElements passes the same value on.
    const std::wstring park = dataSet->GetPeregon();
    VIBDataHandlerParameter parks;
    failure = RunLoaderQuery(*database, transaction.Get(),
                             "select p.id from stw_park p inner join adm_station s on s.id = p.adm_station_id "
                             "where s.code = ? and p.name = ?;",
                             {VIBField::FromText(ToWin1251Text(stationCode)), VIBField::FromText(ToWin1251Text(park))},
                             parks);
    if (!failure.empty())
        return failure;
    // Station and park must match together, so the text names both: the query cannot tell which of
    // the two is missing. Neither is created here.
    if (parks.GetRowCount() == 0)
        return L"Информация о станции '" + stationCode + L" - " + dataSet->GetDirName() + L"' или о парке '" + park +
               L"' отсутствует в базе";
    const std::int64_t parkId = parks.GetValue(0, 0).GetInt64();

    shown.Message(L"Занесение информации о поездке");
    // Loaded for the trip's two ends below and also for AddOperatorMarks, which reads the
    // coordinate of a mark by its frame.
    if (!dataSet->Load(ABS_COORD))
        return dataSet->GetLastError();
    // An empty coordinate throws std::out_of_range: such a trip cannot be entered.
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    VSqlRowBuilder row;
    row.Reset("stw_trail");
    row.AddWString("nvps", dataSet->GetCarNumber());
    row.AddWString("filename", name);
    row.AddTime("date_trail", dataSet->GetHeader().GetTripDate(), false);
    // These are the first and last frames, not the smallest and largest values: a trip running
    // from 1200.5 down to 800 is stored with start_abs 1200.5 and end_abs 800.
    row.AddDouble("start_abs", coordinates.GetItem(0), 6);
    row.AddDouble("end_abs", coordinates.GetItem(coordinates.GetCount() - 1), 6);
    row.AddVersion("prog_version");
    // The way's id is found inside the insert, by its code within the park found above, so an
    // equal code in another park does not match. The code comes from the file and is bound as a
    // parameter; the park id is a number read from the database and is put into the text.
    row.AddExpression("stw_way_id",
                      "select id from stw_way where code = ? and stw_park_id = " + std::to_string(parkId),
                      {VIBField::FromText(ToWin1251Text(dataSet->GetWayCode()))});
    std::int64_t tripId = 0;
    // The new id is needed at once, because the mark rows refer to it.
    failure = InsertRowReturningId(*database, transaction.Get(), row, tripId);
    if (!failure.empty())
        return failure;

    shown.Message(L"Загрузка меток оператора");
    // A failed mark rolls the whole trip back: nothing else of the database is touched.
    failure = AddOperatorMarks(*database, transaction.Get(), *dataSet, tripId, progress);
    if (!failure.empty())
        return failure;
    // The trip becomes visible to others here, together with its marks.
    transaction.Commit();
    return std::wstring();
}

// Replaces the plan elements of a trip already entered. Clearing the old curves and writing the
// new ones happen in one transaction, so a failure or a stop at any point before the commit keeps
// the old curves.
std::wstring AddStationPlanElements(std::shared_ptr<VIBDatabase> database, const VFileName& file,
                                    VProgressBox* progress)
{
    // A stop already asked for is answered before the database is touched.
    if (progress && progress->GetStopFlag())
        return OPERATION_CANCELED_TEXT;
    const std::wstring& name = file.GetName();
    VLogStream(LOG_LEVEL_DEBUG) << L"Занесение данных станционных путей для файла " << name;
    VLoaderProgress shown(progress);
    // The guard stands outside the try block, so it is still alive in the catch below; an
    // exception becomes a text and the transaction is left uncommitted.
    VTransactionGuard transaction(*database);
    try
    {
        VIBDataHandlerParameter trips;
        std::wstring failure = RunLoaderQuery(*database, transaction.Get(),
                                              "select filename, id from stw_trail where filename = ?;",
                                              {NameCell(name)}, trips);
        if (!failure.empty())
            return failure;
        if (trips.GetRowCount() == 0)
            return TRIP_NOT_ENTERED_TEXT;
        // Column 1 is the id, since the query selects the file name first. With several rows of
        // that name the first is used.
        const std::int64_t tripId = trips.GetValue(0, 1).GetInt64();

        // Counting first means that the deletion and its message appear only when there are curves
        // to remove. The deletion is not final yet: if the file does not open below, the old
        // curves remain.
        std::int64_t elements = 0;
        failure = QueryCount(*database, transaction.Get(),
                             "select count(id) from stw_plan_elem where stw_trail_id = " + std::to_string(tripId) + ";",
                             {}, elements);
        if (!failure.empty())
            return failure;
        if (elements > 0)
        {
            shown.Message(L"Удаление занесенных кривых");
            failure = RunLoaderStatement(*database, transaction.Get(),
                                         "delete from stw_plan_elem where stw_trail_id = " + std::to_string(tripId) + ";");
            if (!failure.empty())
                return failure;
        }

        shown.Message(L"Подготовка данных");
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(file, 1);
        if (!dataSet->IsOpen())
            return LogLoaderFailure(dataSet->GetLastError());
        shown.Message(L"Получение априорной информации из базы");
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        // The a-priori information comes from the database by station, park and way code, not from
        // the trip file's own copy, and it has to be in place before AddCurves receives the data
        // set.
        if (!aprinfo.LoadStationWayFromDB(*database, dataSet->GetDirName(), dataSet->GetStationCode(),
                                          dataSet->GetPeregon(), dataSet->GetWayCode(), name))
            return LogLoaderFailure(aprinfo.message);

        const std::wstring result =
            AddCurves(database, transaction.Get(), dataSet, tripId, progress, CURVE_DB_STATION, 1);
        // A stop is told from a failure by comparing the text, so AddCurves has to return exactly
        // this constant for it. Both leave without a commit, but just the stop shows the rollback
        // message.
        if (result == OPERATION_CANCELED_TEXT)
        {
            shown.Message(MEASUREMENTS_ROLLBACK_TEXT);
            return OPERATION_CANCELED_TEXT;
        }
        // A failure inside the curves is rolled back: the curves cleared before it would
        // otherwise be lost with only some of the new ones written.
        if (!result.empty())
            return result;
        shown.Message(L"Подтверждение транзакции");
        // The last safe point: a stop answered while the curves were written keeps the old ones.
        if (shown.IsStopRequested())
        {
            shown.Message(MEASUREMENTS_ROLLBACK_TEXT);
            return OPERATION_CANCELED_TEXT;
        }
        transaction.Commit();
        if (progress)
        {
            // Gauge 1 is advanced after the commit, so a file that failed or was stopped is not
            // counted here.
            progress->Step(1);
            if (progress->GetInterface())
                progress->GetInterface()->Update();
        }
        // The text is empty at this point, as other results have returned above.
        return result;
    }
    catch (...)
    {
        return LogLoaderFailure(CurrentFailureWords());
    }
}

// Returns -1 when there is no connection, a query fails or the trip is not entered; 0 means that
// the trip exists but has no matching marks. Calls with and without withHeight can be compared: 12
// in all and 9 with a height leave 3 still to be calculated.
std::int64_t CountStationProfileMarks(std::shared_ptr<VIBDatabase> database, const std::wstring& fileName,
                                      bool withHeight)
{
    if (!database->IsConnected())
        return -1;
    VTransactionGuard transaction(*database);
    std::int64_t trips = 0;
    // The failure text is tested before the number, since trips is still 0 after a failed query.
    // Both cases give the same answer.
    if (!QueryCount(*database, transaction.Get(), "select count(id) from stw_trail where filename = ?;",
                    {NameCell(fileName)}, trips)
             .empty() ||
        trips == 0)
        return -1;
    std::int64_t marks = 0;
    const std::string sql =
        std::string("select count(o.abscoord) from stw_opmark_to_point op "
                    "inner join stw_opmark o on o.id = op.stw_opmark_id "
                    "inner join stw_point_to_object p on p.id = op.stw_point_to_object_id "
                    "inner join stw_trail t on t.id = o.stw_trail_id where t.filename = ?") +
        (withHeight ? " and p.height is not null;" : ";");
    if (!QueryCount(*database, transaction.Get(), sql, {NameCell(fileName)}, marks).empty())
        return -1;
    transaction.Commit();
    return marks;
}

// Fills in missing point heights from the trip's profile, then stores the refreshed marks in the
// trip file. The work runs in stages: check the trip, load the file, update the database, read the
// marks back and save. A failure in the last two leaves the new heights in the database; a
// repeated call finds fewer empty points, or none, and goes on to the saving.
std::wstring CalcStationPointHeights(std::shared_ptr<VIBDatabase> database, const VFileName& file)
{
    const std::wstring& name = file.GetName();
    {
        // This transaction covers just the check and ends with its block, so it is not held open
        // while the file is read.
        VTransactionGuard transaction(*database);
        std::int64_t trips = 0;
        const std::wstring failure = QueryCount(*database, transaction.Get(),
                                                "select count(id) from stw_trail where filename = ?;",
                                                {NameCell(name)}, trips);
        if (!failure.empty())
            return failure;
        if (trips == 0)
            return L"Запись о файле отсутствует в базе";
        // The later queries select by file name, so a second trip of that name would have its
        // points filled from this file's profile.
        if (trips > 1)
            return L"Запись о файле не уникальна в базе";
        transaction.Commit();
    }

    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen() || !dataSet->Load(APRINFO))
        return dataSet->GetLastError();
    VAprinfo& aprinfo = dataSet->GetAprinfo();
    // The marks are read twice: here, before the profile is loaded, and again after the update to
    // pick up the new heights.
    if (!aprinfo.LoadStationWayProfMarks(*database, name))
        return aprinfo.message;
    if (!dataSet->Load(PROFILE))
        return dataSet->GetLastError();

    {
        VTransactionGuard transaction(*database);
        VIBDataHandlerParameter points;
        // Only points without a height are fetched, so existing heights are kept. To calculate
        // them anew, ResetStationWayHeights has to clear them first. A point tied to two marks
        // comes twice and keeps the height of whichever row is handled later.
        std::wstring failure = RunLoaderQuery(*database, transaction.Get(),
                                              "select o.abscoord, p.id from stw_opmark o "
                                              "inner join stw_opmark_to_point op on op.stw_opmark_id = o.id "
                                              "inner join stw_point_to_object p on p.id = op.stw_point_to_object_id "
                                              "inner join stw_trail t on t.id = o.stw_trail_id "
                                              "where t.filename = ? and p.height is null;",
                                              {NameCell(name)}, points);
        if (!failure.empty())
            return failure;
        const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
        const VParameter& profile = dataSet->GetParameter(PROFILE);
        for (std::size_t row = 0; row < points.GetRowCount(); ++row)
        {
            // A mark without a coordinate is no profile mark.
            if (points.GetValue(row, 0).IsNull())
                continue;
            // The mark's coordinate is turned into a frame index, and the same index reads the
            // profile, as both are stored by frame.
            const std::size_t frame = coordinates.FindIndex(points.GetValue(row, 0).GetDouble(), true);
            failure = RunLoaderStatement(
                *database, transaction.Get(), "update stw_point_to_object set height = ? where id = ?;",
                {VIBField::FromDouble(SixSignificantDigits(profile.GetItem(frame))),
                 VIBField::FromInt64(points.GetValue(row, 1).GetInt64())});
            if (!failure.empty())
                return failure;
        }
        // The commit has to come before the marks are read again: that call gets the database and
        // not this transaction, and must find the new heights there.
        transaction.Commit();
    }

    if (!aprinfo.LoadStationWayProfMarks(*database, name))
        return aprinfo.message;
    // Marking the block as changed tells Save that the a-priori information has to be written with
    // the new heights.
    dataSet->MarkChanged(APRINFO);
    return dataSet->Save() ? std::wstring() : dataSet->GetLastError();
}

std::wstring DeleteStationPlanElements(std::shared_ptr<VIBDatabase> database, const VFileName& file)
{
    const std::wstring& name = file.GetName();
    VLogStream(LOG_LEVEL_DEBUG) << L"Удаление кривых на станции для проезда " << name;
    VTransactionGuard transaction(*database);
    // Trips are matched by a set, so several of the same name are all cleared, and a name that is
    // not entered deletes nothing and still counts as success. The trip row itself stays.
    const std::wstring failure = RunLoaderStatement(
        *database, transaction.Get(),
        "delete from stw_plan_elem where stw_trail_id in (select id from stw_trail where filename = ?);",
        {NameCell(name)});
    if (!failure.empty())
        return failure;
    transaction.Commit();
    return std::wstring();
}

// Clears by park, so it is not limited to the points this trip has marks for. After it
// CalcStationPointHeights finds the cleared points as empty and fills those tied to its trip.
std::wstring ResetStationWayHeights(std::shared_ptr<VIBDatabase> database, const std::wstring& fileName)
{
    VTransactionGuard transaction(*database);
    const std::wstring failure = ResetHeights(*database, transaction.Get(), fileName);
    if (!failure.empty())
        return failure;
    transaction.Commit();
    return std::wstring();
}

std::wstring DeleteStationTrail(std::shared_ptr<VIBDatabase> database, const std::wstring& fileName)
{
    // One transaction: heights are never cleared for a trip that stays.
    VTransactionGuard transaction(*database);
    // The heights go first because the park is found through the trip row, which the next
    // statement deletes. A failure here does not stop the deletion: its text is kept and put
    // before a later one.
    std::wstring held = ResetHeights(*database, transaction.Get(), fileName);
    if (!held.empty())
        held += L"\n";
    const std::wstring failure = RunLoaderStatement(*database, transaction.Get(),
                                                    "delete from stw_trail where filename = ?;", {NameCell(fileName)});
    if (!failure.empty())
        return held + failure;
    transaction.Commit();
    // The text may be filled although the trip is gone, namely when only the clearing of heights
    // failed. A caller cannot read it as proof that the trip is still there.
    return held;
}
