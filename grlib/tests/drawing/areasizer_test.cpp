/*
 * Checks how percentages of a drawing, less margins in centimetres, become whole-pixel areas. A
 * sizer holds a shared area and Arrange writes the place into it, taking the pixels per centimetre
 * from the device, so the tests read the result from their own pointer to the area. The cases come
 * in neighbouring pairs where a rounding error would show as a gap or an overlap.
 */
#include "grlib/drawing/areasizer.h"

#include "grlib/drawing/area.h"
#include "grlib/drawing/drawingdevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct VPlace
{
    double left, top, width, height;
};

VPlace PlaceOf(const VArea& area)
{
    return {area.GetLeft(), area.GetTop(), area.GetWidth(), area.GetHeight()};
}

std::shared_ptr<VDrawingDevice> HundredPixelsPerCm()
{
    // 254 dots per inch over 2.54 cm per inch gives exactly 100 pixels per centimetre, so margins
    // convert without fractions.
    auto device = std::make_shared<VDrawingDevice>();
    device->SetResolution(254, 254);
    return device;
}

} // namespace

TEST(AreaSizerTest, AreasSideBySideMeetWithoutGapOrOverlap)
{
    struct Case
    {
        const char* name;
        double margins[4];  // top, left, bottom, right in centimetres
        double width, height;
        double relative[4]; // left, top, width, height in percent
        VPlace expected;
    };
    // Edges are cut to whole pixels and sizes are their differences. Margins of 1 and 0.75 cm
    // leave 1000 - 100 - 75 = 825 pixels; the halves meet at 100 + 412.5, cut to 512, so the left
    // one gets 412 and the right one 925 - 512 = 413. Cutting the sizes instead would lose a
    // pixel.
    const Case cases[] = {
        {"first third", {0, 0, 0, 0}, 1000, 1000, {0, 0, 33.33, 100}, {0, 0, 333, 1000}},
        {"the rest", {0, 0, 0, 0}, 1000, 1000, {33.33, 0, 66.67, 100}, {333, 0, 667, 1000}},
        {"left half inside margins", {0.5, 1, 0.25, 0.75}, 1000, 500, {0, 0, 50, 100}, {100, 50, 412, 425}},
        {"right half inside margins", {0.5, 1, 0.25, 0.75}, 1000, 500, {50, 0, 50, 100}, {512, 50, 413, 425}},
        {"lower strip", {0.5, 1, 0.25, 0.75}, 1000, 500, {0, 50, 100, 50}, {100, 262, 825, 213}},
    };
    const auto device = HundredPixelsPerCm();
    for (const auto& c : cases)
    {
        const auto area = std::make_shared<VArea>();
        const VAreaSizer sizer(area, c.relative[0], c.relative[1], c.relative[2], c.relative[3]);
        sizer.Arrange(c.margins[0], c.margins[1], c.margins[2], c.margins[3], c.width, c.height, device);
        const VPlace place = PlaceOf(*area);
        EXPECT_EQ(place.left, c.expected.left) << c.name;
        EXPECT_EQ(place.top, c.expected.top) << c.name;
        EXPECT_EQ(place.width, c.expected.width) << c.name;
        EXPECT_EQ(place.height, c.expected.height) << c.name;
    }
}

TEST(AreaSizerTest, FollowsTheDevicesResolution)
{
    // At 96 dpi a centimetre is 37.795 pixels: a margin of 0.5 cm on a 801-pixel drawing leaves
    // 763.2 pixels, cut at 18.9 and 400.5.
    const auto device = std::make_shared<VDrawingDevice>();
    const auto left = std::make_shared<VArea>();
    const auto right = std::make_shared<VArea>();
    // The temporary sizer is gone after this statement; the area lives on through the test's own
    // pointer.
    VAreaSizer(left, 0, 0, 50, 100).Arrange(0, 0.5, 0, 0.5, 801, 601, device);
    VAreaSizer(right, 50, 0, 50, 100).Arrange(0, 0.5, 0, 0.5, 801, 601, device);
    EXPECT_EQ(left->GetLeft(), 18);
    // Right edges are compared as left plus width, since the shared edge at 400 is what must
    // agree.
    EXPECT_EQ(left->GetLeft() + left->GetWidth(), 400);
    EXPECT_EQ(right->GetLeft(), 400);
    EXPECT_EQ(right->GetLeft() + right->GetWidth(), 782);
    EXPECT_EQ(right->GetHeight(), 601);
}

TEST(AreaSizerTest, RefusesANullDeviceOrArea)
{
    // A missing device is noticed when arranging, a missing area already in the constructor.
    const VAreaSizer sizer(std::make_shared<VArea>(), 0, 0, 100, 100);
    try
    {
        sizer.Arrange(0, 0, 0, 0, 100, 100, nullptr);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
    }
    EXPECT_THROW(VAreaSizer(nullptr, 0, 0, 100, 100), std::runtime_error);
}
