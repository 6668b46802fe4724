#include "grlib/drawing/drawing.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/fontface.h"
#include "grlib/drawing/layer.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Fills its whole area, clipped to it.
class VAreaFillElement : public VElement
{
public:
    VAreaFillElement(std::shared_ptr<VArea> area, std::uint32_t color) : area(std::move(area)), color(color) {}

    void Paint(cairo_t* cr) override
    {
        area->ClipAndTranslate(cr, CLIP_AREA);
        SetSourceColor(cr, color);
        cairo_paint(cr);
        cairo_restore(cr);
    }

private:
    std::shared_ptr<VArea> area;
    std::uint32_t color;
};

// A text at a point, in the charts' Arial at the device's font size.
class VLabelElement : public VElement
{
public:
    VLabelElement(std::shared_ptr<VDrawingDevice> device, double x, double y, std::wstring text)
        : device(std::move(device)), x(x), y(y), text(std::move(text))
    {
    }

    void Paint(cairo_t* cr) override
    {
        SetSourceColor(cr, 0x000000ff);
        SetFont(cr, GetArialFont().get(), device->GetFontSize());
        cairo_move_to(cr, x, y);
        CairoShowText(cr, text);
    }

private:
    std::shared_ptr<VDrawingDevice> device;
    double x, y;
    std::wstring text;
};

std::shared_ptr<VArea> MakeArea(double x, double y, double w, double h)
{
    auto area = std::make_shared<VArea>();
    area->SetPosition(x, y);
    area->SetSize(w, h);
    return area;
}

// Three overlapping rectangles, one in each of three areas and layers, over a white background,
// and a label: 150 x 90
// pixels, or points on a page (200 x 120 pixels at 96 dpi).
class VSceneTest : public ::testing::Test
{
protected:
    VSceneTest()
    {
        drawing.SetSize(150, 90);
        for (const wchar_t* name : {L"Background", L"Frames", L"Graph", L"Legend"})
            drawing.AddLayer(name);
        Add(L"Background", std::make_shared<VAreaFillElement>(MakeArea(0, 0, 150, 90), 0xffffffff));
        Add(L"Frames", std::make_shared<VAreaFillElement>(MakeArea(9, 9, 60, 45), 0xcc2222ff));
        Add(L"Graph", std::make_shared<VAreaFillElement>(MakeArea(45, 30, 60, 45), 0x22aa22ff));
        Add(L"Legend", std::make_shared<VAreaFillElement>(MakeArea(84, 15, 48, 51), 0x2244ccff));
        Add(L"Legend", std::make_shared<VLabelElement>(drawing.GetDevice(), 12, 84, L"Слой 1"));
    }

    void Add(const wchar_t* layer, const std::shared_ptr<VElement>& element)
    {
        drawing.GetLayer(layer)->AddElement(element);
    }

    VDrawing drawing;
    const VScratchFolder folder;
};

} // namespace

TEST_F(VSceneTest, TheWindowsPictureMatchesItsGolden)
{
    const VTestPicture picture = RenderPicture(drawing);
    // The areas' edges, exactly: later layers cover earlier ones.
    EXPECT_EQ(picture.At(8, 20), 0xffffffu);
    EXPECT_EQ(picture.At(9, 20), 0xcc2222u);
    EXPECT_EQ(picture.At(45, 40), 0x22aa22u);
    EXPECT_EQ(picture.At(44, 40), 0xcc2222u);
    EXPECT_EQ(picture.At(84, 40), 0x2244ccu);
    EXPECT_EQ(picture.At(131, 65), 0x2244ccu);
    EXPECT_EQ(picture.At(132, 65), 0xffffffu);
    EXPECT_TRUE(MatchesGolden(drawing, "surface_scene.png", TEXT_PICTURE));
}

TEST_F(VSceneTest, SavedPngPdfAndSvgMatchTheirGoldens)
{
    drawing.SavePNG((folder / "scene.png").string());
    drawing.SavePDF((folder / "scene.pdf").string());
    drawing.SaveSVG((folder / "scene.svg").string());
    EXPECT_TRUE(PngMatchesGolden(folder / "scene.png", "surface_scene.png", TEXT_PICTURE));
    EXPECT_TRUE(PdfPageMatchesGolden(folder / "scene.pdf", 1, "surface_scene_96dpi.png", RASTERISED_PICTURE));
    EXPECT_TRUE(SvgMatchesGolden(folder / "scene.svg", "surface_scene_96dpi.png", RASTERISED_PICTURE));

    std::wstring text = ReadPdfText(folder / "scene.pdf", 1);
    std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\f'; });
    EXPECT_EQ(text, L"Слой1");
}
