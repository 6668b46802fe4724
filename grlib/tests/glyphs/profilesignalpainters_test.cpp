#include "grlib/glyphs/profilesignalpainters.h"

#include "grlib/glyphs/profilepainters.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/profileatlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t INK = 0x000000;
constexpr std::uint32_t PAPER = 0xffffff;
using VPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&);

// The pixel 'x', 'y' centimetres from an anchor at (20.5, 90.5) of a 60 x 100 canvas.
std::uint32_t Probe(const VTestPicture& picture, double x, double y)
{
    return picture.At(static_cast<int>(std::floor(20.5 + x * GLYPH_PIXELS_PER_CM)),
                      static_cast<int>(std::floor(90.5 + y * GLYPH_PIXELS_PER_CM)));
}

VTestPicture Paint(const VGlyphPaint& paint)
{
    VGlyphCanvas canvas(60, 100);
    canvas.Paint(20.5, 90.5, paint);
    return canvas.Picture();
}

} // namespace

TEST(ProfileSignalPaintersTest, AtlasMatchesItsGolden)
{
    std::vector<std::vector<VGlyphPaint>> rows;
    for (int side : ATLAS_SIDES)
        rows.push_back({DrawSign1Profile, DrawSign2Profile, DrawSign3Profile, DrawSign4Profile, DrawSign5Profile,
                        DrawGuide2Profile, DrawCrossing1Profile, WithSide(DrawCrossing2Profile, side),
                        DrawCrossing3Profile, WithSide(DrawCrossing4Profile, side), DrawGateProfile,
                        DrawIzostyk1Profile, DrawIzostyk2Profile, DrawStolbik1Profile});
    EXPECT_TRUE(MatchesGolden(PaintAtlas(rows, 45, 90, 15.5, 85.5), "glyphs_profile_signals.png", EXACT_PICTURE));
}

// At 100 pixels a centimetre: the axis is inked without a break from the anchor up to the mast's
// top at the bottom of the lowest head, then blank inside the head up to the lowest lamp.
TEST(ProfileSignalPaintersTest, MastEndsAtTheLowestHeadBelowItsLamp)
{
    struct VCase
    {
        const char* name;
        VPainter paint;
        double mast;
        double lowestLamp;
    };
    const std::vector<VCase> cases = {
        {"sign1", DrawSign1Profile, 2.7, 2.85},      {"sign2", DrawSign2Profile, 2.5, 2.6667},
        {"sign3", DrawSign3Profile, 2.5, 2.625},     {"sign4", DrawSign4Profile, 2.3, 2.44},
        {"sign5", DrawSign5Profile, 1.7, 1.85},
    };
    constexpr double ANCHOR_Y = 320.25;
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(60, 330, 254);
        EXPECT_TRUE(BoxesAgree(canvas.Paint(30.5, ANCHOR_Y, c.paint), {-10, -300, 10, 0}));
        const VTestPicture picture = canvas.Picture();
        int y = 319;
        while (y > 0 && picture.At(30, y) == INK)
            --y;
        EXPECT_NEAR(ANCHOR_Y - y, c.mast * 100, 1.5);
        int lamp = y;
        while (lamp > 0 && picture.At(30, lamp) == PAPER)
            --lamp;
        // The lamp's outline of radius 0.05 cm starts that far below its centre.
        EXPECT_NEAR(ANCHOR_Y - lamp, (c.lowestLamp - 0.05) * 100, 1.5);
    }
}

// The boxes span the first stroke of what the tables draw (25 pixels a centimetre) and end at the
// anchor: the disc under the second pennant of a crossing is not in it.
TEST(ProfileSignalPaintersTest, BoxesSpanTheSymbols)
{
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        VGlyphBox box;
    };
    const std::vector<VCase> cases = {
        {"sign1", DrawSign1Profile, {-2.5, -75, 2.5, 0}},
        {"sign5", DrawSign5Profile, {-2.5, -75, 2.5, 0}},
        {"guide2", DrawGuide2Profile, {-3.75, -75, 3.75, 0}},
        {"crossing1", DrawCrossing1Profile, {0, -67.5, 25, 0}},
        {"crossing2", WithSide(DrawCrossing2Profile, 1), {-6.25, -67.5, 25, 0}},
        {"crossing3", DrawCrossing3Profile, {0, -67.5, 25, 0}},
        {"crossing4", WithSide(DrawCrossing4Profile, -1), {0, -67.5, 25, 0}},
        {"gate", DrawGateProfile, {-2.5, -80, 2.5, 0}},
        {"izostyk1", DrawIzostyk1Profile, {-3.75, -58.75, 3.75, 0}},
        {"izostyk2", DrawIzostyk2Profile, {-5, -62.5, 5, 0}},
        {"stolbik1", DrawStolbik1Profile, {-1.25, -58.75, 1.25, 0}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(60, 100);
        EXPECT_TRUE(BoxesAgree(canvas.Paint(20.5, 90.5, c.paint), c.box));
    }
}

// Each pennant's upper stripe is outlined and its lower one solid; the disc of a crossing with a
// side sits under the lower pennant with the half of its side filled, and side 0 is the stem.
TEST(ProfileSignalPaintersTest, CrossingsShowTheirPennantsAndDisc)
{
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        std::vector<double> pennants;
        double discY;
        int side;
    };
    const std::vector<VCase> cases = {
        {"crossing1", DrawCrossing1Profile, {-2.7}, 0, 0},
        {"crossing2", WithSide(DrawCrossing2Profile, 1), {-2.7}, -2.05, 1},
        {"crossing2 left", WithSide(DrawCrossing2Profile, -1), {-2.7}, -2.05, -1},
        {"crossing3", DrawCrossing3Profile, {-2.7, -2.5}, 0, 0},
        {"crossing4", WithSide(DrawCrossing4Profile, 1), {-2.7, -2.5}, -1.85, 1},
        {"crossing4 other", WithSide(DrawCrossing4Profile, 5), {-2.7, -2.5}, -1.85, 5},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VTestPicture picture = Paint(c.paint);
        for (double top : c.pennants) {
            EXPECT_EQ(Probe(picture, 0.5, top + 0.05), PAPER);
            EXPECT_EQ(Probe(picture, 0.5, top + 0.15), INK);
        }
        if (c.side == 0)
            continue;
        EXPECT_EQ(Probe(picture, 0.12, c.discY), c.side == 1 ? INK : PAPER);
        EXPECT_EQ(Probe(picture, -0.12, c.discY), c.side == 1 ? PAPER : INK);
    }
    EXPECT_TRUE(Paint(WithSide(DrawCrossing2Profile, 0)) == Paint(DrawStemUp));
    EXPECT_TRUE(Paint(WithSide(DrawCrossing4Profile, 0)) == Paint(DrawStemUp));
}
