#include "grlib/elements/xlinegraph.h"

#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/tests/drawing/imagecontext.h"
#include "grlib/tests/elements/graphscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t BLACK = 0x000000ff;

// A provider of points with labels.
class VLabelledPoints : public VVectorData
{
public:
    void Add(double x, const std::wstring& label)
    {
        AddPoint(x, 0, 0);
        labels.push_back(label);
    }
    std::wstring GetLabel(std::size_t i) const override { return labels.at(i); }

private:
    std::vector<std::wstring> labels;
};

struct VInk
{
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// The non-white pixels inside the rectangle [x0, x1) x [y0, y1), as a half-open box.
VInk InkOf(const VTestPicture& picture, int x0, int y0, int x1, int y1)
{
    VInk ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (picture.At(x, y) != WHITE_RGB)
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

} // namespace

// The base line of the label runs upwards 1 mm left of the line, from 1 mm above the bottom.
TEST(XLineGraphTest, TheLabelReadsUpwardsBesideTheFootOfItsLine)
{
    VGraphScene scene;
    auto data = std::make_shared<VLabelledPoints>();
    const std::wstring text = L"EH"; // no descenders: the ink ends on the base line
    data->Add(100, text);
    scene.Add(std::make_shared<VXLineGraph>(data, scene.axes, VDash{}, BLACK, 0, CLIP_AREA));
    const VTestPicture picture = RenderPicture(scene.drawing);

    VImageContext measure(10, 10);
    SetFont(measure.get(), GetArialFont().get(), scene.axes->GetFontSize());
    cairo_text_extents_t e;
    CairoTextExtents(measure.get(), text, e);
    const double g = 96 / 2.54 * 0.1;
    const double lineX = VGraphScene::LEFT + 100;
    const double bottom = VGraphScene::TOP + VGraphScene::HEIGHT;
    // Only the label lies left of the line.
    const VInk ink = InkOf(picture, 0, 0, static_cast<int>(lineX) - 1, 120);
    EXPECT_NEAR(ink.right, lineX - g, 1);
    EXPECT_NEAR(ink.left, lineX - g - e.height, 1.5);
    EXPECT_NEAR(ink.bottom, bottom - g - e.x_bearing, 1);
    EXPECT_NEAR(ink.top, bottom - g - e.x_bearing - e.width, 1.5);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    // The line spans the area.
    EXPECT_EQ(CountColor(picture, 0, static_cast<int>(lineX) - 1, 0, static_cast<int>(lineX) + 1, 120),
              static_cast<int>(VGraphScene::HEIGHT));
    EXPECT_TRUE(MatchesGolden(scene.drawing, "xlinegraph_label.png", TEXT_PICTURE));
}

TEST(XLineGraphTest, AnEmptyLabelStillDrawsTheLine)
{
    VGraphScene scene;
    auto data = std::make_shared<VLabelledPoints>();
    data->Add(60, L"");
    scene.Add(std::make_shared<VXLineGraph>(data, scene.axes, VDash{}, BLACK, 0, 2));
    const VTestPicture picture = RenderPicture(scene.drawing);
    EXPECT_EQ(CountColor(picture, 0), static_cast<int>(VGraphScene::HEIGHT));
    const VInk ink = InkOf(picture, 0, 0, 200, 120);
    EXPECT_EQ(ink.top, VGraphScene::TOP);
    EXPECT_EQ(ink.bottom, VGraphScene::TOP + VGraphScene::HEIGHT);
    EXPECT_EQ(ink.right - ink.left, 1);
}

// Whatever clip mode it is given, nothing falls outside the area: neither a line left of it nor
// the part of a label that would stand out above its top or beside its left edge.
TEST(XLineGraphTest, ItAlwaysClipsToTheWholeArea)
{
    for (const int clipMode : {0, 2, 12})
    {
        VGraphScene scene;
        auto data = std::make_shared<VLabelledPoints>();
        data->Add(-5, L"outside");
        data->Add(4, L"EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE");
        scene.Add(std::make_shared<VXLineGraph>(data, scene.axes, VDash{0.25, 1.0}, BLACK, 0, clipMode));
        const VTestPicture picture = RenderPicture(scene.drawing);
        const VInk ink = InkOf(picture, 0, 0, 200, 120);
        EXPECT_GE(ink.left, VGraphScene::LEFT) << clipMode;
        EXPECT_GE(ink.top, VGraphScene::TOP) << clipMode;
        EXPECT_LE(ink.bottom, VGraphScene::TOP + VGraphScene::HEIGHT) << clipMode;
        EXPECT_GT(CountColor(picture, 0), 0) << clipMode;
        if (clipMode == 0)
        {
            EXPECT_TRUE(MatchesGolden(scene.drawing, "xlinegraph_clipped.png", TEXT_PICTURE));
        }
    }
}

TEST(XLineGraphTest, NoPointsDrawNothing)
{
    VGraphScene scene;
    scene.Add(std::make_shared<VXLineGraph>(std::make_shared<VLabelledPoints>(), scene.axes, VDash{}, BLACK, 0, 2));
    EXPECT_EQ(CountColor(RenderPicture(scene.drawing), WHITE_RGB), 200 * 120);
}

TEST(XLineGraphTest, NullProviderOrAxesRefused)
{
    VGraphScene scene;
    EXPECT_THROW(VXLineGraph(nullptr, scene.axes, VDash{}, BLACK, 0, 2), std::runtime_error);
    EXPECT_THROW(VXLineGraph(std::make_shared<VLabelledPoints>(), nullptr, VDash{}, BLACK, 0, 2), std::runtime_error);
}
