/*
 * Checks how an axes turns values into pixels and back, and how it picks its scales. The device
 * gives pixels per centimetre, the scale gives units per centimetre, and the area's size with the
 * origin fixes where a value lands. Most expected numbers follow from those three, so they can be
 * worked out by hand. Further tests cover fitting a range or the data of the providers, stepping
 * along the scale list, and refusing bad scales and null pointers.
 */
#include "grlib/axes/axes.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/providers/dequedata.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// An axes on an area of w x h pixels, on a device of the given dots per inch (254 gives
// 100 pixels per centimetre).
struct VAxesFixture
{
    // The default 96 dpi gives about 37.795 pixels per centimetre, which makes rounding visible;
    // tests that want round numbers pass 254.
    explicit VAxesFixture(double w = 1000, double h = 500, double dpi = 96)
        : area(std::make_shared<VArea>()), device(std::make_shared<VDrawingDevice>())
    {
        area->SetSize(w, h);
        device->SetResolution(dpi, dpi);
        axes = std::make_shared<VAxes>(area, device);
    }

    // The axes works on these same objects, so a test can change the area or the device after
    // construction and see the effect through the axes.
    std::shared_ptr<VArea> area;
    std::shared_ptr<VDrawingDevice> device;
    std::shared_ptr<VAxes> axes;
};

std::shared_ptr<VDequeData> Points(std::initializer_list<std::pair<double, double>> points)
{
    auto data = std::make_shared<VDequeData>();
    for (const auto& [x, y] : points)
        data->AddPoint(x, y, 0);
    return data;
}

// The message must start with the null pointer prefix and also mention "axes", so an error of the
// same kind raised elsewhere would not pass unless it has that word too.
void ExpectNullPointer(const std::shared_ptr<VArea>& area, const std::shared_ptr<VDrawingDevice>& device)
{
    try
    {
        VAxes axes(area, device);
        ADD_FAILURE() << "built";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
        EXPECT_NE(message.find("axes"), std::string::npos) << message;
    }
}
} // namespace

TEST(AxesTest, NewAxesMapsTheOriginToTheLeftEdgeAndTheMiddleHeight)
{
    VAxesFixture f;
    EXPECT_EQ(f.axes->GetScaleX(), 0.01);
    EXPECT_EQ(f.axes->GetScaleY(), 0.01);
    EXPECT_EQ(f.axes->XToPixel(0), 0);
    // 0.01 units at 0.01 units per centimetre is one centimetre, 37.8 pixels at 96 dpi.
    EXPECT_EQ(f.axes->XToPixel(0.01), 37);
    // A tenth of a centimetre to the left is -3.78 pixels. The result is floored to -4; cutting
    // off the fraction would give -3.
    EXPECT_EQ(f.axes->XToPixel(-0.001), -4);
    EXPECT_EQ(f.axes->YToPixel(0), 250);
    // Y grows upwards from the middle: 250 - 37.8 is 212.2, floored to 212.
    EXPECT_EQ(f.axes->YToPixel(0.01), 212);
    EXPECT_FALSE(f.axes->IsReversedX());
    EXPECT_FALSE(f.axes->HasYLimits());
    EXPECT_EQ(f.axes->GetArea(), f.area);
    EXPECT_EQ(f.axes->GetAreaHeight(), 500);
}

TEST(AxesTest, ConversionsBackAreNotFloored)
{
    VAxesFixture f(1000, 500, 254);
    f.axes->SetOriginValueX(100);
    f.axes->SetOriginValueY(-2);
    // At 100 pixels per centimetre and 0.01 units per centimetre one pixel is 0.0001 units, so
    // pixel 150 is 100 + 0.015. For Y, pixel 200 lies 50 pixels above the middle, which gives -2 +
    // 0.005.
    EXPECT_DOUBLE_EQ(f.axes->PixelToX(150), 100.015);
    EXPECT_DOUBLE_EQ(f.axes->PixelToY(200), -1.995);
    EXPECT_DOUBLE_EQ(f.axes->PixelToY(300), -2.005);
    EXPECT_EQ(f.axes->XToPixel(100.015), 150);
    EXPECT_DOUBLE_EQ(f.axes->GetVisibleMinX(), 100);
    EXPECT_DOUBLE_EQ(f.axes->GetVisibleMaxX(), 100.1);
    // The origin is at the middle height, so half of the 500 pixels, 0.025 units, is visible on
    // each side of -2.
    EXPECT_DOUBLE_EQ(f.axes->GetVisibleMaxY(), -1.975);
    EXPECT_DOUBLE_EQ(f.axes->GetVisibleMinY(), -2.025);
}

TEST(AxesTest, ReversedXPutsTheOriginAtTheRightEdge)
{
    VAxesFixture f(1000, 500, 254);
    f.axes->SetOriginValueX(5);
    f.axes->SetScaleX(1);
    f.axes->SetReverseX(true);
    EXPECT_TRUE(f.axes->IsReversedX());
    EXPECT_EQ(f.axes->XToPixel(5), 1000);
    // Half a unit is 50 pixels, counted leftwards from the right edge: 1000 - 50.
    EXPECT_EQ(f.axes->XToPixel(5.5), 950);
    EXPECT_DOUBLE_EQ(f.axes->PixelToX(950), 5.5);
    // The visible minimum stays the smaller value, although it is now at the right edge; the ten
    // centimetres of width put 15 at the left.
    EXPECT_DOUBLE_EQ(f.axes->GetVisibleMinX(), 5);
    EXPECT_DOUBLE_EQ(f.axes->GetVisibleMaxX(), 15);
    f.axes->SetReverseX(false);
    EXPECT_EQ(f.axes->XToPixel(5.5), 50);
}

TEST(AxesTest, ReversedYGrowsDownwardsFromTheOrigin)
{
    VAxesFixture f;
    f.axes->SetOriginValueY(3);
    f.axes->SetReverseY(true);
    // floor(H / 2 + ry): one scale below the origin.
    EXPECT_EQ(f.axes->YToPixel(3 + f.axes->GetScaleY()), 287);
    EXPECT_EQ(f.axes->YToPixel(3), 250);

    VAxesFixture g(1000, 500, 254);
    g.axes->SetReverseY(true);
    // The origin position is a percentage of the height: 20 of 500 pixels puts value 0 at pixel
    // 100. With Y downwards, 0.01 lies 100 pixels lower, at 200. The 400 pixels below the origin
    // reach 0.04 and the 100 above it reach -0.01.
    g.axes->SetOriginY(20);
    EXPECT_EQ(g.axes->YToPixel(0.01), 200);
    EXPECT_DOUBLE_EQ(g.axes->PixelToY(200), 0.01);
    EXPECT_DOUBLE_EQ(g.axes->GetVisibleMaxY(), 0.04);
    EXPECT_DOUBLE_EQ(g.axes->GetVisibleMinY(), -0.01);
}

TEST(AxesTest, WrappedYReentersTheArea)
{
    VAxesFixture f(1000, 100, 254);
    f.axes->SetScaleY(1);
    // 0.8 units are 80 pixels, so without wrapping the points fall outside the 100 pixel area: 50
    // - 80 and 50 + 80.
    EXPECT_EQ(f.axes->YToPixel(0.8), -30);
    EXPECT_EQ(f.axes->YToPixel(-0.8), 130);
    // Valid limits are set before wrapping is turned on, so that the later false from HasYLimits
    // comes from the wrapping.
    f.axes->SetMinY(0);
    f.axes->SetMaxY(10);
    EXPECT_TRUE(f.axes->HasYLimits());

    f.axes->SetWrap(true);
    // Wrapping shifts by the area height: -30 + 100 is 70, and below 130 - 100 is 30.
    EXPECT_EQ(f.axes->YToPixel(0.8), 70);
    EXPECT_EQ(f.axes->YToPixel(-0.8), 30);
    EXPECT_EQ(f.axes->YToPixel(0), 50);
    // A wrapped pixel stands for many values, so there is no way back and the conversion gives 0
    // for these pixels.
    for (double py : {0.0, 30.0, 70.0, 100.0})
        EXPECT_EQ(f.axes->PixelToY(py), 0) << py;
    EXPECT_FALSE(f.axes->HasYLimits());

    // Downwards Y does not wrap.
    f.axes->SetReverseY(true);
    EXPECT_EQ(f.axes->YToPixel(0.8), 130);
}

TEST(AxesTest, YLimitsNeedTheUpperAboveTheLower)
{
    VAxesFixture f;
    f.axes->SetMinY(5);
    EXPECT_FALSE(f.axes->HasYLimits());
    // Equal ends are not a range: 5 and 5 give no limits, 5 and 6 do.
    f.axes->SetMaxY(5);
    EXPECT_FALSE(f.axes->HasYLimits());
    f.axes->SetMaxY(6);
    EXPECT_TRUE(f.axes->HasYLimits());
}

TEST(AxesTest, FitScaleXTakesTheFirstScaleThatHoldsBothEnds)
{
    VAxesFixture f;
    f.axes->FitScaleX(0, 1000);
    // At 35 the pixel of 0 would be -40; at 40 the ends fall at 27 and 972.
    EXPECT_EQ(f.axes->GetScaleX(), 40);
    EXPECT_EQ(f.axes->GetOriginX(), 50);
    EXPECT_EQ(f.axes->GetOriginValueX(), 500);
    EXPECT_EQ(f.axes->XToPixel(0), 27);
    EXPECT_EQ(f.axes->XToPixel(1000), 972);

    // Even the scale 1000 cannot hold this range; the fit settles for it and leaves the ends
    // outside the area.
    f.axes->FitScaleX(0, 1e9);
    EXPECT_EQ(f.axes->GetScaleX(), 1000);
}

TEST(AxesTest, FitScaleYTakesTheFirstScaleThatHoldsBothEnds)
{
    VAxesFixture f;
    // Moved off the middle on purpose, to show that the fit puts the origin back to 50.
    f.axes->SetOriginY(10);
    f.axes->FitScaleY(0, 100);
    // At 7 the pixel of 100 would be -20; at 8 the ends fall at 13 and 486.
    EXPECT_EQ(f.axes->GetScaleY(), 8);
    EXPECT_EQ(f.axes->GetOriginY(), 50);
    EXPECT_EQ(f.axes->GetOriginValueY(), 50);
    EXPECT_EQ(f.axes->YToPixel(100), 13);
    EXPECT_EQ(f.axes->YToPixel(0), 486);

    f.axes->SetMinY(-50);
    f.axes->SetMaxY(50);
    // Fits the Y limits. Their span is 100, as in the fit above, so the scale is 8 again, now
    // around the middle 0.
    f.axes->DefaultScaleY();
    EXPECT_EQ(f.axes->GetScaleY(), 8);
    EXPECT_EQ(f.axes->GetOriginValueY(), 0);
}

TEST(AxesTest, AutoScaleFitsTheProvidersData)
{
    VAxesFixture f;
    f.axes->AddDataProvider(Points({{1000, 20}, {1500, -30}, {2000, 70}}));
    // This point lies inside the first provider's ranges, so it must neither widen nor replace
    // them.
    f.axes->AddDataProvider(Points({{1200, 5}}));
    EXPECT_EQ(f.axes->GetDataMinY(), -30);
    EXPECT_EQ(f.axes->GetDataMaxY(), 70);
    EXPECT_TRUE(f.axes->HasDataY());
    // The data runs from 1000 to 2000: the middle is 1500, and a span of 1000 needs scale 40 at
    // this width. For Y, -30 to 70 gives the middle 20 and scale 8.
    f.axes->AutoScaleX();
    EXPECT_EQ(f.axes->GetOriginValueX(), 1500);
    EXPECT_EQ(f.axes->GetScaleX(), 40);
    f.axes->AutoScaleY();
    EXPECT_EQ(f.axes->GetOriginValueY(), 20);
    EXPECT_EQ(f.axes->GetScaleY(), 8);
    f.axes->SetWrap(true);
    EXPECT_FALSE(f.axes->HasDataY());
}

TEST(AxesTest, EmptyProviderDoesNotPullTheXFitTowardsZero)
{
    VAxesFixture f;
    // If the empty provider counted as a point at 0, the range would be 0 to 2000 and the origin
    // 1000 instead of 1500.
    f.axes->AddDataProvider(std::make_shared<VDequeData>());
    f.axes->AddDataProvider(Points({{1000, 1}, {2000, 2}}));
    f.axes->AutoScaleX();
    EXPECT_EQ(f.axes->GetOriginValueX(), 1500);
    EXPECT_EQ(f.axes->GetScaleX(), 40);
}

TEST(AxesTest, AutoScaleWithoutDataLeavesFiniteScalesAndOrigins)
{
    VAxesFixture none;
    // With no data the minimum is above the maximum, which no real range can be, and HasDataY
    // reports false.
    EXPECT_EQ(none.axes->GetDataMinY(), DBL_MAX);
    EXPECT_EQ(none.axes->GetDataMaxY(), -DBL_MAX);
    EXPECT_FALSE(none.axes->HasDataY());

    VAxesFixture empty;
    empty.axes->AddDataProvider(std::make_shared<VDequeData>());
    VAxesFixture cleared;
    auto points = Points({{0, 1}});
    points->Clear();
    cleared.axes->AddDataProvider(points);
    // Three ways to have no data: no provider, a provider that never had a point, and one whose
    // points were cleared. Only finite origins and pixels and finite, positive scales are
    // required, not particular values.
    for (VAxesFixture* f : {&none, &empty, &cleared})
    {
        f->axes->AutoScaleX();
        f->axes->AutoScaleY();
        EXPECT_TRUE(std::isfinite(f->axes->GetScaleX()));
        EXPECT_GT(f->axes->GetScaleX(), 0);
        EXPECT_TRUE(std::isfinite(f->axes->GetScaleY()));
        EXPECT_GT(f->axes->GetScaleY(), 0);
        EXPECT_TRUE(std::isfinite(f->axes->GetOriginValueX()));
        EXPECT_TRUE(std::isfinite(f->axes->GetOriginValueY()));
        EXPECT_TRUE(std::isfinite(f->axes->XToPixel(0)));
        EXPECT_TRUE(std::isfinite(f->axes->YToPixel(0)));
    }
    // Ends near the largest double have a finite middle.
    VAxesFixture f;
    // Adding the two ends before halving would overflow to minus infinity, so the middle has to be
    // formed another way.
    f.axes->FitScaleY(-DBL_MAX, -DBL_MAX);
    EXPECT_EQ(f.axes->GetOriginValueY(), -DBL_MAX);
}

TEST(AxesTest, ScalesAreSelectedAndZoomedAlongTheList)
{
    VAxesFixture f;
    // 7.5 is not in the list and takes a place in it: zooming out goes to 8, and the two steps
    // back pass through 7.5 to 7.
    f.axes->SetScaleX(7.5);
    EXPECT_EQ(f.axes->GetScaleX(), 7.5);
    f.axes->ZoomOutX();
    EXPECT_EQ(f.axes->GetScaleX(), 8);
    f.axes->ZoomInX();
    f.axes->ZoomInX();
    EXPECT_EQ(f.axes->GetScaleX(), 7);

    VScaleList list(L"1;2;3");
    // The list carries its current position along, so the axes starts at 2 and not at the first
    // scale.
    list.Next();
    f.axes->SetScalesY(list);
    EXPECT_EQ(f.axes->GetScaleY(), 2);
    f.axes->ZoomOutY();
    f.axes->ZoomOutY();
    EXPECT_EQ(f.axes->GetScaleY(), 3);
    // One more step than the list has: 3 to 2, 2 to 1, and the third stays at 1.
    f.axes->ZoomInY();
    f.axes->ZoomInY();
    f.axes->ZoomInY();
    EXPECT_EQ(f.axes->GetScaleY(), 1);

    // A text of two pieces gives an empty list, for which the scale reads 10 and zooming has no
    // effect.
    f.axes->SetScalesX(VScaleList(L"1/3"));
    EXPECT_EQ(f.axes->GetScaleX(), 10);
    f.axes->ZoomInX();
    EXPECT_EQ(f.axes->GetScaleX(), 10);
}

TEST(AxesTest, ScaleThatIsNotPositiveIsRefused)
{
    VAxesFixture f;
    f.axes->SetScaleX(2);
    f.axes->SetScaleY(3);
    // NaN makes every ordered comparison false, so a test for value <= 0 would let it through; the
    // check has to demand a value above 0. After each refusal the earlier scales must still be in
    // force.
    for (double value : {0.0, -1.0, std::nan("")})
    {
        EXPECT_THROW(f.axes->SetScaleX(value), std::runtime_error) << value;
        EXPECT_THROW(f.axes->SetScaleY(value), std::runtime_error) << value;
        EXPECT_EQ(f.axes->GetScaleX(), 2);
        EXPECT_EQ(f.axes->GetScaleY(), 3);
    }
}

TEST(AxesTest, LengthsGoThroughTheDeviceAndTheScales)
{
    VAxesFixture f(1000, 500, 254);
    f.axes->SetScaleX(20);
    f.axes->SetScaleY(0.5);
    // Centimetres to pixels depends on the device alone, 100 per centimetre here, while
    // centimetres to units depends on the scale alone: 2 cm at 20 is 40.
    EXPECT_DOUBLE_EQ(f.axes->CmToPixelsX(0.25), 25);
    EXPECT_DOUBLE_EQ(f.axes->CmToPixelsY(2), 200);
    EXPECT_DOUBLE_EQ(f.axes->PixelsToCmX(50), 0.5);
    EXPECT_DOUBLE_EQ(f.axes->PixelsToCmY(50), 0.5);
    EXPECT_DOUBLE_EQ(f.axes->CmToUnitsX(2), 40);
    EXPECT_DOUBLE_EQ(f.axes->CmToUnitsY(2), 1);
    EXPECT_DOUBLE_EQ(f.axes->UnitsToCmX(40), 2);
    EXPECT_DOUBLE_EQ(f.axes->UnitsToCmY(1), 2);
    EXPECT_EQ(f.axes->GetFontSize(), f.device->GetFontSize());
    EXPECT_EQ(f.axes->GetGlyphSize(), f.device->GetGlyphSize());
    // A new resolution reaches the axes that share the device.
    f.device->SetResolution(127, 127);
    // 127 dpi is 50 pixels per centimetre, so 0.25 cm is 12.5 pixels and 20 units, one centimetre
    // at scale 20, end at pixel 50.
    EXPECT_DOUBLE_EQ(f.axes->CmToPixelsX(0.25), 12.5);
    EXPECT_EQ(f.axes->XToPixel(20), 50);
}

TEST(AxesTest, ActiveWhileItsAreaIs)
{
    VAxesFixture f;
    // The axes asks its area each time, so activating the area afterwards shows at once.
    EXPECT_FALSE(f.axes->IsActive());
    f.area->SetActive(true);
    EXPECT_TRUE(f.axes->IsActive());
}

TEST(AxesTest, LegendIsKept)
{
    VAxesFixture f;
    EXPECT_EQ(f.axes->GetLegendY(), L"");
    f.axes->SetLegendY(L"Уровень, мм");
    EXPECT_EQ(f.axes->GetLegendY(), L"Уровень, мм");
}

TEST(AxesTest, NullAreaDeviceOrProviderRaisesTheNullPointerError)
{
    // One argument is null at a time, so each of the two checks in the constructor is reached on
    // its own.
    ExpectNullPointer(nullptr, std::make_shared<VDrawingDevice>());
    ExpectNullPointer(std::make_shared<VArea>(), nullptr);
    VAxesFixture f;
    EXPECT_THROW(f.axes->AddDataProvider(nullptr), std::runtime_error);
}
