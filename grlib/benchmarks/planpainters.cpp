// Painting long plan symbols: a row of hatched platforms and viaducts on a 1920-pixel area, each
// as long as the area is wide, against the same row with damaged lengths of 1e9 m, so that the cost
// of a symbol shows to stay that of its visible part.

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/glyphs/planpainters.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 200;
constexpr int SYMBOLS = 20;

void PaintRow(benchmark::State& state, double length)
{
    auto area = std::make_shared<VArea>();
    area->SetSize(WIDTH, HEIGHT);
    auto axes = std::make_shared<VAxes>(area, std::make_shared<VDrawingDevice>());
    axes->SetScaleX(100);
    VCairoSurface surface;
    VCairoContext context;
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT));
    AttachCairoContext(context, cairo_create(surface.get()));
    cairo_t* cr = context.get();
    for (auto _ : state) {
        for (int i = 0; i < SYMBOLS; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 0, 10 + i * 9);
            DrawPlatform2Plan(cr, axes, length);
            DrawViaductPlan(cr, axes, length);
            cairo_restore(cr);
        }
        cairo_surface_flush(surface.get());
    }
}

// The area's width in metres at 100 m a centimetre.
void BM_AreaLong(benchmark::State& state)
{
    PaintRow(state, WIDTH / (96 / 2.54) * 100);
}
BENCHMARK(BM_AreaLong)->Unit(benchmark::kMillisecond);

void BM_Damaged(benchmark::State& state)
{
    PaintRow(state, 1e9);
}
BENCHMARK(BM_Damaged)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
