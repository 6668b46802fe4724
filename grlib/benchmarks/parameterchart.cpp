// Scrolling the parameter chart of a trip: RenderToBuffer of a 1920 x 1080 drawing of eight
// areas, each with a parameter of a synthetic 100 km trip (400,000 frames) drawn by a line graph
// under its value grid, the kilometre grid and a frame, the X scale fitted to a 10 km window and a
// new window every frame; against reading the same points of the same eight providers
// (GetVisibleRanges, then GetX and GetY of every visible point) in the same run, with the ratio
// of the two rates at the end.
// Times and rates are wall-clock: the areas paint on threads of their own.

#include "baselib/math/interval.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/axes/axes.h"
#include "grlib/benchmarks/ratioreporter.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/coordinatesgridelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/parameterdata.h"
#include "t6flib/files/filename.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int WIDTH_PX = 1920;
constexpr int HEIGHT_PX = 1080;
constexpr double TRIP = 100000; // m, 400,000 frames
constexpr double WINDOW = 10000; // m shown
constexpr std::array<std::int32_t, 8> CODES = {LEVEL, CURV, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, GRADIENT};

// The trip, written once for the whole run, with its eight parameters and coordinates loaded.
const boost::shared_ptr<VDataSet>& Trip()
{
    static const VScratchFolder folder;
    static const boost::shared_ptr<VDataSet> dataSet = [] {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP, 1);
        spec.aprinfoBlocks = {10};
        spec.kmPickets = true;
        const VSyntheticTrip trip = WriteSyntheticTrip((folder / "trip.t6f").wstring(), spec);
        auto result = boost::make_shared<VDataSet>();
        result->Open(VFileName(trip.fileName), 1);
        if (!result->IsOpen() || !result->Load(APRINFO) || !result->Load(ABS_COORD))
            throw std::runtime_error("the synthetic trip does not open");
        for (std::int32_t code : CODES)
            if (!result->Load(code))
                throw std::runtime_error("a parameter of the synthetic trip does not load");
        return result;
    }();
    return dataSet;
}

// Eight areas one under another, with room for the values left of them, as a chart layout gives.
struct VChart
{
    VChart()
    {
        const auto& dataSet = Trip();
        const auto& coords = dataSet->GetAbsCoord();
        tripStart = coords.GetItem(0);
        auto kilometres = std::make_shared<VCoordinatesData>(
            dataSet->GetAprinfo(), VInterval(tripStart, coords.GetItem(coords.GetCount() - 1), true, true));

        drawing.SetSize(WIDTH_PX, HEIGHT_PX);
        for (const wchar_t* name : {L"Background", L"Grid", L"Graph", L"Frames"})
            drawing.AddLayer(name);
        drawing.GetLayer(L"Background")->AddElement(std::make_shared<VBackgroundElement>(0xffffffff));
        const double height = (HEIGHT_PX - 20.0) / CODES.size();
        for (std::size_t c = 0; c < CODES.size(); ++c)
        {
            auto area = std::make_shared<VArea>();
            area->SetPosition(60, 10 + c * height);
            area->SetSize(WIDTH_PX - 80, height - 10);
            auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
            auto data = std::make_shared<VParameterData>(dataSet, CODES[c]);
            axes->FitScaleX(tripStart, tripStart + WINDOW);
            axes->FitScaleY(data->GetMinY(), data->GetMaxY());
            drawing.GetLayer(L"Grid")->AddElement(std::make_shared<VGridLinesYElement>(axes, true, -1));
            drawing.GetLayer(L"Grid")->AddElement(std::make_shared<VCoordinatesGridElement>(kilometres, axes));
            drawing.GetLayer(L"Graph")->AddElement(
                std::make_shared<VLineGraph>(data, axes, 0x0000c0ff, 0xff0000ff, 1, CLIP_AREA));
            drawing.GetLayer(L"Frames")->AddElement(
                std::make_shared<VAreaFrameElement>(area, drawing.GetDevice(), 0.2, FRAME_ALL));
            providers.push_back(data);
            allAxes.push_back(axes);
        }
    }

    // The next window: 1 km further, back to the start before the trip ends.
    void Scroll()
    {
        offset = offset + 1000 + WINDOW > TRIP ? 0 : offset + 1000;
        for (auto& axes : allAxes)
            axes->SetOriginValueX(tripStart + offset + WINDOW / 2);
    }

    VDrawing drawing;
    std::vector<std::shared_ptr<VParameterData>> providers;
    std::vector<std::shared_ptr<VAxes>> allAxes;
    double tripStart = 0;
    double offset = 0;
};

void BM_RenderParameterChart(benchmark::State& state)
{
    VChart chart;
    for (auto _ : state)
    {
        chart.Scroll();
        const VImageBuffer buffer = chart.drawing.RenderToBuffer();
        benchmark::DoNotOptimize(buffer.GetPixels());
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderParameterChart)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The baseline: the points the chart draws, read and summed.
void BM_ReadParameterWindows(benchmark::State& state)
{
    VChart chart;
    std::size_t points = 0;
    for (auto _ : state)
    {
        chart.Scroll();
        double sum = 0;
        for (std::size_t c = 0; c < CODES.size(); ++c)
        {
            const VAxes& axes = *chart.allAxes[c];
            const VParameterData& data = *chart.providers[c];
            const auto ranges = data.GetVisibleRanges(axes.GetVisibleMinX(), axes.GetVisibleMaxY(),
                                                      axes.GetVisibleMaxX(), axes.GetVisibleMinY());
            if (ranges.empty())
                continue;
            for (std::size_t i = ranges.front(); i <= ranges.back(); ++i)
                sum += data.GetX(i) + data.GetY(i);
            points += ranges.back() - ranges.front() + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points_per_window"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadParameterWindows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    VRatioReporter reporter("frames_per_s", "windows_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
