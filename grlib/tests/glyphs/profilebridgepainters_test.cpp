#include "grlib/glyphs/profilebridgepainters.h"

#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/glyphcanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using VBridgePainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&, double);

struct VBridge
{
    const char* name;
    VBridgePainter paint;
};

const std::vector<VBridge> BRIDGES = {
    {"bridge1", DrawBridge1Profile},
    {"bridge2", DrawBridge2Profile},
    {"bridge3", DrawBridge3Profile},
    {"bridge4", DrawBridge4Profile},
};

VGlyphPaint Bridge(VBridgePainter paint, double length)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return paint(cr, axes, length); };
}

} // namespace

// One data unit is 1 cm, 25 pixels. The deck runs from -L/2 to L/2 in whole steps of 0.3 cm
// (7.5 pixels; the truss 1.2 cm, 30 pixels), at least one, halves up; the stem ends 2.3 cm
// (57.5 pixels) down, the truss stands 0.6 cm (15 pixels) high.
TEST(ProfileBridgePaintersTest, DeckLengthIsRoundedToWholeSteps)
{
    struct VCase
    {
        VBridgePainter paint;
        double length;
        VGlyphBox box;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<VCase> cases = {
        {DrawBridge1Profile, 0, {-3.75, 0, 3.75, 57.5}},
        {DrawBridge1Profile, 0.44, {-3.75, 0, 3.75, 57.5}},
        {DrawBridge1Profile, 0.46, {-7.5, 0, 7.5, 57.5}},
        {DrawBridge1Profile, 0.9, {-11.25, 0, 11.25, 57.5}},
        {DrawBridge1Profile, -3, {-3.75, 0, 3.75, 57.5}},
        {DrawBridge1Profile, nan, {-3.75, 0, 3.75, 57.5}},
        {DrawBridge1Profile, inf, {-3.75, 0, 3.75, 57.5}},
        {DrawBridge3Profile, -inf, {-3.75, 0, 3.75, 57.5}},
        {DrawBridge3Profile, 0.9, {-11.25, 0, 11.25, 57.5}},
        {DrawBridge4Profile, 0, {-15, -15, 15, 57.5}},
        {DrawBridge4Profile, 1.7, {-15, -15, 15, 57.5}},
        {DrawBridge4Profile, 1.9, {-30, -15, 30, 57.5}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.length);
        VGlyphCanvas canvas(120, 100);
        EXPECT_EQ(canvas.Paint(60, 20, Bridge(c.paint, c.length)), c.box);
    }
}

// The feet of the second bridge stand 0.05 cm (X) outside its legs.
TEST(ProfileBridgePaintersTest, SecondBridgeFeetStandOutsideTheLegs)
{
    VGlyphCanvas canvas(120, 100);
    EXPECT_EQ(canvas.Paint(60, 20, Bridge(DrawBridge2Profile, 0.9)), (VGlyphBox{-12.5, 0, 12.5, 57.5}));
}

// The X cells of a 0.9 cm deck: three inside, and the one that starts at the right end leaves
// no mark outside the deck.
TEST(ProfileBridgePaintersTest, ThirdBridgeCellsStayInsideTheDeck)
{
    VGlyphCanvas canvas(120, 100);
    canvas.Paint(60.5, 20.5, Bridge(DrawBridge3Profile, 0.9));
    const VTestPicture picture = canvas.Picture();
    const VInkBox ink = FindInk(picture);
    EXPECT_EQ(ink.left, 49);
    EXPECT_EQ(ink.right, 72);
    EXPECT_EQ(FindInk(picture, 72, 0, 120, 40).IsEmpty(), true);
}

TEST(ProfileBridgePaintersTest, AtlasMatchesItsGolden)
{
    const std::vector<double> lengths = {0, 0.9, 2.4};
    constexpr int CELL_WIDTH = 75;
    constexpr int CELL_HEIGHT = 80;
    VGlyphCanvas canvas(CELL_WIDTH * static_cast<int>(BRIDGES.size()), CELL_HEIGHT * static_cast<int>(lengths.size()));
    for (std::size_t column = 0; column < BRIDGES.size(); ++column)
        for (std::size_t row = 0; row < lengths.size(); ++row)
            canvas.Paint(CELL_WIDTH * (column + 0.5) + 0.5, CELL_HEIGHT * row + 18.5,
                         Bridge(BRIDGES[column].paint, lengths[row]));
    EXPECT_TRUE(MatchesGolden(canvas.Picture(), "glyphs_profile_bridges.png", EXACT_PICTURE));
}

// A clip shows the part of a deck within it as the whole deck drawn unclipped shows it there
// (cairo cuts a diagonal under two clips a pixel differently at the clip's edge, so the columns of
// the edges are left out).
TEST(ProfileBridgePaintersTest, ClippedDeckShowsWhatTheWholeDeckShows)
{
    for (const VBridge& bridge : BRIDGES) {
        SCOPED_TRACE(bridge.name);
        VGlyphCanvas whole(200, 100);
        VGlyphCanvas clipped(200, 100);
        whole.Paint(100.5, 30.5, Bridge(bridge.paint, 6));
        clipped.PaintClipped(100.5, 30.5, 40, 0, 80, 100, Bridge(bridge.paint, 6));
        const VTestPicture wholePicture = whole.Picture();
        const VTestPicture clippedPicture = clipped.Picture();
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 41; x < 79; ++x)
                differing += wholePicture.At(x, y) != clippedPicture.At(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(FindInk(clippedPicture, 0, 0, 40, 100).IsEmpty());
        EXPECT_TRUE(FindInk(clippedPicture, 80, 0, 200, 100).IsEmpty());
    }
}

// A damaged length of 1.2e9 m (here 1.2e9 units of 1 cm) builds only what the image shows, and
// shows it as a deck of 12 m does whose ends also lie beyond the image (both decks are whole
// numbers of double cells, so their cells line up).
TEST(ProfileBridgePaintersTest, HugeDeckDrawsOnlyWhatShows)
{
    for (const VBridge& bridge : BRIDGES) {
        SCOPED_TRACE(bridge.name);
        VGlyphCanvas huge(200, 100);
        VGlyphCanvas moderate(200, 100);
        huge.Paint(100.5, 30.5, Bridge(bridge.paint, 1.2e9));
        moderate.Paint(100.5, 30.5, Bridge(bridge.paint, 1200));
        EXPECT_TRUE(huge.Picture() == moderate.Picture());
        EXPECT_FALSE(FindInk(huge.Picture(), 0, 0, 10, 100).IsEmpty());
        EXPECT_TRUE(IsCairoOk(huge.get()));
    }
}

// However long the object, the deck fills the image and the context keeps no error.
TEST(ProfileBridgePaintersTest, LengthBeyondAnyScaleStillDraws)
{
    for (const VBridge& bridge : BRIDGES) {
        SCOPED_TRACE(bridge.name);
        VGlyphCanvas canvas(200, 100);
        const VGlyphBox box = canvas.Paint(100.5, 30.5, Bridge(bridge.paint, 1e300));
        EXPECT_EQ(box.y2, 57.5);
        const VTestPicture picture = canvas.Picture();
        EXPECT_FALSE(FindInk(picture, 0, 0, 10, 100).IsEmpty());
        EXPECT_FALSE(FindInk(picture, 190, 0, 200, 100).IsEmpty());
        EXPECT_TRUE(IsCairoOk(canvas.get()));
    }
}

// The deck's own clip goes with the painter: what the caller draws next stays within the
// caller's clip.
TEST(ProfileBridgePaintersTest, CallersClipOutlivesTheDeckClip)
{
    for (const VBridge& bridge : BRIDGES) {
        SCOPED_TRACE(bridge.name);
        VGlyphCanvas canvas(100, 100);
        cairo_t* cr = canvas.get();
        cairo_rectangle(cr, 20, 20, 60, 60);
        cairo_clip(cr);
        canvas.Paint(50.5, 30.5, Bridge(bridge.paint, 0.9));
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        const VTestPicture picture = canvas.Picture();
        EXPECT_EQ(CountColor(picture, 0x000000), 60 * 60);
        EXPECT_EQ(CountColor(picture, 0x000000, 20, 20, 80, 80), 60 * 60);
    }
}

// A long deck anchored far beyond the image still shows where it reaches into it, as the same
// deck anchored nearer shows there when both lie a whole number of double cells apart.
TEST(ProfileBridgePaintersTest, DeckAnchoredFarAwayShowsWhereItReaches)
{
    for (const VBridge& bridge : BRIDGES) {
        SCOPED_TRACE(bridge.name);
        VGlyphCanvas far(200, 100);
        VGlyphCanvas near(200, 100);
        // 1.2e7 units are 3e8 pixels; the anchors lie 3e6 and 3e6 - 1200 * 25 pixels right of the
        // image, offsets of whole double cells of 15 pixels.
        far.Paint(100.5 + 3e6, 30.5, Bridge(bridge.paint, 1.2e7));
        near.Paint(100.5 + 3e6 - 30000, 30.5, Bridge(bridge.paint, 1.2e7));
        EXPECT_FALSE(FindInk(far.Picture(), 0, 0, 200, 100).IsEmpty());
        EXPECT_TRUE(far.Picture() == near.Picture());
    }
}
