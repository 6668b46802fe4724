#include "grlib/drawing/bandpainting.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/gridlineselement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/tests/drawing/imagecontext.h"

#include <gtest/gtest.h>

#include <cairo-svg.h>

#include <cmath>
#include <cstdint>
#include <latch>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int CANVAS_WIDTH = 240;
constexpr int CANVAS_HEIGHT = 200;

// A slanted line across the drawing from the top of its rows to their bottom, three pixels wide,
// so that its antialiased edges fall on many rows. It names its rows unless told otherwise and
// notes the thread it painted on and the height of the surface it was given; given a latch, it
// paints only when every element of the latch has come to paint.
class VRowsElement : public VElement
{
public:
    VRowsElement(double top, double bottom, std::uint32_t color, bool namesRows = true)
        : top(top), bottom(bottom), color(color), namesRows(namesRows)
    {
    }

    void Paint(cairo_t* cr) override
    {
        thread = std::this_thread::get_id();
        if (together)
            together->arrive_and_wait();
        cairo_surface_t* target = cairo_get_target(cr);
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE)
            surfaceHeight = cairo_image_surface_get_height(target);
        if (failure)
            throw std::runtime_error(*failure);
        SetSourceColor(cr, color);
        cairo_set_line_width(cr, 3);
        // Butt caps: the ends stay within the rows.
        cairo_move_to(cr, 3, top + 1.6);
        cairo_line_to(cr, CANVAS_WIDTH - 3, bottom - 1.6);
        cairo_stroke(cr);
    }

    std::optional<VPaintRows> GetPaintRows() const override
    {
        if (!namesRows)
            return std::nullopt;
        return VPaintRows{top, bottom};
    }

    double top, bottom;
    std::uint32_t color;
    bool namesRows;
    std::optional<std::string> failure;
    std::latch* together = nullptr;
    std::thread::id thread;
    int surfaceHeight = 0;
};

// A drawing of the given layers of elements.
struct VLayeredDrawing
{
    explicit VLayeredDrawing(const std::vector<std::vector<std::shared_ptr<VElement>>>& layers)
    {
        drawing.SetSize(CANVAS_WIDTH, CANVAS_HEIGHT);
        for (std::size_t i = 0; i < layers.size(); ++i)
        {
            const std::wstring name = L"Layer " + std::to_wstring(i);
            drawing.AddLayer(name);
            for (const auto& element : layers[i])
                drawing.GetLayer(name)->AddElement(element);
        }
    }

    VDrawing drawing;
};

// The bytes of the image a paint leaves on a new RGB24 surface, cairo's default antialiasing or
// none; `serial` paints every layer's elements one after another on the one context.
std::vector<unsigned char> Picture(VDrawing& drawing, bool antialiased, bool serial)
{
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, CANVAS_WIDTH, CANVAS_HEIGHT));
    VCairoContext context;
    if (antialiased)
        context.reset(cairo_create(surface.get()));
    else
        AttachCairoContext(context, cairo_create(surface.get()));
    if (serial)
        for (const auto& layer : drawing.GetLayers())
            layer->Paint(context.get());
    else
        drawing.Paint(context.get());
    CheckCairoStatus(context.get(), surface.get());
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    return {data, data + static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(surface.get())) * CANVAS_HEIGHT};
}

void ExpectSamePictureBothWays(VDrawing& drawing)
{
    for (bool antialiased : {true, false})
    {
        SCOPED_TRACE(antialiased ? "antialiased" : "not antialiased");
        const auto serial = Picture(drawing, antialiased, true);
        EXPECT_EQ(Picture(drawing, antialiased, false), serial);
    }
}

std::shared_ptr<VElement> Background()
{
    return std::make_shared<VBackgroundElement>(0xffffffff);
}

} // namespace

TEST(BandPaintingTest, EachAreasRowsPaintOnAThreadOfTheirOwnOnASurfaceOverThemAlone)
{
    if (std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "fewer processors than areas";
    auto a = std::make_shared<VRowsElement>(10, 60, 0xc00000ff);
    auto b = std::make_shared<VRowsElement>(70, 120, 0x00c000ff);
    auto c = std::make_shared<VRowsElement>(130, 190, 0x0000c0ff);
    VLayeredDrawing chart({{Background()}, {a, b, c}});
    ExpectSamePictureBothWays(chart.drawing);

    // Each waits for the other two: the render ends only when the three paint at the same time.
    std::latch together(3);
    a->together = b->together = c->together = &together;
    chart.drawing.RenderToBuffer();
    EXPECT_NE(b->thread, a->thread);
    EXPECT_NE(c->thread, a->thread);
    EXPECT_NE(c->thread, b->thread);
    EXPECT_EQ(a->surfaceHeight, 50);
    EXPECT_EQ(b->surfaceHeight, 50);
    EXPECT_EQ(c->surfaceHeight, 60);
}

// Each case: the rows of the elements of one layer, whether each names them, and the height of the
// surface each is painted on: that of its band, or the whole picture's when it is not painted
// side by side with others.
struct VBandCase
{
    const char* name;
    std::vector<std::pair<double, double>> rows;
    std::vector<bool> namesRows;
    std::vector<int> surfaceHeights;
};

class BandSplitTest : public testing::TestWithParam<VBandCase>
{
};

TEST_P(BandSplitTest, ThePictureIsThatOfOneThreadWhateverTheBands)
{
    const VBandCase& test = GetParam();
    std::vector<std::shared_ptr<VRowsElement>> elements;
    std::vector<std::shared_ptr<VElement>> layer;
    const std::uint32_t colors[] = {0xc00000ff, 0x00c000ff, 0x0000c0ff, 0x808000ff, 0x008080ff};
    for (std::size_t i = 0; i < test.rows.size(); ++i)
    {
        elements.push_back(std::make_shared<VRowsElement>(test.rows[i].first, test.rows[i].second, colors[i],
                                                          test.namesRows[i]));
        layer.push_back(elements.back());
    }
    VLayeredDrawing chart({{Background()}, layer});
    ExpectSamePictureBothWays(chart.drawing);

    chart.drawing.RenderToBuffer();
    for (std::size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements[i]->surfaceHeight, test.surfaceHeights[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BandSplitTest,
    testing::Values(
        // Overlapping rows make one band, painted in the elements' order.
        VBandCase{"Overlapping", {{10, 80}, {60, 120}, {130, 190}}, {true, true, true}, {110, 110, 60}},
        // Rows that only touch stay apart.
        VBandCase{"Touching", {{10, 70}, {70, 130}}, {true, true}, {60, 60}},
        // A band takes in every element whose rows lie within it, wherever it stands in the order;
        // one band is painted on the picture itself.
        VBandCase{"Nested", {{10, 190}, {20, 40}, {150, 180}}, {true, true, true},
                  {CANVAS_HEIGHT, CANVAS_HEIGHT, CANVAS_HEIGHT}},
        // A line over all the rows between the area elements comes after the first two and before
        // the last two in every pixel: it is drawn on the calling thread between the two runs.
        VBandCase{"Between",
                  {{10, 50}, {60, 100}, {0, 200}, {110, 150}, {160, 190}},
                  {true, true, false, true, true},
                  {40, 40, CANVAS_HEIGHT, 40, 30}},
        // Rows off the picture draw nothing, on the calling thread.
        VBandCase{"OffThePicture", {{-80, -10}, {20, 90}, {110, 180}}, {true, true, true}, {CANVAS_HEIGHT, 70, 70}},
        // Rows reaching past the picture are cut at its edges.
        VBandCase{"PastTheEdges", {{-30, 90}, {110, 260}}, {true, true}, {90, 90}}),
    [](const testing::TestParamInfo<VBandCase>& info) { return info.param.name; });

TEST(BandPaintingTest, ALayerOverAllRowsDoesNotJoinTheBandsOfTheNext)
{
    auto wide = std::make_shared<VRowsElement>(0, CANVAS_HEIGHT, 0x808080ff);
    auto a = std::make_shared<VRowsElement>(10, 90, 0xc00000ff);
    auto b = std::make_shared<VRowsElement>(110, 190, 0x0000c0ff);
    VLayeredDrawing chart({{Background(), wide}, {a, b}});
    ExpectSamePictureBothWays(chart.drawing);
    chart.drawing.RenderToBuffer();
    EXPECT_EQ(wide->surfaceHeight, CANVAS_HEIGHT);
    EXPECT_EQ(a->surfaceHeight, 80);
    EXPECT_EQ(b->surfaceHeight, 80);
}

TEST(BandPaintingTest, AFailingBandLetsTheOthersFinishAndTheTopmostFailureIsRaised)
{
    auto a = std::make_shared<VRowsElement>(10, 50, 0xc00000ff);
    auto b = std::make_shared<VRowsElement>(60, 100, 0x00c000ff);
    auto c = std::make_shared<VRowsElement>(110, 150, 0x0000c0ff);
    auto d = std::make_shared<VRowsElement>(160, 190, 0x808000ff);
    b->failure = "band two";
    d->failure = "band four";
    VLayeredDrawing chart({{a, b, c, d}});
    try
    {
        chart.drawing.RenderToBuffer();
        FAIL() << "the failure was not raised";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "band two");
    }
    EXPECT_EQ(c->surfaceHeight, 40);
    EXPECT_TRUE(chart.drawing.NeedsRefresh());
}

TEST(BandPaintingTest, VectorPagesAndTransformedOrClippedContextsPaintOnTheCallingThread)
{
    auto a = std::make_shared<VRowsElement>(10, 90, 0xc00000ff);
    auto b = std::make_shared<VRowsElement>(110, 190, 0x0000c0ff);
    VLayeredDrawing chart({{Background(), a, b}});
    std::ostringstream svg;
    chart.drawing.SaveSVGToStream(svg);
    EXPECT_EQ(a->thread, std::this_thread::get_id());
    EXPECT_EQ(b->thread, std::this_thread::get_id());

    for (int variant = 0; variant < 2; ++variant)
    {
        SCOPED_TRACE(variant);
        b->thread = {};
        VImageContext context(CANVAS_WIDTH, CANVAS_HEIGHT);
        if (variant == 0)
            cairo_translate(context.get(), 0, 1);
        else
        {
            cairo_rectangle(context.get(), 0, 0, CANVAS_WIDTH, CANVAS_HEIGHT - 1);
            cairo_clip(context.get());
        }
        chart.drawing.Paint(context.get());
        EXPECT_EQ(b->thread, std::this_thread::get_id());
        EXPECT_EQ(b->surfaceHeight, CANVAS_HEIGHT);
    }
}

namespace {

// A slow wave over the X range, every tenth stretch of points flagged; safe to read at once.
class VWaveData : public VXOrderedDataProvider
{
public:
    explicit VWaveData(int seed)
    {
        for (int i = 0; i < 2000; ++i)
        {
            y.push_back(40 * std::sin(i / (30.0 + seed)) + 3 * std::sin(i * 1.7 * seed));
            flags.push_back((i / 100) % 10 == 3 ? 1 : 0);
        }
    }
    std::size_t GetCount() const override { return y.size(); }
    double GetX(std::size_t i) const override { return static_cast<double>(i); }
    double GetY(std::size_t i) const override { return y.at(i); }
    std::uint64_t GetFlags(std::size_t i) const override { return flags.at(i); }
    double GetMinY() const override { return -45; }
    double GetMaxY() const override { return 45; }
    bool PrepareToReadAtOnce() const override { return true; }

private:
    std::vector<double> y;
    std::vector<std::uint64_t> flags;
};

} // namespace

// The line graphs, which name their rows, among grids with their labels beside the areas and frames,
// against the same chart painted on one thread: the graphs overshoot their areas' tops and bottoms.
TEST(BandPaintingTest, AChartOfLineGraphsFramesAndGridsIsPaintedAsOnOneThread)
{
    VDrawing drawing;
    drawing.SetSize(CANVAS_WIDTH, CANVAS_HEIGHT);
    for (const wchar_t* name : {L"Background", L"Grid", L"Graph", L"Frames"})
        drawing.AddLayer(name);
    drawing.GetLayer(L"Background")->AddElement(Background());
    std::vector<std::shared_ptr<VLineGraph>> graphs;
    for (int c = 0; c < 4; ++c)
    {
        auto area = std::make_shared<VArea>();
        area->SetPosition(30, 5 + c * 48.5);
        area->SetSize(CANVAS_WIDTH - 40, 42);
        auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
        auto data = std::make_shared<VWaveData>(c + 1);
        axes->FitScaleX(100, 1500);
        // Narrower than the wave: the graphs run past their areas.
        axes->FitScaleY(-30, 30);
        drawing.GetLayer(L"Grid")->AddElement(std::make_shared<VGridLinesYElement>(axes, true, -1));
        graphs.push_back(std::make_shared<VLineGraph>(data, axes, 0x0000c0ff, 0xff0000ff, c % 2 ? 0.5 : 0, CLIP_AREA));
        drawing.GetLayer(L"Graph")->AddElement(graphs.back());
        drawing.GetLayer(L"Frames")->AddElement(
            std::make_shared<VAreaFrameElement>(area, drawing.GetDevice(), 0.3, FRAME_ALL));
    }
    for (const auto& graph : graphs)
        EXPECT_TRUE(graph->GetPaintRows().has_value());
    ExpectSamePictureBothWays(drawing);
}

TEST(BandPaintingTest, ALineGraphNamesItsRowsOnlyWhenClippedToTheAreaOverAProviderSafeToShare)
{
    struct VUnsharedData : VWaveData
    {
        VUnsharedData() : VWaveData(1) {}
        bool PrepareToReadAtOnce() const override { return false; }
    };
    VDrawing drawing;
    auto area = std::make_shared<VArea>();
    area->SetPosition(10, 20.7);
    area->SetSize(100, 50.5);
    auto axes = std::make_shared<VAxes>(area, drawing.GetDevice());
    const auto shared = std::make_shared<VWaveData>(1);
    const VLineGraph clipped(shared, axes, 0, 0, 0, CLIP_AREA);
    ASSERT_TRUE(clipped.GetPaintRows().has_value());
    EXPECT_EQ(clipped.GetPaintRows()->top, 20);
    EXPECT_EQ(clipped.GetPaintRows()->bottom, 70);
    EXPECT_FALSE(VLineGraph(shared, axes, 0, 0, 0, CLIP_LEFT | CLIP_WIDTH).GetPaintRows());
    EXPECT_FALSE(VLineGraph(shared, axes, 0, 0, 0, CLIP_AREA & ~CLIP_HEIGHT).GetPaintRows());
    EXPECT_FALSE(VLineGraph(std::make_shared<VUnsharedData>(), axes, 0, 0, 0, CLIP_AREA).GetPaintRows());
}
