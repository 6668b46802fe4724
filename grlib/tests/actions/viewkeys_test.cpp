/*
 * Sends single key presses through the drawing of a small scene and compares the whole view
 * afterwards: the scales and origins of both axes and the process-wide font sizes. Comparing the
 * fields that should stay as well as those that should move shows up an action that ran by
 * mistake. A case builds its own scene and places the pointer before the key is pressed, because
 * the Y actions depend on the area under it.
 */
#include "grlib/actions/keycodes.h"
#include "grlib/drawing/fontsizes.h"
#include "grlib/tests/actions/viewscene.h"

#include <gtest/gtest.h>

namespace {

// The field order matters: ViewOf and the case tables fill this aggregate by position, in pairs of
// top and bottom. A field moved or inserted here would silently shift the numbers in them.
struct VViewState
{
    double topScaleX;
    double bottomScaleX;
    double topScaleY;
    double bottomScaleY;
    double topOriginY;
    double bottomOriginY;
    double fontSize;
    double glyphSize;
};

VViewState ViewOf(const VViewScene& scene)
{
    // The font sizes come from the process and not from the scene, so the state has to be taken
    // while the VFontSizesForTest of the case is alive.
    const auto& sizes = VFontSizes::Instance();
    return {scene.top->GetScaleX(),  scene.bottom->GetScaleX(),  scene.top->GetScaleY(), scene.bottom->GetScaleY(),
            scene.top->GetOriginY(), scene.bottom->GetOriginY(), sizes.GetFontSize(),    sizes.GetGlyphSize()};
}

void ExpectView(const VViewState& actual, const VViewState& expected, const char* name)
{
    EXPECT_EQ(actual.topScaleX, expected.topScaleX) << name;
    EXPECT_EQ(actual.bottomScaleX, expected.bottomScaleX) << name;
    EXPECT_EQ(actual.topScaleY, expected.topScaleY) << name;
    EXPECT_EQ(actual.bottomScaleY, expected.bottomScaleY) << name;
    EXPECT_EQ(actual.topOriginY, expected.topOriginY) << name;
    EXPECT_EQ(actual.bottomOriginY, expected.bottomOriginY) << name;
    // The sizes are sums such as 0.25 - 0.025, which need not equal a literal 0.225 bit for bit,
    // so they are compared with a tolerance; scales and origins are compared exactly.
    EXPECT_DOUBLE_EQ(actual.fontSize, expected.fontSize) << name;
    EXPECT_DOUBLE_EQ(actual.glyphSize, expected.glyphSize) << name;
}

} // namespace

// Each key record runs exactly the actions bound to it; the Y keys act on the area under the
// pointer, here the top one.
TEST(ViewKeysTest, EachKeyRecordRunsOnlyItsOwnAction)
{
    // One step of the font actions is 0.025, which gives 0.275 up and 0.225 down.
    const double up = 0.25 + 0.025;
    const double down = 0.25 - 0.025;
    struct Case
    {
        const char* name;
        VHotKey key;
        VViewState after;
    };
    // The view starts at {5, 5, 10, 10, 50, 50, 0.25, 0.25}. An X zoom moves each axes one entry
    // along its own list: from 5 the top goes to 2 or 10, the bottom, with 1, 5 and 20, to 1 or
    // 20. The last three rows expect the starting view, because a key with a modifier that was not
    // bound must not fall back to the plain or the Ctrl action.
    const Case cases[] = {
        {"Plus", Key(PLUS_KEY), {2, 1, 10, 10, 50, 50, 0.25, 0.25}},
        {"Equals", Key(EQUALS_KEY), {2, 1, 10, 10, 50, 50, 0.25, 0.25}},
        {"numpad Plus", Key(NUMPAD_ADD_KEY), {2, 1, 10, 10, 50, 50, 0.25, 0.25}},
        {"Minus", Key(MINUS_KEY), {10, 20, 10, 10, 50, 50, 0.25, 0.25}},
        {"numpad Minus", Key(NUMPAD_SUBTRACT_KEY), {10, 20, 10, 10, 50, 50, 0.25, 0.25}},
        {"Z", Key(Z_KEY), {5, 5, 5, 10, 50, 50, 0.25, 0.25}},
        {"X", Key(X_KEY), {5, 5, 20, 10, 50, 50, 0.25, 0.25}},
        {"Up", Key(UP_KEY), {5, 5, 10, 10, 51, 50, 0.25, 0.25}},
        {"Down", Key(DOWN_KEY), {5, 5, 10, 10, 49, 50, 0.25, 0.25}},
        {"Ctrl+Plus", CtrlKey(PLUS_KEY), {5, 5, 10, 10, 50, 50, up, up}},
        {"Ctrl+Equals", CtrlKey(EQUALS_KEY), {5, 5, 10, 10, 50, 50, up, up}},
        {"Ctrl+numpad Plus", CtrlKey(NUMPAD_ADD_KEY), {5, 5, 10, 10, 50, 50, up, up}},
        {"Ctrl+Minus", CtrlKey(MINUS_KEY), {5, 5, 10, 10, 50, 50, down, down}},
        {"Ctrl+numpad Minus", CtrlKey(NUMPAD_SUBTRACT_KEY), {5, 5, 10, 10, 50, 50, down, down}},
        {"Shift+Plus", VHotKey(PLUS_KEY, false, false, true), {5, 5, 10, 10, 50, 50, 0.25, 0.25}},
        {"Alt+Ctrl+Plus", VHotKey(PLUS_KEY, true, true, false), {5, 5, 10, 10, 50, 50, 0.25, 0.25}},
        {"Ctrl+Z", CtrlKey(Z_KEY), {5, 5, 10, 10, 50, 50, 0.25, 0.25}},
    };
    for (const auto& c : cases)
    {
        // Sizes and scene are new for each case; otherwise the Ctrl cases would add up, as the
        // sizes outlive a scene.
        VFontSizesForTest sizes;
        VViewScene scene;
        scene.AddViewKeyActions();
        scene.PointAtTop();
        scene.Press(c.key);
        ExpectView(ViewOf(scene), c.after, c.name);
        // Bound for key presses: the release runs nothing.
        scene.Release(c.key);
        ExpectView(ViewOf(scene), c.after, c.name);
    }
}

// The X keys and the font keys act wherever the pointer is; the Y keys only on the area under it.
TEST(ViewKeysTest, TheYKeysFollowThePointerAndTheXKeysDoNot)
{
    enum class VPointer
    {
        TOP,
        BOTTOM,
        OUTSIDE,
    };
    struct Case
    {
        const char* name;
        VPointer pointer;
        VHotKey key;
        VViewState after;
    };
    // The key named X belongs to the Y keys: it zooms the Y axis out, so outside the areas it
    // leaves the view alone. Over the bottom area Z takes only the bottom Y scale from 10 to 5,
    // and Up moves only the bottom origin from 50 to 51. Plus and Ctrl+Minus still work outside.
    const Case cases[] = {
        {"Z over the bottom area", VPointer::BOTTOM, Key(Z_KEY), {5, 5, 10, 5, 50, 50, 0.25, 0.25}},
        {"Up over the bottom area", VPointer::BOTTOM, Key(UP_KEY), {5, 5, 10, 10, 50, 51, 0.25, 0.25}},
        {"Z outside the areas", VPointer::OUTSIDE, Key(Z_KEY), {5, 5, 10, 10, 50, 50, 0.25, 0.25}},
        {"X outside the areas", VPointer::OUTSIDE, Key(X_KEY), {5, 5, 10, 10, 50, 50, 0.25, 0.25}},
        {"Down outside the areas", VPointer::OUTSIDE, Key(DOWN_KEY), {5, 5, 10, 10, 50, 50, 0.25, 0.25}},
        {"Plus outside the areas", VPointer::OUTSIDE, Key(PLUS_KEY), {2, 1, 10, 10, 50, 50, 0.25, 0.25}},
        {"Ctrl+Minus outside the areas", VPointer::OUTSIDE, CtrlKey(MINUS_KEY),
         {5, 5, 10, 10, 50, 50, 0.225, 0.225}},
    };
    for (const auto& c : cases)
    {
        VFontSizesForTest sizes;
        VViewScene scene;
        scene.AddViewKeyActions();
        // Over the top area first, so that leaving it must switch it off.
        scene.PointAtTop();
        if (c.pointer == VPointer::BOTTOM)
            scene.PointAtBottom();
        else if (c.pointer == VPointer::OUTSIDE)
            scene.PointOutside();
        scene.Press(c.key);
        ExpectView(ViewOf(scene), c.after, c.name);
    }
}
