#pragma once

#include "grlib/drawing/drawing.h"
#include "grlib/tests/fixtures/picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VArea;
class VAxes;
class VElement;

// A white drawing with one area and its axes, for the tests of the frame, grid and scale
// elements: a "Background" layer painted white, then a "Graph" layer that takes the elements under
// test. The axes show X from 0 at the area's left edge and Y 0 in its middle, at 1 unit per cm.
class VElementScene
{
public:
    VElementScene(int width, int height, double areaLeft, double areaTop, double areaWidth, double areaHeight,
                  double dpi = 96);

    void Add(std::shared_ptr<VElement> element);
    VTestPicture Render();
    // The texts of the drawing saved as a PDF page, as pdftotext reads them.
    std::wstring PdfText();

    VDrawing drawing;
    std::shared_ptr<VArea> area;
    std::shared_ptr<VAxes> axes;
};

constexpr std::uint32_t WHITE_PIXEL = 0xffffff;

// The columns that hold a pixel other than white between rows top and bottom (both included).
std::vector<int> InkedColumns(const VTestPicture& picture, int top, int bottom);
// The rows that hold a pixel other than white between columns left and right (both included).
std::vector<int> InkedRows(const VTestPicture& picture, int left, int right);

// The box of the pixels that match, right and bottom one past the last pixel; empty when none do.
struct VInkBox
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return right <= left; }
};
// The box of the pixels other than white, or of exactly the colour given.
VInkBox FindInk(const VTestPicture& picture);
VInkBox FindColor(const VTestPicture& picture, std::uint32_t rgb);
// The same inside the rectangle left, top, right, bottom (right and bottom excluded).
VInkBox FindInk(const VTestPicture& picture, int left, int top, int right, int bottom);

// The words of a text (split at white space) in their order, and sorted.
std::vector<std::wstring> Words(const std::wstring& text);
std::vector<std::wstring> SortedWords(const std::wstring& text);
