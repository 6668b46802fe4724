/*
 * Builds a small drawing for element tests and measures what they put on it. The elements under
 * test go into a layer above a white background, and the scene is then rendered to pixels or saved
 * as a PDF and read back as text. The pixel helpers take every colour other than white as ink, so
 * they rely on that background. The word helpers split the PDF's text for comparison.
 */
#include "grlib/tests/elements/elementscene.h"

#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/outputreadback.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

VElementScene::VElementScene(const VSceneGeometry& geometry)
{
    drawing.SetResolution(geometry.dpi, geometry.dpi);
    drawing.SetSize(geometry.width, geometry.height);
    area = std::make_shared<VArea>();
    area->SetPosition(geometry.areaLeft, geometry.areaTop);
    area->SetSize(geometry.areaWidth, geometry.areaHeight);
    axes = std::make_shared<VAxes>(area, drawing.GetDevice());
    axes->SetScaleX(geometry.scaleX);
    axes->SetScaleY(geometry.scaleY);
    axes->SetOriginValueX(geometry.originX);
    // A layer has to be added before GetLayer can fill it, and the background comes first so that
    // it lies under the graph.
    drawing.AddLayer(L"Background");
    drawing.GetLayer(L"Background")->AddElement(std::make_shared<VBackgroundElement>(0xffffffff));
    drawing.AddLayer(L"Graph");
}

// The braces fill the struct by position. Scales and origin are not passed and keep the struct's
// own defaults.
VElementScene::VElementScene(int width, int height, double areaLeft, double areaTop, double areaWidth,
                             double areaHeight, double dpi)
    : VElementScene(VSceneGeometry{width, height, areaLeft, areaTop, areaWidth, areaHeight, dpi})
{
}

void VElementScene::Add(std::shared_ptr<VElement> element)
{
    drawing.GetLayer(L"Graph")->AddElement(std::move(element));
}

// The object returned is also the registered handler, so a test can read from it what later mouse
// moves have set. Moves sent before this call do not reach it.
std::shared_ptr<VMousePositionData> VElementScene::TrackPointer()
{
    auto mouse = std::make_shared<VMousePositionData>();
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, mouse);
    return mouse;
}

bool VElementScene::Send(int type, double x, double y)
{
    VMouseEvent event(type, x, y);
    return drawing.ProcessEvent(event);
}

VTestPicture VElementScene::Render()
{
    return RenderPicture(drawing);
}

std::wstring VElementScene::PdfText()
{
    // Has to outlive the reading below, since the PDF lies in this folder.
    VScratchFolder folder;
    const std::filesystem::path pdf = folder / "scene.pdf";
    drawing.SavePDF(pdf.string());
    return ReadPdfText(pdf);
}

std::shared_ptr<VVectorData> MakePoints(const std::vector<VTestPoint>& points)
{
    auto data = std::make_shared<VVectorData>();
    for (const VTestPoint& point : points)
        data->AddPoint(point.x, point.y, point.flags);
    return data;
}

// Stops at a column's first inked pixel, so each column appears once, in ascending order. Rows
// outside the picture are cut off: -3 to 500 on a picture 140 high scans rows 0 to 139.
std::vector<int> InkedColumns(const VTestPicture& picture, int top, int bottom)
{
    std::vector<int> columns;
    for (int x = 0; x < picture.GetWidth(); ++x)
        for (int y = std::max(0, top); y <= std::min(bottom, picture.GetHeight() - 1); ++y)
            if (picture.At(x, y) != WHITE_PIXEL)
            {
                columns.push_back(x);
                break;
            }
    return columns;
}

std::vector<int> InkedRows(const VTestPicture& picture, int left, int right)
{
    std::vector<int> rows;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = std::max(0, left); x <= std::min(right, picture.GetWidth() - 1); ++x)
            if (picture.At(x, y) != WHITE_PIXEL)
            {
                rows.push_back(y);
                break;
            }
    return rows;
}

namespace {

VInkBox FindMatching(const VTestPicture& picture, int left, int top, int right, int bottom,
                     const std::function<bool(std::uint32_t)>& matches)
{
    // Starts inside out, so that the first match sets all four sides. In a window from 0, 0 to
    // 200, 100 the box starts as 200, 100, 0, 0; a single match at 30, 40 makes it 30, 40, 31, 41.
    VInkBox box{right, bottom, left, top};
    for (int y = std::max(0, top); y < std::min(bottom, picture.GetHeight()); ++y)
        for (int x = std::max(0, left); x < std::min(right, picture.GetWidth()); ++x)
            if (matches(picture.At(x, y)))
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // A match moves the sides of both axes, so testing the width is enough.
    if (box.right <= box.left)
        return {};
    return box;
}

} // namespace

VInkBox FindInk(const VTestPicture& picture)
{
    return FindInk(picture, 0, 0, picture.GetWidth(), picture.GetHeight());
}

VInkBox FindInk(const VTestPicture& picture, int left, int top, int right, int bottom)
{
    return FindMatching(picture, left, top, right, bottom, [](std::uint32_t rgb) { return rgb != WHITE_PIXEL; });
}

VInkBox FindColor(const VTestPicture& picture, std::uint32_t rgb)
{
    return FindMatching(picture, 0, 0, picture.GetWidth(), picture.GetHeight(),
                        [rgb](std::uint32_t pixel) { return pixel == rgb; });
}

int CountColor(const VTestPicture& picture, std::uint32_t rgb)
{
    return CountColor(picture, rgb, 0, 0, picture.GetWidth(), picture.GetHeight());
}

// Counts exact matches only: a pixel blended at an antialiased edge has another value. The limits
// are used as given, not clipped as in FindMatching.
int CountColor(const VTestPicture& picture, std::uint32_t rgb, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += picture.At(x, y) == rgb;
    return count;
}

std::vector<std::wstring> Words(const std::wstring& text)
{
    std::wistringstream stream(text);
    std::vector<std::wstring> words;
    for (std::wstring word; stream >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::wstring> SortedWords(const std::wstring& text)
{
    std::vector<std::wstring> words = Words(text);
    // Sorts by character code, not by number: "-5.0", "0", "10.0", "5.0". Repeated words stay.
    std::sort(words.begin(), words.end());
    return words;
}
