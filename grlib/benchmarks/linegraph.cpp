// Scrolling a trip chart: RenderToBuffer of a 1920 x 1080 drawing of eight areas, each with a line
// graph over a trip-long series of 400,000 points (100 km at 0.25 m), the X scale fitted to a
// 10 km window (40,000 visible points a channel) and a new window every frame; against reading the
// same points of the same eight providers (GetVisibleRanges, then GetX and GetY of every visible
// point), and against the same chart drawn with every point streamed as its own line-to, so that
// the gain of merging the points of one pixel column shows beside it.
// Times and rates are wall-clock: the areas paint on threads of their own.

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/providers/dataprovider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int CHANNELS = 8;
constexpr std::size_t FRAMES = 400000;
constexpr double STEP = 0.25;           // metres a frame
constexpr double WINDOW = 10000;        // metres shown
constexpr double TRIP = FRAMES * STEP;  // 100 km

// One parameter of the trip: a slow wave with noise, corrupt stretches flagged.
class VTripSeries : public VXOrderedDataProvider
{
public:
    explicit VTripSeries(unsigned seed)
    {
        std::mt19937 random(seed);
        std::normal_distribution<double> noise(0, 1.5);
        y.resize(FRAMES);
        flags.resize(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            y[i] = 8 * std::sin(i * STEP / 300.0 + seed) + noise(random);
            flags[i] = (i % 20000) < 40 ? 6 : 0;
        }
    }

    std::size_t GetCount() const override { return FRAMES; }
    double GetX(std::size_t i) const override { return static_cast<double>(i) * STEP; }
    double GetY(std::size_t i) const override { return y.at(i); }
    std::uint64_t GetFlags(std::size_t i) const override { return flags.at(i); }
    double GetMinY() const override { return -14; }
    double GetMaxY() const override { return 14; }
    // Its arrays are made once and only read.
    bool PrepareToReadAtOnce() const override { return true; }

private:
    std::vector<double> y;
    std::vector<std::uint64_t> flags;
};

// Every line-to of the line graph's plain algorithm streamed into cairo as it comes.
class VStreamedLine : public VElement
{
public:
    VStreamedLine(std::shared_ptr<VDataProvider> data, std::shared_ptr<VAxes> axes)
        : data(std::move(data)), axes(std::move(axes))
    {
    }

    void Paint(cairo_t* cr) override
    {
        const auto ranges = data->GetVisibleRanges(axes->GetVisibleMinX(), axes->GetVisibleMaxY(),
                                                   axes->GetVisibleMaxX(), axes->GetVisibleMinY());
        const std::size_t first = ranges.front(), last = ranges.back();
        axes->GetArea()->ClipAndTranslate(cr, CLIP_AREA);
        SetLineWidth(cr, 1);
        cairo_move_to(cr, axes->XToPixel(data->GetX(first)), axes->YToPixel(data->GetY(first)));
        for (std::size_t i = first + 1; i <= last; ++i)
        {
            const double px = axes->XToPixel(data->GetX(i)), py = axes->YToPixel(data->GetY(i));
            cairo_line_to(cr, px, py);
            if (data->GetFlags(i) != data->GetFlags(i - 1) || i == last)
            {
                SetSourceColor(cr, data->GetFlags(i - 1) != 0 ? 0xff0000ff : 0x0000c0ff);
                cairo_stroke(cr);
                cairo_move_to(cr, px, py);
            }
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }

private:
    std::shared_ptr<VDataProvider> data;
    std::shared_ptr<VAxes> axes;
};

struct VChart
{
    explicit VChart(bool streamed)
    {
        drawing.SetSize(WIDTH, HEIGHT);
        drawing.AddLayer(L"Background");
        drawing.GetLayer(L"Background")->AddElement(std::make_shared<VBackgroundElement>(0xffffffff));
        drawing.AddLayer(L"Graph");
        for (int c = 0; c < CHANNELS; ++c)
        {
            auto area = std::make_shared<VArea>();
            area->SetPosition(0, c * HEIGHT / CHANNELS);
            area->SetSize(WIDTH, HEIGHT / CHANNELS);
            auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
            auto data = std::make_shared<VTripSeries>(static_cast<unsigned>(c + 1));
            axes->FitScaleX(0, WINDOW);
            axes->FitScaleY(data->GetMinY(), data->GetMaxY());
            if (streamed)
                drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VStreamedLine>(data, axes));
            else
                drawing.GetLayer(L"Graph")->AddElement(
                    std::make_shared<VLineGraph>(data, axes, 0x0000c0ff, 0xff0000ff, 0, CLIP_AREA));
            providers.push_back(data);
            allAxes.push_back(axes);
        }
    }

    // The next window: 1 km further, back to the start before the trip ends.
    void Scroll()
    {
        start = start + 1000 + WINDOW > TRIP ? 0 : start + 1000;
        for (auto& axes : allAxes)
            axes->SetOriginValueX(start + WINDOW / 2);
    }

    VDrawing drawing;
    std::vector<std::shared_ptr<VDataProvider>> providers;
    std::vector<std::shared_ptr<VAxes>> allAxes;
    double start = 0;
};

void Render(benchmark::State& state, bool streamed)
{
    VChart chart(streamed);
    for (auto _ : state)
    {
        chart.Scroll();
        const VImageBuffer buffer = chart.drawing.RenderToBuffer();
        benchmark::DoNotOptimize(buffer.GetPixels());
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderLineGraphs(benchmark::State& state)
{
    Render(state, false);
}
BENCHMARK(BM_RenderLineGraphs)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_RenderStreamedLines(benchmark::State& state)
{
    Render(state, true);
}
BENCHMARK(BM_RenderStreamedLines)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The baseline: the points the chart draws, read and summed.
void BM_ReadVisiblePoints(benchmark::State& state)
{
    VChart chart(false);
    std::size_t points = 0;
    for (auto _ : state)
    {
        chart.Scroll();
        double sum = 0;
        for (int c = 0; c < CHANNELS; ++c)
        {
            const auto& axes = *chart.allAxes[c];
            const auto& data = *chart.providers[c];
            const auto ranges = data.GetVisibleRanges(axes.GetVisibleMinX(), axes.GetVisibleMaxY(),
                                                      axes.GetVisibleMaxX(), axes.GetVisibleMinY());
            for (std::size_t i = ranges.front(); i <= ranges.back(); ++i)
                sum += data.GetX(i) + data.GetY(i);
            points += ranges.back() - ranges.front() + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["windows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points_per_window"] = static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadVisiblePoints)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
