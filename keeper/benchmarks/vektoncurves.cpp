// The ВЕКТОН curves of a road, 20,000 curves on 20 way codes, imported by the curves step into a
// copy of the test database: the full import against the bulk insert of the same rows by one
// prepared statement in one transaction (target: within 1.5 times), and the update that replaces
// every curve against the same baseline (target: within 3 times). The summary line gives the best
// runs and the ratios.

#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/vektoncurvesstep.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "baselib/platform/fspath.h"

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

constexpr int CURVES = 20000;
constexpr int WAY_CODES = 20;

const char* const BENCH_WAY_CODES = "execute block as declare i integer = 0; begin while (i < 20) do begin "
                                    "insert into adm_vekton_code (id, adm_road_id, adm_way_id, vekton_id) "
                                    "values (2000 + :i, 1001, 1001, 'B' || :i); i = i + 1; end end";

std::vector<VVektonPackageRow> Curves(bool update)
{
    std::vector<VVektonPackageRow> rows;
    rows.reserve(CURVES);
    for (int i = 0; i < CURVES; ++i)
    {
        VVektonPackageRow row{{"SITEID", L"17"},
                              {"CURVEID", L"C" + std::to_wstring(i)},
                              {"ASSETNUM", L"B" + std::to_wstring(i % WAY_CODES)},
                              {"KMN", std::to_wstring(i / WAY_CODES)},
                              {"MN", L"100"},
                              {"KMK", std::to_wstring(i / WAY_CODES)},
                              {"MK", L"900"},
                              {"L", L"800"},
                              {"R", L"650"},
                              {"NAPR", L"1"},
                              {"CHANGEDATE", L"2024-03-01"}};
        if (update)
        {
            row.emplace_back("ISDELETE", L"0");
            row.emplace_back("HRONODATE", L"2030-01-01 00:00:00");
        }
        rows.push_back(row);
    }
    return rows;
}

struct VBench
{
    VBench()
    {
        copy.Run({BENCH_WAY_CODES});
        database = copy.Connect();
        VVektonPackageBuilder builder(FromFsPath(fullFolder.GetPath()));
        builder.Write({"CURVES", Curves(false)});
        VVektonPackageBuilder(FromFsPath(updateFolder.GetPath())).Write({"CURVES", Curves(true)});
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    VScratchFolder fullFolder;
    VScratchFolder updateFolder;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

struct VBest
{
    double bulk = std::numeric_limits<double>::max();
    double full = std::numeric_limits<double>::max();
    double update = std::numeric_limits<double>::max();
};

VBest& Best()
{
    static VBest best;
    return best;
}

void BM_BulkInsert(benchmark::State& state)
{
    const auto& database = Bench().database;
    for (auto _ : state)
    {
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CURVES; ++i)
            database->ExecuteCachedWithParams(
                transaction,
                "insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, end_km, end_m, len, "
                "radius, napr, changedate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {VIBField::FromInt64(2000 + i % WAY_CODES), VIBField::FromText(L"C" + std::to_wstring(i)),
                 VIBField::FromLong(i / WAY_CODES), VIBField::FromLong(100), VIBField::FromLong(i / WAY_CODES),
                 VIBField::FromLong(900), VIBField::FromLong(800), VIBField::FromLong(650), VIBField::FromLong(1),
                 VIBField::FromText(L"2024-03-01")});
        Best().bulk = std::min(Best().bulk, SecondsSince(start));
        database->Rollback(transaction);
    }
}

// The full import, then on its rows the replacing update, in one transaction rolled back after.
void BM_Import(benchmark::State& state)
{
    const auto& database = Bench().database;
    for (auto _ : state)
    {
        auto transaction = std::make_shared<VIBTransaction>();
        database->StartTransaction(*transaction);
        VIBTransaction journal;
        database->StartTransaction(journal);
        for (const bool update : {false, true})
        {
            VVektonImportContext context(database, transaction,
                                         FromFsPath((update ? Bench().updateFolder : Bench().fullFolder).GetPath()),
                                         L"bpd_17_2024");
            context.updateMode = update;
            const auto start = std::chrono::steady_clock::now();
            const VVektonStepResult result = ImportVektonCurves(context, journal);
            double& best = update ? Best().update : Best().full;
            best = std::min(best, SecondsSince(start));
            if (result.imported != CURVES)
                state.SkipWithError("not every curve was imported");
        }
        database->Rollback(journal);
        database->Rollback(*transaction);
    }
}

} // namespace

BENCHMARK(BM_BulkInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Import)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VBest& best = Best();
    if (best.bulk < std::numeric_limits<double>::max() && best.full < std::numeric_limits<double>::max())
        std::cout << "best runs over " << CURVES << " curves: the bulk insert " << best.bulk * 1000
                  << " ms, the full import " << best.full * 1000 << " ms (ratio " << best.full / best.bulk
                  << "), the replacing update " << best.update * 1000 << " ms (ratio " << best.update / best.bulk
                  << ")\n";
    return 0;
}
