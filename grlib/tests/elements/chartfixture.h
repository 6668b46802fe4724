#pragma once

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/element.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/layer.h"
#include "grlib/providers/mousepositiondata.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

// The text of the runtime error the call raises, "no error" when it raises none.
template <class F> std::string ErrorOf(F&& call)
{
    try
    {
        call();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}

// Paints the whole drawing white under the chart.
class VWhiteElement : public VElement
{
public:
    void Paint(cairo_t* cr) override
    {
        SetSourceColor(cr, 0xffffffff);
        cairo_paint(cr);
    }
};

// A drawing of 240 x 140 pixels at 50 pixels a centimetre with one area of 200 x 100 pixels at
// 20, 20, its pointer position registered for motion as the chart builder does. The X axis shows
// 1 data unit a pixel from 1000 at the area's left edge, the Y axis 0.2 units a pixel with 0 in
// the middle of the area (10 at its top, -10 at its bottom).
class VChartFixture : public ::testing::Test
{
protected:
    static constexpr double LEFT = 20;
    static constexpr double TOP = 20;
    static constexpr double ORIGIN_X = 1000;

    VChartFixture()
    {
        drawing.SetResolution(127, 127);
        drawing.SetSize(240, 140);
        for (const wchar_t* name : {L"Background", L"Selecting", L"Dynamic"})
            drawing.AddLayer(name);
        drawing.GetLayer(L"Background")->AddElement(std::make_shared<VWhiteElement>());
        area->SetPosition(LEFT, TOP);
        area->SetSize(200, 100);
        axes = std::make_shared<VAxes>(area, drawing.GetDevice());
        axes->SetScaleX(50);
        axes->SetScaleY(10);
        axes->SetOriginValueX(ORIGIN_X);
        drawing.AddEventHandler(EVENT_MOUSE_MOVE, mouse);
    }

    bool Send(int type, double x, double y)
    {
        VMouseEvent event(type, x, y);
        return drawing.ProcessEvent(event);
    }

    VDrawing drawing;
    std::shared_ptr<VArea> area = std::make_shared<VArea>();
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VMousePositionData> mouse = std::make_shared<VMousePositionData>();
};
