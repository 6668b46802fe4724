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
class VMousePositionData;
class VVectorData;

// 50 pixels per centimetre.
constexpr double DPI_50 = 127;

// The drawing of a scene and its area on it, in pixels, and how its axes count: units per
// centimetre both ways and the X value at the area's left edge (Y 0 lies in the area's middle).
struct VSceneGeometry
{
    int width = 0;
    int height = 0;
    double areaLeft = 0;
    double areaTop = 0;
    double areaWidth = 0;
    double areaHeight = 0;
    double dpi = 96;
    double scaleX = 1;
    double scaleY = 1;
    double originX = 0;
};

// The graph tests' page: an area of 180 x 100 pixels at 10, 10 on 200 x 120 pixels, one data unit
// a pixel both ways, so that a point (x, y) lies on drawing pixel (10 + x, 60 - y).
inline constexpr VSceneGeometry GRAPH_SCENE{200, 120, 10, 10, 180, 100, 96, 96 / 2.54, 96 / 2.54};

// The pointer tests' chart: an area of 200 x 100 pixels at 20, 20 on 240 x 140 pixels at 50 pixels
// a centimetre. X shows 1 data unit a pixel from 1000 at the area's left edge, Y 0.2 units a pixel
// (10 at the area's top, -10 at its bottom).
inline constexpr VSceneGeometry CHART_SCENE{240, 140, 20, 20, 200, 100, DPI_50, 50, 10, 1000};

// A white drawing with one area and its axes, for the element tests: a "Background" layer painted
// white as the chart builders paint it, then a "Graph" layer that takes the elements under test.
// Built from the sizes alone, the axes count 1 unit per cm both ways from X 0 at the area's left edge.
class VElementScene
{
public:
    explicit VElementScene(const VSceneGeometry& geometry);
    VElementScene(int width, int height, double areaLeft, double areaTop, double areaWidth, double areaHeight,
                  double dpi = 96);

    void Add(std::shared_ptr<VElement> element);
    // The pointer position registered with the drawing for pointer motion, as the chart builder
    // registers it.
    std::shared_ptr<VMousePositionData> TrackPointer();
    // Offers a pointer event to the drawing: its refresh flag.
    bool Send(int type, double x, double y);
    VTestPicture Render();
    // The texts of the drawing saved as a PDF page, as pdftotext reads them.
    std::wstring PdfText();

    VDrawing drawing;
    std::shared_ptr<VArea> area;
    std::shared_ptr<VAxes> axes;
};

// A point of a graph's data: X, Y and its flags.
struct VTestPoint
{
    double x;
    double y;
    std::uint64_t flags = 0;
};
std::shared_ptr<VVectorData> MakePoints(const std::vector<VTestPoint>& points);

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

// How many pixels have the colour 0xRRGGBB, in the whole picture or inside the rectangle left, top,
// right, bottom (right and bottom excluded).
int CountColor(const VTestPicture& picture, std::uint32_t rgb);
int CountColor(const VTestPicture& picture, std::uint32_t rgb, int left, int top, int right, int bottom);

// The words of a text (split at white space) in their order, and sorted.
std::vector<std::wstring> Words(const std::wstring& text);
std::vector<std::wstring> SortedWords(const std::wstring& text);
