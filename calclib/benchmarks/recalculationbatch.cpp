// Several trips of one re-decoding at once: 1, 2, 4 and 8 copies of the synthetic 100 km trip
// (400,000 frames each) recalculated by the driver without saving, the instructions ГН-515,
// УТН-436/р and ГН-617 in turn from trip to trip. The baseline, measured in the same iteration, is
// the same trips one after another on the calling thread, each with its own option sets as in the
// batch; then the batch runs them all at once. Reported: both times, the speed-up (the target at 8
// trips is at least 0.8 × 8 = 6.4), whether every trip of the batch found exactly the oversteps
// of its run in the baseline (1 when so), and each instruction's overstep count and digest (the
// same digest as BM_Recalculation's for the instruction: coordinate, kind, degree, value, length,
// restriction and comments of each overstep, in the order the kilometres hold them).
//
// The data sets are opened and their parameters loaded before the clock starts, for the baseline
// and the batch alike. The processors the machine offers bound the speed-up: the benchmark prints
// how many there are and the load average when it starts, and reports the processor time a trip
// took alone and at once, whose ratio is what trips running at once cost each other (caches,
// memory, the allocator) whatever else the machine runs.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "calclib/benchmarks/detectorbenchmark.h"

#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/recalculationbatch.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/assembly/runinstances.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;

const wchar_t* const INSTRUCTIONS[] = {L"ГН-515", L"УТН-436/р", L"ГН-617"};

const VSyntheticTripSpec& TripSpec()
{
    static const VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    return spec;
}

const std::wstring& TripPath()
{
    static const std::wstring path =
        WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "batch100km.t6f"), TripSpec()).fileName;
    return path;
}

// The detection options of the process with the instruction; never written to a file.
const VDetectOptions& InstructionOptions(const wchar_t* instruction)
{
    static std::map<std::wstring, VDetectOptions> sets;
    auto found = sets.find(instruction);
    if (found == sets.end())
    {
        VDetectOptions options(VSingleton<VDetectOptions>::ProcessObject());
        options.SetSaveOnDestroy(false);
        options.SetLoaded(true);
        options.GetOption(L"INSTRUCTION").AddAllowedValue(instruction).SetValue(instruction);
        found = sets.emplace(instruction, options).first;
    }
    return found->second;
}


// The overstep list and count each run's tape stage saw, by the run's output folder.
class VTapeLists
{
public:
    VTapeStageFactory Factory()
    {
        return [this](const VTapeStageSettings& settings) -> std::unique_ptr<VKmStage> {
            const std::lock_guard<std::mutex> lock(mutex);
            return std::make_unique<VStage>(lists[settings.outputFolder]);
        };
    }
    const std::wstring& List(const std::wstring& outputFolder) { return lists.at(outputFolder); }
    void Clear() { lists.clear(); }

private:
    class VStage : public VKmStage
    {
    public:
        explicit VStage(std::wstring& list) : list(list) {}
        void Put(const boost::shared_ptr<VLiveKmData>& km) override { AddOverstepLines(list, *km); }

    private:
        std::wstring& list;
    };

    std::mutex mutex;
    std::map<std::wstring, std::wstring> lists;
};

std::size_t CountLines(const std::wstring& list)
{
    std::size_t count = 0;
    for (const wchar_t c : list)
        count += c == L'\n';
    return count;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RecalculationBatch(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path home = BenchmarkFolder() / "home";
    const VProgramFolders folders(VFileName(FromFsPath(home)), GetProgramFileName());
    VTapeLists tapes;
    double sequentialTime = 0;
    double batchTime = 0;
    double sequentialProcessor = 0;
    double batchProcessor = 0;
    bool identical = true;
    std::map<std::wstring, std::wstring> instructionLists;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<VDataSet>> dataSets;
        std::vector<VBatchTrip> trips;
        for (std::size_t i = 0; i < count; ++i)
        {
            dataSets.push_back(OpenRecalculationTrip(TripPath(), TripSpec()));
            trips.push_back({dataSets.back().get(), &dataSets.back()->GetAprinfo(), &InstructionOptions(INSTRUCTIONS[i % 3])});
        }

        // The baseline: one after another on this thread.
        std::vector<std::wstring> alone;
        auto start = std::chrono::steady_clock::now();
        std::clock_t processorStart = std::clock();
        for (const VBatchTrip& trip : trips)
        {
            const VRunInstances objects(*trip.detectOptions, VSingleton<VCalcOptions>::ProcessObject());
            std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
            std::wstring outputFolder;
            if (!Recalculator(false, false, *trip.dataSet, *trip.aprinfo, nullptr, 0, UINT64_MAX, oversteps,
                              outputFolder, tapes.Factory(), folders))
                throw std::runtime_error("the trip did not load");
            alone.push_back(outputFolder);
        }
        sequentialTime += Seconds(start);
        sequentialProcessor += double(std::clock() - processorStart) / CLOCKS_PER_SEC;

        VBatchSettings settings;
        settings.parallel = count;
        settings.makeTapeStage = tapes.Factory();
        settings.folders = &folders;
        start = std::chrono::steady_clock::now();
        processorStart = std::clock();
        const std::vector<VBatchResult> results = RecalculateBatch(trips, settings, nullptr);
        batchProcessor += double(std::clock() - processorStart) / CLOCKS_PER_SEC;
        const double round = Seconds(start);
        batchTime += round;
        state.SetIterationTime(round);

        for (std::size_t i = 0; i < count; ++i)
        {
            const bool done = results[i].outcome == VBatchOutcome::DONE;
            identical = identical && done && tapes.List(results[i].outputFolder) == tapes.List(alone[i]);
            instructionLists[INSTRUCTIONS[i % 3]] = tapes.List(alone[i]);
        }
        tapes.Clear();
        std::filesystem::remove_all(folders.GetSpoolerFolder().GetFsPath());
    }
    const double rounds = double(state.iterations());
    state.counters["trips"] = double(count);
    state.counters["one_after_another_s"] = sequentialTime / rounds;
    state.counters["at_once_s"] = batchTime / rounds;
    state.counters["speedup"] = sequentialTime / batchTime;
    state.counters["target"] = 0.8 * double(count);
    // Processor time of all threads a trip took, alone and at once: on a machine with a free
    // processor for every trip the speed-up would be the trips times their ratio.
    state.counters["cpu_s_per_trip_alone"] = sequentialProcessor / rounds / double(count);
    state.counters["cpu_s_per_trip_at_once"] = batchProcessor / rounds / double(count);
    state.counters["free_cores_speedup"] = double(count) * sequentialProcessor / batchProcessor;
    state.counters["identical"] = identical ? 1 : 0;
    for (const auto& [instruction, list] : instructionLists)
        std::printf("\n%zu trips, overstep list under %s: %zu oversteps, digest %016llx\n", count,
                    WStringToUtf8(instruction).c_str(), CountLines(list),
                    static_cast<unsigned long long>(HashWString(list)));
}

// The machine's processors and load, which bound the speed-up.
void PrintMachine()
{
    std::ifstream load("/proc/loadavg");
    std::string average;
    std::getline(load, average);
    std::printf("processors %u, load average %s\n", std::thread::hardware_concurrency(), average.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PrepareDetection();
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    PrintMachine();
    // The trip is written before any timing.
    TripPath();
    benchmark::RegisterBenchmark("BM_RecalculationBatch", BM_RecalculationBatch)
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Arg(8)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
