// An РМН-К package of a whole road (50 directions of 2 main ways over 200 km: one row per
// kilometre and way in the way-category, bolt-hole and welded-rail, sleeper, structure, fastening,
// rail type and speed tables, one every second kilometre in the left-alignment-rail table, in
// parts of 5,000 rows, two curve break points per kilometre and way, a non-standard kilometre and
// a repair every tenth, a Тарвел speed every fifth and a Мирена speed every tenth; per direction a
// ПЧ, a ПЧУ, a ПД per way and two ПДБ per way, an ИЧ every tenth direction, each unit with its
// boundaries on its ways; ten stations per direction, each with two switches on each way) imported
// with its directions, ways, administrative structure and those tables into a copy of the test
// database through the run and its
// steps, against a bulk insert of the same rows (the directions,
// ways, periods and rows the import wrote, read back and inserted by one prepared statement per
// table in one transaction into a fresh copy) measured in the same run (target: within 2 times).
// It also reports the peak resident set of each run over the set before it, which the package's
// size should not raise beyond what the readers hold of one part and the step in hand.
// The run's timer needs an X display: run it under xvfb-run.

#include "keeper/rmnk/rmnkrun.h"
#include "keeper/tests/fixtures/rmnkpackage.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/wholeroad.h"

#include "baselib/benchmarks/residentset.h"
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/functions/indexstatistics.h"
#include "uilib/tests/fixtures/benchmarkapp.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The tables the import writes, in the order their rows refer to each other.
const std::vector<std::string> TABLES = {"adm_direction",
                                         "adm_way",
                                         "adm_nod",
                                         "adm_distantion",
                                         "adm_pchu",
                                         "adm_pd",
                                         "adm_pdb",
                                         "tpl_dist_section_period",
                                         "tpl_dist_section",
                                         "tpl_pchu_section_period",
                                         "tpl_pchu_section",
                                         "tpl_pd_section_period",
                                         "tpl_pd_section",
                                         "tpl_pdb_section_period",
                                         "tpl_pdb_section",
                                         "tpl_nst_km_period",
                                         "tpl_nst_km",
                                         "bld_bridge_section_period",
                                         "bld_bridge_section",
                                         "bld_tunnel_section_period",
                                         "bld_tunnel_section",
                                         "apr_crossings_period",
                                         "apr_crossings",
                                         "apr_crosstie_period",
                                         "apr_crosstie",
                                         "apr_straight_side_period",
                                         "apr_straight_side",
                                         "apr_waycat_period",
                                         "apr_waycat",
                                         "apr_boltslot_period",
                                         "apr_boltslot",
                                         "apr_long_rails_period",
                                         "apr_long_rails",
                                         "apr_crv_points",
                                         "apr_rails_brace_period",
                                         "apr_rails_brace",
                                         "apr_rails_sections_period",
                                         "apr_rails_sections",
                                         "repair_project",
                                         "apr_speed_period",
                                         "apr_speed",
                                         "apr_speed_tr_period",
                                         "apr_speed_tr",
                                         "adm_station",
                                         "tpl_station_section_period",
                                         "tpl_station_section",
                                         "tpl_switch_period",
                                         "tpl_switch"};
// The road's default division, in which the stations are created.
const std::string DEFAULT_DIVISION =
    "insert into adm_nod (id, adm_road_id, code, name) values (2001, 1001, '9', 'По умолчанию')";
// Stations per direction, one every 20 km.
constexpr int STATIONS = 10;
constexpr std::size_t PART_ROWS = 5000;

// The package of the road: its directions and ways, and in each object table one row per
// kilometre and way.
VRmnkPackage RoadPackage(const VWholeRoadDescription& road)
{
    VRmnkPackageTable directions{"UP", "", {}};
    VRmnkPackageTable ways{"WAY", "", {}};
    VRmnkPackageTable categories{"CAT", "", {}, PART_ROWS};
    VRmnkPackageTable boltHoles{"NAKL", "", {}, PART_ROWS};
    VRmnkPackageTable kilometres{"KM", "", {}, PART_ROWS};
    VRmnkPackageTable sleepers{"GB", "", {}, PART_ROWS};
    VRmnkPackageTable curvePoints{"PLAN", "", {}, PART_ROWS};
    VRmnkPackageTable structures{"ISSOEXT", "", {}, PART_ROWS};
    VRmnkPackageTable leftRail{"LRR", "", {}, PART_ROWS};
    VRmnkPackageTable units{"PODR", "", {}, PART_ROWS};
    VRmnkPackageTable boundaries{"PODRGR", "", {}, PART_ROWS};
    const auto unit = [&units](const wchar_t* type, int id, const std::wstring& code, int parent) {
        VRmnkPackageRow row = {{"type", type}, {"num", code}, {"climate", L"2"}, {"chief_name", L"Начальник " + code},
                               {"id", std::to_wstring(id)}};
        if (parent > 0)
            row.emplace_back("parent_id", std::to_wstring(parent));
        units.rows.push_back(row);
    };
    const auto boundary = [&boundaries](const std::wstring& direction, const std::wstring& way, const wchar_t* type,
                                        int id, int beginKm, int endKm) {
        boundaries.rows.push_back({{"up_nom", direction},
                                   {"put_nom", way},
                                   {"type", type},
                                   {"begin_km", std::to_wstring(beginKm)},
                                   {"begin_m", L"0"},
                                   {"end_km", std::to_wstring(endKm)},
                                   {"end_m", L"999"},
                                   {"id", std::to_wstring(id)}});
    };
    VRmnkPackageTable fastenings{"SCR", "", {}, PART_ROWS};
    VRmnkPackageTable railTypes{"RLT", "", {}, PART_ROWS};
    VRmnkPackageTable repairs{"REM", "", {}, PART_ROWS};
    VRmnkPackageTable speeds{"VUS", "", {}, PART_ROWS};
    VRmnkPackageTable switches{"STR", "", {}, PART_ROWS};
    VRmnkPackageTable stations{"STANKM", "", {}, PART_ROWS};
    for (int d = 0; d < road.directions; ++d)
    {
        const std::wstring direction = VWholeRoadDescription::DirectionCode(d);
        directions.rows.push_back({{"up_nom", direction}, {"type", L"Направление"}, {"name", L"Направление " + direction}});
        // Package ids by level: distances from 1, ИЧ from 1000, ПЧУ 2000, ПД 3000, ПДБ 4000.
        const int distance = d + 1;
        const int pchu = 2000 + d;
        unit(L"ПЧ", distance, L"10" + std::to_wstring(d), 0);
        if (d % 10 == 0)
            unit(L"ИЧ", 1000 + d, L"20" + std::to_wstring(d), 0);
        unit(L"ПЧУ", pchu, L"1", distance);
        // Each station is named after the direction of its code.
        for (int st = 0; st < STATIONS; ++st)
        {
            const std::wstring code = std::to_wstring(80000 + d * STATIONS + st);
            directions.rows.push_back({{"up_nom", code}, {"type", L"Станция"}, {"name", L"Станция " + code}});
            stations.rows.push_back({{"code", code}, {"up_nom", direction}, {"put_nom", L"1"},
                                     {"km", std::to_wstring(st * 20 + 10)}, {"m", L"500"}});
            for (int w = 0; w < road.waysPerDirection; ++w)
                for (const auto& [km, m] : {std::pair(st * 20 + 9, L"100"), std::pair(st * 20 + 11, L"900")})
                    switches.rows.push_back({{"up_nom", direction}, {"put_nom", VWholeRoadDescription::WayCode(w)},
                                             {"st_kod", code}, {"otb", std::to_wstring(2 + km % 2)},
                                             {"posh", std::to_wstring(1 + km % 2)}, {"type", L"5"},
                                             {"km", std::to_wstring(km)}, {"m", m}, {"nom", std::to_wstring(km)}});
        }
        for (int w = 0; w < road.waysPerDirection; ++w)
        {
            const std::wstring way = VWholeRoadDescription::WayCode(w);
            ways.rows.push_back({{"up_nom", direction}, {"nom", way}});
            const int pd = 3000 + d * 10 + w;
            unit(L"ПД", pd, std::to_wstring(w + 1), pchu);
            boundary(direction, way, L"ПЧ", distance, 1, road.kilometres);
            // A section of a way's distances starts where no other does.
            if (d % 10 == 0 && w == 0)
                boundary(direction, way, L"ИЧ", 1000 + d, 2, road.kilometres);
            boundary(direction, way, L"ПЧУ", pchu, 1, road.kilometres);
            boundary(direction, way, L"ПД", pd, 1, road.kilometres);
            for (int half = 0; half < 2; ++half)
            {
                const int pdb = 4000 + d * 100 + w * 10 + half;
                unit(L"ПДБ", pdb, std::to_wstring(half + 1), pd);
                boundary(direction, way, L"ПДБ", pdb, half == 0 ? 1 : road.kilometres / 2 + 1,
                         half == 0 ? road.kilometres / 2 : road.kilometres);
            }
            for (int km = 1; km <= road.kilometres; ++km)
            {
                const VRmnkPackageRow section = {{"up_nom", direction},           {"put_nom", way},
                                                 {"begin_km", std::to_wstring(km)}, {"begin_m", L"0"},
                                                 {"end_km", std::to_wstring(km)},   {"end_m", L"999"}};
                VRmnkPackageRow category = section;
                category.emplace_back("cat", std::to_wstring(1 + km % 5));
                categories.rows.push_back(category);
                // Every third kilometre of welded rail, the others of the two bolt-hole kinds.
                VRmnkPackageRow boltHole = section;
                boltHole.emplace_back("type", std::to_wstring(km % 3));
                boltHoles.rows.push_back(boltHole);
                VRmnkPackageRow sleeper = section;
                sleeper.emplace_back("type", std::to_wstring(1 + km % 2));
                sleepers.rows.push_back(sleeper);
                if (km % 10 == 0)
                    kilometres.rows.push_back({{"up_nom", direction}, {"put_nom", way}, {"km", std::to_wstring(km)},
                                               {"begin_m", L"1"}, {"end_m", L"1101"}});
                curvePoints.rows.push_back({{"up_nom", direction}, {"put_nom", way}, {"type", L"0"},
                                            {"km", std::to_wstring(km)}, {"m", L"100"}, {"izn", L"3"},
                                            {"riht", L"650"}, {"shab", L"1520"}});
                curvePoints.rows.push_back({{"up_nom", direction}, {"put_nom", way}, {"type", L"1"},
                                            {"km", std::to_wstring(km)}, {"m", L"400"}, {"urov", L"12,5"}});
                // A bridge, a tunnel, a level crossing or a structure of no kind of ours by turns.
                static const wchar_t* const KINDS[] = {L"4", L"3", L"5", L"7"};
                VRmnkPackageRow structure = section;
                structure.emplace_back("type", KINDS[km % 4]);
                structures.rows.push_back(structure);
                if (km % 2 == 0)
                    leftRail.rows.push_back(section);
                VRmnkPackageRow fastening = section;
                fastening.emplace_back("type", std::to_wstring(km % 11));
                fastenings.rows.push_back(fastening);
                VRmnkPackageRow railType = section;
                railType.emplace_back("type", std::to_wstring(km % 4));
                railTypes.rows.push_back(railType);
                if (km % 10 == 0)
                {
                    VRmnkPackageRow repair = section;
                    repair.emplace_back("type", std::to_wstring(km % 12));
                    repair.emplace_back("daterem", L"2019-07-05");
                    repairs.rows.push_back(repair);
                }
                VRmnkPackageRow speed = section;
                for (const auto& [name, value] : std::vector<std::pair<std::string, std::wstring>>{
                         {"vpass", L"120"},
                         {"vgr", L"80"},
                         {"vpor", L"90"},
                         {"vtarv", km % 5 == 0 ? L"200" : L"0"},
                         {"vmirn", km % 10 == 0 ? L"160" : L"0"},
                         {"vvelton", L"0"},
                         {"vnorida", L""},
                         {"vnorida_nk", L"0"}})
                    speed.emplace_back(name, value);
                speeds.rows.push_back(speed);
            }
        }
    }
    VRmnkPackage package;
    package.tables = {directions, ways,       categories, boltHoles, kilometres, sleepers, curvePoints, structures,
                      leftRail,   units,      boundaries, fastenings, railTypes, repairs,  speeds,      switches,
                      stations};
    return package;
}

struct VBench
{
    VScratchFolder folder;
    std::size_t packageRows = 0;
    // The rows of the first import, for the bulk insert.
    std::vector<VTableRows> imported;
    // The steps' summary lines of the first import.
    std::wstring summary;
    std::vector<double> imports;
    // Of each import, the kilobytes its peak resident set rose over the set before it.
    std::vector<std::size_t> peakKb;
    std::vector<double> statistics;
    std::vector<double> bulks;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

void BM_RmnkImport(benchmark::State& state)
{
    if (wxTheApp == nullptr)
    {
        state.SkipWithError("the run's timer needs an X display: run under xvfb-run");
        return;
    }
    VBench& bench = Bench();
    for (auto _ : state)
    {
        const VAprinfoTestDatabaseCopy copy;
        copy.Run({DEFAULT_DIVISION});
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const std::map<std::string, std::int64_t> lastIds = IdentitiesPastFixture(*database, TABLES);
        VIBTransaction transaction;
        VIBTransaction journal;
        VRmnkImportContext context(database, transaction, journal);
        context.packageFolder = FromFsPath(bench.folder.GetPath());
        VRmnkRunChoices choices;
        choices.checked.fill(true);
        std::vector<VProgressCall> progress;
        VRmnkRunUser user;
        user.newProgress = [&progress] { return std::make_unique<VKeptRecordingProgress>(progress); };
        double statisticsTime = 0;
        user.updateIndexStatistics = [&statisticsTime](const std::shared_ptr<VIBDatabase>& connection) {
            const auto start = std::chrono::steady_clock::now();
            UpdateIndexStatistics(connection);
            statisticsTime = SecondsSince(start);
        };
        VMessageBoxRecorder boxes;

        ResetPeakResidentSet();
        const std::size_t startKb = StatusKb("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const VRmnkRunOutcome outcome = RunRmnkImport(context, choices, user);
        const double elapsed = SecondsSince(start);
        bench.peakKb.push_back(StatusKb("VmHWM:") - std::min(startKb, StatusKb("VmHWM:")));
        state.SetIterationTime(elapsed);
        if (outcome != VRmnkRunOutcome::COMMITTED)
        {
            state.SkipWithError(("the import was not committed: " + boxes.Texts()).c_str());
            return;
        }
        bench.imports.push_back(elapsed);
        bench.statistics.push_back(statisticsTime);
        if (bench.imported.empty())
        {
            bench.imported = ReadBackRows(*database, TABLES, lastIds);
            bench.summary = context.GetSummary();
        }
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
            elapsed = TimeBulkInsert(bench.imported, {DEFAULT_DIVISION});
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

BENCHMARK(BM_RmnkImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BulkInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY") != nullptr)
    {
        if (!StartBenchmarkApp(argc, argv))
            return 1;
    }
    VBench& bench = Bench();
    try
    {
        const auto start = std::chrono::steady_clock::now();
        const VRmnkPackage package = RoadPackage(WholeRoadDescription());
        WriteRmnkPackage(FromFsPath(bench.folder.GetPath()), package);
        for (const VRmnkPackageTable& table : package.tables)
            bench.packageRows += table.rows.size();
        std::cout << "the package: " << bench.packageRows << " rows written in " << SecondsSince(start) << " s\n";
    }
    catch (const VException& error)
    {
        std::cerr << "the package could not be written: " << WStringToUtf8(error.GetFullDescription()) << '\n';
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (!bench.summary.empty())
        std::cout << "the import's steps:\n" << WStringToUtf8(bench.summary);
    if (!bench.imports.empty() && !bench.bulks.empty())
    {
        const auto [importBest, importWorst] = std::minmax_element(bench.imports.begin(), bench.imports.end());
        const auto [bulkBest, bulkWorst] = std::minmax_element(bench.bulks.begin(), bench.bulks.end());
        std::cout << "the import " << *importBest * 1000 << " to " << *importWorst * 1000 << " ms (index statistics "
                  << *std::min_element(bench.statistics.begin(), bench.statistics.end()) * 1000
                  << " ms of it at best), the bulk insert of its " << RowCount(bench.imported) << " rows "
                  << *bulkBest * 1000 << " to " << *bulkWorst * 1000 << " ms; ratio of the best runs "
                  << *importBest / *bulkBest << " (target: at most 2)\n";
        std::cout << "the import's resident set rose by at most "
                  << *std::max_element(bench.peakKb.begin(), bench.peakKb.end()) / 1024 << " MiB over its start\n";
    }
    bench.imported.clear();
    benchmark::Shutdown();
    if (wxTheApp)
        wxEntryCleanup();
    return 0;
}
