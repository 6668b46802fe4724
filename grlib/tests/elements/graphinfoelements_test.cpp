/*
 * Checks the two elements that write a graph's trip lines and its header, using trip data made in
 * a scratch folder. Each test renders a scene and compares the box of the ink with cairo's extents
 * for the same text, font and size, within 1.5 pixels. The texts themselves are checked through
 * the words of the PDF. The last test checks that both constructors refuse a null argument.
 */
#include "grlib/elements/datasetselement.h"
#include "grlib/elements/graphheaderelement.h"

#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/graphinfo.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/elements/threetripinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// With margins of 20 pixels right and below, the scenes are 840 x 230 pixels. GAP comes to about
// 11.34 pixels.
constexpr int LEFT = 20;
constexpr int TOP = 10;
constexpr int WIDTH = 800;
constexpr int HEIGHT = 200;
// Large enough for bold strokes to be thicker than regular ones.
constexpr double DPI = 288;
// 0.1 cm.
constexpr double GAP = 0.1 * DPI / 2.54;

class GraphInfoElementsTest : public ::testing::Test
{
protected:
    std::shared_ptr<VGraphInfo> Info(int current) const { return MakeThreeTripInfo(folder.GetPath(), current); }

    // Each test gets its own fixture and so its own folder, which stays until the test ends.
    VScratchFolder folder;
};

// The extents depend on font and size, not on the surface, so a 10 x 10 image is enough to measure
// any text.
cairo_text_extents_t Extents(const std::wstring& text, bool bold, double size)
{
    VImageContext measure(10, 10);
    SetFont(measure.get(), bold ? GetArialBoldFont().get() : GetArialFont().get(), size);
    cairo_text_extents_t extents;
    CairoTextExtents(measure.get(), text, extents);
    return extents;
}

int InkPixels(const VTestPicture& picture, const VInkBox& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += picture.At(x, y) != WHITE_PIXEL;
    return count;
}

} // namespace

TEST_F(GraphInfoElementsTest, TheCurrentTripIsWrittenInBoldAndWithoutOneNoneIs)
{
    // -1 equals no line index, so in that round every line is expected to be regular.
    for (int current : {1, -1, 0})
    {
        const auto info = Info(current);
        VElementScene scene(LEFT + WIDTH + 20, TOP + HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT, DPI);
        scene.Add(std::make_shared<VDataSetsElement>(scene.area, scene.drawing.GetDevice(), info));
        const VTestPicture picture = scene.Render();
        const double size = scene.drawing.GetDevice()->GetFontSize();
        const auto& lines = info->GetTripLines();
        ASSERT_EQ(lines.size(), 3u);
        // Line i between the base lines of lines i - 1 and i, (0.1 cm + h) apart: ink ends in "]".
        // The lines differ in one digit and their names; bold digits are as wide as regular ones,
        // so bold shows in the amount of ink.
        double base = TOP;
        std::vector<int> ink;
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            // The band ends two rows below this base line to take in ink there; the next band
            // starts one row below it, so the two share two rows.
            const double next = TOP + (GAP + size) * static_cast<double>(i + 1);
            const VInkBox box = FindInk(picture, 0, static_cast<int>(base) + 1, picture.GetWidth(),
                                        static_cast<int>(next) + 3);
            base = next;
            ASSERT_FALSE(box.IsEmpty()) << current << " " << i;
            // Right-aligned by its width 0.1 cm from the right edge: the leading blank's bearing
            // moves the ink right.
            const cairo_text_extents_t extents = Extents(lines[i], static_cast<int>(i) == current, size);
            // The text starts at right edge - GAP - width, and its ink ends x_bearing + width
            // further on. The width cancels out, leaving 820 - 11.34 + x_bearing.
            EXPECT_NEAR(box.right, LEFT + WIDTH - GAP + extents.x_bearing, 1.5) << current << " " << i;
            EXPECT_NEAR(box.right - box.left, extents.width, 1.5) << current << " " << i;
            ink.push_back(InkPixels(picture, box));
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (std::size_t j = 0; j < lines.size(); ++j)
            {
                // The bold line needs over 1.2 times the ink of each regular one. Two regular
                // lines are compared in both orders, so neither may reach 1.1 times the other. The
                // pair of a regular line with the bold one needs no check of its own.
                if (static_cast<int>(i) == current && static_cast<int>(j) != current)
                {
                    EXPECT_GT(ink[i], 1.2 * ink[j]) << current << " " << i << " " << j;
                }
                else if (static_cast<int>(i) != current && static_cast<int>(j) != current)
                {
                    EXPECT_LT(ink[i], 1.1 * ink[j]) << current << " " << i << " " << j;
                }
            }
        EXPECT_EQ(Words(scene.PdfText()).size(), 12u);
    }
}

TEST_F(GraphInfoElementsTest, TheHeaderStandsInTheTopLeftCorner)
{
    const auto info = Info(1);
    VElementScene scene(LEFT + WIDTH + 20, TOP + HEIGHT + 20, LEFT, TOP, WIDTH, HEIGHT, DPI);
    scene.Add(std::make_shared<VGraphHeaderElement>(scene.area, scene.drawing.GetDevice(), info));
    EXPECT_EQ(Words(scene.PdfText()), Words(info->GetHeader()));
    const VInkBox ink = FindInk(scene.Render());
    ASSERT_FALSE(ink.IsEmpty());
    // In bold, from 0.1 cm right of the left edge, its base line 0.1 cm and its height below the top.
    const cairo_text_extents_t extents = Extents(info->GetHeader(), true, scene.drawing.GetDevice()->GetFontSize());
    // x_bearing leads from the text's origin to its first ink. y_bearing is negative for ink above
    // the base line, so adding it to the base line at TOP + GAP + height gives the top of the ink.
    EXPECT_NEAR(ink.left, LEFT + GAP + extents.x_bearing, 1.5);
    EXPECT_NEAR(ink.top, TOP + GAP + extents.height + extents.y_bearing, 1.5);
    EXPECT_NEAR(ink.right - ink.left, extents.width, 1.5);
}

TEST_F(GraphInfoElementsTest, RefuseMissingParts)
{
    const auto area = std::make_shared<VArea>();
    const auto device = std::make_shared<VDrawingDevice>();
    const auto info = Info(-1);
    // Each construction has a single null and two valid arguments, so the error can come only from
    // that null. The index in the message tells which one failed.
    const std::vector<std::function<void()>> constructions = {
        [&] { VDataSetsElement(nullptr, device, info); },    [&] { VDataSetsElement(area, nullptr, info); },
        [&] { VDataSetsElement(area, device, nullptr); },    [&] { VGraphHeaderElement(nullptr, device, info); },
        [&] { VGraphHeaderElement(area, nullptr, info); },   [&] { VGraphHeaderElement(area, device, nullptr); },
    };
    for (std::size_t i = 0; i < constructions.size(); ++i)
        EXPECT_TRUE(StartsWith(ErrorText(constructions[i]), "Null pointer [")) << i;
}
