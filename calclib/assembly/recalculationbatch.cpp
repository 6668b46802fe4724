#include "calclib/assembly/recalculationbatch.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/runinstances.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// How often the calling thread shows the lines and takes the stop.
constexpr std::chrono::milliseconds PROGRESS_PERIOD(100);

// What a run last told of its inner line.
struct VLineState
{
    std::wstring text;
    int range = 0;
    int position = 0;
    bool changed = false;
};

// What the runs and the calling thread share; everything but the stop under the mutex.
struct VBatchState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<VLineState> lines;
    std::vector<VBatchResult> results;
    // The trips that ended and are not yet told to the caller, in the order they ended.
    std::deque<std::size_t> ended;
    std::size_t next = 0;
    std::size_t runningThreads = 0;
    std::atomic<bool> stop = false;
};

// The progress a run sees: its inner line (1) goes to its trip's line, prefixed with the file
// name; the outer line (0) belongs to the batch. Asked for the stop, it answers the batch's.
class VBatchLine : public VProgressInterface
{
public:
    VBatchLine(VBatchState& state, std::size_t trip, std::wstring name)
        : state(state), trip(trip), prefix(std::move(name) + L": ")
    {
    }

    void SetRange(unsigned level, int range) override
    {
        Change(level, [range](VLineState& line) { line.range = range; });
    }
    void SetPosition(unsigned level, int value) override
    {
        Change(level, [value](VLineState& line) { line.position = value; });
    }
    void Step(unsigned level) override
    {
        Change(level, [](VLineState& line) { ++line.position; });
    }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        Change(level, [this, text](VLineState& line) { line.text = prefix + text; });
    }
    void SetTitle(const wchar_t*) override {}
    bool GetStopFlag() override { return state.stop.load(std::memory_order_relaxed); }
    void Update() override {}

private:
    template <class Edit>
    void Change(unsigned level, Edit edit)
    {
        if (level != 1)
            return;
        const std::lock_guard<std::mutex> lock(state.mutex);
        VLineState& line = state.lines[trip];
        edit(line);
        line.changed = true;
    }

    VBatchState& state;
    std::size_t trip;
    std::wstring prefix;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One trip on the calling thread, with the run's own objects installed; whatever it ends with
// becomes its result.
VBatchResult RunTrip(const VBatchTrip& trip, std::size_t index, const VBatchSettings& settings,
                     const VDetectOptions& detect, const VCalcOptions& calc, VBatchState& state)
{
    VBatchResult result;
    const auto start = std::chrono::steady_clock::now();
    const std::wstring path = trip.dataSet->GetFileName().GetPath();
    try
    {
        VRunInstances objects(trip.detectOptions ? *trip.detectOptions : detect, calc);
        VProgressBox box(std::make_unique<VBatchLine>(state, index, trip.dataSet->GetFileName().GetName()));
        const bool done = Recalculator(settings.save, settings.reverse, *trip.dataSet, *trip.aprinfo, &box, 0,
                                       std::numeric_limits<std::uint64_t>::max(), result.oversteps,
                                       result.outputFolder, settings.makeTapeStage,
                                       settings.folders ? *settings.folders : VProgramFolders::Instance(), 1,
                                       &result.corrections);
        result.outcome = done ? VBatchOutcome::DONE : VBatchOutcome::NOT_LOADED;
    }
    catch (const VUserException&)
    {
        result.outcome = VBatchOutcome::STOPPED;
    }
    catch (const VException& error)
    {
        result.outcome = VBatchOutcome::FAILED;
        result.error = error.GetFullDescription();
    }
    catch (const std::exception& error)
    {
        result.outcome = VBatchOutcome::FAILED;
        result.error = Utf8ToWString(error.what());
    }
    catch (...)
    {
        result.outcome = VBatchOutcome::FAILED;
        result.error = L"неизвестная ошибка";
    }
    if (result.outcome == VBatchOutcome::FAILED)
        VLogStream(LOG_LEVEL_ERROR) << L"Перешифровка файла " << path << L" завершена с ошибкой: " << result.error;
    result.seconds = SecondsSince(start);
    return result;
}

// A run thread: the next trip not begun, until none is left or the batch is stopped.
void RunTrips(const std::vector<VBatchTrip>& trips, const VBatchSettings& settings, const VThreadInstances& caller,
              const VDetectOptions& detect, const VCalcOptions& calc, VBatchState& state)
{
    const VThreadInstances::VScope scope(caller);
    for (;;)
    {
        std::size_t index = 0;
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            if (state.next == trips.size() || state.stop.load())
                break;
            index = state.next++;
        }
        VBatchResult result = RunTrip(trips[index], index, settings, detect, calc, state);
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.results[index] = std::move(result);
        state.ended.push_back(index);
        state.wake.notify_all();
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    --state.runningThreads;
    state.wake.notify_all();
}

// Asks every run to stop and waits for the threads, however the calling thread leaves.
class VRunThreads
{
public:
    explicit VRunThreads(VBatchState& state) : state(state) {}
    VRunThreads(const VRunThreads&) = delete;
    VRunThreads& operator=(const VRunThreads&) = delete;
    ~VRunThreads()
    {
        if (std::uncaught_exceptions() > 0)
            state.stop = true;
        threads.clear();
    }

    std::vector<std::jthread> threads;

private:
    VBatchState& state;
};

} // namespace

std::vector<VBatchResult> RecalculateBatch(const std::vector<VBatchTrip>& trips, const VBatchSettings& settings,
                                           VProgressInterface* progress)
{
    if (!settings.lines.empty() && settings.lines.size() != trips.size())
        throw std::invalid_argument("a progress line for each trip of the batch");
    VBatchState state;
    state.lines.resize(trips.size());
    state.results.resize(trips.size());
    if (trips.empty())
        return std::move(state.results);
    const std::size_t parallel =
        std::min(trips.size(), settings.parallel != 0 ? settings.parallel
                                                      : std::size_t(std::max(1u, std::thread::hardware_concurrency())));
    const VThreadInstances caller = VThreadInstances::Capture();
    const VDetectOptions& detect = VSingleton<VDetectOptions>::Instance();
    const VCalcOptions& calc = VSingleton<VCalcOptions>::Instance();

    // Shows what changed and tells the caller of the trips that ended; the lock is left while
    // the interface and the caller work, so that the runs never wait for them.
    const auto report = [&](std::unique_lock<std::mutex>& lock) {
        std::vector<std::pair<std::size_t, VLineState>> lines;
        for (std::size_t i = 0; i < state.lines.size(); ++i)
            if (state.lines[i].changed)
            {
                lines.emplace_back(i, state.lines[i]);
                state.lines[i].changed = false;
            }
        std::deque<std::size_t> ended;
        ended.swap(state.ended);
        lock.unlock();
        if (progress)
        {
            for (const auto& [trip, line] : lines)
            {
                const unsigned level = settings.lines.empty() ? static_cast<unsigned>(trip) : settings.lines.at(trip);
                progress->SetMessage(level, line.text.c_str());
                progress->SetRange(level, line.range);
                progress->SetPosition(level, line.position);
            }
            progress->Update();
            if (progress->GetStopFlag())
                state.stop = true;
        }
        if (settings.ended)
            for (const std::size_t trip : ended)
                settings.ended(trip, state.results[trip]);
        lock.lock();
    };

    VRunThreads runs(state);
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.runningThreads = parallel;
    }
    for (std::size_t t = 0; t < parallel; ++t)
    {
        try
        {
            runs.threads.emplace_back(RunTrips, std::cref(trips), std::cref(settings), std::cref(caller),
                                      std::cref(detect), std::cref(calc), std::ref(state));
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            state.runningThreads -= parallel - t;
            if (t == 0)
                throw;
            // The threads that started take the trips of the others.
            break;
        }
    }
    std::unique_lock<std::mutex> lock(state.mutex);
    while (state.runningThreads != 0)
    {
        state.wake.wait_for(lock, PROGRESS_PERIOD);
        report(lock);
    }
    report(lock);
    lock.unlock();
    runs.threads.clear();
    return std::move(state.results);
}
