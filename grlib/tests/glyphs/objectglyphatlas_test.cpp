#include "grlib/glyphs/objectglyph.h"

#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/glyphcanvas.h"
#include "grlib/tests/glyphs/objectglyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// 12.5 pixels a centimetre keeps an atlas of every class small.
constexpr double ATLAS_DPI = GLYPH_DPI / 2;
constexpr int COLUMNS = 12;

// Every type code with a class of its own, and 0 for the default glyph, in table order.
std::vector<std::uint32_t> AtlasCodes()
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code <= 74; ++code)
        codes.push_back(code);
    for (std::uint32_t code = 1011; code <= 1014; ++code)
        codes.push_back(code);
    for (std::uint32_t code = 1017; code <= 1021; ++code)
        codes.push_back(code);
    return codes;
}

// A cell of the atlas and where its anchor lies in it, in pixels.
struct VAtlasCell
{
    int width;
    int height;
    double anchorX;
    double anchorY;
};

// Profile symbols reach 4.2 cm up and 2.3 cm down; plan symbols up to 1.4 cm off the axis, the
// long ones 1.6 cm along it.
constexpr VAtlasCell PROFILE_CELL{20, 86, 10.5, 56.25};
constexpr VAtlasCell PLAN_CELL{36, 50, 12.5, 25.25};

// The glyphs of every code for one side, each in its cell, clipped to it, row by row.
VTestPicture PaintAtlas(const VAtlasCell& cell, int side, bool profile)
{
    const std::vector<std::uint32_t> codes = AtlasCodes();
    const int rows = static_cast<int>((codes.size() + COLUMNS - 1) / COLUMNS);
    VGlyphCanvas canvas(COLUMNS * cell.width, rows * cell.height, ATLAS_DPI);
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        const double left = static_cast<double>(i % COLUMNS) * cell.width;
        const double top = static_cast<double>(i / COLUMNS) * cell.height;
        const std::shared_ptr<VObjectGlyph> glyph = MakeObjectGlyph(codes[i], side, 1.6);
        canvas.PaintClipped(left + cell.anchorX, top + cell.anchorY, left, top, left + cell.width, top + cell.height,
                            [&](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
                                return profile ? glyph->DrawOnProfile(cr, axes) : glyph->DrawOnPlan(cr, axes);
                            });
    }
    return canvas.Picture();
}

std::string SideName(int side)
{
    return side < 0 ? "left" : side > 0 ? "right" : "none";
}

} // namespace

// Every class on the profile for sides -1, 0 and 1.
TEST(ObjectGlyphAtlasTest, ProfileSymbolsOfEveryClass)
{
    for (const int side : {-1, 0, 1})
    {
        SCOPED_TRACE(side);
        EXPECT_TRUE(MatchesGolden(PaintAtlas(PROFILE_CELL, side, true),
                                  "glyphs_profile_classes_" + SideName(side) + ".png", EXACT_PICTURE));
    }
}

// Every class on the plan for sides -1, 0 and 1; two plan symbols write a text.
TEST(ObjectGlyphAtlasTest, PlanSymbolsOfEveryClass)
{
    for (const int side : {-1, 0, 1})
    {
        SCOPED_TRACE(side);
        EXPECT_TRUE(MatchesGolden(PaintAtlas(PLAN_CELL, side, false), "glyphs_plan_classes_" + SideName(side) + ".png",
                                  TEXT_PICTURE));
    }
}
