/*
 * Builds the two-area scene and turns positions and keys into events for its drawing. The
 * constructor places the areas and sizes the drawing, then makes the axes on them; actions are
 * added afterwards by the test. Events go through ProcessEvent, so an action runs by way of the
 * handlers registered here and not by a direct call.
 */
#include "grlib/tests/actions/viewscene.h"

#include "grlib/actions/action.h"
#include "grlib/actions/changefontsize.h"
#include "grlib/actions/keycodes.h"
#include "grlib/actions/moveoriginy.h"
#include "grlib/actions/zoomaction.h"
#include "grlib/axes/scalelist.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/fontsizes.h"

#include <vector>

VViewScene::VViewScene() : topArea(std::make_shared<VArea>()), bottomArea(std::make_shared<VArea>())
{
    // 254 dots per inch are 100 per centimetre, so each margin takes 50 pixels. Of 500 x 400 this
    // leaves 400 x 300, split in halves: the top area covers y 50 to 200 and the bottom one 200 to
    // 350.
    drawing.SetResolution(254, 254);
    drawing.SetMargins(0.5, 0.5, 0.5, 0.5);
    drawing.AddAreaSizer(VAreaSizer(topArea, 0, 0, 100, 50));
    drawing.AddAreaSizer(VAreaSizer(bottomArea, 0, 50, 100, 50));
    drawing.SetSize(500, 400);
    // The areas learn from mouse moves whether the pointer is over them; without these handlers
    // the PointAt calls would have no effect on them.
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, topArea);
    drawing.AddEventHandler(EVENT_MOUSE_MOVE, bottomArea);

    top = std::make_shared<VAxes>(topArea, drawing.GetDevice());
    bottom = std::make_shared<VAxes>(bottomArea, drawing.GetDevice());
    // The X lists differ on purpose of the checks: one zoom step from 5 leads to 2 in the top list
    // and to 1 in the bottom list.
    top->SetScalesX(VScaleList(L"1;2;5;10;20"));
    bottom->SetScalesX(VScaleList(L"1;5;20"));
    for (const auto& axes : {top, bottom})
    {
        // 5 and 10 are entries of the lists with neighbours on both sides, so a zoom can go either
        // way.
        axes->SetScaleX(5);
        axes->SetScalesY(VScaleList(L"1;2;5;10;20;50;100"));
        axes->SetScaleY(10);
    }
}

void VViewScene::AddKeyAction(const std::shared_ptr<VAction>& action, std::initializer_list<VHotKey> keys)
{
    for (const auto& key : keys)
        action->AddHotkey(key);
    // Registered for key down alone, so the key-up event sent by Release does not run the action.
    drawing.AddEventHandler(EVENT_KEY_DOWN, action);
    drawing.AddAction(action);
}

void VViewScene::MoveMouse(double x, double y)
{
    VMouseEvent move(EVENT_MOUSE_MOVE, x, y);
    drawing.ProcessEvent(move);
}

void VViewScene::Press(const VHotKey& key)
{
    VKeyEvent event(EVENT_KEY_DOWN, key);
    drawing.ProcessEvent(event);
}

void VViewScene::Release(const VHotKey& key)
{
    VKeyEvent event(EVENT_KEY_UP, key);
    drawing.ProcessEvent(event);
}

void VViewScene::AddViewKeyActions()
{
    const std::vector<std::shared_ptr<VAxes>> both{top, bottom};
    AddKeyAction(std::make_shared<VZoomInXAction>(both, L"Уменьшить масштаб по оси X"),
                 {Key(PLUS_KEY), Key(EQUALS_KEY), Key(NUMPAD_ADD_KEY)});
    AddKeyAction(std::make_shared<VZoomOutXAction>(both, L"Увеличить масштаб по оси X"),
                 {Key(MINUS_KEY), Key(NUMPAD_SUBTRACT_KEY)});
    // Both axes get actions on the same four keys; which of the two acts is decided by the area
    // under the pointer.
    for (const auto& axes : both)
    {
        AddKeyAction(std::make_shared<VZoomInYAction>(axes, L"Уменьшить масштаб по оси Y (Z)"), {Key(Z_KEY)});
        AddKeyAction(std::make_shared<VZoomOutYAction>(axes, L"Увеличить масштаб по оси Y (X)"), {Key(X_KEY)});
        AddKeyAction(std::make_shared<VMoveOriginY>(axes, 1.0, L"Сдвинуть график вверх"), {Key(UP_KEY)});
        AddKeyAction(std::make_shared<VMoveOriginY>(axes, -1.0, L"Сдвинуть график вниз"), {Key(DOWN_KEY)});
    }
    AddKeyAction(std::make_shared<VChangeFontSize>(0.025, L"Увеличить размер шрифта"),
                 {CtrlKey(PLUS_KEY), CtrlKey(EQUALS_KEY), CtrlKey(NUMPAD_ADD_KEY)});
    AddKeyAction(std::make_shared<VChangeFontSize>(-0.025, L"Уменьшить размер шрифта"),
                 {CtrlKey(MINUS_KEY), CtrlKey(NUMPAD_SUBTRACT_KEY)});
}

// The old sizes are read in the initialiser list, before the body overwrites them; the destructor
// puts them back even when a test returns early.
VFontSizesForTest::VFontSizesForTest()
    : font(VFontSizes::Instance().GetFontSize()), glyph(VFontSizes::Instance().GetGlyphSize())
{
    VFontSizes::Instance().Set(0.25, 0.25);
}

VFontSizesForTest::~VFontSizesForTest()
{
    VFontSizes::Instance().Set(font, glyph);
}
