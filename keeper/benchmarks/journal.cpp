// The import journal writing 50,000 rows, every row an error with its way, SQL text and rowstamp,
// in a transaction of its own, against the bare prepared insert of the same rows in the same run
// (target: within 1.2 times); and the current-period lookup of 1,000 ways, first opening their
// periods and then finding them, with the statements per call (target: at most three when the
// period exists). The summary lines give the best runs and the ratio.

#include "keeper/imports/importperiods.h"
#include "keeper/imports/srvreporter.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/statement.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "dblib/timing/querystatistics.h"
#include "baselib/log/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int ROWS = 50000;
// Must not exceed the 1000 written into BENCH_WAYS: BM_Periods asks for codes b0 to b999, and a
// higher number would ask for ways that were never inserted.
constexpr int WAYS = 1000;

// One block inserts all the ways in a single request. BM_Periods looks them up under direction
// code 90001, so that code has to belong to direction id 1001 in the test database.
const char* const BENCH_WAYS = "execute block as declare i integer = 0; begin while (i < 1000) do begin "
                               "insert into adm_way (adm_direction_id, code) values (1001, 'b' || :i); "
                               "i = i + 1; end end";

struct VBenchDatabase
{
    // Declared before the connection, so that on destruction this object's hold on the connection
    // is released before the copy goes.
    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;

    VBenchDatabase()
    {
        copy.Run({BENCH_WAYS});
        database = copy.Connect();
    }
};

VBenchDatabase& Bench()
{
    // Made on the first call and shared by all the benchmarks, so the copy and its ways are
    // prepared once per process.
    static VBenchDatabase bench;
    return bench;
}

// The best times in seconds, each starting at the largest double so that the first run replaces
// it. A field still at that value tells main that its benchmark did not run. The statement counts
// are those of the latest run, not of the fastest.
struct VBest
{
    double journal = std::numeric_limits<double>::max();
    double statement = std::numeric_limits<double>::max();
    double opening = std::numeric_limits<double>::max();
    double finding = std::numeric_limits<double>::max();
    double openingStatements = 0;
    double findingStatements = 0;
};

VBest& Best()
{
    static VBest best;
    return best;
}

// The text is only stored in the journal, not executed. Both sides build it inside their timed
// loops, so its cost falls on each alike.
std::string SqlOf(int row)
{
    return "insert into apr_rfid (id, km) values (" + std::to_string(row) + ", 12)";
}

template <class Run>
void Time(benchmark::State& state, double& best, Run run)
{
    for (auto _ : state)
    {
        VIBTransaction transaction;
        Bench().database->StartTransaction(transaction);
        // The clock covers only the run: the transaction is started before it, and with it the
        // shared database is made on first use. Objects local to the run, such as the reporter or
        // the statement, are destroyed before the clock is read again, so their clean-up is
        // counted. The benchmark library's own figures cover the whole loop body.
        const auto start = std::chrono::steady_clock::now();
        run(transaction);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Undoes what the run wrote through this transaction, so those rows do not pile up from
        // one iteration to the next.
        Bench().database->Rollback(transaction);
    }
}

void BM_Journal(benchmark::State& state)
{
    Time(state, Best().journal, [](VIBTransaction& transaction) {
        // Holds the id of the way that the rows name, direction 90001 and way 1, the same 1001
        // that the bare insert binds directly.
        VWayIdCache ways{{L"90001 - 1", 1001}};
        VSrvReporter reporter(Bench().database, transaction, &ways, 1, "km", false);
        for (int row = 0; row < ROWS; ++row)
            reporter.ReportAt('E', -7, 12, row % 1000, L"Неверное значение поля KM", L"90001", L"1", SqlOf(row),
                              std::to_wstring(row));
    });
}

void BM_BareStatement(benchmark::State& state)
{
    Time(state, Best().statement, [](VIBTransaction& transaction) {
        // The parameters are declared once, before Init, and the loop then only sets values and
        // executes. This is the baseline that the journal's time is divided by.
        VIBStatement statement(Bench().database, &transaction, "SRV_REPORT");
        statement.AddParamLong("adm_way_id", VIBStatement::InputNullable);
        statement.AddParamShort("import_num", VIBStatement::InputNotNull);
        statement.AddParamString("description", VIBStatement::InputNotNull, 1000);
        statement.AddParamChar("type_bug", VIBStatement::InputNotNull, 1);
        statement.AddParamShort("code_bug", VIBStatement::InputNotNull);
        statement.AddParamString("version_bd", VIBStatement::InputNotNull, 30);
        statement.AddParamString("sql_string", VIBStatement::InputNullable, 1000);
        statement.AddParamString("entity", VIBStatement::InputNullable, 50);
        statement.AddParamLong("km", VIBStatement::InputNullable);
        statement.AddParamLong("m", VIBStatement::InputNullable);
        statement.AddParamInt64("rowstamp", VIBStatement::InputNullable);
        statement.AddParamShort("update_mode", VIBStatement::InputNullable);
        statement.Init();
        for (int row = 0; row < ROWS; ++row)
        {
            // Every parameter is set for each row, though only sql_string, m and rowstamp change:
            // row 12345 gets m 345 and rowstamp 12345.
            statement.SetLong("adm_way_id", 1001);
            statement.SetShort("import_num", 1);
            statement.SetString("description", "Неверное значение поля KM");
            statement.SetChar("type_bug", 'E');
            statement.SetShort("code_bug", -7);
            statement.SetString("version_bd", "");
            statement.SetString("sql_string", SqlOf(row));
            statement.SetString("entity", "km");
            statement.SetLong("km", 12);
            statement.SetLong("m", row % 1000);
            statement.SetInt64("rowstamp", row);
            statement.SetShort("update_mode", 0);
            statement.Exec();
        }
    });
}

// The statements the calls ran, as the trace of each run gives them.
std::size_t CountStatements(std::size_t first)
{
    // Adds up the runs of each distinct text: one text run 1000 times and another run 2000 times
    // give 3000, which over 1000 ways is 3 statements a call.
    std::size_t count = 0;
    for (const auto& [text, runs] : StatementRunsSince(first))
        count += runs;
    return count;
}

void BM_Periods(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Both passes share this transaction, so the second finds the periods that the first
        // opened. The rollback at the end makes the next iteration open them again.
        VIBTransaction transaction;
        const auto& database = Bench().database;
        database->StartTransaction(transaction);
        const VImportPeriodContext context{
            database, [&database](std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                                  VIBTransaction& in) {
                std::vector<std::wstring> ids;
                QueryColumnTexts(database, in,
                                 "select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                                 "where d.code = ? and w.code = ?",
                                 ids, {VIBField::FromText(direction), VIBField::FromText(way)});
                // A way that is not found leaves the id empty and gives false.
                wayId = ids.empty() ? L"" : ids.front();
                return !ids.empty();
            }};
        const int oldLevel = VLog::Instance().GetLevel();
        // The statements are counted from the log's trace, so the level must be set before the
        // first pass. Both times therefore include the cost of tracing.
        VLog::Instance().SetLevel(QueryTraceLevel);
        // The order matters: the first pass opens the periods and the second finds them. The
        // pointer also tells below which statement count to fill.
        for (double* best : {&Best().opening, &Best().finding})
        {
            // Marks where this pass begins in the log, which keeps the statements of the opening
            // pass out of the finding count.
            const std::size_t first = VLog::Instance().GetRecordCount();
            const auto start = std::chrono::steady_clock::now();
            std::wstring id;
            for (int way = 0; way < WAYS; ++way)
                benchmark::DoNotOptimize(
                    VektonPeriodProcessing(context, L"90001", L"b" + std::to_wstring(way), "APR_RFID_PERIOD", transaction, id));
            *best = std::min(*best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            (best == &Best().opening ? Best().openingStatements : Best().findingStatements) =
                static_cast<double>(CountStatements(first)) / WAYS;
        }
        VLog::Instance().SetLevel(oldLevel);
        database->Rollback(transaction);
    }
}

} // namespace

// Real time is used because work done by a database server would not show in this process's CPU
// time. The iterations are fixed, so the number of rows written does not depend on the machine's
// speed.
BENCHMARK(BM_BareStatement)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Journal)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Periods)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VBest& best = Best();
    // The ratio needs both benchmarks, and a filter on the command line may have left one out. A
    // journal run of 1.2 s against an insert of 1.0 s prints 1200 ms, 1000 ms and ratio 1.2.
    if (best.journal < std::numeric_limits<double>::max() && best.statement < std::numeric_limits<double>::max())
        std::cout << "best runs over " << ROWS << " rows: the journal " << best.journal * 1000 << " ms, the bare insert "
                  << best.statement * 1000 << " ms (ratio " << best.journal / best.statement << ")\n";
    // Testing one field is enough, since each iteration of BM_Periods fills both the opening and
    // the finding time.
    if (best.opening < std::numeric_limits<double>::max())
        std::cout << "the current period of " << WAYS << " ways: opened " << best.opening * 1000 << " ms ("
                  << best.openingStatements << " statements a call), found " << best.finding * 1000 << " ms ("
                  << best.findingStatements << " statements a call)\n";
    return 0;
}
