/*
 * Loads synthetic trip files into a measurement database and checks what is entered, rolled back,
 * skipped and reported. Load handles one file with the box in progress; Run handles a list, with
 * the windows recorded and the entered files collected in loadedFiles. A VScopedTripLoader
 * replaces the loader of one kind while it lives, either to record the order of calls or to write
 * known rows and then fail; several later tests use the bound loaders instead. The state is judged
 * by comparing rows or snapshots from before and after a load, so a snapshot must be taken after
 * the test's own preparations.
 */
#include "calclib/trips/triploading.h"

#include "baselib/helpers/opmarkflags.h"
#include "baselib/tables/sharedtexts.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/measurements/measurementloadtest.h"
#include "calclib/tests/measurements/profilekindloadtest.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripdeletion.h"
#include "calclib/trips/tripstatus.h"

#include <gtest/gtest.h>

#include <regex>

#include <algorithm>
#include <functional>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// A loader that replaces the trip's rows of its table by `rows` rows at the coordinates 0, 1, ...
// and sets its counter pair, then gives the result, or throws when asked.
VMeasurementLoader WritingLoader(const std::string& table, const std::string& stem, int rows,
                                 const std::wstring& result = std::wstring(), std::function<void()> fail = {},
                                 const std::string& coordinate = "abscoord")
{
    // Captures by value, because the returned function runs after this call has ended and its
    // arguments are gone.
    return [=](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction, boost::shared_ptr<VDataSet>,
               std::int64_t tripId, VProgressBox*)
    {
        const std::string id = std::to_string(tripId);
        // The statements run in the transaction handed in and nothing is committed here, so
        // keeping or undoing the rows stays with the caller.
        database->ExecuteImmediate(transaction, "delete from " + table + " where msr_trail_id = " + id);
        for (int n = 0; n < rows; ++n)
            database->ExecuteImmediate(transaction, "insert into " + table + " (msr_trail_id, " + coordinate +
                                                        ") values (" + id + ", " + std::to_string(n) + ")");
        // The count is the number of rows just written, and the date is the moment of the load. A
        // failed load that kept either one would therefore show in the trip row.
        database->ExecuteImmediate(transaction, "update msr_trail set " + stem + "_count = " + std::to_string(rows) +
                                                    ", " + stem + "_date = current_timestamp where id = " + id);
        // Fails only after the rows and counters are written. Failing earlier would leave the
        // rollback nothing to undo, and the tests would pass without it.
        if (fail)
            fail();
        return result;
    };
}

// Adds to the overstep fixture the two ways to start a load, recorders for the steps and readers
// for the result. The fixture never empties calls or loadedFiles between loads, so a test that
// needs the outcome of a second load alone has to clear them itself.
class VTripLoadingTest : public VOverstepsLoadTest
{
protected:
    // Writes a trip file of the fixture way (with stored oversteps when given) and names it.
    VFileName Trip(const std::string& name, const std::vector<VStoredOverstepSpec>& oversteps = {},
                   const VSyntheticTripSpec& spec = MeasurementTripSpec(3000))
    {
        // The file has to exist before the oversteps are saved into it. Calling this again with
        // the same name writes the file anew, and the load then meets a trip that is already in
        // the database.
        const std::wstring path = Path(name);
        WriteSyntheticTrip(path, spec);
        if (!oversteps.empty())
            SaveStoredOversteps(path, MakeStoredOverstepList(oversteps));
        return VFileName(path);
    }

    // Returns the report of the one trip. Whether the trip was entered comes back through loaded,
    // so tests that expect false set it to true first; otherwise an untouched variable would pass.
    std::wstring Load(const VFileName& file, const VTripDataKinds& kinds, bool& loaded, bool update = false)
    {
        return LoadTrailToDatabase(db.GetDatabase(), file, progress.GetBox(), update, kinds, loaded);
    }

    // Besides returning the errors it checks the latest window: two levels and a way to cancel. It
    // reads back(), so at least one window must have been opened by then.
    std::wstring Run(const std::vector<VFileName>& files, const VTripDataKinds& kinds, bool update = false)
    {
        const std::wstring errors =
            LoadTrailsToDatabase(db.GetDatabase(), files, false, update, kinds, loadedFiles, windows.Factory());
        EXPECT_EQ(windows.GetWindows().back().levels, 2u);
        EXPECT_TRUE(windows.GetWindows().back().allowCancel);
        return errors;
    }

    // Every step's loader records its kind and succeeds.
    void RecordAllSteps()
    {
        // The kind is copied into the closure because step is only the loop's variable. The
        // recorders stay bound for the rest of the test unless they are removed from the vector.
        for (const VTripLoadingStep& step : GetTripLoadingSteps())
            recorders.push_back(std::make_unique<VScopedTripLoader>(
                step.kind, [this, kind = step.kind](std::shared_ptr<VIBDatabase>, VIBTransaction&,
                                                     boost::shared_ptr<VDataSet>, std::int64_t, VProgressBox*)
                {
                    calls.push_back(kind);
                    return std::wstring();
                }));
    }

    std::size_t TrailRows(const std::string& name) const
    {
        return db.Select("select id from msr_trail where filename = '" + name + "'").size();
    }

    // Joins the rows of the table with the counters of the trips. The row ids are included, so
    // equality after a failed load means that the same rows are still there, not that equal ones
    // were written again.
    VRows KindRows(const std::string& table, const std::string& stem) const
    {
        VRows rows = db.Select("select id, msr_trail_id from " + table + " order by id");
        const VRows counters = db.Select("select " + stem + "_count, " + stem + "_date from msr_trail order by id");
        rows.insert(rows.end(), counters.begin(), counters.end());
        return rows;
    }

    // The rows of these tables, every trip's or (trip > 0) the trip's; an empty list for a table
    // without any.
    VMeasurementSnapshot TableRows(const std::vector<std::string>& tables, std::int64_t trip = 0) const
    {
        const VMeasurementSnapshot all = TakeMeasurementSnapshot(*db.GetDatabase(), trip);
        VMeasurementSnapshot rows;
        // The snapshot may have no entry for a table, and at() would throw then; the empty list
        // keeps the keys of two results equal.
        for (const std::string& table : tables)
            rows[table] = all.count(table) ? all.at(table) : std::vector<std::string>();
        return rows;
    }

    // Box for Load; the messages of Run are in windows instead.
    VRecordedProgressBox progress;
    std::vector<std::unique_ptr<VScopedTripLoader>> recorders;
    std::vector<int> calls;
    std::vector<VFileName> loadedFiles;
    VRecordingWindows windows;
};

TEST_F(VTripLoadingTest, StepsRunInTheirOrderWithTheirLogLines)
{
    RecordAllSteps();
    VTripDataKinds kinds = GetAllTrailDataKinds();
    bool loaded = false;
    EXPECT_EQ(Load(Trip("trip.t6f"), kinds, loaded), L"");
    EXPECT_TRUE(loaded);
    // The order is not that of the numbers: 6 comes between 17 and 18, 8 does not appear, and the
    // side exits come last. A new step has to be entered here at its place.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 6, 18, 19, 20, 21,
                                       TRIP_SIDE_EXITS_STEP}));
    EXPECT_EQ(TrailRows("trip.t6f"), 1u);
    for (const VTripLoadingStep& step : GetTripLoadingSteps())
        EXPECT_TRUE(Logged(step.logText + L"trip.t6f"));
    EXPECT_TRUE(Logged(L"Занесение данных главных путей для файла trip.t6f"));
    EXPECT_TRUE(Logged(L"Занесение измерительных данных: trip.t6f"));
    EXPECT_TRUE(Logged(L"Подтверждение информации для файла trip.t6f"));
    EXPECT_TRUE(Logged(L"Занесение файла trip.t6f успешно завершено ["));
    const std::vector<std::wstring> messages = progress.GetProgress().Messages(0);
    // Five opening messages and the final one are read below, hence at least six; a shorter list
    // would make the range past begin() invalid.
    ASSERT_GE(messages.size(), 6u);
    EXPECT_EQ(std::vector<std::wstring>(messages.begin(), messages.begin() + 5),
              (std::vector<std::wstring>{L"Проверка уникальности поездки", L"Подготовка данных",
                                         L"Занесение информации о поездке", L"Подготовка априорной информации",
                                         L"Подготовка данных"}));
    EXPECT_EQ(messages.back(), L"Подтверждение информации");

    // Updating changes only the texts.
    calls.clear();
    // The same name is loaded again with the update flag. The trip row is reused, as the row count
    // below still gives 1.
    EXPECT_EQ(Load(Trip("trip.t6f"), {8}, loaded, true), L"");
    EXPECT_EQ(calls, std::vector<int>{TRIP_SIDE_EXITS_STEP}) << "kind 8 has no step";
    EXPECT_TRUE(Logged(L"Обновление измерительных данных trip.t6f успешно завершено ["));
    EXPECT_EQ(TrailRows("trip.t6f"), 1u);
}

TEST_F(VTripLoadingTest, EmptySetWritesTheHeaderAndRunsOnlyTheSideExits)
{
    RecordAllSteps();
    // Even with no kind chosen the trip row is written and the file counts as entered. The side
    // exits are a step that the chosen set does not control.
    EXPECT_EQ(Run({Trip("trip.t6f")}, {}), L"");
    EXPECT_EQ(calls, std::vector<int>{TRIP_SIDE_EXITS_STEP});
    EXPECT_EQ(TrailRows("trip.t6f"), 1u);
    ASSERT_EQ(loadedFiles.size(), 1u);
    EXPECT_EQ(windows.GetWindows().back().title, L"Занесение измерительных данных в БД");
    // The preparation of the a priori information is left out when no kind is chosen, so its
    // message must not occur.
    const auto messages = windows.GetProgress().Messages(0);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"Подготовка априорной информации"), 0);
}

TEST_F(VTripLoadingTest, ChosenKindWithoutLoaderIsReported)
{
    // An empty function takes the place of the loader of kind 18, so the kind is chosen but
    // nothing can be called for it.
    const VScopedTripLoader unbound(18, VMeasurementLoader());
    bool loaded = false;
    EXPECT_EQ(Load(Trip("trip.t6f"), {18}, loaded), L"Занесение оценки стыка: " + TRIP_LOADER_MISSING_TEXT + L"\n\n");
    // The trip counts as loaded although its only kind failed: the trip row is entered, and the
    // failure shows in the report and in the final line.
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(Logged(L"Занесение файла trip.t6f завершено с ошибками, не занесено видов данных: 1 ["));
}

// A failing loader of kind 4 leaves its rows and counters as the previous load left them; kind 5
// is written beside it, and the report tells the failure.
struct VFailureCase
{
    // A case fills either result, the text that the loader returns, or fail, which throws before a
    // text can be returned. The field report is the entry expected for it, and name only labels
    // the trace.
    const char* name;
    std::wstring result;
    std::function<void()> fail;
    std::wstring report;
};

TEST_F(VTripLoadingTest, FailingKindIsRolledBackAndTheOthersAreWritten)
{
    // A returned text is reported as it stands. For a thrown object the title of the kind is put
    // in front, followed by the description, by what(), or by a fixed text when the type is
    // unknown.
    const std::vector<VFailureCase> cases = {
        {"text", L"Метки не записаны", {}, L"Метки не записаны"},
        {"VException", L"", [] { throw VSimpleException(L"Сбой теста", L"подробности"); },
         L"Занесение меток оператора: Сбой теста (подробности)"},
        {"standard exception", L"", [] { throw std::runtime_error("bad row"); }, L"Занесение меток оператора: bad row"},
        {"anything else", L"", [] { throw 42; }, L"Занесение меток оператора: неизвестное исключение"},
    };
    const VFileName file = Trip("trip.t6f");
    {
        // The state to be kept: 3 marks and 1 gap. The scope ends the two bindings before the
        // failing loaders take their places.
        VScopedTripLoader marks(4, WritingLoader("msr_opmark", "opmark", 3));
        VScopedTripLoader gaps(5, WritingLoader("msr_zaz", "zaz", 1));
        bool loaded = false;
        ASSERT_EQ(Load(file, {4, 5}, loaded), L"");
    }
    const VRows marksBefore = KindRows("msr_opmark", "opmark");
    for (const VFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Writes 5 marks in place of the 3 and then fails, so a missing rollback would show in the
        // row ids and in the count.
        VScopedTripLoader marks(4, WritingLoader("msr_opmark", "opmark", 5, c.result, c.fail));
        VScopedTripLoader gaps(5, WritingLoader("msr_zaz", "zaz", 2));
        loadedFiles.clear();
        // The trip's report ends each entry with a blank line, and the run's does so again.
        EXPECT_EQ(Run({file}, {4, 5}), L"1: trip.t6f\n" + c.report + L"\n\n\n\n");
        EXPECT_EQ(KindRows("msr_opmark", "opmark"), marksBefore);
        EXPECT_EQ(db.SelectOne("select count(*) from msr_zaz"), "2");
        EXPECT_EQ(db.SelectOne("select zaz_count from msr_trail where filename = 'trip.t6f'"), "2");
        EXPECT_EQ(loadedFiles.size(), 1u) << "entered with errors";
        // Clears the gaps so that the 2 rows expected in the next case can come only from that
        // case's load.
        db.Run({"delete from msr_zaz"});
    }
}

// A trip without the level (a ride stores no channel that stayed constant) enters every kind that
// does without it; the kind that needs it is skipped, not failed: an information line, no error,
// and the final line says "успешно" and names it with its reason.
TEST_F(VTripLoadingTest, AParameterTheFileLacksLeavesOutOnlyTheKindsThatNeedIt)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(3000);
    // Removes the level from the channels that the synthetic file will contain, so its block is
    // absent, not damaged.
    std::erase(spec.codes, LEVEL);
    const VFileName file = Trip("trip.t6f", {At(1, 11100)}, spec);
    const VDebugLogCapture log;
    bool loaded = false;
    // Twelve kinds are asked for and two of them cannot be given, yet the report is empty: skipped
    // kinds are left to the log.
    EXPECT_EQ(Load(file, {0, 1, 3, 4, 7, 9, 10, 11, 13, 14, 15, 16}, loaded), L"");
    EXPECT_TRUE(loaded);
    // The single stored overstep is entered while the statistics table stays empty, so one kind's
    // missing channel did not stop its neighbour.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_oversteps"), "1");
    EXPECT_EQ(db.SelectOne("select count(*) from msr_sssp_km"), "0");
    const std::wstring missing = L"Не загружен параметр: Возвышение (Отсутствует блок данных в файле)";
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, missing));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>());
    const std::vector<std::wstring> end = log.LinesStartingWith(LOG_LEVEL_INFO, L"Занесение файла trip.t6f ");
    ASSERT_EQ(end.size(), 1u);
    // The elapsed time stands in the middle of the line and differs from run to run, so the line
    // is compared by its start and by its end.
    EXPECT_TRUE(end[0].starts_with(L"Занесение файла trip.t6f успешно завершено [")) << WStringToUtf8(end[0]);
    // The synthetic trip has no curve marks either.
    EXPECT_TRUE(end[0].ends_with(L" сек]. " + SKIPPED_KINDS_TEXT +
                                 L"Кривые (В файле отсутствует разметка кривых); Статистика (" + missing + L")"))
        << WStringToUtf8(end[0]);
}

// Each chosen kind is entered, skipped or failed. The kinds the trip cannot give (a parameter the
// file lacks, a loader's SkipKind) are named in the final line, each with its reasons; the
// failures (a loader's text, a parameter that is there but does not read) go into the report
// and are counted in the final line, which is an error then.
TEST_F(VTripLoadingTest, SkippedKindsAreNamedAtTheEndAndOnlyFailuresAreCounted)
{
    const VFileName file = Trip("trip.t6f");
    const std::wstring missing = L"Не загружен параметр: Возвышение (Отсутствует блок данных в файле)";
    const std::wstring damaged = L"Не загружен параметр: Зазор левый (Некорректный блок данных)";
    // Makes a loader that first reports the skip reasons through SkipKind and then returns the
    // text. With reasons and an empty text the kind is skipped; a text may make it failed.
    const auto answering = [](const std::wstring& text, const std::vector<std::wstring>& skips = {}) {
        return [text, skips](std::shared_ptr<VIBDatabase>, VIBTransaction&, boost::shared_ptr<VDataSet>, std::int64_t,
                             VProgressBox*) {
            for (const std::wstring& reason : skips)
                SkipKind(reason);
            return text;
        };
    };
    // Kinds 1 and 3 return a text that a block is absent and count as skipped; kind 5 returns a
    // text of the same form about a damaged block and counts as failed. The reason in the text
    // decides, not the way it is handed back.
    const VScopedTripLoader curves(1, answering(missing));
    const VScopedTripLoader model(2, answering(L"", {L"В файле отсутствует разметка моделей кривых"}));
    const VScopedTripLoader statistics(3, answering(missing));
    const VScopedTripLoader marks(4, answering(L"Метки не записаны"));
    const VScopedTripLoader gaps(5, answering(damaged));
    // Gives one reason twice; the final line must name it once, as "Нет стыков, Нет ДПП".
    const VScopedTripLoader joints(18, answering(L"", {L"Нет стыков", L"Нет стыков", L"Нет ДПП"}));
    const VDebugLogCapture log;
    bool loaded = false;
    // Of six kinds only 4 and 5 reach the report, in the order of the steps and each followed by a
    // blank line. The final line accordingly counts 2.
    EXPECT_EQ(Load(file, {1, 2, 3, 4, 5, 18}, loaded), L"Метки не записаны\n\n" + damaged + L"\n\n");
    EXPECT_TRUE(loaded);
    const std::vector<std::wstring> end = log.LinesStartingWith(LOG_LEVEL_ERROR, L"Занесение файла trip.t6f ");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_TRUE(end[0].starts_with(L"Занесение файла trip.t6f завершено с ошибками, не занесено видов данных: 2 ["))
        << WStringToUtf8(end[0]);
    EXPECT_TRUE(end[0].ends_with(L" сек]. " + SKIPPED_KINDS_TEXT + L"Кривые (" + missing +
                                 L"); Паспортные кривые (В файле отсутствует разметка моделей кривых); "
                                 L"Статистика (" + missing + L"); Комплексная оценка стыка (Нет стыков, Нет ДПП)"))
        << WStringToUtf8(end[0]);
    // A skip is said where it happens, as information.
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Нет стыков"));
    EXPECT_FALSE(log.Has(LOG_LEVEL_ERROR, missing));
}

TEST_F(VTripLoadingTest, FailingKilometreRowKeepsTheOverstepsOfThePreviousLoad)
{
    const VFileName file = Trip("trip.t6f", {At(1, 11100), At(2, 11500, 3)});
    bool loaded = false;
    ASSERT_EQ(Load(file, {0}, loaded), L"");
    // Without kilometre rows from the first load the trigger would have nothing to refuse in the
    // second one, so the test stops here.
    ASSERT_NE(db.SelectOne("select count(*) from msr_count_oversteps"), "0");
    const auto before = TakeMeasurementSnapshot(*db.GetDatabase());
    // Refuses the kilometre rows and not the oversteps themselves, so the kind fails while it is
    // partly written. The snapshot was taken before and must still match.
    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_km for msr_count_oversteps before insert as begin exception test_refused; end"});
    const VDebugLogCapture log;
    const std::wstring report = Load(file, {0}, loaded);
    EXPECT_TRUE(loaded);
    // The kind the database refused is counted at the end, as an error.
    const std::vector<std::wstring> end = log.LinesStartingWith(LOG_LEVEL_ERROR, L"Занесение файла trip.t6f ");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_TRUE(end[0].starts_with(L"Занесение файла trip.t6f завершено с ошибками, не занесено видов данных: 1 ["))
        << WStringToUtf8(end[0]);
    // The report has to carry both the failing table and the database's own message, so that the
    // cause can be found from it.
    EXPECT_NE(report.find(L"msr_count_oversteps"), std::wstring::npos) << report;
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << report;
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

TEST_F(VTripLoadingTest, FailingCommitLeavesNothingAndTheFileIsNotEntered)
{
    // A trigger on transaction commit fires for any transaction of the database. The test for the
    // trip's name lets the others pass, among them those that prepare this test, and stops only
    // the commit that would keep the new trip.
    db.Run({"create exception test_refused 'Подтверждение запрещено тестом'",
            "create trigger test_refuse_commit on transaction commit as begin if (exists(select 1 from msr_trail "
            "where filename = 'trip.t6f')) then exception test_refused; end"});
    VScopedTripLoader gaps(5, WritingLoader("msr_zaz", "zaz", 2));
    const auto before = TakeMeasurementSnapshot(*db.GetDatabase());
    // The loader itself succeeds; the failure comes with the commit. So there is no partly entered
    // trip: the trip row goes together with the rows of the kind.
    const std::wstring errors = Run({Trip("trip.t6f")}, {5});
    EXPECT_EQ(errors.rfind(L"1: trip.t6f\n", 0), 0u) << errors;
    EXPECT_NE(errors.find(L"Подтверждение запрещено тестом"), std::wstring::npos) << errors;
    EXPECT_TRUE(loadedFiles.empty());
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    EXPECT_EQ(TrailRows("trip.t6f"), 0u);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// An identity that the trip's sequence gives although a row holds it (the sequence moved back
// outside any transaction) is the database's refusal of the trip, reported as a failed load:
// nothing is entered and the trip is not counted as loaded.
TEST_F(VTripLoadingTest, ATakenTripIdentityIsAFailedLoad)
{
    ASSERT_EQ(Run({Trip("first.t6f", {}, MeasurementTripSpec(300))}, {}), L"");
    ASSERT_EQ(loadedFiles.size(), 1u);
    // The name of the identity's generator is given by the database, so it is looked up. System
    // tables store unquoted names in upper case and pad them with blanks, hence MSR_TRAIL and the
    // trim.
    const std::string generator = db.SelectOne("select trim(rdb$generator_name) from rdb$relation_fields "
                                               "where rdb$relation_name = 'MSR_TRAIL' and rdb$field_name = 'ID'");
    // A select used for its effect: gen_id changes the generator at once and no rollback takes
    // that back. If the first trip got 8, the generator stands at 7 now, and the next trip is
    // given 8 again.
    db.SelectOne("select gen_id(" + generator + ", -1) from rdb$database");
    const VRows before = db.Select("select id, filename from msr_trail");
    loadedFiles.clear();
    // No kind is chosen, so the insert of the trip row is the statement that meets the key.
    const std::wstring errors = Run({Trip("second.t6f", {}, MeasurementTripSpec(300))}, {});
    EXPECT_TRUE(loadedFiles.empty());
    EXPECT_EQ(errors.rfind(L"1: second.t6f\n", 0), 0u) << WStringToUtf8(errors);
    EXPECT_NE(errors.find(L"violation of PRIMARY or UNIQUE KEY constraint \"PK_MSR_TRAIL\""), std::wstring::npos)
        << WStringToUtf8(errors);
    EXPECT_EQ(db.Select("select id, filename from msr_trail"), before);
}

TEST_F(VTripLoadingTest, AprinfoThatCannotBeLoadedLeavesNoTrip)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(3000);
    // Puts a direction code into the header for which the a priori information cannot be loaded.
    // Unlike a failing kind this ends the whole file, so not even the trip row may remain.
    spec.header.directionCode = 12345;
    bool loaded = true;
    const std::wstring result = Load(Trip("trip.t6f", {}, spec), {0}, loaded);
    EXPECT_FALSE(result.empty());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(TrailRows("trip.t6f"), 0u);
}

// Every row is placed by the coordinate: a coordinate block that fails its checksum stops the
// file before any row, with the data set's text for the coordinate.
TEST_F(VTripLoadingTest, CoordinateThatCannotBeLoadedLeavesNoTrip)
{
    const VFileName file = Trip("trip.t6f");
    DamageTripBlock(file.GetPath(), 11, VBlockDamage::Checksum);
    bool loaded = true;
    // The text stands alone, without the blank line that ends the entry of a failed kind, because
    // the file was given up before any kind ran.
    EXPECT_EQ(Load(file, {0}, loaded), L"Не загружен параметр: Абсолютная координата (Некорректный блок данных)");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(TrailRows("trip.t6f"), 0u);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(VTripLoadingTest, CancellingTheFirstKindOfANewTripLeavesNoRow)
{
    // Writes two rows before it answers with the cancel text, so the empty table below is the work
    // of the rollback.
    VScopedTripLoader oversteps(0, WritingLoader("msr_oversteps", "otst", 2, OPERATION_CANCELED_TEXT));
    // This also binds a recorder over the cancelling loader of kind 0. That recorder is the first
    // in the vector, since kind 0 is the first step; erasing it brings the cancelling loader back.
    RecordAllSteps();
    recorders.erase(recorders.begin());
    // Only the first file is named: cancelling ends the run, and the second file is not tried.
    // Kind 5 of the first file is not reached either, as calls stays empty.
    EXPECT_EQ(Run({Trip("trip.t6f"), Trip("second.t6f")}, {0, 5}), L"1: trip.t6f\nОперация прервана\n");
    EXPECT_EQ(TrailRows("trip.t6f"), 0u);
    EXPECT_EQ(db.SelectOne("select count(*) from msr_oversteps"), "0");
    EXPECT_TRUE(calls.empty()) << "the run ends with the cancelled file";
    EXPECT_TRUE(loadedFiles.empty());
    EXPECT_EQ(windows.GetProgress().Messages(0).back(), MEASUREMENTS_ROLLBACK_TEXT);
}

TEST_F(VTripLoadingTest, CancellingALaterKindLeavesTheTripAsItWas)
{
    const VFileName file = Trip("trip.t6f");
    {
        VScopedTripLoader marks(4, WritingLoader("msr_opmark", "opmark", 3));
        bool loaded = false;
        ASSERT_EQ(Load(file, {4}, loaded), L"");
    }
    const auto before = TakeMeasurementSnapshot(*db.GetDatabase());
    // Kind 4 completes with 5 rows before kind 9 is cancelled. Cancelling takes back finished
    // kinds of the same load too, so the 3 rows of the earlier load must be found again.
    VScopedTripLoader marks(4, WritingLoader("msr_opmark", "opmark", 5));
    VScopedTripLoader profile(9, WritingLoader("msr_profile_elem", "prof", 1, OPERATION_CANCELED_TEXT, {}, "start_abs"));
    bool loaded = true;
    // The text differs from the one the loader returned: the trip's load gives its own text for an
    // interruption after the start.
    EXPECT_EQ(Load(file, {4, 9}, loaded), OPERATION_INTERRUPTED_TEXT);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    // The driver records it as an error of the file.
    EXPECT_EQ(Run({file}, {4, 9}), L"1: trip.t6f\nОперация прервана\n\n");
    EXPECT_TRUE(loadedFiles.empty());
}

TEST_F(VTripLoadingTest, StopFlagSetBeforehandTouchesNothing)
{
    // Set before the call, so the load has to ask for the flag before it writes the trip row. The
    // result is then the plain cancel text.
    progress.GetProgress().SetStopFlag(true);
    bool loaded = true;
    EXPECT_EQ(Load(Trip("trip.t6f"), {0}, loaded), OPERATION_CANCELED_TEXT);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(TrailRows("trip.t6f"), 0u);
}

TEST_F(VTripLoadingTest, NotConnectedTouchesNoFile)
{
    // Never connected. The trip file passed below does exist, so the failure can come only from
    // the connection.
    auto offline = std::make_shared<VIBDatabase>();
    const std::wstring errors =
        LoadTrailsToDatabase(offline, {Trip("trip.t6f")}, false, false, {}, loadedFiles,
                             windows.Factory());
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(loadedFiles.empty());
}

TEST_F(VTripLoadingTest, FailuresOfTwoFilesAreReportedInOrder)
{
    // Names only; no file is written for these two paths, so both fail, while the third file is
    // good and must still be entered.
    const VFileName first(Path("first.t6f"));
    const VFileName second(Path("second.t6f"));
    const std::wstring errors = Run({first, second, Trip("trip.t6f")}, {});
    EXPECT_EQ(errors.rfind(L"1: first.t6f\n", 0), 0u) << errors;
    // The entries are numbered by failure and separated by a blank line; the second one is
    // searched for with its separator.
    const std::size_t secondEntry = errors.find(L"\n\n2: second.t6f\n");
    EXPECT_NE(secondEntry, std::wstring::npos) << errors;
    EXPECT_EQ(errors.substr(errors.size() - 2), L"\n\n");
    // The report is shown to the user: the source locations stay in the log.
    EXPECT_FALSE(std::regex_search(WStringToUtf8(errors), std::regex(R"(\.(cpp|h):[0-9]+)"))) << errors;
    // A failed file does not end the run, unlike a cancelled one. The last message of level 1
    // gives the two failures as skipped.
    EXPECT_EQ(loadedFiles.size(), 1u);
    EXPECT_NE(windows.GetProgress().Messages(1).back().find(L" :: пропущено 2"), std::wstring::npos);
}

TEST_F(VTripLoadingTest, OutOfDateSetTakesTheKindsOfTheTripStatus)
{
    RecordAllSteps();
    const VFileName file = Trip("trip.t6f");
    // Enters the trip row first, because the update below needs a row whose dates it can set.
    ASSERT_EQ(Run({file}, {}), L"");
    // Every kind current: the four kinds that are always entered, and the side exits.
    db.Run({"update msr_trail set otst_date = '2030-01-01', crv_date = '2030-01-01', pasp_date = '2030-01-01', "
            "stat_date = '2030-01-01', stat_count = 5, zaz_date = '2030-01-01', prof_date = '2030-01-01', "
            "planspd_date = '2030-01-01', jag_date = '2030-01-01', opmark_date = '2030-01-01', "
            "spala_marker_date = '2030-01-01', per_kuz_date = '2030-01-01', per_tel_date = '2030-01-01', "
            "uklon_date = '2030-01-01', pulled_date = '2030-01-01', pr_ngr_date = '2030-01-01', "
            "marker_date = '2030-01-01'"});
    // The first run already recorded the side exits and its file, which would mix with the results
    // of the update.
    calls.clear();
    loadedFiles.clear();
    EXPECT_EQ(Run({file}, {TRIP_KINDS_OUT_OF_DATE}, true), L"");
    EXPECT_EQ(calls, (std::vector<int>{18, 19, 20, 21, TRIP_SIDE_EXITS_STEP}));
    EXPECT_EQ(windows.GetWindows().back().title, L"Обновление измерительных данных в БД");
    EXPECT_TRUE(Logged(L"trip.t6f: Данные, требующие обновления: Комплексная оценка стыка, Неровности на поверхности "
                       L"катания, Параметры шпал и балласта, Контрольные участки"));

    // A trip not in the database gets every kind.
    calls.clear();
    EXPECT_EQ(Run({Trip("new.t6f")}, {TRIP_KINDS_OUT_OF_DATE}, true), L"");
    // 21 kinds with a step and the side exits make 22.
    EXPECT_EQ(calls.size(), 22u);
}

// Kind 17 evaluates the trip under the planned speeds of its way; the kind loaded after it in
// the same trip sees the set speeds that the kind before it saw.
TEST_F(VTripLoadingTest, PlannedSpeedEvaluationLeavesTheSetSpeedsToTheLaterKinds)
{
    // Plans 77/55 from kilometre 11 to 13 on the way of the fixture. The values serve as a marker:
    // if they turn up in the section speeds below, the planned speeds have leaked out of kind 17.
    db.Run({"insert into speed_project (adm_way_id, var_name, start_km, start_m, end_km, end_m) values ((select "
            "w.id from adm_way w join adm_direction d on w.adm_direction_id = d.id where d.code = '90001' and "
            "w.code = '1'), 'Проект', 11, 1, 13, 1)",
            "insert into speed_speeds (speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) values "
            "((select max(id) from speed_project), 11, 1, 13, 1, 77, 55)"});
    std::map<int, std::vector<std::wstring>> seen;
    // Builds a loader that only notes the section speeds it finds in the data set. The map is
    // captured by reference and has to outlive the loaders, so it is declared before them.
    const auto seeing = [&seen](int kind) {
        return [&seen, kind](std::shared_ptr<VIBDatabase>, VIBTransaction&, boost::shared_ptr<VDataSet> dataSet,
                             std::int64_t, VProgressBox*) {
            for (const VAprinfoSpeedRecord& record : dataSet->GetAprinfo().GetSectionSpeedList())
                seen[kind].push_back(std::to_wstring(record.base) + L" " + std::to_wstring(record.end) + L" " +
                                     record.spd.ToString());
            return std::wstring();
        };
    };
    // Kinds 16 and 6 are replaced by observers, while 17 keeps its bound loader. In the order of
    // the steps 6 runs directly after 17, so these two see the state just before and just after
    // it.
    VScopedTripLoader before(16, seeing(16));
    VScopedTripLoader after(6, seeing(6));
    bool loaded = false;
    ASSERT_EQ(Load(Trip("trip.t6f"), {16, 17, 6}, loaded), L"");
    // Proves that kind 17 ran and wrote its evaluation; otherwise equal speeds before and after it
    // would say nothing.
    EXPECT_EQ(db.SelectOne("select planspd_count from msr_trail where filename = 'trip.t6f'"), "1");
    EXPECT_NE(db.SelectOne("select count(*) from speed_km_estim"), "0");
    // Two empty lists would be equal as well, so the first must hold records.
    ASSERT_FALSE(seen[16].empty());
    EXPECT_EQ(seen[6], seen[16]);
    for (const std::wstring& record : seen[6])
        EXPECT_EQ(record.find(L"77/55"), std::wstring::npos) << WStringToUtf8(record);
}

// The loaders of the pulled rails, the rail profile, the rolling-surface irregularities and the
// control sections, bound to their kinds, enter one trip together.
TEST_F(VTripLoadingTest, PulledRailsRailProfileSurfaceAndControlSectionKindsEnterTheTrip)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(3000);
    // Extends the usual channels by those of the rail profile and both widths; the chosen kinds
    // take their input from channels, so one missing from the file could turn a kind into a
    // skipped one.
    for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
        spec.codes.push_back(code);
    spec.codes.push_back(WIDTH_FRONT);
    spec.codes.push_back(WIDTH_BACK);
    spec.curveMarkBlocks = {15};
    bool loaded = false;
    EXPECT_EQ(Load(Trip("trip.t6f", {}, spec), {11, 12, 19, 21}, loaded), L"");
    EXPECT_TRUE(loaded);
    const std::string trip = "(select id from msr_trail where filename = 'trip.t6f')";
    EXPECT_NE(db.SelectOne("select count(*) from msr_ppr_stat_picket where msr_trail_id = " + trip), "0");
    // The dates of two counter pairs are checked in the trip row itself, which shows that their
    // kinds also finished their counters.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where pr_ngr_date is not null and pulled_date is not "
                           "null and id = " + trip),
              "1");
}

// The statistics, the joint gaps and the profile elements, with their bound loaders: a reload
// gives the same rows, a refused insert keeps a kind as it was, and the partial deletion clears
// the tables of the kinds.
TEST_F(VTripLoadingTest, StatisticsGapAndProfileKindsLoadReloadAndDelete)
{
    // Starts from the trip made for the gaps and takes over the profile marks of another, so one
    // file feeds all three kinds.
    VSyntheticTripSpec spec = GapTripSpec();
    spec.profileMarks = ProfileTripSpec().profileMarks;
    const VFileName file = Trip("trip.t6f", {}, spec);
    const VTripDataKinds kinds = {3, 5, 9};
    const std::vector<std::string> tables = {"msr_sssp_km", "msr_sssp_picket", "msr_zaz", "msr_zaz_magn",
                                             "msr_profile_elem"};
    // Reads the tables anew at each call, so the same lambda serves before and after a load.
    const auto rowsOf = [&] { return TableRows(tables); };
    const auto counters = [&] {
        return db.Select("select stat_count, stat_date, zaz_count, prof_count from msr_trail where filename = "
                         "'trip.t6f'");
    };
    bool loaded = false;
    ASSERT_EQ(Load(file, kinds, loaded), L"");
    const VMeasurementSnapshot first = rowsOf();
    // Each table must have rows after the first load. The later comparisons would otherwise hold
    // for empty tables too.
    for (const std::string& table : tables)
        EXPECT_FALSE(first.at(table).empty()) << table;
    ASSERT_EQ(counters().size(), 1u);
    EXPECT_EQ(counters()[0][0], std::to_string(first.at("msr_sssp_km").size()));
    EXPECT_EQ(counters()[0][2], std::to_string(first.at("msr_zaz").size()));
    EXPECT_EQ(counters()[0][3], std::to_string(first.at("msr_profile_elem").size()));

    // The second load has to replace the rows: if it added to them, the lists would differ.
    ASSERT_EQ(Load(file, kinds, loaded), L"");
    EXPECT_EQ(rowsOf(), first);

    // The statistics fail after their kilometre rows.
    const auto before = counters();
    // Refuses the picket rows only. The kilometre rows of the same kind are already in by then and
    // must be undone with it.
    db.Run({"create or alter exception test_refused 'Отказ теста'",
            "create trigger test_refuse_picket for msr_sssp_picket before insert as begin exception test_refused; "
            "end"});
    const std::wstring report = Load(file, kinds, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_NE(report.find(L"msr_sssp_picket"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    // Covers the failed kind, which keeps its old rows, and the two others, which are written
    // again with equal content.
    EXPECT_EQ(rowsOf(), first);
    EXPECT_EQ(counters()[0][0], before[0][0]);
    EXPECT_EQ(counters()[0][1], before[0][1]) << "the failed kind keeps its date";

    ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {file}, kinds, windows.Factory()), L"");
    const VMeasurementSnapshot deleted = rowsOf();
    // A kind's number is its index in the list, and the tables to check are taken from there. They
    // must be among the five named above, or at() throws.
    for (int kind : kinds)
        for (const std::string& table : GetTripDataKinds()[kind].deletedTables)
            EXPECT_TRUE(deleted.at(table).empty()) << table;
    // The counts go to 0 and the date to null, in the order of the select: stat_count, stat_date,
    // zaz_count, prof_count.
    EXPECT_EQ(counters(), (VRows{{"0", "NULL", "0", "0"}}));
}

TEST_F(VTripLoadingTest, OutOfDateFileWithoutCorruptFlagsIsUnchanged)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(3000);
    // Leaves the corrupt flags out of the file, so the status cannot compare its data with the
    // stored dates.
    std::erase(spec.codes, CORRUPT_BLOCK);
    const VFileName unchanged = Trip("flags.t6f", {}, spec);
    // Makes the trip known to the database. Without this row the out-of-date set would stand for
    // all kinds, as for a new trip.
    db.Run({"insert into msr_trail (filename) values ('flags.t6f')"});
    const auto before = TakeMeasurementSnapshot(*db.GetDatabase());
    RecordAllSteps();
    EXPECT_EQ(Run({unchanged}, {TRIP_KINDS_OUT_OF_DATE}, true), L"");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(loadedFiles.empty());
    EXPECT_FALSE(Logged(L"flags.t6f: Данные, требующие обновления"));
    // The status completed the row's counters; nothing else was written.
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()).size(), before.size());
    // An unchanged file is counted apart, neither as entered nor as failed. The first run entered
    // nothing, so the one file in loadedFiles is the new trip, even without clearing the list.
    EXPECT_EQ(Run({unchanged, Trip("trip.t6f")}, {TRIP_KINDS_OUT_OF_DATE}, true), L"");
    EXPECT_NE(windows.GetProgress().Messages(1).back().find(L" :: не изменено 1"), std::wstring::npos);
    EXPECT_EQ(loadedFiles.size(), 1u);
}

// The picket wear with its bound loader: a reload gives the same rows, a refused insert keeps
// them, and the partial deletion of the kind removes them.
TEST_F(VTripLoadingTest, PicketWearLoadReloadAndDelete)
{
    const VFileName file = Trip("wear.t6f", {}, MeasurementWearTripSpec());
    // A table without an entry in the snapshot reads as an empty list, which is what the check
    // after the deletion relies on.
    const auto wearRows = [&] {
        const VMeasurementSnapshot all = TakeMeasurementSnapshot(*db.GetDatabase());
        return all.count("msr_wear_picket") ? all.at("msr_wear_picket") : std::vector<std::string>();
    };
    bool loaded = false;
    ASSERT_EQ(Load(file, {16}, loaded), L"");
    const std::vector<std::string> first = wearRows();
    EXPECT_FALSE(first.empty());
    ASSERT_EQ(Load(file, {16}, loaded), L"");
    EXPECT_EQ(wearRows(), first);

    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_wear for msr_wear_picket before insert as begin exception test_refused; end"});
    const std::wstring report = Load(file, {16}, loaded);
    EXPECT_TRUE(loaded);
    // A statement refused by the database opens the report with its own SQL text, without the
    // title of the kind.
    EXPECT_EQ(report.rfind(L"INSERT INTO msr_wear_picket", 0), 0u)
        << WStringToUtf8(report);
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(wearRows(), first);

    ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {file}, {16}, windows.Factory()), L"");
    EXPECT_TRUE(wearRows().empty());
    // Deleting a kind takes its rows and leaves the trip itself in the database.
    EXPECT_EQ(TrailRows("wear.t6f"), 1u);
}

// The operator and sleeper marks, the rails, the way markers, the ballast and the side exits,
// with their bound loaders: a reload gives the same rows, a refused insert keeps a kind as it
// was, and the partial deletion clears the kinds' tables but not the side exits, which are no kind.
TEST_F(VTripLoadingTest, MarkRailMarkerAndBallastKindsLoadReloadAndDelete)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(3000);
    VOpMarkFlags post;
    post.Set(6, true);
    VOpMarkFlags bridge;
    bridge.Set(1, true);
    // One bridge and two posts, at 11100 and 12050 and so 950 apart. A single row is expected in
    // msr_nst_km from them.
    spec.listItems[21] = {{10700, bridge.ToFileWord()}, {11100, post.ToFileWord()}, {12050, post.ToFileWord()}};
    spec.listItems[159] = {{10600, 0x1a2b}, {10800, 0x2b3c}};
    // The channels start with -1 in all 12000 frames. Then 400, 500 and 600 get a gap of 6, but
    // only 500 and 600 a length of 25, and two rows are expected in msr_cutting.
    std::vector<float> gaps(12000, -1);
    std::vector<float> lengths(12000, -1);
    for (std::size_t frame : {400, 500, 600})
        gaps[frame] = 6;
    lengths[500] = 25;
    lengths[600] = 25;
    spec.channelBlocks[113] = gaps;
    spec.channelBlocks[233] = lengths;
    std::vector<float> arm(12000, 500);
    // The end of the range is exclusive: frames 1000 to 1040, 41 in number, drop from 500 to 250.
    std::fill(arm.begin() + 1000, arm.begin() + 1041, 250.0f);
    spec.channelBlocks[267] = arm;
    // Gives the side exits something to write, one row for the one crossover.
    AddCrossover(spec, 11300, 11350);
    const VFileName file = Trip("trip.t6f", {}, spec);
    const VTripDataKinds kinds = {4, 6, 13, 20};
    const std::vector<std::string> tables = {"msr_opmark", "msr_nst_km", "msr_spala_marker", "msr_cutting",
                                             "msr_way_marker", "msr_ballast_prism", "msr_exit_side_railway"};
    // The trip's rows: the fixture database holds way markers of other trips.
    const auto rowsOf = [&] {
        // The id is looked up at each call and must exist, since stoll throws for a text that is
        // no number.
        return TableRows(tables, std::stoll(db.SelectOne("select id from msr_trail where filename = 'trip.t6f'")));
    };
    const auto counters = [&] {
        return db.Select("select opmark_count, spala_marker_count, marker_count from msr_trail where filename = "
                         "'trip.t6f'");
    };
    bool loaded = false;
    ASSERT_EQ(Load(file, kinds, loaded), L"");
    const VMeasurementSnapshot first = rowsOf();
    for (const std::string& table : tables)
        EXPECT_FALSE(first.at(table).empty()) << table;
    EXPECT_EQ(first.at("msr_nst_km").size(), 1u);
    EXPECT_EQ(first.at("msr_cutting").size(), 2u);
    EXPECT_EQ(first.at("msr_exit_side_railway").size(), 1u);
    // Three of the tables have a counter in the trip row, and each must equal the number of rows
    // actually written.
    EXPECT_EQ(counters(), (VRows{{std::to_string(first.at("msr_opmark").size()),
                                  std::to_string(first.at("msr_spala_marker").size()),
                                  std::to_string(first.at("msr_way_marker").size())}}));

    ASSERT_EQ(Load(file, kinds, loaded), L"");
    EXPECT_EQ(rowsOf(), first);

    // Refuses the rows of kind 6 alone. The kinds around it are entered again, so the comparison
    // with the first load holds for all tables.
    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_cutting for msr_cutting before insert as begin exception test_refused; end"});
    const std::wstring report = Load(file, kinds, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_NE(report.find(L"msr_cutting"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(rowsOf(), first);

    ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {file}, kinds, windows.Factory()), L"");
    // For the side exits the right-hand side is false, so their rows must still be there; for the
    // other tables it is true and they must be empty.
    for (const auto& [table, rows] : rowsOf())
        EXPECT_EQ(rows.empty(), table != "msr_exit_side_railway") << table;
    EXPECT_EQ(counters(), (VRows{{"0", "0", "0"}}));
}

} // namespace

// The slope changes, the plan and profile irregularities and both kinds of accelerations, with
// their bound loaders: a reload gives the same rows, a refused insert keeps a kind as it was, and
// the partial deletion clears them.
TEST_F(VTripLoadingTest, ProfileAndAccelerationKindsLoadReloadAndDelete)
{
    VSyntheticTripSpec spec = VProfileKindLoadTest::IrregularitySpec();
    spec.codes.push_back(USK_VERT);
    spec.codes.push_back(USK_HOR);
    // One defect each for the gradient and the two accelerations, at 11500, 12000 and 12500, on
    // channels that the lines above put into the file.
    spec.defects = {{GRADIENT, 11500, 10, 20}, {USK_VERT, 12000, 10, 2}, {USK_HOR, 12500, 10, 1}};
    const VFileName file = Trip("trip.t6f", {}, spec);
    const VTripDataKinds kinds = {7, 10, 14, 15};
    const std::vector<std::string> tables = {"msr_uklon", "msr_jag_plan_profile", "msr_uskor", "msr_jag_uskor"};
    const auto rowsOf = [&] { return TableRows(tables); };
    const auto counters = [&] {
        return db.Select("select uklon_count, uklon_date, jag_count from msr_trail where filename = 'trip.t6f'");
    };
    bool loaded = false;
    ASSERT_EQ(Load(file, kinds, loaded), L"");
    const VMeasurementSnapshot first = rowsOf();
    EXPECT_FALSE(first.at("msr_uklon").empty());
    EXPECT_FALSE(first.at("msr_uskor").empty());
    ASSERT_EQ(counters().size(), 1u);
    EXPECT_EQ(counters()[0][0], std::to_string(first.at("msr_uklon").size()));
    EXPECT_EQ(counters()[0][2], std::to_string(first.at("msr_jag_plan_profile").size()));

    ASSERT_EQ(Load(file, kinds, loaded), L"");
    EXPECT_EQ(rowsOf(), first);

    const auto before = counters();
    // Two triggers make two kinds fail in one load. The report must then hold both statements,
    // which shows that the first failure does not end the load.
    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_uklon for msr_uklon before insert as begin exception test_refused; end",
            "create trigger test_refuse_uskor for msr_uskor before insert as begin exception test_refused; end"});
    const std::wstring report = Load(file, kinds, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_NE(report.find(L"INSERT INTO msr_uklon("), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_NE(report.find(L"INSERT INTO msr_uskor("), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(rowsOf(), first);
    // Count and date are compared separately: equal rows alone would not show that the failed kind
    // had renewed its date.
    EXPECT_EQ(counters()[0][0], before[0][0]);
    EXPECT_EQ(counters()[0][1], before[0][1]) << "the failed kind keeps its date";

    ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {file}, kinds, windows.Factory()), L"");
    for (const auto& [table, rows] : rowsOf())
        EXPECT_TRUE(rows.empty()) << table;
    EXPECT_EQ(counters(), (VRows{{"0", "NULL", "0"}}));
}

// A deletion, a switch mark and an inserted overstep: the trip is entered with the copies in
// force, never a superseded original beside its copy, and without an error line; a row the
// database refuses for another reason is logged and counted in the final message.
TEST_F(VTripLoadingTest, CorrectedOverstepsEnterAsTheirCopiesInForce)
{
    VStoredOverstepSpec deleted = At(5, 11401, 3);
    deleted.value = 16;
    VOverstepAnalysisList list = MakeStoredOverstepList({deleted, At(1, 11600), At(2, 11800)});
    // Finds the hash of the entry at a coordinate, or throws so that a wrong test coordinate is
    // not passed on. The exact comparison works because the coordinates are whole numbers. It is
    // used before the entry is corrected, while the coordinate still belongs to one entry.
    const auto hashAt = [&list](double x) {
        for (const auto& entry : list.GetEntries())
            if (entry->GetAbsCoord() == x)
                return entry->GetHash();
        throw std::logic_error("no overstep there");
    };
    std::wstring log;
    // A correction keeps the original and adds a corrected copy. Three oversteps become five by
    // the two corrections, and the inserted one below makes six.
    ASSERT_EQ(list.ApplyCorrection(hashAt(11401), log, CORRECTION_DELETE, 1, 1), L"");
    ASSERT_EQ(list.ApplyCorrection(hashAt(11600), log, CORRECTION_SET_SWITCH, 1, 1), L"");
    // Taken from a list of its own and marked as inserted by hand, so it has no original behind
    // it. The list must be sorted after the addition.
    const auto inserted = MakeStoredOverstepList({At(1, 12200)}).GetEntries().front();
    inserted->SetCorrection(CORRECTION_INSERT, 1, 1);
    list.Add(inserted);
    list.Sort();
    ASSERT_EQ(list.GetEntries().size(), 6u) << "two originals behind their copies";

    const std::wstring path = Path("trip.t6f");
    WriteSyntheticTrip(path, MeasurementTripSpec(5000));
    // The corrected list goes into the finished file with its originals, so choosing the entries
    // in force is left to the load.
    SaveStoredOversteps(path, list);
    bool loaded = false;
    ASSERT_EQ(Load(VFileName(path), {0}, loaded), L"");
    ASSERT_TRUE(loaded);
    const VRows rows = db.Select("select enu_oversteps_type_id, abscoord, exclude, manual_exclude, enu_corr_kind_id, "
                                 "num_in_corr from msr_oversteps order by abscoord");
    // Four rows from six entries, since the two originals give way to their copies. The fifth
    // column shows the correction: 1 for the deletion, 4 for the switch, 2 for the insertion, 0
    // for none.
    const VRows expected = {{"5", "11401", "1", "1", "1", "0"},
                            {"1", "11600", "1", "1", "4", "0"},
                            {"2", "11800", "0", "0", "0", "0"},
                            {"1", "12200", "0", "1", "2", "0"}};
    EXPECT_EQ(rows, expected);
    const VLog& records = VLog::Instance();
    // Looks only at the records from firstLogRecord on, as the log is shared by the whole process
    // and may hold lines of other tests.
    for (std::size_t i = firstLogRecord; i < records.GetRecordCount(); ++i)
        EXPECT_NE(records.GetRecord(i).GetLevel(), LOG_LEVEL_ERROR) << records.GetRecord(i).GetText();
    // One line for each superseded original, at 11401 and 11600.
    EXPECT_EQ(CountLogged(L"Исходное отступление заменено откорректированной копией: "), 2u);
    EXPECT_TRUE(Logged(L"Занесение файла trip.t6f успешно завершено ["));

    // Two oversteps in force equal in type, centre, value and degree: the second is refused.
    VStoredOverstepSpec first = At(1, 11500);
    // The comments differ so that the two entries can be told apart, while type, centre, value and
    // degree stay equal and collide in the database.
    first.comments = {L"первое"};
    VStoredOverstepSpec second = first;
    second.comments = {L"второе"};
    // The report is empty because a single refused row does not fail the kind. It shows only in
    // the log, and the final line counts it without calling the load successful.
    ASSERT_EQ(Load(Trip("twins.t6f", {first, second, At(2, 11700)}, MeasurementTripSpec(5000)), {0}, loaded), L"");
    EXPECT_EQ(CountLogged(L"Не удалось добавить отступление "), 1u);
    EXPECT_TRUE(Logged(L"Занесение файла twins.t6f завершено, не записано строк: 1 ["));
}
