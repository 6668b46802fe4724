#include "grlib/glyphs/profilestationpainters.h"

#include "grlib/glyphs/profilepainters.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/profileatlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t INK = 0x000000;
constexpr std::uint32_t PAPER = 0xffffff;

struct VSideGlyph
{
    const char* name;
    VSidePainter paint;
};

const std::vector<VSideGlyph> SIDE_GLYPHS = {
    {"station0", DrawStation0Profile},   {"station1", DrawStation1Profile},   {"station3", DrawStation3Profile},
    {"station4", DrawStation4Profile},   {"station5", DrawStation5Profile},   {"station6", DrawStation6Profile},
    {"building1", DrawBuilding1Profile}, {"building2", DrawBuilding2Profile}, {"building3", DrawBuilding3Profile},
    {"building4", DrawBuilding4Profile},
};

// The pixel 'x', 'y' centimetres from an anchor at (20.5, 110.5) of a 40 x 120 canvas.
std::uint32_t Probe(const VTestPicture& picture, double x, double y)
{
    return picture.At(static_cast<int>(20.5 + x * GLYPH_PIXELS_PER_CM),
                      static_cast<int>(110.5 + y * GLYPH_PIXELS_PER_CM));
}

VTestPicture Paint(const VGlyphPaint& paint)
{
    VGlyphCanvas canvas(40, 120);
    canvas.Paint(20.5, 110.5, paint);
    return canvas.Picture();
}

} // namespace

TEST(ProfileStationPaintersTest, AtlasMatchesItsGolden)
{
    std::vector<std::vector<VGlyphPaint>> rows;
    for (int side : ATLAS_SIDES) {
        std::vector<VGlyphPaint> row;
        for (const VSideGlyph& glyph : SIDE_GLYPHS)
            row.push_back(WithSide(glyph.paint, side));
        row.push_back(DrawStation2Profile);
        row.push_back(DrawStation7Profile);
        rows.push_back(row);
    }
    EXPECT_TRUE(MatchesGolden(PaintAtlas(rows, 40, 115, 20.5, 110.5), "glyphs_profile_stations.png", EXACT_PICTURE));
}

// A symbol that marks its side draws only the plain 2.3 cm stem for side 0, with its box.
TEST(ProfileStationPaintersTest, SideZeroDrawsTheUpwardStem)
{
    const VTestPicture stem = Paint(DrawStemUp);
    VGlyphCanvas stemCanvas(40, 120);
    const VGlyphBox stemBox = stemCanvas.Paint(20.5, 110.5, DrawStemUp);
    for (const VSideGlyph& glyph : SIDE_GLYPHS) {
        SCOPED_TRACE(glyph.name);
        VGlyphCanvas canvas(40, 120);
        EXPECT_EQ(canvas.Paint(20.5, 110.5, WithSide(glyph.paint, 0)), stemBox);
        EXPECT_TRUE(canvas.Picture() == stem);
    }
}

// Probes a quarter of the filled disc's radius either side of its axis: the filled half is the
// side's, +1 the right, -1 and any other side the left.
TEST(ProfileStationPaintersTest, FilledHalfFollowsTheSide)
{
    struct VCase
    {
        VSideGlyph glyph;
        double x;
        double y;
    };
    const std::vector<VCase> cases = {
        {{"station0", DrawStation0Profile}, 0.25, -3.6},
        {{"station3", DrawStation3Profile}, 0.25, -3.5}, {{"station5", DrawStation5Profile}, 0.25, -3.5},
        {{"station6", DrawStation6Profile}, 0.32, -3.68}, {{"building1", DrawBuilding1Profile}, 0.12, -2.25},
        {{"building2", DrawBuilding2Profile}, 0.2, -2.9}, {{"building4", DrawBuilding4Profile}, 0.4, -2.15},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.glyph.name);
        for (int side : {1, -1, 5}) {
            SCOPED_TRACE(side);
            const VTestPicture picture = Paint(WithSide(c.glyph.paint, side));
            const bool right = side == 1;
            EXPECT_EQ(Probe(picture, c.x, c.y), right ? INK : PAPER);
            EXPECT_EQ(Probe(picture, -c.x, c.y), right ? PAPER : INK);
        }
    }
}

// The ring of 0.1 cm is too narrow for a probe between its outlines: the filled half of it holds
// more ink than the other.
TEST(ProfileStationPaintersTest, FirstStationFillsTheRingHalfOfItsSide)
{
    for (int side : {1, -1, 5}) {
        SCOPED_TRACE(side);
        const VTestPicture picture = Paint(WithSide(DrawStation1Profile, side));
        const int right = CountColor(picture, INK, 21, 0, 40, 120);
        const int left = CountColor(picture, INK, 0, 0, 20, 120);
        EXPECT_GT(side == 1 ? right - left : left - right, 20);
    }
}

// The rectangle's diagonal from (-0.5, -2.3) to (0.5, -2.0) parts the triangles: the upper right
// one filled for side +1, the lower left one for -1 and for 5.
TEST(ProfileStationPaintersTest, ThirdBuildingFillsTheTriangleOfItsSide)
{
    struct VCase
    {
        int side;
        bool upperRight;
    };
    for (const VCase& c : std::vector<VCase>{{1, true}, {-1, false}, {5, false}}) {
        SCOPED_TRACE(c.side);
        const VTestPicture picture = Paint(WithSide(DrawBuilding3Profile, c.side));
        EXPECT_EQ(Probe(picture, 0.3, -2.2), c.upperRight ? INK : PAPER);
        EXPECT_EQ(Probe(picture, -0.3, -2.1), c.upperRight ? PAPER : INK);
    }
}

// The boxes span what the tables draw (25 pixels a centimetre) and end at the anchor.
TEST(ProfileStationPaintersTest, BoxesSpanTheSymbols)
{
    struct VCase
    {
        const char* name;
        VGlyphPaint paint;
        VGlyphBox box;
    };
    const std::vector<VCase> cases = {
        {"station0", WithSide(DrawStation0Profile, 1), {-15, -105, 15, 0}},
        {"station1", WithSide(DrawStation1Profile, -1), {-12.5, -100, 12.5, 0}},
        {"station2", DrawStation2Profile, {-12.5, -100, 12.5, 0}},
        {"station4", WithSide(DrawStation4Profile, 1), {0, -100, 12.5, 0}},
        {"station6", WithSide(DrawStation6Profile, 1), {-12.5, -100, 12.5, 0}},
        {"station7", DrawStation7Profile, {-12.5, -85, 12.5, 0}},
        {"building1", WithSide(DrawBuilding1Profile, 1), {-6.25, -62.5, 6.25, 0}},
        {"building2", WithSide(DrawBuilding2Profile, -1), {-12.5, -75, 12.5, 0}},
        {"building3", WithSide(DrawBuilding3Profile, 1), {-12.5, -57.5, 12.5, 0}},
    };
    for (const VCase& c : cases) {
        SCOPED_TRACE(c.name);
        VGlyphCanvas canvas(40, 120);
        EXPECT_TRUE(BoxesAgree(canvas.Paint(20.5, 110.5, c.paint), c.box));
    }
}
