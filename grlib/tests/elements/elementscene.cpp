#include "grlib/tests/elements/elementscene.h"

#include "calclib/tests/fixtures/scratchfolder.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/tests/elements/pdftext.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <algorithm>
#include <functional>
#include <sstream>

VElementScene::VElementScene(int width, int height, double areaLeft, double areaTop, double areaWidth,
                             double areaHeight, double dpi)
{
    drawing.SetResolution(dpi, dpi);
    drawing.SetSize(width, height);
    area = std::make_shared<VArea>();
    area->SetPosition(areaLeft, areaTop);
    area->SetSize(areaWidth, areaHeight);
    axes = std::make_shared<VAxes>(area, drawing.GetDevice());
    axes->SetScaleX(1);
    axes->SetScaleY(1);
    drawing.AddLayer(L"Background");
    drawing.GetLayer(L"Background")->AddElement(std::make_shared<VBackgroundElement>(0xffffffff));
    drawing.AddLayer(L"Graph");
}

void VElementScene::Add(std::shared_ptr<VElement> element)
{
    drawing.GetLayer(L"Graph")->AddElement(std::move(element));
}

VTestPicture VElementScene::Render()
{
    return RenderPicture(drawing);
}

std::wstring VElementScene::PdfText()
{
    VScratchFolder folder;
    return DrawingPdfText(drawing, folder / "scene.pdf");
}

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
    std::sort(words.begin(), words.end());
    return words;
}
