/*
 * Changes the font and glyph sizes in steps of 0.025, by Ctrl with minus or plus in a scene and by
 * the action directly. The sizes live in one shared VFontSizes instance, so each table row sets
 * its own start before the keys are pressed.
 */
#include "grlib/actions/changefontsize.h"

#include "grlib/actions/keycodes.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontsizes.h"
#include "grlib/tests/actions/viewscene.h"

#include <gtest/gtest.h>

// Ten steps down from 0.25 would reach 0, where cairo draws no text, and the eleventh go below
// it, where texts stand upside down: the sizes stop at the smallest one and the actions stay
// enabled.
TEST(ChangeFontSizeTest, TheSizesStopAboveZero)
{
    struct Case
    {
        const char* name;
        double font;
        double glyph;
        int downs;
        int ups;
        double fontAfter;
        double glyphAfter;
    };
    // Steps beyond the smallest size are not remembered: after twenty down, one up gives 0.025 +
    // 0.025 = 0.05. A size that starts below the smallest is not lifted to it by a step down, so
    // 0.01 stays 0.01.
    const Case cases[] = {
        {"one step down", 0.25, 0.25, 1, 0, 0.225, 0.225},
        {"nine steps down", 0.25, 0.25, 9, 0, 0.025, 0.025},
        {"ten steps down", 0.25, 0.25, 10, 0, 0.025, 0.025},
        {"eleven steps down", 0.25, 0.25, 11, 0, 0.025, 0.025},
        {"twenty down and one up", 0.25, 0.25, 20, 1, 0.05, 0.05},
        {"each size stops by itself", 0.05, 0.3, 3, 0, 0.025, 0.225},
        {"a size set below the smallest stays", 0.01, 0.25, 1, 0, 0.01, 0.225},
        {"and grows from where it is", 0.01, 0.25, 0, 1, 0.035, 0.275},
    };
    for (const auto& c : cases)
    {
        VFontSizesForTest saved;
        VFontSizes::Instance().Set(c.font, c.glyph);
        VViewScene scene;
        scene.AddViewKeyActions();
        for (int i = 0; i < c.downs; ++i)
            scene.Press(CtrlKey(MINUS_KEY));
        for (int i = 0; i < c.ups; ++i)
            scene.Press(CtrlKey(PLUS_KEY));
        // Repeated steps of 0.025 gather rounding errors, hence the tolerance.
        EXPECT_NEAR(VFontSizes::Instance().GetFontSize(), c.fontAfter, 1e-12) << c.name;
        EXPECT_NEAR(VFontSizes::Instance().GetGlyphSize(), c.glyphAfter, 1e-12) << c.name;
        // The device draws with sizes of its own, so they are checked as well as the shared ones.
        EXPECT_GT(scene.drawing.GetDevice()->GetFontSize(), 0) << c.name;
        EXPECT_GT(scene.drawing.GetDevice()->GetGlyphSize(), 0) << c.name;
    }
}

TEST(ChangeFontSizeTest, IsAlwaysEnabled)
{
    VFontSizesForTest saved;
    VChangeFontSize smaller(-0.025, L"Уменьшить размер шрифта");
    EXPECT_EQ(smaller.GetName(), L"Уменьшить размер шрифта");
    for (int i = 0; i < 12; ++i)
    {
        // Asked before each step, so also when the smallest size is already reached and the step
        // changes nothing.
        EXPECT_TRUE(smaller.IsEnabled()) << i;
        smaller.Execute();
    }
    EXPECT_DOUBLE_EQ(VFontSizes::Instance().GetFontSize(), VFontSizes::MIN_SIZE);
    EXPECT_FALSE(smaller.NeedsConfirmation());
}
