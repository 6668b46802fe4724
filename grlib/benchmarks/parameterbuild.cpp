// Opening a parameter chart: VParameterDrawing::Build of a description of eight areas, each with
// a parameter graph, a constant line and the km and value grids, over three synthetic 20 km
// trips (80,000 frames each), the a-priori information taken from the active trip; against the
// loading that any chart of the same trips must do in the same run (opening the three trips and
// loading their coordinates, a-priori information and the eight parameters), with the ratio of
// the two times at the end.

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/synthetictrip.h"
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
#include <vector>

namespace {

constexpr double TRIP = 20000; // m, 80,000 frames
constexpr std::array<std::int32_t, 8> CODES = {LEVEL,     CURV,       WIDTH,      PIT_LEFT,
                                               PIT_RIGHT, RICH_LEFT, RICH_RIGHT, GRADIENT};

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

VChartLayout Description()
{
    VChartLayout layout;
    layout.aprinfoSource = 1;
    layout.scaleX = L"100";
    for (std::size_t c = 0; c < CODES.size(); ++c)
    {
        VAreaLayout area;
        area.name = GetParameterName(CODES[c]);
        area.relPos = static_cast<std::uint32_t>(c * 100 / CODES.size());
        area.relSize = static_cast<std::uint32_t>(100 / CODES.size());
        VGraphLayout graph;
        graph.name = area.name;
        graph.dataType = L"PARAMETER(" + area.name + L")";
        VGraphLayout zero;
        zero.name = L"0";
        zero.dataType = L"CONSTANT(0)";
        area.axes.graphs = {graph, zero};
        layout.areas.push_back(area);
    }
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
        benchmark::DoNotOptimize(drawing.GetAxes().data());
    }
    state.counters["charts_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildParameterChart)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
            for (std::int32_t code : CODES)
                if (!dataSet->Load(code))
                    throw std::runtime_error("a parameter of a synthetic trip does not load");
            dataSets.push_back(dataSet);
        }
        benchmark::DoNotOptimize(dataSets.data());
    }
    state.counters["loads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadChartTrips)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
