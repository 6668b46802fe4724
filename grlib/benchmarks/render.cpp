// A repaint of a chart window at 1920 x 1080: RenderToBuffer of a drawing with a background and
// eight polylines, against the same paint into a cairo surface alone and against a memcpy of the
// surface's bytes, so that the cost of packing the pixels into the window's bytes shows beside
// what painting takes anyway.
// Times and rates are wall-clock: the areas paint on threads of their own.

#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/layer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int CHANNELS = 8;
constexpr int POINTS = 4000;

// A white background and one polyline per channel across the whole width.
class VChannelsElement : public VElement
{
public:
    void Paint(cairo_t* cr) override
    {
        SetSourceColor(cr, 0xffffffff);
        cairo_paint(cr);
        SetLineWidth(cr, 1);
        for (int c = 0; c < CHANNELS; ++c)
        {
            SetSourceColor(cr, 0x3333ffff + 0x20000000u * static_cast<unsigned>(c));
            const double base = (c + 0.5) * HEIGHT / CHANNELS;
            for (int i = 0; i < POINTS; ++i)
                cairo_line_to(cr, i * double(WIDTH) / POINTS, base + 40 * std::sin(i * 0.01 + c));
            cairo_stroke(cr);
        }
    }
};

VDrawing& Chart()
{
    static VDrawing drawing;
    static const bool built = [] {
        drawing.SetSize(WIDTH, HEIGHT);
        drawing.AddLayer(L"Graph");
        drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VChannelsElement>());
        return true;
    }();
    static_cast<void>(built);
    return drawing;
}

void BM_RenderToBuffer(benchmark::State& state)
{
    VDrawing& drawing = Chart();
    for (auto _ : state)
    {
        const VImageBuffer buffer = drawing.RenderToBuffer();
        benchmark::DoNotOptimize(buffer.GetPixels());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderToBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same paint into a surface, without packing.
void BM_PaintOnly(benchmark::State& state)
{
    VDrawing& drawing = Chart();
    for (auto _ : state)
    {
        VCairoSurface surface;
        AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT));
        VCairoContext context;
        AttachCairoContext(context, cairo_create(surface.get()));
        drawing.Paint(context.get());
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a pass over the pixels costs: a copy of the surface's bytes.
void BM_CopyPixels(benchmark::State& state)
{
    const std::vector<unsigned char> source(std::size_t{4} * WIDTH * HEIGHT, 0x7f);
    std::vector<unsigned char> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CopyPixels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
