// Opening a parameter chart: VParameterDrawing::Build of a description of six areas (four stored
// parameters with a zero line, the curvature with its curve marks, and an a-priori curve strip)
// over three synthetic 100 km trips (400,000 frames each), and the first paint of a 1920 x 1080
// view; against the loading that any chart of the same trips must do in the same run (opening the
// three trips and loading their coordinates, a-priori information, parameters, corrupt marks and
// curve marks), with the ratio of the two times at the end.
// Times and rates are wall-clock: the areas paint, and the trips open, on threads of their own.

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/benchmarks/ratioreporter.h"
#include "grlib/layout/chartlayout.h"
#include "grlib/paramdrawing/parameterdrawing.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "t6flib/files/filename.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double TRIP = 100000; // m, 400,000 frames
constexpr std::array<std::int32_t, 5> CODES = {LEVEL, WIDTH, PIT_LEFT, RICH_LEFT, CURV};
constexpr std::size_t AREAS = CODES.size() + 1;
constexpr int WIDTH_PX = 1920;
constexpr int HEIGHT_PX = 1080;

// The three trips, written once for the whole run, latest last.
const std::vector<VFileName>& Trips()
{
    static const VScratchFolder folder;
    static const std::vector<VFileName> files = [] {
        std::vector<VFileName> result;
        for (std::uint64_t seed = 1; seed <= 3; ++seed)
        {
            VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP, seed);
            spec.aprinfoBlocks = {10};
            spec.curveMarkBlocks = {15};
            spec.kmPickets = true;
            spec.header.start.hour = static_cast<std::uint16_t>(8 + seed);
            const auto path = folder / ("trip" + std::to_string(seed) + ".t6f");
            WriteSyntheticTrip(path.wstring(), spec);
            result.emplace_back(path.wstring());
        }
        return result;
    }();
    return files;
}

VAreaLayout Area(const std::wstring& name, std::size_t index, std::vector<VGraphLayout> graphs)
{
    VAreaLayout area;
    area.name = name;
    area.relPos = static_cast<std::uint32_t>(index * 100 / AREAS);
    area.relSize = static_cast<std::uint32_t>(100 / AREAS);
    area.axes.graphs = std::move(graphs);
    return area;
}

VGraphLayout Graph(const std::wstring& name, const std::wstring& dataType)
{
    VGraphLayout graph;
    graph.name = name;
    graph.dataType = dataType;
    return graph;
}

VChartLayout Description()
{
    VChartLayout layout;
    layout.aprinfoSource = 1;
    layout.scaleX = L"100";
    for (std::size_t c = 0; c < CODES.size(); ++c)
    {
        const std::wstring name = GetParameterName(CODES[c]);
        std::vector<VGraphLayout> graphs = {Graph(name, L"PARAMETER(" + name + L")"), Graph(L"0", L"CONSTANT(0)")};
        if (CODES[c] == CURV)
            graphs.push_back(Graph(L"Разметка", L"CURVE_MARKS"));
        layout.areas.push_back(Area(name, c, std::move(graphs)));
    }
    layout.areas.push_back(Area(L"Кривые", CODES.size(), {Graph(L"Кривые", L"APRINFO_CURVES")}));
    return layout;
}

// A drawing with the description loaded, as the graph command creates it.
class VBenchmarkDrawing : public VParameterDrawing
{
public:
    VBenchmarkDrawing()
    {
        layout = Description();
        SetSelectItemDialog(std::make_shared<VFakeSelectItemDialog>());
    }
};

void BM_BuildParameterChart(benchmark::State& state)
{
    const auto& files = Trips();
    for (auto _ : state)
    {
        VBenchmarkDrawing drawing;
        drawing.Build(files, nullptr, VWaySectionEntry());
        drawing.SetSize(WIDTH_PX, HEIGHT_PX);
        drawing.ResetScales();
        const VImageBuffer view = drawing.RenderToBuffer();
        benchmark::DoNotOptimize(view.GetPixels());
    }
    state.counters["charts_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildParameterChart)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The baseline: the trips opened and what the chart shows of them loaded.
void BM_LoadChartTrips(benchmark::State& state)
{
    const auto& files = Trips();
    for (auto _ : state)
    {
        std::vector<boost::shared_ptr<VDataSet>> dataSets;
        for (const VFileName& file : files)
        {
            auto dataSet = boost::make_shared<VDataSet>();
            if (!dataSet->Open(file, 1) || !dataSet->Load(ABS_COORD) || !dataSet->Load(APRINFO))
                throw std::runtime_error("a synthetic trip does not open");
            // The corrupt marks are shown too: a marked stretch is drawn in the second colour.
            for (std::int32_t code : CODES)
                if (!dataSet->Load(code))
                    throw std::runtime_error("a parameter of a synthetic trip does not load");
            if (!dataSet->Load(CURVE_MARKS) || !dataSet->Load(CORRUPT))
                throw std::runtime_error("a parameter of a synthetic trip does not load");
            dataSets.push_back(dataSet);
        }
        benchmark::DoNotOptimize(dataSets.data());
    }
    state.counters["loads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadChartTrips)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    VRatioReporter reporter("charts_per_s", "loads_per_s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
