// The curve files of a ВЕКТОН road imported by their steps into a copy of the test database:
// PLAN.xml (60 ways of 200 km, ten points a kilometre of which four are level points: 120,000
// points and 24,000 level norms), CTRLUCH.xml (one check section a kilometre: 12,000) and
// CURVES.xml (20,000 curves on 20 way codes). Each file's full import, with the run's count of the
// file and the commit, is measured against the bulk insert of the rows it wrote (read back, and
// inserted by one prepared statement per table in one transaction into a fresh copy; target:
// within 1.5 times), and the update that replaces every row against the same baseline (target:
// within 3 times). The level norms gather a way's points before they pair them: the most heap they
// hold when a way's points go to be paired is measured over the whole road and over a tenth of it.
// The summary lines give the best runs and the ratios.

#include "keeper/imports/vektonxmlreader.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/checksectionstep.h"
#include "keeper/vekton/curvepointsstep.h"
#include "keeper/vekton/levelnorms.h"
#include "keeper/vekton/vektoncurvesstep.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"

#include <benchmark/benchmark.h>
#include <boost/algorithm/string/case_conv.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int CURVES = 20000;
constexpr int WAY_CODES = 20;
constexpr int WAYS = 60;
constexpr int KILOMETRES = 200;
constexpr int POINTS_PER_KM = 10;
// The points of a kilometre from this one on are level points: 6, 6, -6, -6, two sections.
constexpr int FIRST_LEVEL_POINT = 6;
constexpr int NORMS_PER_KM = 2;
const char* const BENCH_WAY_CODES = "execute block as declare i integer = 0; begin while (i < 20) do begin "
                                    "insert into adm_vekton_code (id, adm_road_id, adm_way_id, vekton_id) "
                                    "values (2000 + :i, 1001, 1001, 'B' || :i); i = i + 1; end end";
// The ways of the bench, "B0" to "B59" of direction "90001".
const char* const BENCH_WAYS = "execute block as declare i integer = 0; begin while (i < 60) do begin "
                               "insert into adm_way (id, adm_direction_id, code) values (90000 + :i, 1001, 'B' || :i); "
                               "i = i + 1; end end";
// The level norms hang on the road's default НОД.
const char* const BENCH_NOD = "insert into adm_nod (adm_road_id, code, name) values (1001, '4', 'По умолчанию')";

const std::vector<std::string> BENCH_SETUP = {BENCH_WAY_CODES, BENCH_WAYS, BENCH_NOD};

const std::wstring UPDATE_DATE = L"2030-01-01 00:00:00";

VVektonPackageRow Changed(VVektonPackageRow row, bool update)
{
    if (update)
    {
        row.emplace_back("ISDELETE", L"0");
        row.emplace_back("HRONODATE", UPDATE_DATE);
    }
    return row;
}

// The way, kilometre and place in it of the n-th row of a file of perKm rows a kilometre.
struct VPlace
{
    int way;
    int km;
    int index;
};

VPlace PlaceOf(int n, int perKm)
{
    return {n / (KILOMETRES * perKm), 1 + n / perKm % KILOMETRES, n % perKm};
}

// The radius of a plan point: a curve over the third and fourth points of a kilometre.
int Riht(int index, bool update)
{
    return index == 2 || index == 3 ? (update ? 700 : 600) : 0;
}

int Level(int index)
{
    return index < FIRST_LEVEL_POINT ? 0 : index < FIRST_LEVEL_POINT + 2 ? 6 : -6;
}

std::vector<VVektonPackageRow> PlanRows(bool update, int ways)
{
    std::vector<VVektonPackageRow> rows;
    rows.reserve(ways * KILOMETRES * POINTS_PER_KM);
    for (int n = 0; n < ways * KILOMETRES * POINTS_PER_KM; ++n)
    {
        const VPlace place = PlaceOf(n, POINTS_PER_KM);
        rows.push_back(Changed({{"SITEID", L"17"},
                                {"UP_NOM", L"90001"},
                                {"PUT_NOM", L"B" + std::to_wstring(place.way)},
                                {"PLANID", std::to_wstring(n + 1)},
                                {"KM", std::to_wstring(place.km)},
                                {"M", std::to_wstring(place.index * 100)},
                                {"TYPE", place.index < FIRST_LEVEL_POINT ? L"0" : L"1"},
                                {"RIHT", std::to_wstring(Riht(place.index, update))},
                                {"SHAB", L"1520"},
                                {"IZN", L"0"},
                                {"UROV", std::to_wstring(Level(place.index))},
                                {"ROWSTAMP", std::to_wstring(n + 1)}},
                               update));
    }
    return rows;
}

// The optional values of a check section, all of them, as a whole export gives them: a row without
// one would measure its journal row instead.
const std::pair<const char*, const wchar_t*> CHECK_VALUES[] = {
    {"GAB_MO", L"12"},       {"R_GAB_MO", L"13"},     {"DKOL_MO", L"950"},    {"BOX_MO", L"80"},
    {"IZN_NG_MO", L"2"},     {"R_IZN_NG_MO", L"3"},   {"PODUKL_MO", L"0.05"}, {"R_PODUKL_MO", L"0.049"},
    {"PLECHO_MO", L"40"},    {"R_PLECHO_MO", L"41"},  {"SHGR_MO", L"70.2"},   {"R_SHGR_MO", L"70.1"},
    {"GAB_SKO", L"1"},       {"R_GAB_SKO", L"2"},     {"DKOL_SKO", L"5"},     {"BOX_SKO", L"4"},
    {"IZN_NG_SKO", L"1"},    {"R_IZN_NG_SKO", L"1"},  {"PODUKL_SKO", L"0.01"}, {"R_PODUKL_SKO", L"0.02"},
    {"PLECHO_SKO", L"3"},    {"R_PLECHO_SKO", L"4"},  {"SHGR_SKO", L"0.5"},   {"R_SHGR_SKO", L"0.4"}};

std::vector<VVektonPackageRow> CheckSectionRows(bool update)
{
    std::vector<VVektonPackageRow> rows;
    rows.reserve(WAYS * KILOMETRES);
    for (int n = 0; n < WAYS * KILOMETRES; ++n)
    {
        const VPlace place = PlaceOf(n, 1);
        rows.push_back(Changed({{"SITEID", L"17"},
                                {"UP_NOM", L"90001"},
                                {"PUT_NOM", L"B" + std::to_wstring(place.way)},
                                {"CTRLUCHID", std::to_wstring(n + 1)},
                                {"BEGIN_KM", std::to_wstring(place.km)},
                                {"BEGIN_M", L"100"},
                                {"END_KM", std::to_wstring(place.km)},
                                {"END_M", L"900"},
                                {"SH_MO", update ? L"1521,5" : L"1520,25"},
                                {"UR_MO", L"1.5"},
                                {"SH_SKO", L"2.5"},
                                {"UR_SKO", L"3"},
                                {"ROWSTAMP", std::to_wstring(n + 1)}},
                               update));
        for (const auto& [field, value] : CHECK_VALUES)
            rows.back().emplace_back(field, value);
    }
    return rows;
}

std::vector<VVektonPackageRow> CurveRows(bool update)
{
    std::vector<VVektonPackageRow> rows;
    rows.reserve(CURVES);
    for (int i = 0; i < CURVES; ++i)
        rows.push_back(Changed({{"SITEID", L"17"},
                                {"CURVEID", L"C" + std::to_wstring(i)},
                                {"ASSETNUM", L"B" + std::to_wstring(i % WAY_CODES)},
                                {"KMN", std::to_wstring(i / WAY_CODES)},
                                {"MN", L"100"},
                                {"KMK", std::to_wstring(i / WAY_CODES)},
                                {"MK", L"900"},
                                {"L", L"800"},
                                {"R", L"650"},
                                {"NAPR", L"1"},
                                {"CHANGEDATE", L"2024-03-01"}},
                               update));
    return rows;
}

// The rows each step of a file wrote, in its order; a step that takes no update writes none.
using VFileImport = std::function<std::vector<std::uint32_t>(VVektonImportContext&, VIBTransaction& journal)>;

// One file of the bench: its package, full and as an update, the steps that read it, the rows
// they must write and the tables they write them into.
struct VFile
{
    std::string name;
    std::vector<VVektonPackageRow> (*rows)(bool update);
    VFileImport import;
    std::vector<std::uint32_t> fullRows;
    std::vector<std::uint32_t> updateRows;
    std::vector<std::string> tables;
    VScratchFolder fullFolder;
    VScratchFolder updateFolder;
    // The rows of the first full import, for the bulk insert.
    std::vector<VTableRows> imported;
    std::vector<double> fulls;
    std::vector<double> updates;
    std::vector<double> bulks;
};

std::vector<std::uint32_t> ImportPlan(VVektonImportContext& context, VIBTransaction& journal)
{
    const std::uint32_t points = RunVektonStep(context, journal, CurvePointsStep()).imported;
    return {points, ImportNormaLevel(context, journal).imported};
}

std::vector<std::uint32_t> ImportCheckSections(VVektonImportContext& context, VIBTransaction& journal)
{
    return {RunVektonStep(context, journal, CheckSectionStep()).imported};
}

std::vector<std::uint32_t> ImportCurves(VVektonImportContext& context, VIBTransaction& journal)
{
    return {ImportVektonCurves(context, journal).imported};
}

struct VBench
{
    VBench()
    {
        constexpr std::uint32_t points = WAYS * KILOMETRES * POINTS_PER_KM;
        Add("PLAN", [](bool update) { return PlanRows(update, WAYS); }, ImportPlan,
            {points, WAYS * KILOMETRES * NORMS_PER_KM}, {points, 0},
            {"apr_crv_points", "apr_norma_level_period", "apr_norma_level"});
        Add("CTRLUCH", CheckSectionRows, ImportCheckSections, {WAYS * KILOMETRES}, {WAYS * KILOMETRES},
            {"apr_check_sections_period", "apr_check_sections"});
        Add("CURVES", CurveRows, ImportCurves, {CURVES}, {CURVES}, {"apr_vekton_curve"});
        for (const auto& file : files)
            for (const bool update : {false, true})
                VVektonPackageBuilder(FromFsPath((update ? file->updateFolder : file->fullFolder).GetPath()))
                    .Write({file->name, file->rows(update)});
    }

    void Add(const std::string& name, std::vector<VVektonPackageRow> (*rows)(bool update), VFileImport import,
             std::vector<std::uint32_t> fullRows, std::vector<std::uint32_t> updateRows,
             std::vector<std::string> tables)
    {
        auto file = std::make_unique<VFile>();
        file->name = name;
        file->rows = rows;
        file->import = std::move(import);
        file->fullRows = std::move(fullRows);
        file->updateRows = std::move(updateRows);
        file->tables = std::move(tables);
        files.push_back(std::move(file));
    }

    std::vector<std::unique_ptr<VFile>> files;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

// A database failure ends the benchmark with its description.
void Told(benchmark::State& state, void (*body)(benchmark::State&, std::size_t), std::size_t f)
{
    try
    {
        body(state, f);
    }
    catch (const VException& error)
    {
        state.SkipWithError(WStringToUtf8(error.GetFullDescription()).c_str());
    }
}

// The bulk insert of the rows of the first full import into a fresh copy.
void BulkInsert(benchmark::State& state, std::size_t f)
{
    VFile& file = *Bench().files.at(f);
    if (file.imported.empty())
    {
        state.SkipWithError("no import to read the rows of");
        return;
    }
    for (auto _ : state)
    {
        const double elapsed = TimeBulkInsert(file.imported, BENCH_SETUP);
        state.SetIterationTime(elapsed);
        file.bulks.push_back(elapsed);
    }
}

// The full import into a fresh copy, then on its rows the replacing update, each with the run's
// count of the file and the commit.
void Import(benchmark::State& state, std::size_t f)
{
    VFile& file = *Bench().files.at(f);
    for (auto _ : state)
    {
        const VAprinfoTestDatabaseCopy copy;
        copy.Run(BENCH_SETUP);
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const std::map<std::string, std::int64_t> lastIds = IdentitiesPastFixture(*database, file.tables);
        for (const bool update : {false, true})
        {
            const VScratchFolder& folder = update ? file.updateFolder : file.fullFolder;
            VVektonImportContext context(database, std::make_shared<VIBTransaction>(), FromFsPath(folder.GetPath()),
                                         L"bpd_17_2024");
            context.updateMode = update;
            const auto start = std::chrono::steady_clock::now();
            database->StartTransaction(*context.transaction);
            VIBTransaction journal;
            database->StartTransaction(journal);
            // The run checks and counts each file once, in its check of the package, for all the
            // steps that read it.
            const std::wstring fileName = Utf8ToWString(file.name) + L".xml";
            const VVektonXmlReader counter(FromFsPath(folder.GetPath() / ToFsPath(fileName)),
                                           Utf8ToWString(file.name) + L"_result",
                                           boost::algorithm::to_lower_copy(Utf8ToWString(file.name)));
            context.packageRows[fileName] = counter.GetRowCount();
            const std::vector<std::uint32_t> written = file.import(context, journal);
            database->Commit(*context.transaction);
            database->Commit(journal);
            const double elapsed = SecondsSince(start);
            if (written != (update ? file.updateRows : file.fullRows))
            {
                state.SkipWithError("not every row was imported");
                return;
            }
            (update ? file.updates : file.fulls).push_back(elapsed);
            if (update)
                continue;
            state.SetIterationTime(elapsed);
            if (file.imported.empty())
                file.imported = ReadBackRows(*database, file.tables, lastIds);
        }
    }
}

// The most heap the level norms hold over the step's start when a way's points go to their writer.
std::size_t LevelPointsHeld(int ways)
{
    const VAprinfoTestDatabaseCopy copy;
    copy.Run(BENCH_SETUP);
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    const VScratchFolder folder;
    VVektonPackageBuilder(FromFsPath(folder.GetPath())).Write({"PLAN", PlanRows(false, ways)});
    VVektonStep step = LevelNormsStep();
    std::size_t held = 0;
    const auto before = mallinfo2().uordblks;
    step.gather = [&held, before, gather = step.gather](const std::shared_ptr<VIBDatabase>& db,
                                                        VIBTransaction& transaction) -> VVektonWayWriter {
        return [&held, before, writer = gather(db, transaction)](const std::wstring& direction, const std::wstring& way,
                                                                 std::vector<VVektonRowResult> rows) {
            held = std::max(held, mallinfo2().uordblks - before);
            return writer(direction, way, std::move(rows));
        };
    };
    auto transaction = std::make_shared<VIBTransaction>();
    database->StartTransaction(*transaction);
    VIBTransaction journal;
    database->StartTransaction(journal);
    VVektonImportContext context(database, transaction, FromFsPath(folder.GetPath()), L"bpd_17_2024");
    RunVektonStep(context, journal, step);
    database->Rollback(journal);
    database->Rollback(*transaction);
    return held;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    try
    {
        Bench();
    }
    catch (const VException& error)
    {
        std::cerr << "the bench could not be set up: " << WStringToUtf8(error.GetFullDescription()) << '\n';
        return 1;
    }
    for (std::size_t f = 0; f < Bench().files.size(); ++f)
    {
        const std::string& name = Bench().files[f]->name;
        benchmark::RegisterBenchmark(("BM_Import/" + name).c_str(), Told, Import, f)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("BM_BulkInsert/" + name).c_str(), Told, BulkInsert, f)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& file : Bench().files)
    {
        if (file->fulls.empty() || file->updates.empty() || file->bulks.empty())
            continue;
        const double full = *std::min_element(file->fulls.begin(), file->fulls.end());
        const double update = *std::min_element(file->updates.begin(), file->updates.end());
        const double bulk = *std::min_element(file->bulks.begin(), file->bulks.end());
        std::cout << "best runs of " << file->name << ".xml: the full import " << full * 1000
                  << " ms, the replacing update " << update * 1000 << " ms, the bulk insert of the import's "
                  << RowCount(file->imported) << " rows " << bulk * 1000 << " ms; ratios " << full / bulk
                  << " (target: at most 1.5) and " << update / bulk << " (target: at most 3)\n";
    }
    const std::size_t tenth = LevelPointsHeld(WAYS / 10);
    const std::size_t whole = LevelPointsHeld(WAYS);
    std::cout << "the level norms hold at most " << whole / 1024 << " KiB as the whole road's PLAN.xml is read, "
              << tenth / 1024 << " KiB for a tenth of it (ratio " << static_cast<double>(whole) / tenth
              << ", target: at most 1.5)\n";
    return 0;
}
