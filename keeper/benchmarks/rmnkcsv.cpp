// The CSV passport import of РМН-К tables over the whole generated road (50 directions of 2 main
// ways over 200 km, each way one ПЧ section over all of it): one file per kind of the table below,
// one line per kilometre and way (a non-standard kilometre every tenth), imported into a copy of the road's database through
// ConvertRmnkCsv, against a bulk insert of the same rows (the rows the import wrote, read back and
// inserted by one prepared statement per table in one transaction into a fresh copy) measured in
// the same run (target: within 2 times). Beside the wall times it gives the processor time of both
// (the embedded engine works in the process), which other work on the machine disturbs less than
// their waits. A kind joins the run by a row of CSV_KINDS.

#include "keeper/rmnk/csv/csvimport.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/wholeroad.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A kind of CSV table: the tables its rows go to (periods first) and its data line of a
// kilometre of a way, empty for a kilometre without one.
struct VCsvKindFile
{
    int kind;
    std::vector<std::string> tables;
    std::string (*line)(int km);
};

const VCsvKindFile CSV_KINDS[] = {
    // A non-standard kilometre every tenth, as a road has them: the start of each kilometre after
    // one sums those before it, so that a way of nothing but non-standard kilometres would take
    // a time of the square of its kilometres to place.
    {1, {"tpl_nst_km_period", "tpl_nst_km"},
     [](int km) { return km % 10 == 0 ? ";;" + std::to_string(km) + ";1100;" : std::string(); }},
    // A bridge, a tunnel or a level crossing by turns.
    {3,
     {"bld_bridge_section_period", "bld_tunnel_section_period", "apr_crossings_period", "bld_bridge_section",
      "bld_tunnel_section", "apr_crossings"},
     [](int km) {
         static const char* const TYPES[] = {"б/б", "тоннель", "переезд"};
         return ";;" + std::to_string(km) + ";500;40;" + TYPES[km % 3] + ";";
     }},
    // A curve in plan and level on the right side, in the long layout.
    {4, {"apr_zline_period", "apr_zline_plan", "apr_zline_level"},
     [](int km) {
         const std::string k = std::to_string(km);
         return k + ";100;" + k + ";600;650;;30;40;" + k + ";80;" + k + ";620;45;20;25;5;2;прав;";
     }},
    // The speed formats A, B and C by turns; C adds the speeds of three kinds of train.
    {6, {"apr_speed_period", "apr_speed_tr_period", "apr_speed", "apr_speed_tr"},
     [](int km) {
         const std::string k = std::to_string(km);
         switch (km % 3)
         {
         case 0:
             return ";;" + k + ";100;" + k + ";600;5;6;120;80;60;";
         case 1:
             return ";;" + k + ".100;" + k + ".600;1;2;100;70;50;";
         default:
             return ";" + k + ".100;" + k + ".600;0;120;140;160;100;70;50;";
         }
     }},
    {7, {"tpl_switch_period", "tpl_switch"},
     [](int km) {
         const std::string k = std::to_string(km);
         return ";;" + k + ";" + k + ";345;1/11;пш;Влево;";
     }},
    // Sleepers of both kinds by turns.
    {9, {"apr_crosstie_period", "apr_crosstie"},
     [](int km) {
         const std::string k = std::to_string(km);
         return ";;" + k + ";100;" + k + ";600;" + (km % 2 == 0 ? "до 1996" : "после 1996") + ";";
     }},
    {12, {"apr_straight_side_period", "apr_straight_side"},
     [](int km) {
         const std::string k = std::to_string(km);
         return ";;" + k + ";300;" + k + ";800;";
     }},
    // The schema holds the deviation of the width at 0 or above.
    {13, {"apr_check_sections_period", "apr_check_sections"},
     [](int km) {
         const std::string k = std::to_string(km);
         return ";;" + k + ";100;" + k + ";600;1,5;0,25;1520;0,5;контрольный;";
     }},
};

// The ПЧ of the fixture the ways' sections belong to.
constexpr std::int64_t DISTANCE_ID = 1001;
const std::string DISTANCE_CODE = "7";
constexpr std::int64_t ROAD_FIRST_ID = 5000000;

VTime ImportDate()
{
    VTime date;
    date.year = 2024;
    date.month = 5;
    date.day = 31;
    return date;
}

std::vector<std::string> KindTables()
{
    std::vector<std::string> tables;
    for (const VCsvKindFile& kind : CSV_KINDS)
        tables.insert(tables.end(), kind.tables.begin(), kind.tables.end());
    return tables;
}

// The file of a kind: its title, then per direction and way the direction line, the ПЧ line and
// a line per kilometre.
std::string KindFile(const VCsvKindFile& kind, const VWholeRoadDescription& road, std::size_t& lines)
{
    std::string text = WStringToUtf8(CsvTableTitles().at(kind.kind)) + "\n";
    for (int d = 0; d < road.directions; ++d)
        for (int w = 0; w < road.waysPerDirection; ++w)
        {
            const std::string direction = WStringToUtf8(VWholeRoadDescription::DirectionCode(d));
            text += "Направление: Направление " + direction + " (" + direction + ");Путь " +
                    WStringToUtf8(VWholeRoadDescription::WayCode(w)) + "\nПЧ-" + DISTANCE_CODE + "\n";
            for (int km = 1; km <= road.kilometres; ++km)
                if (const std::string line = kind.line(km); !line.empty())
                {
                    text += line + "\n";
                    ++lines;
                }
        }
    return text;
}

// The progress of an import that keeps when each of its phases began: the lines that name no
// row.
class VPhaseClock : public VProgressInterface
{
public:
    using VPhases = std::vector<std::pair<std::wstring, std::chrono::steady_clock::time_point>>;
    explicit VPhaseClock(VPhases& phases) : phases(phases) {}

    void SetRange(unsigned, int) override {}
    void SetPosition(unsigned, int) override {}
    void Step(unsigned) override {}
    void SetMessage(unsigned, const wchar_t* text) override
    {
        static const std::wstring PHASES[] = {L"Загрузка административной структуры", L"Обновление периодов действия",
                                              L"Удаление устаревших данных",
                                              L"Обновление кэша нестандартных километров"};
        if (std::ranges::find(PHASES, text) != std::end(PHASES))
            phases.emplace_back(text, std::chrono::steady_clock::now());
        else if (phases.size() == 3)
            // The first row's line after the deletions.
            phases.emplace_back(L"Занесение записей", std::chrono::steady_clock::now());
    }
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return false; }
    void Update() override {}

private:
    VPhases& phases;
};

struct VBench
{
    VScratchFolder folder;
    // The road's database the copies of both runs are made of.
    VTestDatabase road{"road.fdb"};
    std::vector<std::wstring> paths;
    std::size_t lines = 0;
    std::vector<std::string> tables = KindTables();
    std::vector<VTableRows> imported;
    std::wstring totals;
    // The phases of the first import with their seconds.
    std::vector<std::pair<std::wstring, double>> phases;
    std::vector<double> imports;
    std::vector<double> bulks;
    // The processor seconds of each run.
    std::vector<double> importProcessor;
    std::vector<double> bulkProcessor;
};

// The processor time of the whole process, every thread of the engine with it.
double ProcessorSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

VBench& Bench()
{
    static VBench bench;
    return bench;
}

// The fixture with the generated road, each of its ways one ПЧ section over all of its
// kilometres, and the identities of the kinds' tables past the rows there.
void MakeRoadDatabase(VBench& bench)
{
    std::filesystem::copy_file(VAprinfoTestDatabase::Get().GetPristinePath(), bench.road.GetPath(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::shared_ptr<VIBDatabase> database = bench.road.Connect();
    const VWholeRoadDescription road = WholeRoadDescription();
    InsertWholeRoad(database, road, ROAD_FIRST_ID);
    bench.road.Run({"insert into tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
                    "end_km, end_m) select id, " +
                    std::to_string(DISTANCE_ID) + ", 1, 0, " + std::to_string(road.kilometres) +
                    ", 999 from tpl_dist_section_period where id >= " + std::to_string(ROAD_FIRST_ID)});
    IdentitiesPastFixture(*database, bench.tables);
}

// A fresh copy of the road's database.
std::unique_ptr<VTestDatabase> RoadCopy(const VBench& bench)
{
    auto copy = std::make_unique<VTestDatabase>("copy.fdb");
    std::filesystem::copy_file(bench.road.GetPath(), copy->GetPath(), std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void BM_RmnkCsvImport(benchmark::State& state)
{
    VBench& bench = Bench();
    for (auto _ : state)
    {
        const std::unique_ptr<VTestDatabase> copy = RoadCopy(bench);
        const std::shared_ptr<VIBDatabase> database = copy->Connect();
        std::map<std::string, std::int64_t> lastIds;
        for (const std::string& table : bench.tables)
            lastIds[table] =
                std::stoll(WStringToUtf8(SingleText(*database, "select coalesce(max(id), 0) from " + table)));
        VPhaseClock::VPhases phases;
        VCsvImportUser user;
        user.newProgress = [&phases] { return std::make_unique<VPhaseClock>(phases); };
        VMessageBoxRecorder boxes;

        const auto start = std::chrono::steady_clock::now();
        const double processor = ProcessorSeconds();
        ConvertRmnkCsv(database, bench.paths, user, ImportDate());
        const double elapsed = SecondsSince(start);
        const double processorElapsed = ProcessorSeconds() - processor;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(elapsed);
        if (boxes.GetBoxes().size() != 1 || !boxes.GetBoxes()[0].text.starts_with(L"Всего занесено"))
        {
            state.SkipWithError(("the import was not committed whole: " + boxes.Texts()).c_str());
            return;
        }
        bench.imports.push_back(elapsed);
        bench.importProcessor.push_back(processorElapsed);
        if (bench.imported.empty())
        {
            bench.imported = ReadBackRows(*database, bench.tables, lastIds);
            bench.totals = boxes.GetBoxes()[0].text;
            for (std::size_t i = 0; i < phases.size(); ++i)
                bench.phases.emplace_back(
                    phases[i].first,
                    std::chrono::duration<double>((i + 1 < phases.size() ? phases[i + 1].second : end) -
                                                  phases[i].second)
                        .count());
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
        const std::unique_ptr<VTestDatabase> copy = RoadCopy(bench);
        // The road's own objects the import replaced would collide with the rows, as the
        // import's deletions would not: they go before the clock starts.
        for (const std::string& table : bench.tables)
            if (!table.ends_with("_period"))
                copy->Run({"delete from " + table});
        const std::shared_ptr<VIBDatabase> database = copy->Connect();
        const auto start = std::chrono::steady_clock::now();
        const double processor = ProcessorSeconds();
        try
        {
            BulkInsertRows(database, bench.imported);
        }
        catch (const VException& error)
        {
            state.SkipWithError(("the bulk insert failed: " + WStringToUtf8(error.GetFullDescription())).c_str());
            return;
        }
        const double elapsed = SecondsSince(start);
        bench.bulkProcessor.push_back(ProcessorSeconds() - processor);
        state.SetIterationTime(elapsed);
        bench.bulks.push_back(elapsed);
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.imported));
}

} // namespace

BENCHMARK(BM_RmnkCsvImport)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BulkInsert)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    VBench& bench = Bench();
    try
    {
        const auto start = std::chrono::steady_clock::now();
        MakeRoadDatabase(bench);
        const VWholeRoadDescription road = WholeRoadDescription();
        for (const VCsvKindFile& kind : CSV_KINDS)
        {
            const std::filesystem::path path = bench.folder.GetPath() / ("kind" + std::to_string(kind.kind) + ".csv");
            WriteBytes(path, KindFile(kind, road, bench.lines));
            bench.paths.push_back(FromFsPath(path));
        }
        std::cout << "the road's database and " << bench.paths.size() << " files of " << bench.lines
                  << " data lines made in " << SecondsSince(start) << " s" << std::endl;
    }
    catch (const VException& error)
    {
        std::cerr << "the road could not be made: " << WStringToUtf8(error.GetFullDescription()) << '\n';
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (!bench.imports.empty() && !bench.bulks.empty())
    {
        const auto [importBest, importWorst] = std::minmax_element(bench.imports.begin(), bench.imports.end());
        const auto [bulkBest, bulkWorst] = std::minmax_element(bench.bulks.begin(), bench.bulks.end());
        std::cout << "the import (" << WStringToUtf8(bench.totals) << ") " << *importBest * 1000 << " to "
                  << *importWorst * 1000 << " ms, the bulk insert of its " << RowCount(bench.imported)
                  << " rows " << *bulkBest * 1000 << " to " << *bulkWorst * 1000 << " ms; ratio of the best runs "
                  << *importBest / *bulkBest << " (target: at most 2)\n";
        const auto [importLeast, importMost] =
            std::minmax_element(bench.importProcessor.begin(), bench.importProcessor.end());
        const auto [bulkLeast, bulkMost] = std::minmax_element(bench.bulkProcessor.begin(), bench.bulkProcessor.end());
        std::cout << "processor time: the import " << *importLeast << " to " << *importMost << " s, the bulk insert "
                  << *bulkLeast << " to " << *bulkMost << " s; ratio of the least " << *importLeast / *bulkLeast
                  << "\n";
        std::cout << "the first import's phases:";
        for (const auto& [phase, seconds] : bench.phases)
            std::cout << " " << WStringToUtf8(phase) << " " << seconds * 1000 << " ms;";
        std::cout << "\n";
    }
    bench.imported.clear();
    benchmark::Shutdown();
    return 0;
}
