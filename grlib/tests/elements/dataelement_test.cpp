/*
 * Checks that a data element's constructor throws on a null provider or axes, that its getters
 * return the objects it was given, and that it starts active. A small test element draws through
 * those getters and remembers the square it filled. Hit tests read only that square, so an element
 * has to be drawn before it can be hit.
 */
#include "grlib/elements/dataelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/elements/hitrect.h"
#include "grlib/providers/vectordata.h"
#include "grlib/tests/drawing/imagecontext.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Paints a square of 10 pixels around the pixel of its provider's first point and answers its
// hit test with that square.
class VSquareElement : public VDataElement
{
public:
    using VDataElement::VDataElement;

    void Paint(cairo_t* cr) override
    {
        const double x = GetAxes()->XToPixel(GetProvider()->GetX(0));
        const double y = GetAxes()->YToPixel(GetProvider()->GetY(0));
        cairo_rectangle(cr, x - 5, y - 5, 10, 10);
        cairo_fill(cr);
        // Hits follow the last painting, not later changes to provider or axes.
        painted.Set(x - 5, y - 5, x + 5, y + 5);
    }
    bool HitTest(double x, double y) const override { return painted.Contains(x, y); }

private:
    VHitRect painted;
};

std::shared_ptr<VAxes> MakeAxes()
{
    auto area = std::make_shared<VArea>();
    area->SetSize(200, 100);
    return std::make_shared<VAxes>(area, std::make_shared<VDrawingDevice>());
}

// The fallback text does not begin with "Null pointer [", so a constructor that accepts a null
// fails the caller's comparison.
std::string ConstructionError(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes)
{
    try
    {
        VSquareElement element(std::move(provider), std::move(axes));
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(DataElementTest, RefusesAMissingProviderOrAxes)
{
    // A backward search from position 0 can match only at the start, so 0 means the message begins
    // with this text.
    EXPECT_EQ(ConstructionError(nullptr, MakeAxes()).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ConstructionError(std::make_shared<VVectorData>(), nullptr).rfind("Null pointer [", 0), 0u);
    EXPECT_EQ(ConstructionError(nullptr, nullptr).rfind("Null pointer [", 0), 0u);

    const auto provider = std::make_shared<VVectorData>();
    const auto axes = MakeAxes();
    const VSquareElement element(provider, axes);
    EXPECT_EQ(element.GetProvider(), provider);
    EXPECT_EQ(element.GetAxes(), axes);
    EXPECT_TRUE(element.IsActive());
}

TEST(DataElementTest, HitTestIsStrictAndFalseBeforeTheFirstPaint)
{
    const auto provider = std::make_shared<VVectorData>();
    const auto axes = MakeAxes();
    axes->SetOriginValueY(0);
    provider->AddPoint(0, 0, 0);
    VSquareElement element(provider, axes);
    const double cx = axes->XToPixel(0);
    const double cy = axes->YToPixel(0);
    EXPECT_FALSE(element.HitTest(cx, cy));

    VImageContext context(200, 100);
    element.Draw(context.get());
    struct Case
    {
        double dx, dy;
        bool hit;
    };
    // The square reaches 5 pixels each way from its centre: an offset of 4.9 hits and 5 misses.
    // One coordinate on an edge is enough to miss, as in -4.9, -5.
    const Case cases[] = {
        {0, 0, true},      {-4.9, 0, true},  {4.9, 4.9, true},  {-5, 0, false},   {5, 0, false},
        {0, -5, false},    {0, 5, false},    {-4.9, -5, false}, {5, 5, false},    {20, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(element.HitTest(cx + c.dx, cy + c.dy), c.hit) << c.dx << ", " << c.dy;
}
