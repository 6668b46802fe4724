// The whole recalculation of a 10 km trip (the recalculation trip of calclib's fixtures, written
// before any timing) with the real graph tapes, without saving, against the chain-only pass of the
// same trip measured in the same iteration, and against the driver with a tape stage that takes
// the kilometres and does nothing, so that the tapes' own time shows. Reported per instruction:
// the three times, the tapes' seconds a kilometre (the tapes' target: well under 12 s, aim 1 s),
// the driver's time over the chain-only pass, and the oversteps each found.

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tapes/livegraphprocessor.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 10000;

const wchar_t* const INSTRUCTIONS[] = {L"ГН-515", L"УТН-436/р", L"ГН-617"};

const VScratchFolder& Scratch()
{
    static const VScratchFolder folder;
    return folder;
}

const VSyntheticTripSpec& TripSpec()
{
    static const VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    return spec;
}

const std::wstring& TripPath()
{
    static const std::wstring path = WriteSyntheticTrip(FromFsPath(Scratch() / "trip10km.t6f"), TripSpec()).fileName;
    return path;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the kilometres and counts their oversteps.
class VCountingTapeStage : public VKmStage
{
public:
    explicit VCountingTapeStage(std::size_t& oversteps) : oversteps(oversteps) {}
    void Put(const boost::shared_ptr<VLiveKmData>& km) override { oversteps += km->GetOverstepCount(); }

private:
    std::size_t& oversteps;
};

// The real tapes, the oversteps of the kilometres counted on the way in.
class VCountedTapes : public VKmStage
{
public:
    VCountedTapes(const VTapeStageSettings& settings, std::size_t& oversteps)
        : tapes(CreateLiveGraphStage(settings.outputFolder, settings.tempFolder, settings.stem, settings.tripTime,
                                     settings.title, settings.aprinfoDateText, settings.rideKindText,
                                     settings.carNumber, settings.vehicleVendor, settings.vehicleModel)),
          oversteps(oversteps)
    {
    }
    void Put(const boost::shared_ptr<VLiveKmData>& km) override
    {
        oversteps += km->GetOverstepCount();
        tapes->Put(km);
    }

private:
    std::unique_ptr<VKmStage> tapes;
    std::size_t& oversteps;
};

// The driver's time over the trip with the tape stage of the factory.
double TimeDriver(const VProgramFolders& folders, const VTapeStageFactory& factory)
{
    const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(), TripSpec());
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    std::wstring outputFolder;
    const auto start = std::chrono::steady_clock::now();
    Recalculator(false, false, *dataSet, dataSet->GetAprinfo(), nullptr, 0, UINT64_MAX, oversteps, outputFolder,
                 factory, folders);
    return Seconds(start);
}

void BM_RecalculationWithTapes(benchmark::State& state, const wchar_t* instruction)
{
    const VNormOptions options(instruction);
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    const VProgramFolders folders(VFileName(FromFsPath(Scratch() / "home")), GetProgramFileName());
    double chainTime = 0;
    double bareTime = 0;
    double tapesTime = 0;
    std::size_t chainOversteps = 0;
    std::size_t bareOversteps = 0;
    std::size_t tapesOversteps = 0;
    std::size_t kms = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(), TripSpec());
            const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
            chainOversteps = 0;
            kms = 0;
            RunRecalculationChain(*dataSet, dataSet->GetAprinfo(), [&](const boost::shared_ptr<VLiveKmData>& record) {
                chainOversteps += record->GetOverstepCount();
                ++kms;
            });
        }
        chainTime += Seconds(start);
        bareOversteps = 0;
        bareTime += TimeDriver(folders, [&](const VTapeStageSettings&) {
            return std::make_unique<VCountingTapeStage>(bareOversteps);
        });
        tapesOversteps = 0;
        const double round = TimeDriver(folders, [&](const VTapeStageSettings& settings) {
            return std::make_unique<VCountedTapes>(settings, tapesOversteps);
        });
        tapesTime += round;
        state.SetIterationTime(round);
        std::filesystem::remove_all(folders.GetSpoolerFolder().GetFsPath());
    }
    const double rounds = double(state.iterations());
    state.counters["chain_s"] = chainTime / rounds;
    state.counters["driver_s"] = bareTime / rounds;
    state.counters["with_tapes_s"] = tapesTime / rounds;
    state.counters["tape_s_per_km"] = kms ? (tapesTime - bareTime) / rounds / double(kms) : 0;
    state.counters["driver_over_chain"] = bareTime / chainTime;
    state.counters["chain_oversteps"] = double(chainOversteps);
    state.counters["driver_oversteps"] = double(bareOversteps);
    state.counters["tapes_oversteps"] = double(tapesOversteps);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The trip is written before any timing.
    TripPath();
    for (const wchar_t* instruction : INSTRUCTIONS)
    {
        const std::string name = "BM_RecalculationWithTapes/" + WStringToUtf8(instruction);
        benchmark::RegisterBenchmark(name.c_str(), BM_RecalculationWithTapes, instruction)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
