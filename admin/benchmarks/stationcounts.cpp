// The refresh of the station-way view over 1,000 stored station-way files with five bound operator
// marks each: the two list filters alone, against the filters followed by the bound-mark counts
// of every shown file (one statement), and against the counts read with one statement per file in
// a transaction of its own. Run with --benchmark_repetitions=3: the summary line gives the best
// run of each and the ratio to the filters alone (target: the counts within 3 times).

#include "admin/stationmarkcounts.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/tripfilters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FILES = 1000;

// Five marks per trip, bound alternately to a point with a height and to one without.
const char* const STORED_TRIPS =
    "execute block as declare i integer = 0; declare k integer; declare t bigint; declare m bigint; "
    "begin while (i < 1000) do begin "
    "insert into stw_trail (stw_way_id, filename, start_abs, end_abs) values (6001, 'bench_' || :i || '.r6f', 0, "
    "1000) returning id into :t; k = 0; "
    "while (k < 5) do begin "
    "insert into stw_opmark (stw_trail_id, abscoord) values (:t, :k * 100) returning id into :m; "
    "insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) values (:m, "
    "iif(mod(:k, 2) = 0, 6004, 6001)); k = k + 1; end "
    "i = i + 1; end end";

// The counts of one file as a statement of its own would read them.
const char* const FILE_COUNTS =
    "select (select count(distinct mtp.stw_opmark_id) from stw_opmark_to_point mtp "
    "join stw_point_to_object pto on pto.id = mtp.stw_point_to_object_id "
    "join stw_opmark sm on sm.id = mtp.stw_opmark_id where pto.height is not null and sm.stw_trail_id = st.id), "
    "(select count(distinct mtp.stw_opmark_id) from stw_opmark_to_point mtp "
    "join stw_point_to_object pto on pto.id = mtp.stw_point_to_object_id "
    "join stw_opmark sm on sm.id = mtp.stw_opmark_id where sm.stw_trail_id = st.id) "
    "from stw_trail st where st.filename = ?";

struct VStationView
{
    VMeasurementDatabase database;
    VListStations stations;
    VListStations shownStations;
    VListTrails trails;
    VListTrails shownTrails;

    VStationView()
    {
        database.Run({STORED_TRIPS});
        for (int i = 0; i < FILES; ++i)
        {
            const std::wstring name = L"bench_" + std::to_wstring(i) + L".r6f";
            auto station = std::make_shared<VStationDescription>(VFileName(L"/trips/" + name), false);
            station->stationCode = L"123";
            stations.Add(station);
            auto trail = std::make_shared<VTrailDescription>();
            trail->file = VFileName(L"/trips/" + name);
            trail->stationCode = L"123";
            trails.Add(trail);
        }
    }

    // The filters of the whole station tree, dates off.
    std::vector<VFileName> Filter()
    {
        FilterStations(stations, shownStations, 0, L"", VDateFilter());
        FilterStationTrails(trails, shownTrails, 0, L"", VDateFilter());
        std::vector<VFileName> files;
        for (const auto& station : shownStations.Items())
            files.push_back(station->file);
        return files;
    }
};

VStationView& View()
{
    static VStationView view;
    return view;
}

struct VBest
{
    double filters = std::numeric_limits<double>::max();
    double counts = std::numeric_limits<double>::max();
    double perFile = std::numeric_limits<double>::max();
};

VBest& Best()
{
    static VBest best;
    return best;
}

template <class Run>
void Time(benchmark::State& state, double& best, Run run)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
    }
}

void BM_RefreshWithoutCounts(benchmark::State& state)
{
    VStationView& view = View();
    Time(state, Best().filters, [&] { benchmark::DoNotOptimize(view.Filter()); });
}

void BM_RefreshWithCounts(benchmark::State& state)
{
    VStationView& view = View();
    Time(state, Best().counts, [&] {
        UpdateStationMarkCounts(*view.database.GetDatabase(), view.Filter(), view.stations, view.trails);
    });
    if (view.stations.At(0)->attached != 5 || view.stations.At(0)->attachedToKnown != 3)
        state.SkipWithError("wrong counts");
}

void BM_RefreshWithCountsPerFile(benchmark::State& state)
{
    VStationView& view = View();
    VIBDatabase& database = *view.database.GetDatabase();
    Time(state, Best().perFile, [&] {
        for (const VFileName& file : view.Filter())
        {
            VTransactionGuard transaction(database, true);
            VIBDataHandlerParameter rows;
            database.ExecuteQueryWithParams(transaction.Get(), FILE_COUNTS, {VIBField::FromText(file.GetName())},
                                            rows);
            transaction.Commit();
            benchmark::DoNotOptimize(rows.GetRowCount());
        }
    });
}

} // namespace

BENCHMARK(BM_RefreshWithoutCounts)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshWithCounts)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshWithCountsPerFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VBest& best = Best();
    if (best.filters < std::numeric_limits<double>::max() && best.counts < std::numeric_limits<double>::max())
    {
        std::cout << "best runs over " << FILES << " files: filters " << best.filters * 1000 << " ms, with the counts "
                  << best.counts * 1000 << " ms (ratio " << best.counts / best.filters << ")";
        if (best.perFile < std::numeric_limits<double>::max())
            std::cout << ", a statement per file " << best.perFile * 1000 << " ms (ratio "
                      << best.perFile / best.filters << ")";
        std::cout << "\n";
    }
    return 0;
}
