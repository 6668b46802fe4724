#include "grlib/drawing/drawing.h"

#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/layer.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/outputreadback.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Fills a rectangle of drawing pixels.
class VFillElement : public VElement
{
public:
    VFillElement(double x, double y, double w, double h, std::uint32_t color) : x(x), y(y), w(w), h(h), color(color) {}

    void Paint(cairo_t* cr) override
    {
        SetSourceColor(cr, color);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }

private:
    double x, y, w, h;
    std::uint32_t color;
};

// The colour the grid element gives pixel (x, y): every channel differs from pixel to pixel.
std::uint32_t GridColor(int x, int y)
{
    const std::uint32_t red = 10 + 30 * x, green = 20 + 40 * y, blue = 5 + x * y;
    return red << 24 | green << 16 | blue << 8 | 0xff;
}

// Paints each pixel of a w x h block in its own colour.
class VGridElement : public VElement
{
public:
    VGridElement(int w, int h) : w(w), h(h) {}

    void Paint(cairo_t* cr) override
    {
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                SetSourceColor(cr, GridColor(x, y));
                cairo_rectangle(cr, x, y, 1, 1);
                cairo_fill(cr);
            }
        }
    }

private:
    int w, h;
};

// Leaves the context in an error state: a singular matrix.
class VSingularDrawing : public VDrawing
{
public:
    void Paint(cairo_t* cr) override { cairo_scale(cr, 0, 0); }
};

// A drawing of three overlapping rectangles in three layers and a label.
void Compose(VDrawing& drawing, double width, double height)
{
    drawing.SetSize(width, height);
    for (const wchar_t* name : {L"Background", L"Graph", L"Legend"})
        drawing.AddLayer(name);
    drawing.GetLayer(L"Background")->AddElement(std::make_shared<VFillElement>(0, 0, width, height, 0xffffffff));
    drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VFillElement>(10, 10, 60, 30, 0xff0000ff));
    drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VFillElement>(40, 20, 60, 30, 0x00ff00ff));
    drawing.GetLayer(L"Legend")->AddElement(std::make_shared<VFillElement>(70, 5, 20, 60, 0x0000ffff));
}

std::uint32_t PixelAt(const VImageBuffer& buffer, int x, int y)
{
    const std::uint8_t* p = buffer.GetPixels() + 3 * (y * buffer.GetWidth() + x);
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// Takes a given number of bytes, then fails.
class VShortBuffer : public std::streambuf
{
public:
    explicit VShortBuffer(std::size_t room) : room(room) {}
    std::string bytes;

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()) || bytes.size() >= room)
            return traits_type::eof();
        bytes.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t room;
};

class DrawingTest : public VTestFolder
{
protected:
    std::string File(const std::string& name) const { return (folder / name).string(); }
    std::string Read(const std::string& name) const { return ReadBytes(Path(name)); }
    std::vector<std::string> FolderFiles() const { return ::FolderFiles(folder); }
};

} // namespace

TEST_F(DrawingTest, RendersItsLayersInOrderIntoRgbBytes)
{
    VDrawing drawing;
    Compose(drawing, 120, 70);
    const VImageBuffer buffer = drawing.RenderToBuffer();
    ASSERT_EQ(buffer.GetWidth(), 120);
    ASSERT_EQ(buffer.GetHeight(), 70);
    EXPECT_EQ(PixelAt(buffer, 0, 0), 0xffffffu);
    EXPECT_EQ(PixelAt(buffer, 15, 15), 0xff0000u);
    // Of two elements of one depth the first added ends on top; later layers cover earlier ones.
    EXPECT_EQ(PixelAt(buffer, 45, 25), 0xff0000u);
    EXPECT_EQ(PixelAt(buffer, 95, 45), 0x00ff00u);
    EXPECT_EQ(PixelAt(buffer, 75, 25), 0x0000ffu);
    // Antialiasing is off: the edge of a fill is exact.
    EXPECT_EQ(PixelAt(buffer, 9, 15), 0xffffffu);
    EXPECT_EQ(PixelAt(buffer, 10, 15), 0xff0000u);
}

TEST_F(DrawingTest, RenderPacksEveryPixelWithoutRowPadding)
{
    // Seven pixels a row: 21 bytes, not a multiple of 4.
    VDrawing drawing;
    drawing.SetSize(7, 3);
    drawing.AddLayer(L"Graph");
    drawing.GetLayer(L"Graph")->AddElement(std::make_shared<VGridElement>(7, 3));
    const VImageBuffer buffer = drawing.RenderToBuffer();
    ASSERT_EQ(buffer.GetWidth(), 7);
    ASSERT_EQ(buffer.GetHeight(), 3);
    ASSERT_EQ(buffer.GetByteCount(), 63u);
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            const std::uint32_t color = GridColor(x, y);
            const std::uint8_t* p = buffer.GetPixels() + 3 * (y * 7 + x);
            EXPECT_EQ(p[0], GetRed(color)) << x << "," << y;
            EXPECT_EQ(p[1], GetGreen(color)) << x << "," << y;
            EXPECT_EQ(p[2], GetBlue(color)) << x << "," << y;
        }
    }

    VImageBuffer copy = buffer;
    ASSERT_NE(copy.GetPixels(), buffer.GetPixels());
    copy.GetPixels()[0] = 0;
    EXPECT_EQ(buffer.GetPixels()[0], GetRed(GridColor(0, 0)));
    VImageBuffer assigned;
    EXPECT_FALSE(assigned.IsValid());
    assigned = copy;
    EXPECT_EQ(assigned.GetPixels()[0], 0);
    EXPECT_EQ(assigned.GetPixels()[62], buffer.GetPixels()[62]);
    EXPECT_FALSE(VImageBuffer(assigned = VImageBuffer()).IsValid());
}

TEST_F(DrawingTest, RenderOfAnEmptyDrawingClearsTheRefreshFlag)
{
    VDrawing drawing;
    EXPECT_TRUE(drawing.NeedsRefresh());
    const VImageBuffer buffer = drawing.RenderToBuffer();
    EXPECT_EQ(buffer.GetWidth(), 0);
    EXPECT_EQ(buffer.GetHeight(), 0);
    EXPECT_EQ(buffer.GetByteCount(), 0u);
    EXPECT_FALSE(drawing.NeedsRefresh());
}

TEST_F(DrawingTest, RenderRaisesCairosErrorAndKeepsTheRefreshFlag)
{
    VSingularDrawing drawing;
    drawing.SetSize(10, 10);
    EXPECT_TRUE(StartsWith(ErrorText([&] { drawing.RenderToBuffer(); }), "invalid matrix (not invertible) ["));
    EXPECT_TRUE(drawing.NeedsRefresh());
}

TEST_F(DrawingTest, SaveWritesTheFormatItIsGiven)
{
    VDrawing drawing;
    Compose(drawing, 120, 70);
    drawing.Save(File("a.svg"), DRAWING_FORMAT_SVG);
    drawing.Save(File("a.pdf"), DRAWING_FORMAT_PDF);
    drawing.Save(File("a.png"), DRAWING_FORMAT_PNG);
    EXPECT_TRUE(IsSvg(Read("a.svg")));
    EXPECT_TRUE(IsPdf(Read("a.pdf")));
    EXPECT_TRUE(IsPng(Read("a.png")));
    EXPECT_NO_THROW(drawing.Save(File("a.other"), 4));
    EXPECT_NO_THROW(drawing.Save(File("a.other"), 0));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.other"));
    // Paths are UTF-8.
    drawing.Save(File("рисунок.png"), DRAWING_FORMAT_PNG);
    EXPECT_TRUE(IsPng(Read("рисунок.png")));
    // Nothing but the four files is left behind.
    EXPECT_EQ(FolderFiles().size(), 4u);
}

TEST_F(DrawingTest, RasterPagesAreRoundedAndVectorPagesExact)
{
    VDrawing drawing;
    Compose(drawing, 100.6, 50);
    drawing.SavePNG(File("a.png"));
    drawing.SaveSVG(File("a.svg"));
    drawing.SavePDF(File("a.pdf"));
    const VPngSize png = PngSize(Read("a.png"));
    EXPECT_EQ(png.width, 101);
    EXPECT_EQ(png.height, 50);
    const auto svg = SvgRootAttributes(Read("a.svg"));
    EXPECT_EQ(svg.count("width") ? svg.at("width") : "", "101pt");
    EXPECT_EQ(svg.count("height") ? svg.at("height") : "", "50pt");
    const auto pdf = ReadPdfInfo(folder / "a.pdf");
    EXPECT_EQ(pdf.count("Page size") ? pdf.at("Page size") : "", "100.6 x 50 pts");
    EXPECT_EQ(pdf.count("Pages") ? pdf.at("Pages") : "", "1");

    std::ostringstream svgStream;
    drawing.SaveSVGToStream(svgStream);
    const auto streamed = SvgRootAttributes(svgStream.str());
    EXPECT_EQ(streamed.count("width") ? streamed.at("width") : "", "100.6pt");

    std::ostringstream pngStream;
    drawing.SavePNGToStream(pngStream);
    ASSERT_TRUE(IsPng(pngStream.str()));
    EXPECT_EQ(PngSize(pngStream.str()).width, 101);
    EXPECT_EQ(PngSize(pngStream.str()).height, 50);
}

TEST_F(DrawingTest, AStreamThatFailsRaisesCairosWriteError)
{
    VDrawing drawing;
    Compose(drawing, 120, 70);
    VShortBuffer pngRoom(40);
    std::ostream png(&pngRoom);
    EXPECT_TRUE(StartsWith(ErrorText([&] { drawing.SavePNGToStream(png); }), WRITE_ERROR));
    EXPECT_EQ(pngRoom.bytes.size(), 40u);

    VShortBuffer svgRoom(40);
    std::ostream svg(&svgRoom);
    EXPECT_TRUE(StartsWith(ErrorText([&] { drawing.SaveSVGToStream(svg); }), WRITE_ERROR));
}

TEST_F(DrawingTest, AFailedSaveRaisesAndLeavesTheOldFileWhole)
{
    // A missing folder, or a file-size limit as a full disk sets it.
    VDrawing drawing;
    Compose(drawing, 120, 70);
    const std::string old = "the picture of yesterday";
    constexpr rlim_t LIMIT = 64;
    for (const int format : {DRAWING_FORMAT_SVG, DRAWING_FORMAT_PDF, DRAWING_FORMAT_PNG})
    {
        drawing.Save(File("whole"), format);
        ASSERT_GT(Read("whole").size(), LIMIT) << format;
        std::filesystem::remove(folder / "whole");

        EXPECT_TRUE(StartsWith(ErrorText([&] { drawing.Save(File("missing/a"), format); }), WRITE_ERROR)) << format;
        EXPECT_FALSE(std::filesystem::exists(folder / "missing")) << format;

        WriteBytes(Path("a"), old);
        {
            const VFileSizeLimit full(LIMIT);
            EXPECT_TRUE(StartsWith(ErrorText([&] { drawing.Save(File("a"), format); }), WRITE_ERROR)) << format;
        }
        EXPECT_EQ(Read("a"), old) << format;
        EXPECT_EQ(FolderFiles(), std::vector<std::string>{"a"}) << format;
    }
}

TEST_F(DrawingTest, KeepsOneLayerOfANameAndRefusesANullHandler)
{
    VDrawing drawing;
    drawing.AddLayer(L"Graph");
    drawing.AddLayer(L"Graph");
    EXPECT_EQ(drawing.GetLayerCount(), 1u);
    drawing.AddLayer(L"Legend");
    EXPECT_EQ(drawing.GetLayerCount(), 2u);
    drawing.ClearLayers();
    EXPECT_EQ(drawing.GetLayerCount(), 0u);
    EXPECT_TRUE(StartsWith(ErrorText([&] { drawing.AddEventHandler(EVENT_MOUSE_MOVE, nullptr); }),
                           "Null pointer [drawing.cpp:"));
}

TEST_F(DrawingTest, LayoutPlacesTheAreasOfItsSizers)
{
    struct Case
    {
        double top, left, bottom, right;
        double firstLeft, firstWidth, secondLeft, secondWidth, areaTop, areaHeight;
        double relativeSecond, relativeFirstWidth, relativeSecondWidth;
    };
    const Case cases[] = {
        // Percent that fall between pixels: the second area starts where the first ends.
        {0, 0, 0, 0, 0, 333, 333, 667, 0, 1000, 33.33, 33.33, 66.67},
        // Margins in centimetres: 8 cm inside, at 100 pixels a centimetre.
        {1, 2, 1, 0, 200, 200, 400, 600, 100, 800, 25, 25, 75},
    };
    for (const Case& c : cases)
    {
        VDrawing drawing;
        drawing.SetResolution(254, 254);
        const auto first = std::make_shared<VArea>();
        const auto second = std::make_shared<VArea>();
        drawing.AddAreaSizer(VAreaSizer(first, 0, 0, c.relativeFirstWidth, 100));
        drawing.AddAreaSizer(VAreaSizer(second, c.relativeSecond, 0, c.relativeSecondWidth, 100));
        drawing.SetMargins(c.top, c.left, c.bottom, c.right);
        drawing.SetSize(1000, 1000);
        EXPECT_EQ(first->GetLeft(), c.firstLeft);
        EXPECT_EQ(first->GetWidth(), c.firstWidth);
        EXPECT_EQ(second->GetLeft(), c.secondLeft);
        EXPECT_EQ(second->GetWidth(), c.secondWidth);
        EXPECT_EQ(first->GetLeft() + first->GetWidth(), second->GetLeft());
        EXPECT_EQ(first->GetTop(), c.areaTop);
        EXPECT_EQ(second->GetHeight(), c.areaHeight);
    }
}

TEST_F(DrawingTest, ActionListsAreRangeChecked)
{
    VDrawing drawing;
    EXPECT_EQ(drawing.GetActionCount(), 0u);
    EXPECT_EQ(drawing.GetToolActionCount(), 0u);
    EXPECT_THROW(drawing.GetAction(0), std::out_of_range);
    EXPECT_THROW(drawing.GetToolAction(0), std::out_of_range);
}
