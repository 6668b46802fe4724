// The km list, an overstep list (IndicateOvrs 5: every overstep shown) and the gap list over a
// 1,000 km ride: 1,000 km records, 20,000 oversteps and 40,000 single-side gaps, handed over in
// blocks as the main frame's 25 ms timer would. At 150 times real time a car at 120 km/h covers
// 125 m a tick, so a block holds up to one km, three oversteps and six gaps; each block is
// followed by the window events it causes, its repaint among them. Each list is run alone in a
// frame, then the three together as the main frame holds them. The baseline, in the same
// iterations, inserts the texts the lists showed into plain wxListCtrls of the same columns,
// the same rows at the same ticks, and scrolls to them the same way, so that the load of the
// machine falls on both alike. Counters: "of_plain_list", the lists' time as a multiple of the
// plain lists' (target: 1.5 at most); "longest_tick_ms", the slowest block with its events
// (target: 25), "longest_tick_rows", the rows it appended, "ticks_over_25ms", how many of all
// the iterations' blocks took longer, and "p99_tick_ms", the time 99 of 100 blocks kept within,
// with the same of the plain lists beside them (what a loaded machine or X server adds);
// "list_bytes" and "plain_bytes", the heap the filled lists hold at the end. The focus is on a
// button beside the lists, where it is while the crew only reads them. Run under xvfb-run.

#include "live/windows/livekmlist.h"
#include "live/windows/liveovrlist.h"
#include "live/windows/livezazorlist.h"

#include "baselib/core/singleton.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "live/settings/liveconfig.h"
#include "live/tests/fixtures/liverecords.h"
#include "uilib/tests/fixtures/benchmarkapp.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

constexpr int KMS = 1000;
constexpr int OVERSTEPS_PER_KM = 20;
// Joints 50 m apart, each with a gap on both rails.
constexpr int JOINTS_PER_KM = 20;
// 120 km/h at 150 times real time over a 25 ms tick.
constexpr double TICK = 0.025;
constexpr double TICK_PATH = 120 / 3.6 * 150 * TICK;

using VKmPtr = boost::shared_ptr<VLiveKmData>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

enum class VListKind
{
    KM,
    OVERSTEP,
    GAP
};

// The ride's records in the order they come, and for each tick the end of its block in each.
struct VRide
{
    struct VTick
    {
        std::size_t kms = 0;
        std::size_t oversteps = 0;
        std::size_t gaps = 0;
    };

    std::vector<VKmPtr> kms;
    std::vector<VOverstepPtr> oversteps;
    std::vector<VLiveZazor> gaps;
    std::vector<VTick> ticks;
};

// Twenty oversteps of a km of every kind the overstep list writes differently: the codes with an
// extra text, gaps, degrees 1 to 4, one restricting, one excluded, some close to their bound and
// some with comments.
VStoredOverstepSpec RideOverstep(int k, int o)
{
    const std::uint32_t codes[] = {1, 2, 9, 5, 6, 11, 21, 22, 4, 56};
    VStoredOverstepSpec spec;
    spec.type = codes[o % 10];
    spec.degree = 1 + o % 4;
    spec.coordinate = 1000.0 * k + 50 * o + 25;
    spec.way = VWayCoord(100 + k, static_cast<float>(50 * o + 25));
    spec.dpp = spec.startDpp = spec.endDpp = static_cast<std::uint32_t>(4 * spec.coordinate);
    spec.value = 10 + o;
    spec.length = 4 + o % 7;
    spec.speeds = VSpeeds(120, 80, 80);
    spec.restricts = o == 7;
    spec.restriction = VSpeeds(60, 60, 60);
    if (o == 13)
        spec.exclusion = L"ремонт";
    spec.closeToUpper = o % 5 == 2;
    if (o % 6 == 0)
        spec.comments = {L"Ш10", L"К60"};
    spec.time = 1684320127 + 30 * k + o;
    spec.moveDirection = spec.carOrientation = 1;
    spec.extra = L"11/4";
    spec.penalty = o % 4;
    return spec;
}

const VRide& Ride()
{
    static const VRide ride = [] {
        const std::uint32_t codes[] = {1, 2, 5, 6, 11, 56, 4, 21, 90, 53};
        const std::pair<int, double> places[] = {{12, 500}, {13, 1200}, {14, 2200}};
        VRide made;
        std::vector<double> kmPaths;
        std::vector<double> overstepPaths;
        std::vector<double> gapPaths;
        for (int k = 0; k < KMS; ++k)
        {
            // The kms of the test way in turn (two divisions), each rated by twenty oversteps of
            // every category, one of them restricting, with the frames of its ends.
            const auto& [km, coordinate] = places[k % 3];
            std::vector<VKmTestOverstep> kmOversteps;
            for (int o = 0; o < OVERSTEPS_PER_KM; ++o)
            {
                VKmTestOverstep overstep(codes[o % 10], 2 + o % 3, coordinate - 400 + 40 * o);
                overstep.Penalty(o % 4);
                if (o == 7)
                    overstep.Restrict(VSpeeds(60, 60));
                kmOversteps.push_back(overstep);
            }
            made.kms.push_back(
                MakeLiveKm(km, coordinate, INSTRUCTION_436, kmOversteps, {1000.0 * k, 1000.0 * k + 997}));
            kmPaths.push_back(1000.0 * (k + 1));

            for (int o = 0; o < OVERSTEPS_PER_KM; ++o)
            {
                const VStoredOverstepSpec spec = RideOverstep(k, o);
                made.oversteps.push_back(MakeStoredOverstep(spec));
                overstepPaths.push_back(spec.coordinate);
            }

            for (int j = 0; j < JOINTS_PER_KM; ++j)
            {
                const double left = 1000.0 * k + 50 * j + 10;
                // Every tenth joint staggered beyond the pairing distance: two rows.
                const double right = left + (j % 10 == 9 ? 1.5 : 0.4);
                for (const auto& [side, path] : {std::pair{-1, left}, std::pair{1, right}})
                {
                    made.gaps.push_back(MakeLiveGap(side, static_cast<float>(2 + (j + k) % 17 * 0.6), path,
                                                    VWayCoord(100 + k, static_cast<float>(path - 1000.0 * k)),
                                                    static_cast<std::int32_t>(4 * path)));
                    gapPaths.push_back(path);
                }
            }
        }
        for (std::size_t tick = 0; made.ticks.empty() || made.ticks.back().kms < made.kms.size(); ++tick)
        {
            const double end = TICK_PATH * static_cast<double>(tick + 1);
            const auto before = [end](const auto& paths) {
                return static_cast<std::size_t>(std::lower_bound(paths.begin(), paths.end(), end) - paths.begin());
            };
            made.ticks.push_back({before(kmPaths), before(overstepPaths), before(gapPaths)});
        }
        return made;
    }();
    return ride;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

wxListCtrl* MakeList(VListKind kind, wxWindow* parent)
{
    switch (kind)
    {
    case VListKind::KM:
        return new VLiveKmList(parent, 131);
    case VListKind::OVERSTEP:
        return new VLiveOvrList(parent, 127);
    case VListKind::GAP:
        return new VLiveZazorList(parent, 132);
    }
    return nullptr;
}

// Hands the list its records of the tick; the ride ends with the last one.
void Feed(VListKind kind, wxListCtrl& list, const VRide& ride, std::size_t tick)
{
    const VRide::VTick from = tick == 0 ? VRide::VTick() : ride.ticks[tick - 1];
    const VRide::VTick& to = ride.ticks[tick];
    switch (kind)
    {
    case VListKind::KM:
        for (std::size_t i = from.kms; i < to.kms; ++i)
            static_cast<VLiveKmList&>(list).AddKm(ride.kms[i]);
        break;
    case VListKind::OVERSTEP:
        for (std::size_t i = from.oversteps; i < to.oversteps; ++i)
            static_cast<VLiveOvrList&>(list).AddOverstep(ride.oversteps[i]);
        break;
    case VListKind::GAP:
        for (std::size_t i = from.gaps; i < to.gaps; ++i)
            static_cast<VLiveZazorList&>(list).AddGap(ride.gaps[i]);
        if (tick + 1 == ride.ticks.size())
            static_cast<VLiveZazorList&>(list).EndRide();
        break;
    }
}

// A shown frame holding the lists as the main frame does: the km list above, the overstep and
// the gap list side by side below it.
class VListFrame
{
public:
    VListFrame()
        : frame(new wxFrame(nullptr, wxID_ANY, L"Проезд", wxPoint(20, 20), wxSize(1800, 1000))),
          below(new wxBoxSizer(wxHORIZONTAL)), focus(new wxButton(frame, wxID_ANY, L"Стоп"))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(below, 1, wxEXPAND);
        sizer->Add(focus, 0);
        frame->SetSizer(sizer);
    }
    ~VListFrame()
    {
        frame->Destroy();
        FlushWindows();
    }
    void Add(VListKind kind, wxWindow* list)
    {
        if (kind == VListKind::KM)
            frame->GetSizer()->Insert(0, list, 1, wxEXPAND);
        else
            below->Add(list, 1, wxEXPAND);
    }
    void Show()
    {
        frame->Show();
        frame->Layout();
        focus->SetFocus();
        WaitForPainted(*frame);
    }

    wxFrame* const frame;

private:
    wxBoxSizer* const below;
    // The crew reads the lists while the focus is elsewhere in the main frame.
    wxButton* const focus;
};

// What the lists showed: their size, columns, and the rows appended by the end of each tick.
struct VShown
{
    wxSize minSize;
    std::vector<wxListItem> columns;
    std::vector<std::vector<wxString>> rows;
    std::vector<long> rowsAfterTick;
};

VShown Shown(const wxListCtrl& list, std::vector<long> rowsAfterTick)
{
    VShown shown;
    shown.minSize = list.GetMinSize();
    for (int column = 0; column < list.GetColumnCount(); ++column)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        list.GetColumn(column, item);
        shown.columns.push_back(item);
    }
    for (long row = 0; row < list.GetItemCount(); ++row)
    {
        std::vector<wxString>& cells = shown.rows.emplace_back();
        for (int column = 0; column < list.GetColumnCount(); ++column)
            cells.push_back(list.GetItemText(row, column));
    }
    shown.rowsAfterTick = std::move(rowsAfterTick);
    return shown;
}

struct VTotals
{
    double seconds = 0;
    double longestTick = 0;
    long longestTickRows = 0;
    long slowTicks = 0;
    std::vector<double> ticks;
    std::size_t bytes = 0;

    void AddTick(double seconds)
    {
        this->seconds += seconds;
        slowTicks += seconds > TICK ? 1 : 0;
        longestTick = std::max(longestTick, seconds);
        ticks.push_back(seconds);
    }
    // The time within which 99 of 100 blocks were over.
    double Percentile99() const
    {
        std::vector<double> sorted = ticks;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
    }
};

// Feeds the lists the whole ride, tick by tick.
std::vector<VShown> RunLists(const std::vector<VListKind>& kinds, VTotals& totals)
{
    const VRide& ride = Ride();
    VListFrame holder;
    std::vector<std::vector<long>> rowsAfterTick(kinds.size());
    for (std::vector<long>& rows : rowsAfterTick)
        rows.reserve(ride.ticks.size());
    const std::size_t heap = HeapInUse();
    std::vector<wxListCtrl*> lists;
    for (VListKind kind : kinds)
    {
        lists.push_back(MakeList(kind, holder.frame));
        holder.Add(kind, lists.back());
    }
    holder.Show();
    for (std::size_t tick = 0; tick < ride.ticks.size(); ++tick)
    {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            Feed(kinds[i], *lists[i], ride, tick);
        FlushWindows();
        const double seconds = Seconds(start);
        long rows = 0;
        for (std::size_t i = 0; i < kinds.size(); ++i)
        {
            const long count = lists[i]->GetItemCount();
            rows += count - (rowsAfterTick[i].empty() ? 0 : rowsAfterTick[i].back());
            rowsAfterTick[i].push_back(count);
        }
        if (seconds > totals.longestTick)
            totals.longestTickRows = rows;
        totals.AddTick(seconds);
    }
    totals.bytes = HeapInUse() - heap;
    std::vector<VShown> shown;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        shown.push_back(Shown(*lists[i], std::move(rowsAfterTick[i])));
    return shown;
}

// Inserts what the lists showed into plain lists, the same rows at the same ticks.
void RunPlainLists(const std::vector<VListKind>& kinds, const std::vector<VShown>& shown, VTotals& totals)
{
    VListFrame holder;
    const std::size_t heap = HeapInUse();
    std::vector<wxListCtrl*> lists;
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        auto* plain = new wxListCtrl(holder.frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        for (const wxListItem& column : shown[i].columns)
            plain->InsertColumn(plain->GetColumnCount(), column.GetText(), column.GetAlign(), column.GetWidth());
        plain->SetMinSize(shown[i].minSize);
        lists.push_back(plain);
        holder.Add(kinds[i], plain);
    }
    holder.Show();
    const std::size_t ticks = shown.front().rowsAfterTick.size();
    for (std::size_t tick = 0; tick < ticks; ++tick)
    {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kinds.size(); ++i)
        {
            const long first = tick == 0 ? 0 : shown[i].rowsAfterTick[tick - 1];
            for (long row = first; row < shown[i].rowsAfterTick[tick]; ++row)
            {
                const std::vector<wxString>& cells = shown[i].rows[static_cast<std::size_t>(row)];
                const long item = lists[i]->InsertItem(row, cells[0]);
                for (std::size_t column = 1; column < cells.size(); ++column)
                    lists[i]->SetItem(item, static_cast<int>(column), cells[column]);
                lists[i]->EnsureVisible(item);
            }
        }
        FlushWindows();
        totals.AddTick(Seconds(start));
    }
    totals.bytes = HeapInUse() - heap;
}

void BM_RideLists(benchmark::State& state, const std::vector<VListKind>& kinds)
{
    VTotals lists;
    VTotals plain;
    // Reserved here, so that the heap the lists take is not mixed with the record of the ticks.
    lists.ticks.reserve(Ride().ticks.size() * static_cast<std::size_t>(state.max_iterations));
    plain.ticks.reserve(lists.ticks.capacity());
    for (auto _ : state)
    {
        const std::vector<VShown> shown = RunLists(kinds, lists);
        state.PauseTiming();
        RunPlainLists(kinds, shown, plain);
        state.ResumeTiming();
    }
    state.counters["of_plain_list"] = lists.seconds / plain.seconds;
    state.counters["longest_tick_ms"] = lists.longestTick * 1000;
    state.counters["longest_tick_rows"] = static_cast<double>(lists.longestTickRows);
    state.counters["ticks_over_25ms"] = static_cast<double>(lists.slowTicks);
    state.counters["p99_tick_ms"] = lists.Percentile99() * 1000;
    state.counters["plain_longest_tick_ms"] = plain.longestTick * 1000;
    state.counters["plain_p99_tick_ms"] = plain.Percentile99() * 1000;
    state.counters["plain_ticks_over_25ms"] = static_cast<double>(plain.slowTicks);
    state.counters["list_bytes"] = static_cast<double>(lists.bytes);
    state.counters["plain_bytes"] = static_cast<double>(plain.bytes);
}
BENCHMARK_CAPTURE(BM_RideLists, km_list, std::vector{VListKind::KM})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_RideLists, overstep_list, std::vector{VListKind::OVERSTEP})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RideLists, gap_list, std::vector{VListKind::GAP})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_RideLists, all_lists, std::vector{VListKind::KM, VListKind::OVERSTEP, VListKind::GAP})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY"))
    {
        std::cerr << "the list benchmark shows windows: run it under xvfb-run\n";
        return 1;
    }
    // Scroll bars that fade in and out would repaint the lists at times of their own.
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    if (!StartBenchmarkApp(argc, argv))
        return 1;
    // Every overstep of the ride is shown.
    VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = 5;
    {
        // The lists paint from a running event loop.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
