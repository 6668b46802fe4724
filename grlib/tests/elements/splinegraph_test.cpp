/*
 * Checks VSplineGraph by rendering it and comparing the pixels with a curve that VReferenceCurve
 * strokes straight through cairo. The curve test builds two separate scenes, one per element, so
 * that the whole pictures can be compared. The last test covers construction alone and renders
 * nothing.
 */
#include "grlib/elements/splinegraph.h"

#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/polyline.h"
#include "grlib/tests/elements/graphscene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr std::uint32_t GREEN = 0x008000ff;

// One cubic curve drawn with cairo directly, between pixels of the area.
class VReferenceCurve : public VElement
{
public:
    VReferenceCurve(std::shared_ptr<VArea> area, VPixelPoint from, VPixelPoint c1, VPixelPoint c2, VPixelPoint to)
        : area(std::move(area)), from(from), c1(c1), c2(c2), to(to)
    {
    }

    void Paint(cairo_t* cr) override
    {
        // The points are pixels of the area, so the translation must precede the path. The closing
        // cairo_restore needs a saved state, and this method relies on this call for it.
        area->ClipAndTranslate(cr, CLIP_AREA);
        SetLineWidth(cr, 1);
        SetSourceColor(cr, GREEN);
        cairo_move_to(cr, from.x, from.y);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, to.x, to.y);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

private:
    std::shared_ptr<VArea> area;
    VPixelPoint from, c1, c2, to;
};

} // namespace

TEST(SplineGraphTest, ThreePointsDrawOneCurveWithTheFirstTwoAsControlPoints)
{
    VGraphScene scene;
    // Pixels (20, 90), (90, 10), (160, 70) of the area.
    scene.Add(std::make_shared<VSplineGraph>(MakePoints({{20, -40, 0}, {90, 40, 0}, {160, -20, 0}}), scene.axes,
                                             GREEN, 0xff0000ff, 0, CLIP_AREA));
    VGraphScene reference;
    // The first point is both start and first control point, so the curve leaves it heading for
    // (90, 10), which it bends towards without reaching.
    reference.Add(std::make_shared<VReferenceCurve>(reference.area, VPixelPoint{20, 90}, VPixelPoint{20, 90},
                                                    VPixelPoint{90, 10}, VPixelPoint{160, 70}));
    const VTestPicture picture = RenderPicture(scene.drawing);
    EXPECT_TRUE(picture == RenderPicture(reference.drawing));
    // Two blank pictures would be equal too, so the curve's own pixels are counted as well.
    EXPECT_GT(CountColor(picture, 0x008000), 100);
    EXPECT_TRUE(MatchesGolden(scene.drawing, "splinegraph_threepoints.png", EXACT_PICTURE));
}

TEST(SplineGraphTest, TwoPointsDrawNothing)
{
    VGraphScene scene;
    scene.Add(std::make_shared<VSplineGraph>(MakePoints({{20, -40, 0}, {160, 30, 0}}), scene.axes, GREEN,
                                             GREEN, 0, CLIP_AREA));
    EXPECT_EQ(CountColor(RenderPicture(scene.drawing), WHITE_RGB), 200 * 120);
}

TEST(SplineGraphTest, NullProviderOrAxesRefused)
{
    VGraphScene scene;
    EXPECT_THROW(VSplineGraph(nullptr, scene.axes, GREEN, GREEN, 0, CLIP_AREA), std::runtime_error);
    // An empty point list still gives a provider, which leaves the axes as the only null.
    EXPECT_THROW(VSplineGraph(MakePoints({}), nullptr, GREEN, GREEN, 0, CLIP_AREA), std::runtime_error);
}
