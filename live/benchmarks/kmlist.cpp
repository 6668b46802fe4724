// The km list over a 1,000 km ride, the km records handed over as the main frame's 25 ms timer
// would: at 150 times real time a car at 100 km/h closes a km about every 0.24 s, so a tick's
// block holds one km at most; each block is followed by the window events it causes, its
// repaint among them. The baseline, in the same iterations, inserts the same texts into a plain
// wxListCtrl and scrolls to them the same way, so that the load of the machine falls on both
// alike. Counters: "of_plain_list", the km list's time as a multiple of the plain list's (target:
// 1.5 at most); "longest_tick_ms", the slowest block with its events (target: 25); "list_bytes"
// and "plain_bytes", the heap the filled lists hold at the end. Run under xvfb-run.

#include "live/windows/livekmlist.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace {

constexpr int KMS = 1000;
constexpr int OVERSTEPS_PER_KM = 20;

using VKmPtr = boost::shared_ptr<VLiveKmData>;

// The kms of the ride: the three kms of the test way in turn (two divisions), each with twenty
// oversteps of every category, one of them restricting, and the frames of its ends.
const std::vector<VKmPtr>& Ride()
{
    static const std::vector<VKmPtr> kms = [] {
        const VSituation situation(VSituationTestWay::Make());
        const std::uint32_t codes[] = {1, 2, 5, 6, 11, 56, 4, 21, 90, 53};
        const std::pair<int, double> places[] = {{12, 500}, {13, 1200}, {14, 2200}};
        std::vector<VKmPtr> made;
        made.reserve(KMS);
        for (int k = 0; k < KMS; ++k)
        {
            const auto& [km, coordinate] = places[k % 3];
            auto record = boost::make_shared<VLiveKmData>(km, coordinate, situation, INSTRUCTION_436);
            for (double path : {1000.0 * k, 1000.0 * k + 997})
            {
                auto frame = boost::make_shared<VLiveParameter>();
                frame->coord = coordinate;
                frame->path = path;
                record->AddFrame(frame);
            }
            for (int o = 0; o < OVERSTEPS_PER_KM; ++o)
            {
                VKmTestOverstep overstep(codes[o % 10], 2 + o % 3, coordinate - 400 + 40 * o);
                overstep.Penalty(o % 4);
                if (o == 7)
                    overstep.Restrict(VSpeeds(60, 60));
                record->AddOverstep(overstep.Share());
            }
            made.push_back(record);
        }
        return made;
    }();
    return kms;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// A shown frame holding one list; the list is made by the caller inside it.
struct VListFrame
{
    VListFrame() : frame(new wxFrame(nullptr, wxID_ANY, L"Км", wxPoint(20, 20), wxSize(1200, 400)))
    {
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    ~VListFrame()
    {
        frame->Destroy();
        FlushWindows();
    }
    void Show(wxWindow* list)
    {
        frame->GetSizer()->Add(list, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        WaitForPainted(*frame);
    }

    wxFrame* frame;
};

void BM_KmListRide(benchmark::State& state)
{
    const std::vector<VKmPtr>& kms = Ride();
    std::vector<VLiveKmRow> rows;
    for (const VKmPtr& km : kms)
        rows.push_back(MakeLiveKmRow(*km, false));
    double listSeconds = 0;
    double plainSeconds = 0;
    double longestTick = 0;
    std::size_t listBytes = 0;
    std::size_t plainBytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            VListFrame holder;
            const std::size_t heap = HeapInUse();
            auto* list = new VLiveKmList(holder.frame, 131);
            holder.Show(list);
            state.ResumeTiming();
            for (const VKmPtr& km : kms)
            {
                const auto start = std::chrono::steady_clock::now();
                list->AddKm(km);
                FlushWindows();
                const double tick = Seconds(start);
                listSeconds += tick;
                longestTick = std::max(longestTick, tick);
            }
            state.PauseTiming();
            listBytes = HeapInUse() - heap;
        }
        {
            VListFrame holder;
            const std::size_t heap = HeapInUse();
            auto* plain = new wxListCtrl(holder.frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
            for (int column = 0; column < VLiveKmRow::COLUMN_COUNT; ++column)
                plain->InsertColumn(column, L"столбец", wxLIST_FORMAT_RIGHT, 100);
            holder.Show(plain);
            for (const VLiveKmRow& row : rows)
            {
                const auto start = std::chrono::steady_clock::now();
                const long item = plain->InsertItem(plain->GetItemCount(), row.texts[0]);
                for (int column = 1; column < VLiveKmRow::COLUMN_COUNT; ++column)
                    plain->SetItem(item, column, row.texts[column]);
                plain->EnsureVisible(item);
                FlushWindows();
                plainSeconds += Seconds(start);
            }
            plainBytes = HeapInUse() - heap;
        }
        state.ResumeTiming();
    }
    state.counters["of_plain_list"] = listSeconds / plainSeconds;
    state.counters["longest_tick_ms"] = longestTick * 1000;
    state.counters["list_bytes"] = static_cast<double>(listBytes);
    state.counters["plain_bytes"] = static_cast<double>(plainBytes);
}
BENCHMARK(BM_KmListRide)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY"))
    {
        std::cerr << "the km list benchmark shows windows: run it under xvfb-run\n";
        return 1;
    }
    // Scroll bars that fade in and out would repaint the lists at times of their own.
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::cerr << "wxWidgets could not start\n";
        return 1;
    }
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
