/*
 * Checks the profile line, switch and kicker painters in two ways: by comparing one picture of
 * them all with a stored golden, and by comparing the box that painting returns with expected
 * numbers. Both tests use 40 by 100 cells with the anchor at (20.5, 95.5).
 */
#include "grlib/glyphs/profilelinepainters.h"

#include "grlib/glyphs/profileswitchpainters.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/profileatlas.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ProfileLinePaintersTest, AtlasOfLinesAndSwitchesMatchesItsGolden)
{
    // A painter added, dropped or moved here changes the picture, so the golden has to change with
    // it.
    const std::vector<std::vector<VGlyphPaint>> rows = {
        {DrawCommunicationLineProfile, DrawPowerLineProfile, DrawFootBridgeProfile, DrawOverpassProfile,
         DrawTubingProfile, DrawTube3Profile, DrawTube4Profile, DrawSwitch7Profile, DrawSwitch8Profile},
        {DrawSwitch1Profile, DrawSwitch2Profile, DrawSwitch3Profile, DrawSwitch4Profile, DrawSwitch5Profile,
         DrawSwitch6Profile, DrawKicker1Profile, DrawKicker3Profile, DrawKicker4Profile},
    };
    EXPECT_TRUE(MatchesGolden(PaintAtlas(rows, 40, 100, 20.5, 95.5), "glyphs_profile_lines.png", EXACT_PICTURE));
}

// The boxes span what the tables draw (25 pixels a centimetre) and end at the anchor; the fourth
// tube's is its stem's alone.
TEST(ProfileLinePaintersTest, BoxesSpanTheSymbols)
{
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        // Pixels relative to the anchor, with y negative upwards: the power line's -57.5 is 2.3 cm
        // at 25 pixels a centimetre.
        VGlyphBox box;
    };
    const std::vector<VCase> cases = {
        {"communication line", DrawCommunicationLineProfile, {-13.75, -60, 13.75, 0}},
        {"power line", DrawPowerLineProfile, {-13.75, -57.5, 13.75, 0}},
        {"foot bridge", DrawFootBridgeProfile, {-12.5, -85, 12.5, 0}},
        {"overpass", DrawOverpassProfile, {-12.5, -90, 12.5, 0}},
        {"tubing", DrawTubingProfile, {-2.5, -65, 2.5, 0}},
        {"tube3", DrawTube3Profile, {-2.5, -65, 2.5, 0}},
        {"tube4", DrawTube4Profile, {0, -50, 0, 0}},
        {"switch1", DrawSwitch1Profile, {-12.5, -62.5, 12.5, 0}},
        {"switch7", DrawSwitch7Profile, {-12.5, -56.25, 12.5, 0}},
        {"switch8", DrawSwitch8Profile, {-12.5, -50, 12.5, 0}},
        {"kicker1", DrawKicker1Profile, {-12.5, -43.75, 12.5, 0}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tallest box, the overpass's 90, still fits: 95.5 - 90 leaves 5.5 pixels above it.
        VGlyphCanvas canvas(40, 100);
        EXPECT_TRUE(BoxesAgree(canvas.Paint(20.5, 95.5, c.paint), c.box));
    }
}
