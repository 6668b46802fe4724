/*
 * Renders switch and kicker symbols to pictures and compares these whole, with no golden file. The
 * first test wants each pair to differ; the second starts a child process whose settings make the
 * kickers look the same.
 */
#include "grlib/glyphs/profileswitchpainters.h"

#include "calclib/tests/fixtures/childprocesshome.h"
#include "grlib/tests/glyphs/glyphcanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

using VPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&);

// One canvas size and one anchor serve all painters, so two pictures differ only where their
// strokes do.
VTestPicture Paint(VPainter paint)
{
    VGlyphCanvas canvas(40, 80);
    canvas.Paint(20.5, 70.5, paint);
    return canvas.Picture();
}

// Under the debug setting these must match DrawSwitch8Profile, from which the other test wants
// them to differ.
const std::vector<VPainter> KICKERS = {DrawKicker1Profile, DrawKicker3Profile, DrawKicker4Profile};

} // namespace

// The switches' tips and branches differ each from each, and so do the kickers from the common one.
TEST(ProfileSwitchPaintersTest, EverySwitchAndKickerLooksItsOwn)
{
    const std::vector<VPainter> painters = {DrawSwitch1Profile, DrawSwitch2Profile, DrawSwitch3Profile,
                                            DrawSwitch4Profile, DrawSwitch5Profile, DrawSwitch6Profile,
                                            DrawSwitch7Profile, DrawSwitch8Profile, DrawKicker1Profile,
                                            DrawKicker3Profile, DrawKicker4Profile};
    std::vector<VTestPicture> pictures;
    for (VPainter paint : painters)
        pictures.push_back(Paint(paint));
    // Starting at i + 1 skips self-comparison and mirrored pairs: 11 pictures make 55 checks.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_FALSE(pictures[i] == pictures[j]) << i << " and " << j;
}

// With DRAW_KICKER_GLYPH_DEFAULT on, every kicker is drawn as the common one.
TEST(ProfileSwitchPaintersTest, KickersLookAlikeWithTheDebugSetting)
{
    // This style runs the test binary anew for the child instead of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_KICKER_GLYPH_HOME", {{".debug", "DRAW_KICKER_GLYPH_DEFAULT = 1\n"}});
    const auto alike = []() {
        const VTestPicture common = Paint(DrawSwitch8Profile);
        int differing = 0;
        for (VPainter paint : KICKERS)
            differing += !(Paint(paint) == common);
        // EXPECT_EXIT matches its pattern against the child's stderr, hence the count goes there.
        std::cerr << "differing " << differing << "\n";
        return differing == 0;
    };
    EXPECT_EXIT(std::exit(alike() ? 0 : 1), ::testing::ExitedWithCode(0), "differing 0");
}
