// A ВЕКТОН package of a whole road (50 directions of 2 main ways over 200 km of road "17": its
// directions and ways with their ВЕКТОН codes; one expansion device, one sleeper stretch, one
// bolt-hole stretch, one set speed (with two of the five train kinds on every fifth), one way
// category, one way class, one line class, one repair, one engineering structure (a bridge, a
// tunnel and a level crossing in turn), one insulated joint and one temporary restriction per
// kilometre and way (the restrictions under three date pairs a way: a year, a day and a half year
// of the day's start, so that each row looks its dated period up); and two a kilometre and way of
// each of the subgrade deformations, GNSS points, straight sides, long rails, RFID tags, fastenings
// and rail types; a station every 10 km of each direction, named in UP.xml, with its axis in
// STANKM.xml, 10 switches on each of its ways in STR.xml, two parks in UP.xml and four station ways
// in each of them and in its fictitious park in WAY.xml, each station way with a switch, an
// insulated joint and a structure on it) imported through the run and its steps
// into a copy of the test database, then the same package as an update that changes every row,
// against a bulk insert of the same rows (the directions, ways, periods and rows the full import
// wrote, read back and inserted by one prepared statement per table in one transaction into a
// fresh copy) measured in the same run. Targets: the full import within 1.5 times the bulk insert,
// the replacing update
// within 3 times. The index statistics are left out of both imports: they are the server's work
// and the same for any way of writing the rows.
// Third target: the reader streams, so the peak resident set of a full import of the whole road
// is at most 1.5 times that of a tenth of it (a tenth of the directions). Each is measured in a
// fresh process of this program (--import-peak=<folder>), so that neither run inherits the heap
// of the runs before it, as the rise of the peak over the resident set just before the import.

#include "keeper/imports/vektonimportcontext.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonroadpackage.h"
#include "keeper/vekton/vektonrun.h"

#include "baselib/benchmarks/residentset.h"
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// The stations are made under the road's default НОД, which the package's administrative
// structure would bring.
const std::vector<std::string> DEFAULT_NOD = {
    "insert into adm_nod (adm_road_id, code, name) values (1001, '4', 'По умолчанию')"};
const std::wstring PACKAGE_NAME = L"bpd_17_20240105";

struct VBench
{
    VScratchFolder folder;
    std::filesystem::path fullFolder = folder / PACKAGE_NAME;
    std::filesystem::path updateFolder = folder / "update" / PACKAGE_NAME;
    std::filesystem::path tenthFolder = folder / "tenth" / PACKAGE_NAME;
    std::size_t packageRows = 0;
    // The rows of the first full import, for the bulk insert.
    std::vector<VTableRows> imported;
    std::wstring summary;
    std::vector<double> imports;
    std::vector<double> updates;
    std::vector<double> bulks;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

// Runs the package of the folder as a full import or an update; the seconds it took, or a
// negative number when it was not committed (the boxes then say why).
double Import(const std::shared_ptr<VIBDatabase>& database, const std::filesystem::path& folder, bool update,
              std::wstring& summary, std::string& boxesText)
{
    VVektonImportContext context(database, std::make_shared<VIBTransaction>(), FromFsPath(folder), PACKAGE_NAME);
    context.checked.fill(false);
    for (VVektonEntity entity : VEKTON_ROAD_PACKAGE_ENTITIES)
        context.checked[static_cast<std::size_t>(entity)] = true;
    context.updateMode = update;
    VVektonRunUser user;
    // The program's window keeps nothing of what it shows; a recording one would keep a call for
    // every look at the running step, as many as the import takes seconds, and would be measured
    // with the import's peak.
    user.newProgress = [] { return std::make_unique<VQuietProgress>(); };
    user.updateIndexStatistics = [](const std::shared_ptr<VIBDatabase>&) {};
    const VMessageBoxRecorder boxes;
    const auto start = std::chrono::steady_clock::now();
    const VVektonRunOutcome outcome = RunVektonImport(context, user);
    const double elapsed = SecondsSince(start);
    summary = context.GetResultsText();
    boxesText = boxes.Texts();
    return outcome == VVektonRunOutcome::COMMITTED ? elapsed : -1;
}

void BM_VektonImport(benchmark::State& state)
{
    VBench& bench = Bench();
    for (auto _ : state)
    {
        const VAprinfoTestDatabaseCopy copy;
        copy.Run(DEFAULT_NOD);
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const std::map<std::string, std::int64_t> lastIds = IdentitiesPastFixture(*database, VEKTON_ROAD_PACKAGE_TABLES);
        std::wstring summary;
        std::string boxes;
        const double full = Import(database, bench.fullFolder, false, summary, boxes);
        if (full < 0)
        {
            state.SkipWithError(("the full import was not committed: " + boxes).c_str());
            return;
        }
        state.SetIterationTime(full);
        bench.imports.push_back(full);
        if (bench.imported.empty())
        {
            bench.imported = ReadBackRows(*database, VEKTON_ROAD_PACKAGE_TABLES, lastIds);
            bench.summary = summary;
        }
        const double update = Import(database, bench.updateFolder, true, summary, boxes);
        if (update < 0)
        {
            state.SkipWithError(("the update was not committed: " + boxes).c_str());
            return;
        }
        bench.updates.push_back(update);
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.imported));
}

void BM_BulkInsert(benchmark::State& state)
{
    VBench& bench = Bench();
    if (bench.imported.empty())
    {
        state.SkipWithError("no import to read the rows of");
        return;
    }
    for (auto _ : state)
    {
        double elapsed = 0;
        try
        {
            elapsed = TimeBulkInsert(bench.imported, DEFAULT_NOD);
        }
        catch (const VException& error)
        {
            state.SkipWithError(("the bulk insert failed: " + WStringToUtf8(error.GetFullDescription())).c_str());
            return;
        }
        state.SetIterationTime(elapsed);
        bench.bulks.push_back(elapsed);
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.imported));
}

const std::string_view PEAK_ARGUMENT = "--import-peak=";

// The child's part: the full import of the folder's package into a fresh copy; prints the
// kilobytes the peak resident set rose over the set before the import, and the peak itself.
int ReportImportPeak(const std::filesystem::path& folder)
{
    const VAprinfoTestDatabaseCopy copy;
    copy.Run(DEFAULT_NOD);
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    // The ways the import makes for the stations and parks take ids past the fixture's.
    IdentitiesPastFixture(*database, VEKTON_ROAD_PACKAGE_TABLES);
    ResetPeakResidentSet();
    const std::size_t startKb = StatusKb("VmRSS:");
    std::wstring summary;
    std::string boxes;
    if (Import(database, folder, false, summary, boxes) < 0)
    {
        std::cerr << "the full import was not committed: " << boxes << '\n';
        return 1;
    }
    const std::size_t peakKb = StatusKb("VmHWM:");
    std::cout << peakKb - std::min(startKb, peakKb) << ' ' << peakKb << '\n';
    return 0;
}

struct VPeak
{
    std::size_t riseKb = 0;
    std::size_t peakKb = 0;
};

// The peak of the package's import, in a process of its own.
VPeak MeasureImportPeak(const std::filesystem::path& folder)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::istringstream figures(RunProgram({self, std::string(PEAK_ARGUMENT) + folder.string()}, std::chrono::minutes(5)));
    VPeak peak;
    if (!(figures >> peak.riseKb >> peak.peakKb))
        throw std::runtime_error("the import's process printed no figures");
    return peak;
}

// A tenth of the road: a tenth of its directions.
VWholeRoadDescription TenthOf(VWholeRoadDescription road)
{
    road.directions = std::max(1, road.directions / 10);
    return road;
}

} // namespace

BENCHMARK(BM_VektonImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BulkInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]).starts_with(PEAK_ARGUMENT))
        return ReportImportPeak(std::string_view(argv[1]).substr(PEAK_ARGUMENT.size()));
    benchmark::Initialize(&argc, argv);
    VBench& bench = Bench();
    std::size_t tenthRows = 0;
    try
    {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [folder, update, road] :
             {std::tuple(bench.fullFolder, false, WholeRoadDescription()),
              std::tuple(bench.updateFolder, true, WholeRoadDescription()),
              std::tuple(bench.tenthFolder, false, TenthOf(WholeRoadDescription()))})
        {
            std::filesystem::create_directories(folder);
            const VVektonPackageBuilder builder(FromFsPath(folder));
            for (const VVektonPackageTable& table : VektonRoadPackage(road, update))
            {
                builder.Write(table);
                (folder == bench.tenthFolder ? tenthRows : bench.packageRows) += update ? 0 : table.rows.size();
            }
        }
        std::cout << "the package: " << bench.packageRows << " rows, written as a full import and an update, and "
                  << tenthRows << " rows of a tenth of the road, in " << SecondsSince(start) << " s\n";
    }
    catch (const VException& error)
    {
        std::cerr << "the package could not be written: " << WStringToUtf8(error.GetFullDescription()) << '\n';
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (!bench.summary.empty())
        std::cout << "the import's steps:\n" << WStringToUtf8(bench.summary);
    if (!bench.imports.empty() && !bench.updates.empty() && !bench.bulks.empty())
    {
        const double importBest = *std::min_element(bench.imports.begin(), bench.imports.end());
        const double updateBest = *std::min_element(bench.updates.begin(), bench.updates.end());
        const double bulkBest = *std::min_element(bench.bulks.begin(), bench.bulks.end());
        std::cout << "best runs: the full import " << importBest * 1000 << " ms, the replacing update "
                  << updateBest * 1000 << " ms, the bulk insert of the import's " << RowCount(bench.imported)
                  << " rows " << bulkBest * 1000 << " ms; ratios " << importBest / bulkBest
                  << " (target: at most 1.5) and " << updateBest / bulkBest << " (target: at most 3)\n";
    }
    bench.imported.clear();
    try
    {
        const VPeak tenth = MeasureImportPeak(bench.tenthFolder);
        const VPeak whole = MeasureImportPeak(bench.fullFolder);
        std::cout << "peak resident set of the full import over its start: a tenth of the road (" << tenthRows
                  << " rows) " << tenth.riseKb / 1024.0 << " MiB (" << tenth.peakKb / 1024.0
                  << " MiB in all), the whole road (" << bench.packageRows << " rows) " << whole.riseKb / 1024.0
                  << " MiB (" << whole.peakKb / 1024.0 << " MiB in all); ratio "
                  << static_cast<double>(whole.riseKb) / static_cast<double>(std::max<std::size_t>(tenth.riseKb, 1))
                  << " (target: at most 1.5)\n";
    }
    catch (const std::exception& error)
    {
        std::cerr << "the peak memory could not be measured: " << error.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
