// What users do every day, through the programs' own calls, on the sample's database grown for
// years against the sample itself, side by side in the same run: the main trip list at start
// (ReadTrailDescriptions of kind 0 over one month, and with the time limit off, the default: every
// trip), the directions with trips, the forms kmsummary.xml and oversteps.xml over
// that month and the sample's direction, deleting one trip (DeleteTrailFromDatabase) and entering
// it again with every kind ("Занесение или обновление поездки в БД"). The grown database holds
// 10,000 trips: the sample's five and their copies made in SQL (CopyStoredTrips), five a day going
// back more than five years from a month before the sample's, so that the month holds the same
// three trips on either side. It is made once, beside the program in a folder keyed by a hash of
// the schema scripts, and made again when they change (a first run takes some minutes); the
// deleted trip is entered again each time, so the database stays as made. Each operation runs once
// on either side to warm the caches and then --runs times (default 5) on both, taking turns in
// going first; the summary gives min / median / max of either side in ms and the ratio of the
// medians, of the wall time and of the processor time of the calling thread, in which the
// embedded engine runs the statements: the second is what the load of a shared machine leaves
// alone. Target: each operation on the grown database within 1.2 times the sample's. The count
// of the stored trips that the evaluation program's status bar shows once per read of the list
// is timed beside them: it reads every trip, and so grows with the database.
// GROWN_DATABASE_TRIPS sets another size of the grown database, GROWN_DATABASE_RUNS another
// number of runs.

#include "report/tests/formbuilding.h"

#include "baselib/tests/fixtures/calendarday.h"

#include "admin/sample/sample.h"
#include "admin/triploading.h"
#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/tripcopies.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/tripdeletion.h"
#include "calclib/trips/tripkinds.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/queryrow.h"
#include "uilib/messages/messagebox.h"
#include "uilib/trees/selectionstatements.h"
#include "uilib/trees/treequeries.h"
#include "uilib/tripfiles/trailreading.h"

#include <benchmark/benchmark.h>

#include <wx/datetime.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int SAMPLE_TRIPS = 5;
// The copies start this many days before their trips, and each next copy a day earlier.
constexpr int FIRST_COPY = 31;
// Copies made in one transaction: a statement's undo log holds every row it inserted.
constexpr int COPIES_PER_TRANSACTION = 40;
const std::wstring DIRECTION = L"24100";
const std::wstring TRIP = L"2026_11_17_way1.t6f";

// The trips of the grown database: GROWN_DATABASE_TRIPS when set (a multiple of the sample's
// five), else 10,000.
int GrownTrips()
{
    static const int trips = [] {
        const char* text = std::getenv("GROWN_DATABASE_TRIPS");
        return text != nullptr ? std::max(2 * SAMPLE_TRIPS, std::atoi(text)) / SAMPLE_TRIPS * SAMPLE_TRIPS : 10000;
    }();
    return trips;
}

std::string FileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The folder beside the program that holds the sample and its grown database of these scripts.
fs::path KeptFolder()
{
    const std::size_t hash = std::hash<std::string>()(FileText(SLEDIX_SOURCE_DIR "/sql/create.sql") +
                                                      FileText(SLEDIX_SOURCE_DIR "/sql/insert.sql") +
                                                      std::to_string(GrownTrips()));
    std::ostringstream key;
    key << std::hex << hash;
    return fs::read_symlink("/proc/self/exe").parent_path() / ("growndatabase-" + key.str());
}

std::shared_ptr<VIBDatabase> Connect(const fs::path& file)
{
    auto database = std::make_shared<VIBDatabase>();
    database->Connect("", file.string().c_str(), "SYSDBA", "", true);
    return database;
}

int StoredTrips(VIBDatabase& database)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), "select count(*) from msr_trail", rows);
    const int count = VQueryRow(rows, 0).Int(0);
    transaction.Commit();
    return count;
}

// Makes the sample and its grown database in the kept folder unless they are there, and removes
// the folders of other scripts.
const fs::path& Kept()
{
    static const fs::path kept = [] {
        const fs::path folder = KeptFolder();
        if (fs::exists(folder / "made"))
            return folder;
        for (const auto& entry : fs::directory_iterator(folder.parent_path()))
            if (entry.path().filename().string().starts_with("growndatabase-"))
                fs::remove_all(entry.path());
        std::cerr << "making the sample and growing its database to " << GrownTrips() << " trips in " << folder
                  << std::endl;
        const auto start = std::chrono::steady_clock::now();
        {
            const VScratchFolder home;
            const VLoadedOptions options;
            try
            {
                VSamplePlace place;
                place.root = home.GetPath() / "Sledix3";
                place.databaseList = place.root / "config" / ".databases";
                place.schemaFolder = fs::path(SLEDIX_SOURCE_DIR) / "sql";
                const fs::path sample = MakeSample(place).folder;
                fs::create_directories(folder);
                fs::copy(sample, folder / "sample", fs::copy_options::recursive);
            }
            catch (const VException& e)
            {
                throw std::runtime_error(WStringToUtf8(e.GetFullDescription()));
            }
        }
        fs::copy_file(SampleDatabase(folder / "sample"), folder / "grown.fdb");
        const auto database = Connect(folder / "grown.fdb");
        if (StoredTrips(*database) != SAMPLE_TRIPS)
            throw std::runtime_error("the sample holds another number of trips");
        const int copies = (GrownTrips() - SAMPLE_TRIPS) / SAMPLE_TRIPS;
        for (int done = 0; done < copies; done += COPIES_PER_TRANSACTION)
            CopyStoredTrips(*database, FIRST_COPY + done, std::min(COPIES_PER_TRANSACTION, copies - done), 1);
        {
            // As a database in use has them: the statistics of every index made anew.
            VTransactionGuard transaction(*database);
            database->ExecuteImmediate(transaction.Get(),
                                       "execute block as declare name varchar(63); begin for select "
                                       "trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
                                       "into :name do execute statement 'set statistics index ' || name; end");
            transaction.Commit();
        }
        if (StoredTrips(*database) != GrownTrips())
            throw std::runtime_error("the grown database holds another number of trips");
        database->Disconnect();
        std::ofstream(folder / "made") << GrownTrips() << '\n';
        std::cerr << "made in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s, "
                  << fs::file_size(folder / "grown.fdb") / (1024 * 1024) << " MB" << std::endl;
        return folder;
    }();
    return kept;
}

// One side: its database and a folder of the trip files.
struct VSide
{
    const char* name;
    std::shared_ptr<VIBDatabase> database;
    fs::path trips;
};

struct VSides
{
    VSides()
    {
        const fs::path& kept = Kept();
        fs::copy(kept / "sample", scratch.GetPath() / "sample", fs::copy_options::recursive);
        const fs::path trips = scratch.GetPath() / "sample" / "trips";
        sample = {"sample", Connect(SampleDatabase(scratch.GetPath() / "sample")), trips};
        grown = {"grown", Connect(kept / "grown.fdb"), trips};
    }
    VScratchFolder scratch;
    VSide sample;
    VSide grown;
};

// Ended in main before the statics of the database client go.
std::unique_ptr<VSides>& SidesHeld()
{
    static std::unique_ptr<VSides> sides;
    return sides;
}

VSides& Sides()
{
    if (!SidesHeld())
        SidesHeld() = std::make_unique<VSides>();
    return *SidesHeld();
}

VSelectionParameters MonthOfTheDirection()
{
    VSelectionParameters selection;
    selection.waySectionsSql = DirectionStatements(DIRECTION, VDirectionCondition::MainWays).ways;
    selection.dates =
        MakeDateParameters(true, wxDateTime(1, wxDateTime::Nov, 2026), wxDateTime(30, wxDateTime::Nov, 2026));
    return selection;
}

void TripList(const VSide& side)
{
    VListTrails list;
    const VDateFilter month{true, CalendarDayStart(2026, 11, 1), CalendarDayStart(2026, 11, 30)};
    ReadTrailDescriptions(list, side.database, 0, L"", nullptr, month);
    if (list.Count() != 3)
        throw std::runtime_error("the month lists another number of trips");
}

// The list as the evaluation program reads it at start by default, with no time limit: every
// stored trip.
void WholeTripList(const VSide& side)
{
    VListTrails list;
    ReadTrailDescriptions(list, side.database, 0, L"", nullptr, VDateFilter{});
    if (list.Count() < 5)
        throw std::runtime_error("the whole list lists too few trips");
}

void StoredCount(const VSide& side)
{
    if (CountStoredTrails(*side.database) < 5)
        throw std::runtime_error("the trips were not counted");
}

void DirectionsWithTrips(const VSide& side)
{
    VTransactionGuard transaction(*side.database);
    VIBDataHandlerParameter rows;
    side.database->ExecuteQuery(transaction.Get(), MAIN_DIRECTIONS_SQL + WITH_TRIPS_CONDITION, rows);
    transaction.Commit();
    if (rows.GetRowCount() != 1)
        throw std::runtime_error("another number of directions with trips");
}

void Form(const VSide& side, const char* form)
{
    const VScratchFolder out;
    benchmark::DoNotOptimize(BuildShippedForm(side.database, form, MonthOfTheDirection(), out.GetPath()));
}

bool Stored(const VSide& side)
{
    VTransactionGuard transaction(*side.database);
    VIBDataHandlerParameter rows;
    side.database->ExecuteQueryWithParams(transaction.Get(), "select count(*) from msr_trail where filename = ?",
                                          {VIBField::FromText(TRIP)}, rows);
    transaction.Commit();
    return VQueryRow(rows, 0).Int(0) == 1;
}

void Delete(const VSide& side)
{
    const std::wstring errors = DeleteTrailFromDatabase(side.database, VFileName(FromFsPath(side.trips / TRIP)));
    if (!errors.empty() || Stored(side))
        throw std::runtime_error("the trip was not deleted: " + WStringToUtf8(errors));
}

void Enter(const VSide& side)
{
    VListFiles files;
    VListStations stations;
    VListTrails trails;
    VListTrails stationTrails;
    files.Add(std::make_shared<VFileDescription>(VFileName(FromFsPath(side.trips / TRIP)), true));
    const VListFiles selected = files;
    VTripCommandContext context{side.database, false, files, stations, trails, stationTrails};
    context.newProgress = [](unsigned, const std::wstring&, bool) { return std::unique_ptr<VProgressInterface>(); };
    context.chooseKinds = [](wxWindow*, const std::wstring&, bool) { return GetAllTrailDataKinds(); };
    EnterOrUpdateTrails(context, selected);
    if (!Stored(side))
        throw std::runtime_error("the trip was not entered");
}

struct VOperation
{
    const char* name;
    std::function<void(const VSide&)> run;
    // Runs before and is not timed: the trip deleted first is entered after.
    std::function<void(const VSide&)> prepare;
    std::function<void(const VSide&)> restore;
};

const std::vector<VOperation>& Operations()
{
    static const std::vector<VOperation> operations = {
        {"trip list at start", TripList, nullptr, nullptr},
        {"trip list at start, no time limit", WholeTripList, nullptr, nullptr},
        {"directions with trips", DirectionsWithTrips, nullptr, nullptr},
        {"form kmsummary.xml", [](const VSide& side) { Form(side, "kmsummary.xml"); }, nullptr, nullptr},
        {"form oversteps.xml", [](const VSide& side) { Form(side, "oversteps.xml"); }, nullptr, nullptr},
        {"deleting one trip", Delete, nullptr, Enter},
        {"entering one trip", Enter, Delete, nullptr},
        {"count of the stored trips", StoredCount, nullptr, nullptr},
    };
    return operations;
}

int Runs()
{
    static const int runs = [] {
        const char* text = std::getenv("GROWN_DATABASE_RUNS");
        return text != nullptr ? std::max(1, std::atoi(text)) : 5;
    }();
    return runs;
}

// Times of each side per operation, ms.
std::map<std::string, std::map<std::string, std::vector<double>>>& Times()
{
    static std::map<std::string, std::map<std::string, std::vector<double>>> times;
    return times;
}

// The wall time and the thread's processor time of one run, ms, kept under the side's name.
void Timed(const VOperation& operation, const VSide& side, bool kept)
{
    if (operation.prepare)
        operation.prepare(side);
    const auto start = std::chrono::steady_clock::now();
    const auto processor = VThreadCpuClock::now();
    operation.run(side);
    const double cpu = std::chrono::duration<double, std::milli>(VThreadCpuClock::now() - processor).count();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (operation.restore)
        operation.restore(side);
    if (!kept)
        return;
    auto& times = Times()[operation.name];
    times[side.name].push_back(wall);
    times[std::string(side.name) + " cpu"].push_back(cpu);
}

void BM_GrownAgainstSample(benchmark::State& state)
{
    const VOperation& operation = Operations().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(operation.name);
    const VLoadedOptions options;
    // The report of the kinds a trip gives nothing for is answered No.
    const VMessageBoxFunction previous = SetMessageBoxFunction([](const VMessageBox&) { return wxNO; });
    try
    {
        VSides& sides = Sides();
        for (VSide* side : {&sides.sample, &sides.grown})
            if (!Stored(*side))
                Enter(*side);
        for (auto _ : state)
        {
            for (VSide* side : {&sides.sample, &sides.grown})
                Timed(operation, *side, false);
            auto& times = Times()[operation.name];
            for (int run = 0; run < Runs(); ++run)
            {
                const bool sampleFirst = run % 2 == 0;
                Timed(operation, sampleFirst ? sides.sample : sides.grown, true);
                Timed(operation, sampleFirst ? sides.grown : sides.sample, true);
            }
            std::vector<double> grown = times["grown"];
            std::vector<double> sample = times["sample"];
            std::sort(grown.begin(), grown.end());
            std::sort(sample.begin(), sample.end());
            state.counters["sample_ms"] = sample[sample.size() / 2];
            state.counters["grown_ms"] = grown[grown.size() / 2];
            state.counters["grown_per_sample"] = grown[grown.size() / 2] / sample[sample.size() / 2];
            state.SetIterationTime(grown[grown.size() / 2] / 1000);
        }
    }
    catch (const VException& error)
    {
        state.SkipWithError(WStringToUtf8(error.GetFullDescription()).c_str());
    }
    catch (const std::exception& error)
    {
        state.SkipWithError(error.what());
    }
    SetMessageBoxFunction(previous);
}

BENCHMARK(BM_GrownAgainstSample)
    ->DenseRange(0, 7)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

std::string Spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << values.front() << " / " << values[values.size() / 2] << " / "
         << values.back();
    return text.str();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SidesHeld().reset();
    if (Times().empty())
        return 0;
    for (const std::string clock : {"", " cpu"})
    {
        std::cout << "\n" << (clock.empty() ? "wall time" : "processor time of the thread") << "\n| operation | "
                  << SAMPLE_TRIPS << " trips | " << GrownTrips() << " trips | " << GrownTrips() << " / "
                  << SAMPLE_TRIPS << " |\n|---|---|---|---|\n";
        for (const VOperation& operation : Operations())
        {
            const auto found = Times().find(operation.name);
            if (found == Times().end())
                continue;
            auto& sides = found->second;
            const auto& sample = sides["sample" + clock];
            const auto& grown = sides["grown" + clock];
            std::cout << "| " << operation.name << " | " << Spread(sample) << " | " << Spread(grown) << " | "
                      << std::fixed << std::setprecision(2) << Median(grown) / Median(sample) << " |\n";
        }
    }
    std::cout << "min / median / max of " << Runs() << " runs in ms; target: each ratio within 1.2\n";
    return 0;
}
