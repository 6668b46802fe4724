// A ВЕКТОН package of a whole road (50 directions of 2 main ways over 200 km of road "17": its
// directions and ways with their ВЕКТОН codes, and one expansion device, one sleeper stretch, one
// bolt-hole stretch, one long-rail stretch (two table rows, one per side) and one RFID tag per
// kilometre and way) imported through the run and its steps into a copy
// of the test database, then the same package as an update that changes every row, against a bulk
// insert of the same rows (the directions, ways, periods and rows the full import wrote, read back
// and inserted by one prepared statement per table in one transaction into a fresh copy) measured
// in the same run. Targets: the full import within 1.5 times the bulk insert, the replacing update
// within 3 times. The index statistics are left out of both imports: they are the server's work
// and the same for any way of writing the rows.

#include "keeper/imports/vektonimportcontext.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/fixtures/wholeroad.h"
#include "keeper/vekton/vektonrun.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The tables the import writes, in the order their rows refer to each other.
const std::vector<std::string> TABLES = {"adm_direction",        "adm_way",      "adm_vekton_code",
                                         "apr_cham_joint_period", "apr_cham_joint", "apr_crosstie_period",
                                         "apr_crosstie",          "apr_boltslot_period", "apr_boltslot",
                                         "apr_long_rails_period", "apr_long_rails", "apr_rfid_period",
                                         "apr_rfid"};
const std::wstring PACKAGE_NAME = L"bpd_17_20240105";
const std::wstring UPDATE_DATE = L"2030-01-01 00:00:00";

// The road's package; as an update, every row changed after the full package's date.
std::vector<VVektonPackageTable> RoadPackage(const VWholeRoadDescription& road, bool update)
{
    VVektonPackageTable directions{"UP", {}};
    VVektonPackageTable ways{"WAY", {}};
    VVektonPackageTable joints{"UPSEXT", {}};
    VVektonPackageTable sleepers{"GB", {}};
    VVektonPackageTable holes{"NAKL", {}};
    VVektonPackageTable tags{"RFID", {}};
    const auto changed = [update](VVektonPackageRow row) {
        if (update)
        {
            row.emplace_back("ISDELETE", L"0");
            row.emplace_back("HRONODATE", UPDATE_DATE);
        }
        return row;
    };
    int wayId = 0;
    int rowId = 0;
    for (int d = 0; d < road.directions; ++d)
    {
        const std::wstring direction = VWholeRoadDescription::DirectionCode(d);
        directions.rows.push_back(changed({{"SITEID", L"17"}, {"UP_NOM", direction},
                                           {"NAME", L"Направление " + direction}, {"TYPE", L"Направление"}}));
        for (int w = 0; w < road.waysPerDirection; ++w)
        {
            const std::wstring way = VWholeRoadDescription::WayCode(w);
            ++wayId;
            ways.rows.push_back(changed({{"SITEID", L"17"}, {"UP_NOM", direction}, {"NOM", way},
                                         {"WAYID", std::to_wstring(wayId)},
                                         {"ASSETNUM", (update ? L"B-" : L"A-") + std::to_wstring(wayId)},
                                         {"ROWSTAMP", std::to_wstring(wayId)}}));
            for (int km = 1; km <= road.kilometres; ++km)
            {
                const std::wstring id = std::to_wstring(++rowId);
                const auto section = [&](const char* idField, const std::wstring& type) {
                    return changed({{"SITEID", L"17"},
                                    {"UP_NOM", direction},
                                    {"PUT_NOM", way},
                                    {idField, id},
                                    {"TYPE", type},
                                    {"BEGIN_KM", std::to_wstring(km)},
                                    {"BEGIN_M", update ? L"10" : L"0"},
                                    {"END_KM", std::to_wstring(km)},
                                    {"END_M", L"999"},
                                    {"ROWSTAMP", id}});
                };
                joints.rows.push_back(section("UPSEXTID", L""));
                sleepers.rows.push_back(section("GBID", std::to_wstring(km % 2)));
                holes.rows.push_back(section("NAKLID", std::to_wstring(km % 2)));
                // The long rails share the bolt holes' file with ids of their own.
                VVektonPackageRow rail = section("NAKLID", L"2");
                rail[3].second = std::to_wstring(1000000 + rowId);
                holes.rows.push_back(rail);
                tags.rows.push_back(changed({{"SITEID", L"17"},
                                             {"UP_NOM", direction},
                                             {"PUT_NOM", way},
                                             {"RFIDID", id},
                                             {"KM", std::to_wstring(km)},
                                             {"M", update ? L"10,25" : L"0,5"},
                                             {"ID", L"tag" + id},
                                             {"ROWSTAMP", id}}));
            }
        }
    }
    std::vector<VVektonPackageTable> tables = {directions, ways, joints, sleepers, holes, tags};
    for (VVektonPackageTable& table : tables)
        if (update)
            table.versionDate = UPDATE_DATE;
    return tables;
}

struct VBench
{
    VScratchFolder folder;
    std::filesystem::path fullFolder = folder / PACKAGE_NAME;
    std::filesystem::path updateFolder = folder / "update" / PACKAGE_NAME;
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
    for (VVektonEntity entity : {VVektonEntity::CHAMFERED_JOINTS, VVektonEntity::CROSSTIE, VVektonEntity::BOLTSLOT,
                                 VVektonEntity::LONG_RAILS, VVektonEntity::RFID, VVektonEntity::VEKTON_CODE})
        context.checked[static_cast<std::size_t>(entity)] = true;
    context.updateMode = update;
    std::vector<VProgressCall> progress;
    VVektonRunUser user;
    user.newProgress = [&progress] { return std::make_unique<VKeptRecordingProgress>(progress); };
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
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const std::map<std::string, std::int64_t> lastIds = IdentitiesPastFixture(*database, TABLES);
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
            bench.imported = ReadBackRows(*database, TABLES, lastIds);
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
            elapsed = TimeBulkInsert(bench.imported);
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

} // namespace

BENCHMARK(BM_VektonImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BulkInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VBench& bench = Bench();
    try
    {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [folder, update] : {std::pair(bench.fullFolder, false), std::pair(bench.updateFolder, true)})
        {
            std::filesystem::create_directories(folder);
            const VVektonPackageBuilder builder(FromFsPath(folder));
            for (const VVektonPackageTable& table : RoadPackage(WholeRoadDescription(), update))
            {
                builder.Write(table);
                if (!update)
                    bench.packageRows += table.rows.size();
            }
        }
        std::cout << "the package: " << bench.packageRows << " rows, written twice in " << SecondsSince(start)
                  << " s\n";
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
    benchmark::Shutdown();
    return 0;
}
