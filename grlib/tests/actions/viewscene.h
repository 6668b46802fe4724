#pragma once

// A small chart for the view actions: a drawing of 500 x 400 pixels at 100 pixels per centimetre
// with half a centimetre of margin and two areas one above the other, each 400 x 150 pixels with
// its own axes. The areas follow the pointer as the chart's do; the test registers its actions by
// hand and sends the window's events through the drawing.

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"

#include <initializer_list>
#include <memory>

class VAction;

struct VViewScene
{
    VViewScene();

    // Registers the action for key presses with its hot keys, and in the drawing's action list.
    void AddKeyAction(const std::shared_ptr<VAction>& action, std::initializer_list<VHotKey> keys);
    // Pointer positions in drawing pixels: inside the top area, inside the bottom one, and on the
    // margin, outside both.
    void PointAtTop() { MoveMouse(100, 120); }
    void PointAtBottom() { MoveMouse(100, 270); }
    void PointOutside() { MoveMouse(20, 20); }
    void MoveMouse(double x, double y);
    // The key event as the canvas sends it.
    void Press(const VHotKey& key);
    void Release(const VHotKey& key);
    // The key actions of the view as the trip chart binds them: the X zoom for both axes, and for
    // each axes the Y zoom and the moves of its origin; the font sizes.
    void AddViewKeyActions();

    VDrawing drawing;
    std::shared_ptr<VArea> topArea;
    std::shared_ptr<VArea> bottomArea;
    // X scales 1, 2, 5, 10, 20 and 1, 5, 20, both at 5; Y scales 1, 2, 5, 10, 20, 50, 100, both at
    // 10, origin at 50 per cent.
    std::shared_ptr<VAxes> top;
    std::shared_ptr<VAxes> bottom;
};

// The text and symbol sizes of the process at 0.25 centimetres each while it lives; the sizes
// from before afterwards.
class VFontSizesForTest
{
public:
    VFontSizesForTest();
    ~VFontSizesForTest();
    VFontSizesForTest(const VFontSizesForTest&) = delete;
    VFontSizesForTest& operator=(const VFontSizesForTest&) = delete;

private:
    double font;
    double glyph;
};

// A hot key without modifiers, and with Control.
inline VHotKey Key(int code)
{
    return VHotKey(code, false, false, false);
}

inline VHotKey CtrlKey(int code)
{
    return VHotKey(code, false, true, false);
}
