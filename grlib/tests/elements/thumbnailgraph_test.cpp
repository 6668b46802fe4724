#include "grlib/elements/thumbnailgraph.h"

#include "baselib/log/log.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/fontsizes.h"
#include "grlib/drawing/layer.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/providers/photodata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/fuzz/pngimagefuzz.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t PICTURES_BLOCK = 228;
constexpr std::uint32_t COLOR = 0x0000aaff;
constexpr std::uint32_t FRAME_RGB = 0x0000aa;
constexpr std::uint32_t FILL = 0xffcc00ff;
constexpr std::uint32_t RED = 0xdd2222;
constexpr std::uint32_t BLUE = 0x2244ee;
constexpr std::uint32_t GREEN = 0x22aa44;
constexpr std::uint32_t RULER_GREEN = 0x00fa00;

// An area of 200 x 160 pixels at 20, 20 on 240 x 200 pixels at 50 pixels a centimetre, showing one
// metre a pixel from the trip's first coordinate (100 km): frame f of the trip (a quarter metre
// each) lies at drawing pixel 20 + f / 4 across, and the thumbnails' middle at 100 down.
constexpr VSceneGeometry THUMBNAIL_SCENE{240, 200, 20, 20, 200, 160, DPI_50, 50, 10, 100000};

// Thumbnails of 0.4 cm, 20 pixels a side here, while the test runs.
class VGlyphSize
{
public:
    VGlyphSize() : font(VFontSizes::Instance().GetFontSize()), glyph(VFontSizes::Instance().GetGlyphSize())
    {
        VFontSizes::Instance().Set(font, 0.4);
    }
    ~VGlyphSize() { VFontSizes::Instance().Set(font, glyph); }

private:
    double font;
    double glyph;
};

std::string Png(int width, int height, std::uint32_t rgb)
{
    return PicturePngBytes(VTestPicture(width, height, rgb));
}

struct VPhotograph
{
    std::size_t frame;
    std::string bytes;
};

class ThumbnailGraphTest : public VTripDataSetTest
{
protected:
    // A trip whose left camera took the photographs, in the standard picture list.
    std::shared_ptr<VPhotoData> Photos(const std::vector<VPhotograph>& photographs)
    {
        VSyntheticTripSpec spec = Spec();
        for (const VPhotograph& photograph : photographs)
        {
            VPicture picture;
            picture.Set(reinterpret_cast<const std::uint8_t*>(photograph.bytes.data()), photograph.bytes.size(),
                        L"image/png", static_cast<std::int32_t>(photograph.frame),
                        static_cast<std::int32_t>(1000 + photograph.frame), VSyntheticHeader::DefaultStart(),
                        VPhotoData::LEFT_CAMERA);
            spec.pictureBlocks[PICTURES_BLOCK].push_back(picture);
        }
        Open(spec);
        dataSet->GetDetectOptions().GetOption(L"PICTURE_SOURCE").SetValue(L"стандарт");
        return std::make_shared<VPhotoData>(dataSet, VPhotoData::LEFT_CAMERA);
    }

    // The graph as the chart builder registers it: for pointer motion and left presses.
    std::shared_ptr<VThumbnailGraph> Place(std::shared_ptr<VDataProvider> provider, int clipMode = CLIP_AREA)
    {
        auto graph = std::make_shared<VThumbnailGraph>(std::move(provider), scene.axes, COLOR, FILL, clipMode, false);
        scene.Add(graph);
        scene.drawing.AddEventHandler(EVENT_MOUSE_MOVE, graph);
        scene.drawing.AddEventHandler(EVENT_LEFT_DOWN, graph);
        return graph;
    }

    // Drawing pixel of a frame's thumbnail centre across.
    static double PixelOf(std::size_t frame) { return 20 + frame / 4.0; }

    VGlyphSize glyph;
    VElementScene scene{THUMBNAIL_SCENE};
};

TEST_F(ThumbnailGraphTest, ThumbnailsFillTheirSquaresInIndexOrder)
{
    // Frames 200 and 240 give squares 60..80 and 70..90 across, which overlap; frame 560 one at 160.
    const auto graph = Place(Photos({{200, Png(8, 6, RED)}, {240, Png(5, 5, BLUE)}, {560, Png(30, 10, GREEN)}}));
    ASSERT_EQ(trip.CoordinateOf(200), 100050);
    const VTestPicture picture = scene.Render();
    ASSERT_EQ(graph->GetThumbnails().size(), 3u);
    EXPECT_EQ(picture.At(65, 100), RED);
    EXPECT_EQ(picture.At(75, 100), BLUE);
    EXPECT_EQ(picture.At(85, 100), BLUE);
    // Squashed into the square whatever the image's own proportions.
    const VInkBox green = FindColor(picture, GREEN);
    EXPECT_GE(green.left, 150);
    EXPECT_LE(green.right, 170);
    EXPECT_GE(green.top, 90);
    EXPECT_LE(green.bottom, 110);
    EXPECT_GT(CountColor(picture, GREEN), 17 * 17);
    EXPECT_TRUE(MatchesGolden(picture, "thumbnailgraph_thumbnails.png", RASTERISED_PICTURE));
}

TEST_F(ThumbnailGraphTest, OnlyThumbnailsStrictlyInsideTheVisibleRangeAreDrawn)
{
    // Frame 0 lies on the visible left edge, frame 800 on the right one, frame 4 just inside.
    const auto graph = Place(Photos({{0, Png(4, 4, RED)}, {4, Png(4, 4, BLUE)}, {800, Png(4, 4, GREEN)}}));
    ASSERT_EQ(scene.axes->GetVisibleMinX(), trip.CoordinateOf(0));
    ASSERT_EQ(scene.axes->GetVisibleMaxX(), trip.CoordinateOf(800));
    const VTestPicture picture = scene.Render();
    EXPECT_EQ(CountColor(picture, RED), 0);
    EXPECT_EQ(CountColor(picture, GREEN), 0);
    EXPECT_GT(CountColor(picture, BLUE), 0);
    // What was not painted cannot be pointed at.
    const auto& thumbnails = graph->GetThumbnails();
    ASSERT_EQ(thumbnails.size(), 3u);
    EXPECT_FALSE(thumbnails[0]->HitTest(PixelOf(0) + 1, 100));
    EXPECT_TRUE(thumbnails[1]->HitTest(PixelOf(4) + 1, 100));
    EXPECT_FALSE(thumbnails[2]->HitTest(PixelOf(800) - 1, 100));
}

TEST_F(ThumbnailGraphTest, PointedThumbnailIsPaintedOnTopUntilThePointerLeaves)
{
    const auto graph = Place(Photos({{200, Png(4, 4, RED)}, {240, Png(4, 4, BLUE)}}));
    scene.Render();
    struct Step
    {
        double x;
        double y;
        std::uint32_t overlap; // the colour where the two squares overlap
        int graphDepth;
    };
    const Step steps[] = {
        {65, 100, RED, -1},   // on the first only
        {75, 100, BLUE, -1},  // on both: index order again
        {65, 100, RED, -1},   //
        {150, 40, BLUE, 0},   // away
    };
    for (const Step& step : steps)
    {
        EXPECT_TRUE(scene.Send(EVENT_MOUSE_MOVE, step.x, step.y));
        EXPECT_EQ(graph->GetDepth(), step.graphDepth) << step.x;
        EXPECT_EQ(scene.Render().At(75, 100), step.overlap) << step.x;
    }
}

// An element of the same layer that covers the thumbnails while they lie at the same depth.
class VCoverElement : public VElement
{
public:
    void Paint(cairo_t* cr) override
    {
        cairo_rectangle(cr, 40, 80, 120, 40);
        SetSourceColor(cr, 0x888888ff);
        cairo_fill(cr);
    }
};

TEST_F(ThumbnailGraphTest, PointedThumbnailRisesOverTheOtherElementsOfItsLayer)
{
    scene.Add(std::make_shared<VCoverElement>());
    Place(Photos({{200, Png(4, 4, RED)}}));
    EXPECT_EQ(CountColor(scene.Render(), RED), 0);
    scene.Send(EVENT_MOUSE_MOVE, 70, 100);
    EXPECT_GT(CountColor(scene.Render(), RED), 0);
}

TEST_F(ThumbnailGraphTest, PressOnAThumbnailOpensItAndAPressElsewhereClosesIt)
{
    const auto graph = Place(Photos({{200, Png(4, 4, RED)}, {240, Png(4, 4, BLUE)}, {560, Png(4, 4, GREEN)}}));
    scene.Render();
    const auto& thumbnails = graph->GetThumbnails();
    struct Step
    {
        int type;
        double x;
        double y;
        bool answer;
        std::vector<bool> open;
    };
    const Step steps[] = {
        {EVENT_MOUSE_MOVE, 65, 100, true, {false, false, false}},
        {EVENT_LEFT_DOWN, 65, 100, true, {true, false, false}},
        {EVENT_LEFT_DOWN, 65, 100, true, {true, false, false}}, // a second press keeps it open
        {EVENT_MOUSE_MOVE, 120, 40, true, {true, false, false}},
        {EVENT_LEFT_DOWN, 120, 40, false, {false, false, false}},
        {EVENT_MOUSE_MOVE, 75, 100, true, {false, false, false}}, // where two overlap
        {EVENT_LEFT_DOWN, 75, 100, true, {true, true, false}},
        {EVENT_MOUSE_MOVE, 160, 100, true, {true, true, false}},
        {EVENT_LEFT_DOWN, 160, 100, true, {false, false, true}},
        {EVENT_LEFT_UP, 160, 100, false, {false, false, true}},
    };
    for (std::size_t s = 0; s < std::size(steps); ++s)
    {
        const Step& step = steps[s];
        // The chart window repaints after each event, which clears the drawing's refresh flag.
        scene.Render();
        EXPECT_EQ(scene.Send(step.type, step.x, step.y), step.answer) << "step " << s;
        std::vector<bool> open;
        for (const auto& thumbnail : thumbnails)
            open.push_back(thumbnail->IsOpen());
        EXPECT_EQ(open, step.open) << "step " << s;
    }
}

TEST_F(ThumbnailGraphTest, InactiveProviderOrGraphTakesNoPointer)
{
    for (const bool providerActive : {false, true})
        for (const bool graphActive : {false, true})
        {
            if (providerActive && graphActive)
                continue;
            SCOPED_TRACE(std::to_string(providerActive) + " " + std::to_string(graphActive));
            VElementScene own(THUMBNAIL_SCENE);
            const auto photos = Photos({{200, Png(4, 4, RED)}});
            auto graph = std::make_shared<VThumbnailGraph>(photos, own.axes, COLOR, FILL, CLIP_AREA, false);
            own.Add(graph);
            own.drawing.AddEventHandler(EVENT_MOUSE_MOVE, graph);
            own.drawing.AddEventHandler(EVENT_LEFT_DOWN, graph);
            own.Render();
            photos->SetActive(providerActive);
            graph->SetActive(graphActive);
            EXPECT_FALSE(own.Send(EVENT_MOUSE_MOVE, 70, 100));
            EXPECT_FALSE(own.Send(EVENT_LEFT_DOWN, 70, 100));
            EXPECT_FALSE(graph->GetThumbnails()[0]->IsHovered());
            EXPECT_FALSE(graph->GetThumbnails()[0]->IsOpen());
            EXPECT_EQ(graph->GetDepth(), 0);
        }
}

TEST_F(ThumbnailGraphTest, OpenPhotographLiesAboveLeftOfTheCentreUnlessThatLeavesTheDrawing)
{
    // The thumbnail's centre is drawing pixel (70, 100); the graph clips to the drawing only.
    struct Case
    {
        int width;
        int height;
        VInkBox box;
    };
    const Case cases[] = {
        {40, 30, {30, 70, 70, 100}},   // above left
        {69, 99, {1, 1, 70, 100}},     // its corner on the first pixel row and column
        {70, 30, {70, 70, 140, 100}},  // its left edge would be 0: to the right
        {80, 20, {70, 80, 150, 100}},  // to the right
        {60, 100, {10, 100, 70, 200}}, // below
        {70, 100, {70, 100, 140, 200}}, // below right
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        VElementScene own(THUMBNAIL_SCENE);
        auto graph = std::make_shared<VThumbnailGraph>(Photos({{200, Png(c.width, c.height, RED)}}), own.axes, COLOR,
                                                       FILL, 0, false);
        own.Add(graph);
        own.drawing.AddEventHandler(EVENT_MOUSE_MOVE, graph);
        own.drawing.AddEventHandler(EVENT_LEFT_DOWN, graph);
        own.Render();
        own.Send(EVENT_MOUSE_MOVE, 70, 100);
        own.Send(EVENT_LEFT_DOWN, 70, 100);
        // The ruler follows the pointer out of the way.
        own.Send(EVENT_MOUSE_MOVE, 239, 199);
        ASSERT_TRUE(graph->GetThumbnails()[0]->IsOpen());
        const VInkBox box = FindColor(own.Render(), RED);
        EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}),
                  std::vector<int>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
    }
}

TEST_F(ThumbnailGraphTest, RulerFollowsThePointerWithTicksTenPixelsApartAtAnyScale)
{
    for (const double scale : {50.0, 200.0})
    {
        SCOPED_TRACE(scale);
        VSceneGeometry geometry = THUMBNAIL_SCENE;
        geometry.scaleX = scale;
        VElementScene own(geometry);
        auto graph = std::make_shared<VThumbnailGraph>(Photos({{200, Png(40, 30, RED)}}), own.axes, COLOR, FILL,
                                                       CLIP_AREA, false);
        own.Add(graph);
        own.drawing.AddEventHandler(EVENT_MOUSE_MOVE, graph);
        own.drawing.AddEventHandler(EVENT_LEFT_DOWN, graph);
        own.Render();
        // Frame 200 lies 50 m from the left edge: 50 or 12.5 pixels at 1 or 4 m a pixel.
        const double center = 20 + 50 * 50 / scale;
        own.Send(EVENT_MOUSE_MOVE, center, 100);
        own.Send(EVENT_LEFT_DOWN, center, 100);
        for (const auto& [x, y] : {std::pair{150, 170}, std::pair{190, 150}})
        {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            own.Send(EVENT_MOUSE_MOVE, x, y);
            const VTestPicture picture = own.Render();
            // The ticks run from 5 to 10 pixels left of the pointer, the scale line 5 left of it;
            // all of the ruler's green lies within 3 to 11 pixels left and 3 to 107 above.
            const std::vector<int> rows = InkedRows(picture, x - 9, x - 7);
            ASSERT_EQ(rows.size(), 11u);
            for (std::size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i] - rows[i - 1], 10);
            EXPECT_NEAR(rows.back(), y - 5, 1);
            EXPECT_EQ(CountColor(picture, RULER_GREEN), CountColor(picture, RULER_GREEN, x - 11, y - 107, x - 3, y - 3));
            EXPECT_GT(CountColor(picture, RULER_GREEN), 100);
        }
    }
}

TEST_F(ThumbnailGraphTest, OpenPhotographWithItsRuler)
{
    Place(Photos({{200, Png(40, 30, RED)}, {560, Png(4, 4, BLUE)}}));
    scene.Render();
    scene.Send(EVENT_MOUSE_MOVE, 70, 100);
    scene.Send(EVENT_LEFT_DOWN, 70, 100);
    scene.Send(EVENT_MOUSE_MOVE, 60, 140);
    EXPECT_TRUE(MatchesGolden(scene.Render(), "thumbnailgraph_ruler.png", RASTERISED_PICTURE));
}

TEST_F(ThumbnailGraphTest, GlyphSizeSteppedDownToNothingLeavesTheChartDrawable)
{
    Place(Photos({{200, Png(4, 4, RED)}}));
    VFontSizes::Instance().Set(VFontSizes::Instance().GetFontSize(), 0);
    EXPECT_NO_THROW(scene.Render());
}

TEST_F(ThumbnailGraphTest, ProviderOfAnotherKindFailsThePaint)
{
    Place(MakePoints({{100050, 0}}));
    try
    {
        scene.Render();
        ADD_FAILURE() << "painted";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_EQ(UnlocatedText(text), "Несовместимы типы источника данных и графика");
        EXPECT_NE(UnlocatedText(text), text);
    }
}

TEST_F(ThumbnailGraphTest, DamagedOrTooLargeImageIsACrossedSquareLoggedOnce)
{
    const std::string png = Png(4, 4, BLUE);
    struct Case
    {
        const char* name;
        std::string bytes;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"cut", png.substr(0, png.size() / 2), L"Повреждённое изображение PNG"},
        {"40 GB", ClaimPngSize(png, 100000, 100000), L"Слишком большое изображение: 100000 x 100000 пикселей"},
        {"no PNG", "JFIF but not quite", L"Изображение не в формате PNG"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VElementScene own(THUMBNAIL_SCENE);
        auto graph = std::make_shared<VThumbnailGraph>(Photos({{200, Png(4, 4, RED)}, {560, c.bytes}}), own.axes,
                                                       COLOR, FILL, CLIP_AREA, false);
        own.Add(graph);
        VLog& log = VLog::Instance();
        const std::size_t before = log.GetRecordCount();
        VTestPicture picture;
        ASSERT_NO_THROW(picture = own.Render());
        ASSERT_NO_THROW(own.Render());
        ASSERT_EQ(log.GetRecordCount(), before + 1);
        const VLogRecord record = log.GetRecord(before);
        EXPECT_EQ(record.GetLevel(), LOG_LEVEL_ERROR);
        EXPECT_EQ(record.GetText().rfind(std::wstring(L"Снимок 2 не показан: ") + c.reason, 0), 0u)
            << WStringToUtf8(record.GetText());
        // The square 150..170 x 90..110 with its diagonals, nothing inside; the other photograph
        // shows as ever.
        EXPECT_EQ(picture.At(160, 100), FRAME_RGB);
        EXPECT_EQ(picture.At(155, 95), FRAME_RGB);
        EXPECT_EQ(picture.At(165, 94), FRAME_RGB);
        EXPECT_EQ(picture.At(155, 100), WHITE_PIXEL);
        EXPECT_EQ(picture.At(160, 93), WHITE_PIXEL);
        EXPECT_EQ(CountColor(picture, BLUE), 0);
        EXPECT_EQ(picture.At(70, 100), RED);
        if (std::string(c.name) == "cut") {
            EXPECT_TRUE(MatchesGolden(picture, "thumbnailgraph_damaged.png", EXACT_PICTURE));
        }
    }
}

} // namespace
