/*
 * Paints glyphs on small canvases and checks the vertical extent of the boxes they return. Boxes
 * are relative to the anchor with y growing downward, so an upward glyph ends at y2 = 0 and has a
 * negative y1. Painters that need a side or a length are first wrapped into VGlyphPaint, so that
 * one loop serves each of the two groups.
 */
#include "grlib/glyphs/profilebridgepainters.h"
#include "grlib/glyphs/profilelinepainters.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/profilesignalpainters.h"
#include "grlib/glyphs/profilestationpainters.h"
#include "grlib/glyphs/profileswitchpainters.h"
#include "grlib/tests/glyphs/profileatlas.h"

#include <gtest/gtest.h>

#include <vector>

// The profile element writes the label from the bottom of the box: at the anchor for every glyph
// that stands up from it, for every side, and 2.3 cm (57.5 pixels) below it for the downward stem
// and the bridges.
TEST(ProfileBoxesTest, BoxBottomIsTheAnchorOrTheLowerStemEnd)
{
    const std::vector<VGlyphPaint> upward = {
        DrawStemUp, DrawStation2Profile, DrawStation7Profile, DrawSign1Profile, DrawSign2Profile, DrawSign3Profile,
        DrawSign4Profile, DrawSign5Profile, DrawGuide2Profile, DrawCrossing1Profile, DrawCrossing3Profile,
        DrawGateProfile, DrawIzostyk1Profile, DrawIzostyk2Profile, DrawStolbik1Profile, DrawCommunicationLineProfile,
        DrawPowerLineProfile, DrawFootBridgeProfile, DrawOverpassProfile, DrawTubingProfile, DrawTube3Profile,
        DrawTube4Profile, DrawSwitch1Profile, DrawSwitch2Profile, DrawSwitch3Profile, DrawSwitch4Profile,
        DrawSwitch5Profile, DrawSwitch6Profile, DrawSwitch7Profile, DrawSwitch8Profile, DrawKicker1Profile,
        DrawKicker3Profile, DrawKicker4Profile};
    const std::vector<VSidePainter> upwardWithSide = {
        DrawStation0Profile,  DrawStation1Profile,  DrawStation3Profile,  DrawStation4Profile,
        DrawStation5Profile,  DrawStation6Profile,  DrawBuilding1Profile, DrawBuilding2Profile,
        DrawBuilding3Profile, DrawBuilding4Profile, DrawCrossing2Profile, DrawCrossing4Profile};
    std::vector<VGlyphPaint> all = upward;
    // Side 5 is a value outside -1 to 1. The 33 plain painters come first, then four entries for
    // each painter here, so trace 33 is DrawStation0Profile with side -1 and trace 38 is
    // DrawStation1Profile with side 0.
    for (VSidePainter paint : upwardWithSide)
        for (int side : {-1, 0, 1, 5})
            all.push_back(WithSide(paint, side));
    int index = 0;
    for (const VGlyphPaint& paint : all) {
        SCOPED_TRACE(index++);
        VGlyphCanvas canvas(60, 120);
        const VGlyphBox box = canvas.Paint(30.5, 110.5, paint);
        EXPECT_NEAR(box.y2, 0, 0.01);
        // Catches a box that collapses to the anchor: 40 pixels are 1.6 cm, less than the 1.75 cm
        // stem of the kickers.
        EXPECT_LT(box.y1, -40);
    }

    std::vector<VGlyphPaint> downward = {DrawStemDown};
    for (auto paint : {DrawBridge1Profile, DrawBridge2Profile, DrawBridge3Profile, DrawBridge4Profile})
        for (double length : {0.0, 0.9, 5.0})
            downward.push_back(
                [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return paint(cr, axes, length); });
    for (const VGlyphPaint& paint : downward) {
        SCOPED_TRACE(index++);
        VGlyphCanvas canvas(200, 120);
        EXPECT_EQ(canvas.Paint(100.5, 30.5, paint).y2, 57.5);
    }
}
