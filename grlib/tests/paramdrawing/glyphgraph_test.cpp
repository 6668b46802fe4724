#include "grlib/paramdrawing/glyphgraph.h"

#include "grlib/drawing/fontsizes.h"
#include "grlib/drawing/layer.h"
#include "grlib/paramdrawing/buttstrapglyph.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/glyphs/pathrecorder.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

namespace {

using VButtStrapGraph = VGlyphGraph<VButtStrapGlyph>;

// 40 pixels a centimetre.
constexpr double DPI_40 = 101.6;

// The glyph size while the test runs.
class VGlyphSizeOverride
{
public:
    explicit VGlyphSizeOverride(double size)
        : font(VFontSizes::Instance().GetFontSize()), glyph(VFontSizes::Instance().GetGlyphSize())
    {
        VFontSizes::Instance().Set(font, size);
    }
    ~VGlyphSizeOverride() { VFontSizes::Instance().Set(font, glyph); }

private:
    double font;
    double glyph;
};

// The three strokes around (x, y): half-widths w / 2, w and w / 2 at -h, 0 and h.
VRecordedPath ButtStrapAt(double x, double y, double w, double h)
{
    return VPathSketch()
        .Segment(x - w / 2, y - h, x + w / 2, y - h)
        .Segment(x - w, y, x + w, y)
        .Segment(x - w / 2, y + h, x + w / 2, y + h)
        .Path();
}

} // namespace

// Both lengths are rounded up: at 40 pixels a centimetre s / 6 of 0.25 cm is 1.67 pixels, drawn
// as 2. Different pixels per centimetre across and down show which length follows which axis.
TEST(ButtStrapGlyphTest, StrokesFollowTheBaseGlyphSize)
{
    struct VCase
    {
        double size;
        double dpiX;
        double dpiY;
        double w;
        double h;
    };
    const std::vector<VCase> cases = {
        {0.25, DPI_40, DPI_40, 5, 2},
        {0.5, DPI_40, DPI_40, 10, 4},
        {0.25, 254, 203.2, 13, 4},
        {0.25, 203.2, 254, 10, 5},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " cm at " << c.dpiX << " x " << c.dpiY << " dpi");
        const VGlyphSizeOverride size(c.size);
        VPathRecorder recorder;
        recorder.scene.drawing.SetResolution(c.dpiX, c.dpiY);
        const VGlyphBox box = recorder.Paint(VButtStrapGlyph::Draw);
        const auto strokes = recorder.Records(VPaintOperation::STROKE);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_TRUE(PathsNear(strokes[0].path, ButtStrapAt(0, 0, c.w, c.h)));
        // The recorder strokes 1 pixel wide with butt caps.
        EXPECT_TRUE(BoxNear(box, {-c.w, -c.h - 0.5, c.w, c.h + 0.5}));
    }
}

TEST(GlyphGraphTest, GlyphsAreThinBlackStrokesAtEveryVisiblePoint)
{
    const VGlyphSizeOverride size(0.25);
    VElementScene scene(200, 120, 10, 10, 180, 100, DPI_40);
    // One unit a centimetre: (1, 0) lies 40 pixels right of the area's left edge, on its Y origin.
    auto points = MakePoints({{1, 0}, {2, 1}, {3, -0.5}});
    VButtStrapGraph graph(points, scene.axes, 0xff0000ff);
    EXPECT_EQ(graph.GetColor(), 0xff0000ffu);

    VPathRecorder recorder;
    graph.Draw(recorder.get());
    const auto strokes = recorder.Records(VPaintOperation::STROKE);
    ASSERT_EQ(strokes.size(), points->GetCount());
    for (std::size_t i = 0; i < strokes.size(); ++i)
    {
        SCOPED_TRACE(i);
        const double x = 10 + scene.axes->XToPixel(points->GetX(i));
        const double y = 10 + scene.axes->YToPixel(points->GetY(i));
        EXPECT_TRUE(PathsNear(strokes[i].path, ButtStrapAt(x, y, 5, 2)));
        EXPECT_EQ(strokes[i].red, 0);
        EXPECT_EQ(strokes[i].green, 0);
        EXPECT_EQ(strokes[i].blue, 0);
        EXPECT_EQ(strokes[i].alpha, 1);
        // 0.02 cm are 0.8 pixels here, drawn as the thinnest line there is.
        EXPECT_EQ(strokes[i].lineWidth, 1);
    }
    EXPECT_EQ(scene.axes->XToPixel(1), 40);

    // The clip spans the area's columns.
    const auto clips = recorder.Records(VPaintOperation::CLIP);
    ASSERT_EQ(clips.size(), 1u);
    const VGlyphBox clip = clips[0].path.Extents();
    EXPECT_EQ(clip.x1, 10);
    EXPECT_EQ(clip.x2, 190);
}

// At 100 pixels a centimetre the line is 0.02 cm, 2 pixels, wide.
TEST(GlyphGraphTest, LineWidthIsTwoHundredthsOfACentimetre)
{
    const VGlyphSizeOverride size(0.25);
    VElementScene scene(200, 120, 10, 10, 180, 100, 254);
    VButtStrapGraph graph(MakePoints({{1, 0}}), scene.axes, 0xff0000ff);
    VPathRecorder recorder;
    graph.Draw(recorder.get());
    const auto strokes = recorder.Records(VPaintOperation::STROKE);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_NEAR(strokes[0].lineWidth, 2, 1e-9);
}

// The data window of the scene is 0 .. 4.5 cm across: the ordered provider offers its edge point,
// the unordered one every point, and none of them shows.
TEST(GlyphGraphTest, PointsOutsideTheWindowDrawNothing)
{
    const VGlyphSizeOverride size(0.25);
    auto ordered = MakePoints({{-30, 0}, {-20, 0}});
    auto beyond = MakePoints({{20, 0}, {30, 0}});
    auto unordered = std::make_shared<VDequeData>();
    unordered->AddPoint(40, 0, 0);
    unordered->AddPoint(-10, 1, 0);
    for (const std::shared_ptr<VDataProvider>& provider :
         std::vector<std::shared_ptr<VDataProvider>>{ordered, beyond, unordered})
    {
        VElementScene scene(200, 120, 10, 10, 180, 100, DPI_40);
        scene.Add(std::make_shared<VButtStrapGraph>(provider, scene.axes, 0x000000ff));
        EXPECT_TRUE(FindInk(scene.Render()).IsEmpty());
    }
}

// A glyph on the area's top edge sticks out above it; one on its left edge is cut there.
TEST(GlyphGraphTest, ClipIsHorizontalOnly)
{
    const VGlyphSizeOverride size(0.25);
    VElementScene scene(200, 120, 10, 10, 180, 100, DPI_40);
    const double topY = scene.axes->PixelToY(0.5);
    scene.Add(std::make_shared<VButtStrapGraph>(MakePoints({{0, 0}, {2, topY}}), scene.axes, 0x000000ff));
    const VTestPicture picture = scene.Render();
    const VInkBox ink = FindInk(picture);
    EXPECT_LT(ink.top, 10);
    EXPECT_EQ(ink.left, 10);
    EXPECT_TRUE(FindInk(picture, 0, 0, 10, 120).IsEmpty());
}

TEST(GlyphGraphTest, NeedsAProviderAndAxes)
{
    VElementScene scene(GRAPH_SCENE);
    EXPECT_THROW(VButtStrapGraph(nullptr, scene.axes, 0), std::exception);
    EXPECT_THROW(VButtStrapGraph(std::make_shared<VVectorData>(), nullptr, 0), std::exception);
}

// Threads that ask first at the same time get one object; a size set through it is the size
// every later caller reads.
TEST(BaseGlyphSizeTest, OneObjectForEveryThreadAndCaller)
{
    constexpr int THREADS = 8;
    std::vector<VFontSizes*> seen(THREADS, nullptr);
    std::barrier start(THREADS);
    std::vector<std::jthread> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = &GetBaseGlyphSize();
        });
    threads.clear();
    for (VFontSizes* sizes : seen)
        EXPECT_EQ(sizes, &GetBaseGlyphSize());

    const VGlyphSizeOverride restore(GetBaseGlyphSize().GetGlyphSize());
    GetBaseGlyphSize().Set(GetBaseGlyphSize().GetFontSize(), 0.75);
    EXPECT_EQ(GetBaseGlyphSize().GetGlyphSize(), 0.75);
    EXPECT_EQ(VFontSizes::Instance().GetGlyphSize(), 0.75);
}
