// The position analyser's four steps for every frame of a synthetic 100 km trip (400,000 frames)
// over a way laid out as a real one, against the making of the same frames with
// VDataSet::MakeFrame in the same run. The analyser runs in every recalculation and in a ride at
// up to 333 frames a second; it should cost well under half of the frame making.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "calclib/benchmarks/benchmarkway.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/platform/fspath.h"
#include "t6flib/files/filename.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::int32_t KMS = 100;

struct VBenchmarkTrip
{
    VAprinfo aprinfo = MakeBenchmarkWay(KMS);
    std::unique_ptr<VDataSet> dataSet = std::make_unique<VDataSet>();
    std::vector<VPositionFrame> frames;
};

VBenchmarkTrip& Trip()
{
    static VBenchmarkTrip trip = [] {
        VBenchmarkTrip made;
        const std::wstring path = FromFsPath(BenchmarkFolder() / "position.t6f");
        // A station trip, which opens without an a-priori block: the benchmark way stands for it.
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(KMS * BENCHMARK_KM, 1, 0);
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        WriteSyntheticTrip(path, spec);
        made.dataSet->Open(VFileName(path), 1);
        if (!made.dataSet->IsOpen())
            throw std::runtime_error("the benchmark trip does not open");
        for (std::int32_t code : spec.codes)
            if (!made.dataSet->Load(code))
                throw std::runtime_error("the benchmark trip does not load");
        const std::size_t count = made.dataSet->GetFrameCount();
        made.frames.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            VPositionFrame frame = VPositionFrame::FromFrame(*made.dataSet->MakeFrame(made.aprinfo, i));
            frame.wayCoord = made.aprinfo.GetRealCoord(frame.absCoord);
            frame.moveDirection = 1;
            made.frames.push_back(frame);
        }
        return made;
    }();
    return trip;
}

void BM_MakeFrames(benchmark::State& state)
{
    VBenchmarkTrip& trip = Trip();
    const std::size_t count = trip.dataSet->GetFrameCount();
    for (auto _ : state)
        for (std::size_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(trip.dataSet->MakeFrame(trip.aprinfo, i));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_MakeFrames)->Unit(benchmark::kMillisecond);

void BM_PositionAnalyser(benchmark::State& state)
{
    const VBenchmarkTrip& trip = Trip();
    std::size_t messages = 0;
    for (auto _ : state)
    {
        VPositionAnalyser analyser;
        for (const VPositionFrame& frame : trip.frames)
        {
            analyser.SetFrame(frame);
            analyser.UpdateLocation(trip.aprinfo);
            analyser.DetectEvents(trip.aprinfo, true);
            for (; analyser.Ready(); analyser.Pop())
                ++messages;
            analyser.KeepFrame();
        }
    }
    benchmark::DoNotOptimize(messages);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * trip.frames.size()));
}
BENCHMARK(BM_PositionAnalyser)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
