// The position analyser's per-frame work on a ride: the directions, the coordinate packet and the
// two coordinate answers of each of 10^6 bound frames of a synthetic trip up and down the fixture
// way, against making and copying the same frames in the same run. A ride brings up to 333
// frames a second; the four should stay within 2 µs a frame, the texts being converted only
// where the place changes.

#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

constexpr std::int64_t FRAMES = 1000000;
// A frame every 0.25 m, as a car at 90 km/h gives; the trip turns at the way's ends.
constexpr double STEP = 0.25;
constexpr double WAY_BASE = 10001;
constexpr double WAY_LENGTH = 5598;

class VFixtureWayLoader : public VAprinfoDbTest
{
public:
    VAprinfo LoadWay()
    {
        VAprinfoTestDatabaseCopy copy;
        VAprinfo aprinfo;
        if (!Load(aprinfo, *copy.Connect()))
            throw std::runtime_error("the fixture way does not load");
        return aprinfo;
    }

private:
    void TestBody() override {}
};

const VAprinfo& Way()
{
    static const VAprinfo way = VFixtureWayLoader().LoadWay();
    return way;
}

// The trip's frame i, made in place from the one before: the coordinates, DPP and speed change.
void MakeFrame(VLiveParameter& frame, std::int64_t i)
{
    const double travelled = static_cast<double>(i) * STEP;
    const double lap = std::fmod(travelled, 2 * WAY_LENGTH);
    const bool back = lap >= WAY_LENGTH;
    frame.filled = 1;
    frame.path = travelled;
    frame.measuredCoord = WAY_BASE + (back ? 2 * WAY_LENGTH - lap : lap);
    frame.coord = frame.measuredCoord;
    frame.wayCoord = Way().GetRealCoord(frame.coord);
    frame.dpp = static_cast<std::uint32_t>(i * 5);
    frame.speed = back ? -90.0f : 90.0f;
}

VLiveParameter Template()
{
    VLiveParameter frame;
    frame.kurs.ReplaceValue(1.5f);
    frame.level.ReplaceValue(2.5f);
    frame.width.ReplaceValue(1521);
    return frame;
}

void BM_MakeAndCopyFrames(benchmark::State& state)
{
    Way();
    for (auto _ : state)
    {
        VLiveParameter made = Template();
        VLiveParameter kept;
        for (std::int64_t i = 0; i < FRAMES; ++i)
        {
            MakeFrame(made, i);
            kept = made;
            benchmark::DoNotOptimize(kept);
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_MakeAndCopyFrames)->Unit(benchmark::kMillisecond);

void BM_RideFrameSteps(benchmark::State& state)
{
    const VAprinfo& way = Way();
    VHostInfo identifiers;
    identifiers.secondText = L"{4D1C2E7A-0000-4000-8000-000000000001}";
    identifiers.thirdText = L"{4D1C2E7A-0000-4000-8000-000000000002}";
    const std::wstring vps = L"ВПС-012";
    const std::wstring vpsVekton = L"V012";
    for (auto _ : state)
    {
        VLiveParameter made = Template();
        VPositionAnalyser analyser;
        for (std::int64_t i = 0; i < FRAMES; ++i)
        {
            MakeFrame(made, i);
            analyser.SetFrame(made);
            analyser.SetRideIdentifiers(identifiers);
            analyser.UpdateDirections();
            analyser.UpdateLocation(way);
            benchmark::DoNotOptimize(analyser.BuildAnswer(i, 1, made.speed));
            benchmark::DoNotOptimize(analyser.BuildAnswerX(i, 1, made.speed, vps, vpsVekton, 12, 34, way));
            benchmark::DoNotOptimize(analyser.BuildExchangePacket(i));
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
}
BENCHMARK(BM_RideFrameSteps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
