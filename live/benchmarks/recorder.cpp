// The ride recorder under a 100 km ride: 400,000 frames of every recorded channel, an overstep
// every 250 frames, written by VRideRecorder::WriteFrame into one section. The baseline, in the
// same run, writes the same records with one fwrite per buffer per frame into files of its own.
// The counter gives frames per second (target: 500,000 on one core, within 1.5 times the
// baseline's time).

#include "live/processing/riderecorder.h"
#include "live/processing/sectionlayout.h"

#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t FRAMES = 400000;

VLiveParameter Frame(std::uint32_t k)
{
    VLiveParameter frame;
    frame.absCoord = 0.25 * k;
    frame.path = 0.25 * k;
    frame.frameNumber = k;
    frame.dpp = k;
    frame.level.Set(float(k % 97), false);
    frame.width.Set(1520 + float(k % 13), false);
    return frame;
}

void BM_RecorderWriteFrame(benchmark::State& state)
{
    const VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VLiveParameter frame = Frame(1);
    const auto overstep = boost::make_shared<VOverstepAnalysis>();
    for (auto _ : state)
    {
        VRideRecorder recorder(folders);
        recorder.AddSection(aprinfo, VSectionDescription{}, VRideIds{});
        for (std::uint32_t k = 0; k < FRAMES; ++k)
        {
            recorder.WriteFrame(frame);
            if (k % 250 == 0)
                recorder.WriteOverstep(overstep);
        }
        recorder.CloseAll();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(FRAMES) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same records, one fwrite per buffer per frame.
void BM_FwriteBaseline(benchmark::State& state)
{
    const VScratchFolder home;
    const std::array<std::uint8_t, 2048> record{};
    for (auto _ : state)
    {
        std::vector<std::FILE*> files;
        for (const VSectionBuffer& buffer : SECTION_BUFFERS)
            files.push_back(std::fopen((home / (std::wstring(buffer.name) + L".tmp")).c_str(), "wb"));
        for (std::uint32_t k = 0; k < FRAMES; ++k)
        {
            for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
                if (SECTION_BUFFERS[i].IsPerFrame())
                    std::fwrite(record.data(), SECTION_BUFFERS[i].RecordSize(), 1, files[i]);
            if (k % 250 == 0)
                std::fwrite(record.data(), record.size(), 1, files[FindSectionBuffer(L"oversteps")]);
        }
        for (std::FILE* file : files)
            std::fclose(file);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(FRAMES) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RecorderWriteFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FwriteBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
