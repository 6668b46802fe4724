// The curve files of a ВЕКТОН road imported by their steps into a copy of the test database:
// PLAN.xml (60 ways of 200 km, ten points a kilometre of which four are level points: 120,000
// points and 24,000 level norms), CTRLUCH.xml (one check section a kilometre: 12,000) and
// CURVES.xml (20,000 curves on 20 way codes). Each file's full import is measured against the bulk
// insert of the same rows by one prepared statement per table in one transaction (target: within
// 1.5 times), and the update that replaces every row against the same baseline (target: within 3
// times). The level norms gather a way's points before they pair them: the heap they hold when the
// file is read is measured over the whole road and over a tenth of it. The summary lines give the
// best runs and the ratios.

#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/checksectionstep.h"
#include "keeper/vekton/curvepointsstep.h"
#include "keeper/vekton/levelnorms.h"
#include "keeper/vekton/vektoncurvesstep.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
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
#include <limits>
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
// The ways of the bench, "B0" to "B59" of direction "90001", ids from 90000.
constexpr int FIRST_WAY_ID = 90000;

const char* const BENCH_WAY_CODES = "execute block as declare i integer = 0; begin while (i < 20) do begin "
                                    "insert into adm_vekton_code (id, adm_road_id, adm_way_id, vekton_id) "
                                    "values (2000 + :i, 1001, 1001, 'B' || :i); i = i + 1; end end";
const char* const BENCH_WAYS = "execute block as declare i integer = 0; begin while (i < 60) do begin "
                               "insert into adm_way (id, adm_direction_id, code) values (90000 + :i, 1001, 'B' || :i); "
                               "i = i + 1; end end";
// The level norms hang on the road's default НОД.
const char* const BENCH_NOD = "insert into adm_nod (adm_road_id, code, name) values (1001, '4', 'По умолчанию')";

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

// The optional values of a check section, each of its column's kind: a whole number, or a
// decimal of the decimals its column is rounded to.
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

// A period of each bench way in the table, as the import opens them; their ids in way order.
std::vector<std::int64_t> OpenBenchPeriods(VIBDatabase& database, VIBTransaction& transaction, const std::string& table)
{
    std::vector<std::int64_t> ids;
    for (int way = 0; way < WAYS; ++way)
        ids.push_back(database.ExecuteCachedReturningInt64(
            transaction,
            "insert into " + table + " (adm_way_id, start_date, end_date) values (?, date '1970-01-01', "
                                     "date '9999-12-31') returning id",
            {VIBField::FromInt64(FIRST_WAY_ID + way)}));
    return ids;
}

// The rows the full import of a file writes, by one prepared statement per table.
void BulkPlan(VIBDatabase& database, VIBTransaction& transaction)
{
    for (int n = 0; n < WAYS * KILOMETRES * POINTS_PER_KM; ++n)
    {
        const VPlace place = PlaceOf(n, POINTS_PER_KM);
        database.ExecuteCachedWithParams(
            transaction,
            "insert into apr_crv_points (adm_way_id, km, m, izn, riht, shab, ptype, urov, rowstamp, bpd_id) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {VIBField::FromInt64(FIRST_WAY_ID + place.way), VIBField::FromLong(place.km),
             VIBField::FromLong(place.index * 100), VIBField::FromLong(0),
             VIBField::FromLong(Riht(place.index, false)), VIBField::FromLong(1520),
             VIBField::FromLong(place.index < FIRST_LEVEL_POINT ? 0 : 1),
             VIBField::FromDouble(static_cast<float>(Level(place.index))), VIBField::FromInt64(n + 1),
             VIBField::FromLong(n + 1)});
    }
    const std::vector<std::int64_t> periods = OpenBenchPeriods(database, transaction, "apr_norma_level_period");
    for (int n = 0; n < WAYS * KILOMETRES * NORMS_PER_KM; ++n)
    {
        const VPlace place = PlaceOf(n, NORMS_PER_KM);
        const int start = (FIRST_LEVEL_POINT + 2 * place.index) * 100;
        database.ExecuteCachedWithParams(
            transaction,
            "insert into apr_norma_level (apr_norma_level_period_id, enu_norma_level_id, start_km, start_m, end_km, "
            "end_m) values (?, ?, ?, ?, ?, ?)",
            {VIBField::FromInt64(periods[place.way]), VIBField::FromLong(place.index == 0 ? 3 : 1),
             VIBField::FromLong(place.km), VIBField::FromLong(start), VIBField::FromLong(place.km),
             VIBField::FromLong(start + 100)});
    }
}

void BulkCheckSections(VIBDatabase& database, VIBTransaction& transaction)
{
    const std::vector<std::int64_t> periods = OpenBenchPeriods(database, transaction, "apr_check_sections_period");
    std::string insert = "insert into apr_check_sections (apr_check_sections_period_id, start_km, start_m, end_km, "
                         "end_m, avg_width, avg_level, sko_width, sko_level, rowstamp";
    std::string markers = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
    std::vector<VIBField> optional;
    for (const auto& [field, value] : CHECK_VALUES)
    {
        insert += ", " + boost::algorithm::to_lower_copy(std::string(field));
        markers += ", ?";
        const std::wstring text = value;
        optional.push_back(text.find(L'.') == std::wstring::npos ? VIBField::FromLong(std::stoi(text))
                                                                 : VIBField::FromDouble(std::stod(text)));
    }
    insert += ", bpd_id) values (" + markers + ", ?)";
    for (int n = 0; n < WAYS * KILOMETRES; ++n)
    {
        const VPlace place = PlaceOf(n, 1);
        std::vector<VIBField> values{VIBField::FromInt64(periods[place.way]), VIBField::FromLong(place.km),
                                     VIBField::FromLong(100),                 VIBField::FromLong(place.km),
                                     VIBField::FromLong(900),                 VIBField::FromDouble(1520.25),
                                     VIBField::FromDouble(1.5),               VIBField::FromDouble(2.5),
                                     VIBField::FromDouble(3),                 VIBField::FromInt64(n + 1)};
        values.insert(values.end(), optional.begin(), optional.end());
        values.push_back(VIBField::FromLong(n + 1));
        database.ExecuteCachedWithParams(transaction, insert, values);
    }
}

void BulkCurves(VIBDatabase& database, VIBTransaction& transaction)
{
    for (int i = 0; i < CURVES; ++i)
        database.ExecuteCachedWithParams(
            transaction,
            "insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, end_km, end_m, len, "
            "radius, napr, changedate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {VIBField::FromInt64(2000 + i % WAY_CODES), VIBField::FromText(L"C" + std::to_wstring(i)),
             VIBField::FromLong(i / WAY_CODES), VIBField::FromLong(100), VIBField::FromLong(i / WAY_CODES),
             VIBField::FromLong(900), VIBField::FromLong(800), VIBField::FromLong(650), VIBField::FromLong(1),
             VIBField::FromText(L"2024-03-01")});
}

// The rows each step of a file wrote, in its order; a step that takes no update writes none.
using VFileImport = std::function<std::vector<std::uint32_t>(VVektonImportContext&, VIBTransaction& journal)>;

struct VBest
{
    double bulk = std::numeric_limits<double>::max();
    double full = std::numeric_limits<double>::max();
    double update = std::numeric_limits<double>::max();
};

// One file of the bench: its package, full and as an update, the steps that read it, the rows
// they must write and the bulk insert of the same rows.
struct VFile
{
    std::string name;
    std::vector<VVektonPackageRow> (*rows)(bool update);
    VFileImport import;
    std::vector<std::uint32_t> fullRows;
    std::vector<std::uint32_t> updateRows;
    void (*bulk)(VIBDatabase& database, VIBTransaction& transaction);
    VScratchFolder fullFolder;
    VScratchFolder updateFolder;
    VBest best;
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
        copy.Run({BENCH_WAY_CODES, BENCH_WAYS, BENCH_NOD});
        database = copy.Connect();
        IdentitiesPastFixture(*database, {"apr_crv_points", "apr_norma_level_period", "apr_norma_level",
                                          "apr_check_sections_period", "apr_check_sections", "apr_vekton_curve"});
        constexpr std::uint32_t points = WAYS * KILOMETRES * POINTS_PER_KM;
        Add("PLAN", [](bool update) { return PlanRows(update, WAYS); }, ImportPlan,
            {points, WAYS * KILOMETRES * NORMS_PER_KM}, {points, 0}, BulkPlan);
        Add("CTRLUCH", CheckSectionRows, ImportCheckSections, {WAYS * KILOMETRES}, {WAYS * KILOMETRES},
            BulkCheckSections);
        Add("CURVES", CurveRows, ImportCurves, {CURVES}, {CURVES}, BulkCurves);
        for (const auto& file : files)
            for (const bool update : {false, true})
                VVektonPackageBuilder(FromFsPath((update ? file->updateFolder : file->fullFolder).GetPath()))
                    .Write({file->name, file->rows(update)});
    }

    void Add(const std::string& name, std::vector<VVektonPackageRow> (*rows)(bool update), VFileImport import,
             std::vector<std::uint32_t> fullRows, std::vector<std::uint32_t> updateRows,
             void (*bulk)(VIBDatabase& database, VIBTransaction& transaction))
    {
        auto file = std::make_unique<VFile>();
        file->name = name;
        file->rows = rows;
        file->import = std::move(import);
        file->fullRows = std::move(fullRows);
        file->updateRows = std::move(updateRows);
        file->bulk = bulk;
        files.push_back(std::move(file));
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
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

void BulkInsert(benchmark::State& state, std::size_t f)
{
    const auto& database = Bench().database;
    VFile& file = *Bench().files.at(f);
    for (auto _ : state)
    {
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        const auto start = std::chrono::steady_clock::now();
        file.bulk(*database, transaction);
        file.best.bulk = std::min(file.best.bulk, SecondsSince(start));
        database->Rollback(transaction);
    }
}

// The full import, then on its rows the replacing update, in one transaction rolled back after.
void Import(benchmark::State& state, std::size_t f)
{
    const auto& database = Bench().database;
    VFile& file = *Bench().files.at(f);
    for (auto _ : state)
    {
        auto transaction = std::make_shared<VIBTransaction>();
        database->StartTransaction(*transaction);
        VIBTransaction journal;
        database->StartTransaction(journal);
        for (const bool update : {false, true})
        {
            VVektonImportContext context(database, transaction,
                                         FromFsPath((update ? file.updateFolder : file.fullFolder).GetPath()),
                                         L"bpd_17_2024");
            context.updateMode = update;
            const auto start = std::chrono::steady_clock::now();
            const std::vector<std::uint32_t> written = file.import(context, journal);
            double& best = update ? file.best.update : file.best.full;
            best = std::min(best, SecondsSince(start));
            if (written != (update ? file.updateRows : file.fullRows))
                state.SkipWithError("not every row was imported");
        }
        database->Rollback(journal);
        database->Rollback(*transaction);
    }
}

// The heap the level norms hold once the file of the ways is read, when their writer is made.
std::size_t LevelPointsHeld(int ways)
{
    const auto& database = Bench().database;
    const VScratchFolder folder;
    VVektonPackageBuilder(FromFsPath(folder.GetPath())).Write({"PLAN", PlanRows(false, ways)});
    VVektonStep step = LevelNormsStep();
    std::size_t held = 0;
    const auto before = mallinfo2().uordblks;
    step.gather = [&held, before, gather = step.gather](const std::shared_ptr<VIBDatabase>& db,
                                                        VIBTransaction& transaction) {
        held = mallinfo2().uordblks - before;
        return gather(db, transaction);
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
        benchmark::RegisterBenchmark(("BM_BulkInsert/" + name).c_str(), Told, BulkInsert, f)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_Import/" + name).c_str(), Told, Import, f)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& file : Bench().files)
    {
        const VBest& best = file->best;
        if (best.bulk == std::numeric_limits<double>::max() || best.full == std::numeric_limits<double>::max())
            continue;
        std::cout << "best runs of " << file->name << ".xml: the bulk insert " << best.bulk * 1000
                  << " ms, the full import " << best.full * 1000 << " ms (ratio " << best.full / best.bulk
                  << ", target: at most 1.5), the replacing update " << best.update * 1000 << " ms (ratio "
                  << best.update / best.bulk << ", target: at most 3)\n";
    }
    const std::size_t tenth = LevelPointsHeld(WAYS / 10);
    const std::size_t whole = LevelPointsHeld(WAYS);
    std::cout << "the level norms hold " << whole / 1024 << " KiB once the whole road's PLAN.xml is read, "
              << tenth / 1024 << " KiB for a tenth of it (ratio " << static_cast<double>(whole) / tenth
              << ", target: at most 1.5)\n";
    return 0;
}
