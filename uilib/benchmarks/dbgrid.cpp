// The table grid over a private database of the embedded engine, each against its baseline in the
// same iterations, so that the load of the machine falls on both alike:
// - loading a select of 100,000 rows of ten columns into a shown grid (its reload, under the
//   grid's lock of screen updates) against fetching the same rows into a VIBDataHandlerParameter
//   in the same kind of transaction; "of_fetch" is the grid's time as a multiple of the fetch's
//   (target: 3 at most);
// - loading a CSV file of 50,000 such rows through the grid's insert template (read, inserted in
//   one transaction and committed, the grid reloaded), against VIBStatement inserting the same
//   rows in one transaction and committing; "of_statement" is the load's time as a multiple of
//   the statement's (target: 2 at most). The grid's reload that ends the load is timed once more
//   on its own, so that "less_reload_of_statement" gives the reading and inserting alone.
// Run under xvfb-run, with --benchmark_repetitions=3 on a busy machine: the summary lines give
// the best runs and their ratios. Without an X display the benchmarks are skipped.

#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgridcsv.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/statement.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/tests/fixtures/benchmarkapp.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int SELECT_ROWS = 100000;
constexpr int CSV_ROWS = 50000;

const char* const columnsDefinition =
    "(ID integer not null primary key, NAME varchar(40), AMOUNT numeric(9,2), RATIO double precision, "
    "BIG bigint, DAY_ date, MOMENT timestamp, CODE smallint, NOTE varchar(100), KM integer)";
const wchar_t* const loadSelect =
    L"select ID, NAME, AMOUNT, RATIO, BIG, DAY_, MOMENT, CODE, NOTE, KM from BENCH_GRID order by ID";
const wchar_t* const csvSelect =
    L"select ID, NAME, AMOUNT, RATIO, BIG, DAY_, MOMENT, CODE, NOTE, KM from BENCH_CSV order by ID";
const wchar_t* const csvInsert =
    L"insert into BENCH_CSV (ID, NAME, AMOUNT, RATIO, BIG, DAY_, MOMENT, CODE, NOTE, KM) values ('$NEW_#0', "
    L"'$NEW_#1', '$NEW_#2', '$NEW_#3', '$NEW_#4', '$NEW_#5', '$NEW_#6', '$NEW_#7', '$NEW_#8', '$NEW_#9')";

// One row, a deterministic function of its number; a few of its cells NULL.
struct VRow
{
    int id;
    std::string name;
    bool hasAmount;
    double amount;
    double ratio;
    std::int64_t big;
    VTime moment;
    // Days since 17 November 1858, the engine's day count.
    std::int32_t day;
    int code;
    std::string note;
    int km;
};

VRow MakeRow(int i)
{
    using namespace std::chrono;
    const sys_days date = sys_days(year(2026) / March / 7) + days(i % 365);
    const year_month_day ymd(date);
    VRow row;
    row.id = i + 1;
    row.name = "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C " + std::to_string(i % 1000);
    row.hasAmount = i % 7 != 0;
    row.amount = (i % 100000) * 0.25;
    row.ratio = i * 0.5 + 0.125;
    row.big = 5000000000LL + i * 7LL;
    row.day = static_cast<std::int32_t>((date - sys_days(year(1858) / November / 17)).count());
    row.moment.year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    row.moment.month = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
    row.moment.day = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
    row.moment.hour = static_cast<std::uint16_t>((i / 3600) % 24);
    row.moment.minute = static_cast<std::uint16_t>((i / 60) % 60);
    row.moment.second = static_cast<std::uint16_t>(i % 60);
    row.code = i % 300;
    row.note = i % 3 == 0 ? std::string() : "note of row " + std::to_string(i);
    row.km = 100 + i / 1000;
    return row;
}

// The row's cells as a CSV file gives them to the grid: numbers with ".", dates in ISO form, an
// empty cell for NULL.
std::vector<std::wstring> RowTexts(const VRow& row)
{
    char amount[32];
    std::snprintf(amount, sizeof(amount), "%.2f", row.amount);
    char ratio[32];
    std::snprintf(ratio, sizeof(ratio), "%.17g", row.ratio);
    char day[32];
    std::snprintf(day, sizeof(day), "%04d-%02d-%02d", row.moment.year, row.moment.month, row.moment.day);
    char moment[64];
    std::snprintf(moment, sizeof(moment), "%s %02d:%02d:%02d", day, row.moment.hour, row.moment.minute,
                  row.moment.second);
    return {std::to_wstring(row.id),
            Utf8ToWString(row.name),
            row.hasAmount ? Utf8ToWString(amount) : std::wstring(),
            Utf8ToWString(ratio),
            std::to_wstring(row.big),
            Utf8ToWString(day),
            Utf8ToWString(moment),
            std::to_wstring(row.code),
            Utf8ToWString(row.note),
            std::to_wstring(row.km)};
}

// The rows inserted through one prepared statement in one transaction, committed.
void InsertRows(const std::shared_ptr<VIBDatabase>& database, const std::string& table, int count)
{
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    {
        VIBStatement statement(database, &transaction, table);
        const int notNull = VIBStatement::InputNotNull;
        const int nullable = VIBStatement::InputNullable;
        statement.AddParamLong("ID", notNull);
        statement.AddParamString("NAME", nullable, 40);
        statement.AddParamLong("AMOUNT", nullable, 2);
        statement.AddParamDouble("RATIO", nullable);
        statement.AddParamInt64("BIG", nullable);
        statement.AddParamDate("DAY_", nullable);
        statement.AddParamTimestamp("MOMENT", nullable);
        statement.AddParamShort("CODE", nullable);
        statement.AddParamString("NOTE", nullable, 100);
        statement.AddParamLong("KM", nullable);
        statement.Init();
        for (int i = 0; i < count; ++i)
        {
            const VRow row = MakeRow(i);
            statement.SetLong("ID", row.id);
            statement.SetString("NAME", row.name);
            statement.SetNumeric("AMOUNT", row.amount, !row.hasAmount);
            statement.SetDouble("RATIO", row.ratio);
            statement.SetInt64("BIG", row.big);
            statement.SetDate("DAY_", row.day);
            statement.SetTimestamp("MOMENT", row.moment);
            statement.SetShort("CODE", row.code);
            statement.SetString("NOTE", row.note, row.note.empty());
            statement.SetLong("KM", row.km);
            statement.Exec();
        }
    }
    database->Commit(transaction);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The database with BENCH_GRID of the select's rows and an empty BENCH_CSV, the CSV file of the
// first rows, and a shown frame for the grids.
struct VBench
{
    VBench()
    {
        database.Run({std::string("create table BENCH_GRID ") + columnsDefinition,
                      std::string("create table BENCH_CSV ") + columnsDefinition});
        connection = database.Connect();
        InsertRows(connection, "BENCH_GRID", SELECT_ROWS);
        csvPath = std::filesystem::path(database.GetFolder()) / "rows.csv";
        std::vector<std::wstring> labels = {L"ID", L"NAME", L"AMOUNT", L"RATIO", L"BIG",
                                            L"DAY_", L"MOMENT", L"CODE", L"NOTE", L"KM"};
        std::vector<std::vector<std::wstring>> rows;
        for (int i = 0; i < CSV_ROWS; ++i)
            rows.push_back(RowTexts(MakeRow(i)));
        if (!WriteDBGridCsv(csvPath.wstring(), labels, rows))
            throw std::runtime_error("the CSV file could not be written");
        frame = new wxFrame(nullptr, wxID_ANY, L"Таблица", wxDefaultPosition, wxSize(900, 600));
        frame->Show();
    }
    ~VBench() { frame->Destroy(); }

    // A grid of its own transaction over the select, shown in the frame.
    VDBGrid* MakeGrid(const wchar_t* select, const wchar_t* insert)
    {
        auto transaction = std::make_shared<VIBTransaction>();
        VDBGrid* grid = new VDBGrid(connection, transaction, frame);
        grid->SetQueries(select, insert, L"", L"");
        grid->SetSize(frame->GetClientSize());
        return grid;
    }

    std::int64_t CountCsvRows()
    {
        VIBTransaction transaction;
        connection->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        connection->ExecuteQuery(transaction, "select count(*) from BENCH_CSV", rows);
        connection->Commit(transaction);
        return rows.GetValue(0, 0).GetInt64();
    }

    // Empties BENCH_CSV and reads it once, so that the garbage of the rows is collected before the
    // next load.
    void EmptyCsvTable()
    {
        database.Run({"delete from BENCH_CSV"});
        CountCsvRows();
    }

    VTestDatabase database;
    std::shared_ptr<VIBDatabase> connection;
    std::filesystem::path csvPath;
    wxFrame* frame = nullptr;
};

std::unique_ptr<VBench>& Bench()
{
    static std::unique_ptr<VBench> bench;
    return bench;
}

struct VBest
{
    double grid = std::numeric_limits<double>::max();
    double fetch = std::numeric_limits<double>::max();
    double csv = std::numeric_limits<double>::max();
    double statement = std::numeric_limits<double>::max();
    double reload = std::numeric_limits<double>::max();
};

VBest& Best()
{
    static VBest best;
    return best;
}

void BM_GridLoadAgainstFetch(benchmark::State& state)
{
    if (!Bench())
    {
        state.SkipWithError("the grid needs an X display: run under xvfb-run");
        return;
    }
    VBench& bench = *Bench();
    VMessageBoxRecorder boxes;
    VDBGrid* grid = bench.MakeGrid(loadSelect, L"");
    double gridSeconds = 0;
    double fetchSeconds = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        grid->Refresh();
        const double gridRun = Seconds(start);
        state.PauseTiming();
        if (grid->GetNumberRows() != SELECT_ROWS || grid->GetNumberCols() != 10 || !boxes.GetBoxes().empty())
            state.SkipWithError("the grid did not load every row");
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        VIBTransaction transaction;
        bench.connection->StartReadOnlyReadCommittedTransaction(transaction);
        VIBDataHandlerParameter rows;
        bench.connection->ExecuteQueryW(transaction, loadSelect, rows);
        bench.connection->Commit(transaction);
        const double fetchRun = Seconds(start);
        if (rows.GetRowCount() != SELECT_ROWS)
            state.SkipWithError("the fetch did not read every row");
        gridSeconds += gridRun;
        fetchSeconds += fetchRun;
        Best().grid = std::min(Best().grid, gridRun);
        Best().fetch = std::min(Best().fetch, fetchRun);
    }
    grid->Destroy();
    state.counters["of_fetch"] = gridSeconds / fetchSeconds;
}
BENCHMARK(BM_GridLoadAgainstFetch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvLoadAgainstStatement(benchmark::State& state)
{
    if (!Bench())
    {
        state.SkipWithError("the grid needs an X display: run under xvfb-run");
        return;
    }
    VBench& bench = *Bench();
    VMessageBoxRecorder boxes;
    VDBGrid* grid = bench.MakeGrid(csvSelect, csvInsert);
    double csvSeconds = 0;
    double reloadSeconds = 0;
    double statementSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.EmptyCsvTable();
        grid->Refresh();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        grid->LoadCsv(bench.csvPath.wstring());
        const double csvRun = Seconds(start);
        state.PauseTiming();
        if (bench.CountCsvRows() != CSV_ROWS || grid->GetNumberRows() != CSV_ROWS || !boxes.GetBoxes().empty())
            state.SkipWithError(("the file did not load whole: " + boxes.Texts()).c_str());
        // The reload that ends the load, once more on its own: what of the load is not inserting.
        start = std::chrono::steady_clock::now();
        grid->Refresh();
        const double reloadRun = Seconds(start);
        bench.EmptyCsvTable();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        InsertRows(bench.connection, "BENCH_CSV", CSV_ROWS);
        const double statementRun = Seconds(start);
        state.PauseTiming();
        if (bench.CountCsvRows() != CSV_ROWS)
            state.SkipWithError("the statement did not insert every row");
        state.ResumeTiming();
        csvSeconds += csvRun;
        reloadSeconds += reloadRun;
        statementSeconds += statementRun;
        Best().csv = std::min(Best().csv, csvRun);
        Best().reload = std::min(Best().reload, reloadRun);
        Best().statement = std::min(Best().statement, statementRun);
    }
    grid->Destroy();
    state.counters["of_statement"] = csvSeconds / statementSeconds;
    state.counters["less_reload_of_statement"] = (csvSeconds - reloadSeconds) / statementSeconds;
}
BENCHMARK(BM_CsvLoadAgainstStatement)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (display)
    {
        if (!StartBenchmarkApp(argc, argv))
            return 1;
        Bench() = std::make_unique<VBench>();
    }
    benchmark::RunSpecifiedBenchmarks();
    Bench().reset();
    benchmark::Shutdown();
    if (display)
        wxEntryCleanup();
    const VBest& best = Best();
    const double none = std::numeric_limits<double>::max();
    if (best.grid < none && best.fetch < none)
        std::cout << "best runs over " << SELECT_ROWS << " rows: the grid's load " << best.grid * 1000
                  << " ms, the fetch " << best.fetch * 1000 << " ms (ratio " << best.grid / best.fetch << ")\n";
    if (best.csv < none && best.statement < none)
        std::cout << "best runs over " << CSV_ROWS << " rows: the CSV load " << best.csv * 1000
                  << " ms, the statement " << best.statement * 1000 << " ms (ratio " << best.csv / best.statement
                  << "); the grid's reload alone " << best.reload * 1000 << " ms (the load less it: ratio "
                  << (best.csv - best.reload) / best.statement << ")\n";
    return 0;
}
