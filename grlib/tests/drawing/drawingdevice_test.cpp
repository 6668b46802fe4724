#include "grlib/drawing/drawingdevice.h"

#include "calclib/tests/fixtures/childprocesshome.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/fontsizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

TEST(DrawingDeviceTest, ConvertsCentimetresAtItsResolution)
{
    VDrawingDevice device;
    EXPECT_DOUBLE_EQ(device.GetPixelsPerCmX(), 37.795275590551178);
    EXPECT_DOUBLE_EQ(device.GetPixelsPerCmY(), 37.795275590551178);
    EXPECT_DOUBLE_EQ(device.GetFontSize(), 9.448818897637794);
    EXPECT_DOUBLE_EQ(device.GetGlyphSize(), 9.448818897637794);

    device.SetResolution(254, 127);
    EXPECT_DOUBLE_EQ(device.GetPixelsPerCmX(), 100);
    EXPECT_DOUBLE_EQ(device.GetPixelsPerCmY(), 50);
    EXPECT_DOUBLE_EQ(device.CmToPixelsX(0.25), 25);
    EXPECT_DOUBLE_EQ(device.CmToPixelsY(0.25), 12.5);
    EXPECT_DOUBLE_EQ(device.PixelsToCmX(25), 0.25);
    EXPECT_DOUBLE_EQ(device.PixelsToCmY(25), 0.5);
    // The sizes follow the vertical resolution.
    EXPECT_DOUBLE_EQ(device.GetFontSize(), 12.5);
}

TEST(DrawingDeviceTest, DrawingKeepsItsOwnDeviceWhenGivenAnother)
{
    VDrawing drawing;
    const std::shared_ptr<VDrawingDevice> own = drawing.GetDevice();
    drawing.SetResolution(254, 254);
    EXPECT_DOUBLE_EQ(own->CmToPixelsX(0.25), 25);

    auto other = std::make_shared<VDrawingDevice>();
    other->SetResolution(127, 508);
    drawing.SetResolutionObject(other);
    EXPECT_EQ(drawing.GetDevice(), own);
    EXPECT_DOUBLE_EQ(own->GetPixelsPerCmX(), 50);
    EXPECT_DOUBLE_EQ(own->GetPixelsPerCmY(), 200);
    EXPECT_THROW(drawing.SetResolutionObject(nullptr), std::runtime_error);
}

TEST(DrawingDeviceTest, OwnSizesHoldWhateverTheProcessSizesAre)
{
    const double font = VFontSizes::Instance().GetFontSize();
    const double glyph = VFontSizes::Instance().GetGlyphSize();
    VDrawingDevice device;
    device.SetResolution(254, 127);
    EXPECT_EQ(device.GetFontSizeCm(), font);
    EXPECT_EQ(device.GetGlyphSizeCm(), glyph);
    device.SetOwnSizes(0.2, 0.4);
    EXPECT_EQ(device.GetFontSizeCm(), 0.2);
    EXPECT_EQ(device.GetGlyphSizeCm(), 0.4);
    EXPECT_DOUBLE_EQ(device.GetFontSize(), 10);
    EXPECT_DOUBLE_EQ(device.GetGlyphSize(), 20);

    // A drawing given the device takes its sizes with its resolution.
    VDrawing drawing;
    drawing.SetResolutionObject(std::make_shared<VDrawingDevice>(device));
    EXPECT_EQ(drawing.GetDevice()->GetFontSizeCm(), 0.2);
    EXPECT_EQ(drawing.GetDevice()->GetGlyphSizeCm(), 0.4);
    EXPECT_EQ(VFontSizes::Instance().GetFontSize(), font);
}

TEST(DrawingDeviceTest, SizesComeFromTheDebugSettingsOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("GRLIB_FONT_SIZE_HOME", {{".debug", "BASE_FONT_SIZE = 0.5\nBASE_GLYPH_SIZE = 0.1\n"}});
    const auto doubled = []() {
        const VDrawingDevice device;
        std::cerr << "font " << device.GetFontSize() << "\n";
        return std::abs(device.GetFontSize() - 2 * 9.448818897637794) < 1e-12 &&
               std::abs(device.GetGlyphSize() - 0.1 * 96 / 2.54) < 1e-12;
    };
    EXPECT_EXIT(std::exit(doubled() ? 0 : 1), ::testing::ExitedWithCode(0), "font 18.8976");
}

TEST(DrawingDeviceTest, SizeStepsFromThreadsAtOnceAllCount)
{
    VFontSizes& sizes = VFontSizes::Instance();
    const double font = sizes.GetFontSize();
    const double glyph = sizes.GetGlyphSize();
    constexpr int THREADS = 8;
    constexpr int STEPS = 2000;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < THREADS; ++i)
            threads.emplace_back([&sizes] {
                for (int s = 0; s < STEPS; ++s)
                    sizes.AddStep(0.25);
            });
    }
    EXPECT_EQ(sizes.GetFontSize(), font + THREADS * STEPS * 0.25);
    EXPECT_EQ(sizes.GetGlyphSize(), glyph + THREADS * STEPS * 0.25);

    sizes.Set(0.5, 0.75);
    const VDrawingDevice device;
    EXPECT_DOUBLE_EQ(device.GetFontSize(), 0.5 * 96 / 2.54);
    EXPECT_DOUBLE_EQ(device.GetGlyphSize(), 0.75 * 96 / 2.54);
    sizes.Set(font, glyph);
}
