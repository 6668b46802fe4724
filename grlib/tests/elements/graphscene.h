#pragma once

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/layer.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/fixtures/drawingpicture.h"

#include <cstdint>
#include <memory>
#include <vector>

// The page's white.
class VWhitePage : public VElement
{
public:
    void Paint(cairo_t* cr) override
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
};

// A small drawing of one graph: an area of 180 x 100 pixels at 10, 10 on a 200 x 120 page, its
// axes at one data unit per pixel both ways, X 0 at the area's left edge and Y 0 across its
// middle, Y rising upwards. A point (x, y) lies on drawing pixel (10 + x, 60 - y).
struct VGraphScene
{
    static constexpr double LEFT = 10;
    static constexpr double TOP = 10;
    static constexpr double WIDTH = 180;
    static constexpr double HEIGHT = 100;
    static constexpr double UNITS_PER_CM = 96 / 2.54;

    VGraphScene()
    {
        drawing.SetSize(200, 120);
        area->SetPosition(LEFT, TOP);
        area->SetSize(WIDTH, HEIGHT);
        axes = std::make_shared<VAxes>(area, drawing.GetDevice());
        axes->SetScaleX(UNITS_PER_CM);
        axes->SetScaleY(UNITS_PER_CM);
        drawing.AddLayer(L"Background");
        drawing.GetLayer(L"Background")->AddElement(std::make_shared<VWhitePage>());
        drawing.AddLayer(L"Graph");
    }

    void Add(const std::shared_ptr<VElement>& element) { drawing.GetLayer(L"Graph")->AddElement(element); }

    VDrawing drawing;
    std::shared_ptr<VArea> area = std::make_shared<VArea>();
    std::shared_ptr<VAxes> axes;
};

struct VTestPoint
{
    double x;
    double y;
    std::uint64_t flags = 0;
};

inline std::shared_ptr<VVectorData> MakePoints(const std::vector<VTestPoint>& points)
{
    auto data = std::make_shared<VVectorData>();
    for (const auto& p : points)
        data->AddPoint(p.x, p.y, p.flags);
    return data;
}

// How many pixels of the picture have the colour 0xRRGGBB, inside the rectangle [x0, x1) x [y0, y1).
inline int CountColor(const VTestPicture& picture, std::uint32_t rgb, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += picture.At(x, y) == rgb;
    return n;
}

inline int CountColor(const VTestPicture& picture, std::uint32_t rgb)
{
    return CountColor(picture, rgb, 0, 0, picture.GetWidth(), picture.GetHeight());
}

inline constexpr std::uint32_t WHITE_RGB = 0xffffff;
