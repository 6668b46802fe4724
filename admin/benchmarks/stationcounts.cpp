// The refresh of the station-way view over 1,000 stored station-way files with five bound operator
// marks each: the two list filters alone, against the filters followed by the bound-mark counts
// of every shown file (one statement), and against the counts read with one statement per file in
// a transaction of its own; beside them what no statement can go below, a read-only transaction
// alone and the stored names read in one. Then the main frame's own refresh of the station-way
// view, repaint of both lists included, over a trip folder of those 1,000 files: with the counts
// (connected) against the same refresh without them (the frame's database detached, so that the
// counts ask nothing), each iteration measuring both in turn. Run under xvfb-run with
// --benchmark_repetitions=3: the summary lines give the best runs and the ratios to the
// baselines (target: the counts within 3 times). Without an X display the frame's case is
// skipped.

#include "admin/mainframe.h"
#include "admin/stationmarkcounts.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/tripprogress.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/tests/fixtures/benchmarkapp.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/tripfilters.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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
    double transaction = std::numeric_limits<double>::max();
    double names = std::numeric_limits<double>::max();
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

// What no statement of the counts can go below: a read-only transaction started and committed,
// and the file names of the stored trips read in one.
void BM_TransactionAlone(benchmark::State& state)
{
    VIBDatabase& database = *View().database.GetDatabase();
    Time(state, Best().transaction, [&] {
        VTransactionGuard transaction(database, true);
        transaction.Commit();
    });
}

void BM_StoredNamesAlone(benchmark::State& state)
{
    VIBDatabase& database = *View().database.GetDatabase();
    Time(state, Best().names, [&] {
        VTransactionGuard transaction(database, true);
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction.Get(), "select filename from stw_trail order by id", rows);
        transaction.Commit();
        benchmark::DoNotOptimize(rows.GetRowCount());
    });
}

// The main frame in the station-way view over the database of View(), connected as the program
// connects, its trip folder holding the 1,000 names, each a hard link to one station-way trip of
// station "123", "Парк А", way "1": the frame's own folder reader reads them, and the disk holds
// one trip. Every paint of either list's windows is counted.
class VFrameView
{
public:
    VFrameView()
    {
        VStationView& view = View();
        // As the database editor's installation leaves it for the product account; no backup due.
        view.database.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser, "delete from srv_backup",
                           "insert into srv_backup (filename, time_backup) values ('bench.fbk', current_timestamp)"});
        const std::filesystem::path trips = scratch / "trips";
        std::filesystem::create_directories(scratch / "config");
        std::filesystem::create_directories(trips);
        const std::filesystem::path trip = scratch / "station.r6f";
        WriteMeasurementTrip(FromFsPath(trip), StationWayTripSpec(123, L"Альфа", L"Парк А", "1"));
        for (int i = 0; i < FILES; ++i)
            std::filesystem::create_hard_link(trip, trips / ("bench_" + std::to_string(i) + ".r6f"));
        WriteBytes(scratch / "config/.databases",
                   WStringToUtf8(L"Database=Пример;;" + Utf8ToWString(view.database.GetPath()) + L";" +
                                 FromFsPath(trips) + L"\n"));

        VAdminFrameSetup setup;
        setup.configFolder = VFileName(FromFsPath(scratch / "config") + L"/");
        setup.progress = QuietProgressFactory();
        setup.openFolder = [](const std::wstring&) {};
        frame = new VAdminMainFrame(setup);
        frame->SetSize(0, 0, 1280, 1024);
        frame->Show();
        frame->SetViewMode(2, 0);
        const wxWindow* lists[] = {frame->GetStationList(), frame->GetStationTrailList()};
        for (std::size_t i = 0; i < 2; ++i)
            for (wxWindow* child : lists[i]->GetChildren())
                child->Bind(wxEVT_PAINT, [this, i](wxPaintEvent& event) {
                    ++paints[i];
                    event.Skip();
                });
        // Shown, laid out and painted once before anything is measured.
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
    }
    ~VFrameView() { frame->Destroy(); }
    VFrameView(const VFrameView&) = delete;
    VFrameView& operator=(const VFrameView&) = delete;

    VAdminMainFrame& Frame() { return *frame; }
    bool AnyBoxShown() const { return !boxes.GetBoxes().empty(); }

    // The frame's refresh and the repaint of both lists it asks for: the seconds until each list
    // painted, or a negative value when one did not paint within two seconds.
    double Refresh()
    {
        const int before[2] = {paints[0], paints[1]};
        const auto start = std::chrono::steady_clock::now();
        frame->RefreshLists();
        frame->Update();
        const auto painted = [&] { return paints[0] != before[0] && paints[1] != before[1]; };
        while (!painted() && std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
            wxTheApp->Yield(true);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return painted() ? seconds : -1;
    }

private:
    VScratchFolder scratch;
    VMessageBoxRecorder boxes{wxNO};
    VAdminMainFrame* frame = nullptr;
    int paints[2] = {0, 0};
};

std::unique_ptr<VFrameView>& FrameViewHolder()
{
    static std::unique_ptr<VFrameView> view;
    return view;
}

struct VFrameTimes
{
    std::vector<double> withCounts;
    std::vector<double> withoutCounts;
};

VFrameTimes& FrameTimes()
{
    static VFrameTimes times;
    return times;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration measures the refresh with the counts and without them, taking turns in going
// first. The database is attached again before each refresh with the counts and one refresh runs
// unmeasured, so that the statement meets the engine as a running program's does.
void BM_FrameRefresh(benchmark::State& state)
{
    if (wxTheApp == nullptr)
    {
        state.SkipWithError("the frame needs an X display: run under xvfb-run");
        return;
    }
    std::unique_ptr<VFrameView>& holder = FrameViewHolder();
    if (!holder)
        holder = std::make_unique<VFrameView>();
    VFrameView& view = *holder;
    VAdminMainFrame& frame = view.Frame();
    VIBDatabase& database = *frame.GetDatabase();
    if (!database.IsConnected() || frame.GetViewMode() != 2)
    {
        state.SkipWithError("the frame did not connect to the database or show the station-way view");
        return;
    }
    VFrameTimes& times = FrameTimes();
    // The counters are of this run's times; the summary takes those of every run.
    const std::size_t firstWith = times.withCounts.size();
    const std::size_t firstWithout = times.withoutCounts.size();
    bool failed = false;
    const auto withCounts = [&] {
        database.Open(true);
        view.Refresh();
        const double seconds = view.Refresh();
        failed = failed || seconds < 0;
        times.withCounts.push_back(seconds);
        database.Disconnect();
    };
    const auto withoutCounts = [&] {
        const double seconds = view.Refresh();
        failed = failed || seconds < 0;
        times.withoutCounts.push_back(seconds);
    };
    std::size_t turn = 0;
    for (auto _ : state)
    {
        if (turn++ % 2 == 0)
        {
            withCounts();
            withoutCounts();
        }
        else
        {
            withoutCounts();
            withCounts();
        }
    }
    database.Open(true);
    const VListStations& shown = frame.GetStationList()->GetShownRows();
    if (failed)
        state.SkipWithError("a list did not paint");
    else if (shown.Count() != static_cast<std::uint64_t>(FILES) || shown.At(0)->attached != 5 ||
             shown.At(0)->attachedToKnown != 3)
        state.SkipWithError("the frame did not show the 1,000 files with their counts");
    else if (view.AnyBoxShown())
        state.SkipWithError("the frame showed a message box");
    const auto runMedian = [](const std::vector<double>& values, std::size_t first) {
        return Median(std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(first), values.end()));
    };
    state.counters["with_ms"] = runMedian(times.withCounts, firstWith) * 1000;
    state.counters["without_ms"] = runMedian(times.withoutCounts, firstWithout) * 1000;
}

} // namespace

BENCHMARK(BM_RefreshWithoutCounts)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshWithCounts)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshWithCountsPerFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransactionAlone)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoredNamesAlone)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRefresh)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (display)
    {
        // Scroll bars that fade in and out would repaint the lists at times of their own.
        setenv("GTK_OVERLAY_SCROLLING", "0", 1);
        if (!StartBenchmarkApp(argc, argv))
            return 1;
    }
    {
        // The frame's windows paint from a running event loop.
        std::unique_ptr<wxGUIEventLoop> loop;
        std::unique_ptr<wxEventLoopActivator> active;
        if (display)
        {
            loop = std::make_unique<wxGUIEventLoop>();
            active = std::make_unique<wxEventLoopActivator>(loop.get());
        }
        benchmark::RunSpecifiedBenchmarks();
        FrameViewHolder().reset();
    }
    benchmark::Shutdown();
    if (display)
        wxEntryCleanup();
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
    if (best.transaction < std::numeric_limits<double>::max() && best.names < std::numeric_limits<double>::max())
        std::cout << "a read-only transaction alone " << best.transaction * 1000 << " ms, the stored names read in one "
                  << best.names * 1000 << " ms\n";
    const VFrameTimes& frame = FrameTimes();
    if (!frame.withCounts.empty() && !frame.withoutCounts.empty())
    {
        const auto best = [](const std::vector<double>& values) {
            return *std::min_element(values.begin(), values.end());
        };
        std::cout << "the frame's refresh with the repaint over " << FILES << " files, " << frame.withCounts.size()
                  << " runs each: without the counts best " << best(frame.withoutCounts) * 1000 << " ms, median "
                  << Median(frame.withoutCounts) * 1000 << " ms; with the counts best " << best(frame.withCounts) * 1000
                  << " ms, median " << Median(frame.withCounts) * 1000 << " ms (ratio of the medians "
                  << Median(frame.withCounts) / Median(frame.withoutCounts) << ", of the bests "
                  << best(frame.withCounts) / best(frame.withoutCounts) << ")\n";
    }
    return 0;
}
