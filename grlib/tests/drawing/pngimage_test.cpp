/*
 * Checks that PNG images are decoded from a stream and that unusable ones are refused with the
 * right message. One small picture is the source of the good bytes, and most bad inputs are made
 * by cutting or altering them. The messages tell how far reading came: no PNG header, a size over
 * the limits, or damage found after the size was accepted. Each refusal must also end with its
 * source location.
 */
#include "grlib/drawing/pngimage.h"

#include "grlib/fuzz/pngimagefuzz.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/picture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Three by two pixels of six colours.
VTestPicture SixColours()
{
    VTestPicture picture(3, 2);
    const std::uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xfedcba, 0x000000};
    // The index runs row by row: 4 lands at column 1, row 1. The colours all differ, so swapped
    // pixels or colour channels would show in a comparison.
    for (int i = 0; i < 6; ++i)
        picture.Set(i % 3, i / 3, colours[i]);
    return picture;
}

std::string ReadError(const std::string& bytes)
{
    std::istringstream in(bytes);
    return ErrorText([&] { ReadPngImage(in); });
}

TEST(PngImageTest, DecodesTheImageAtTheStreamsPosition)
{
    const VTestPicture picture = SixColours();
    const std::string prefix = "record head ";
    std::istringstream in(prefix + PicturePngBytes(picture));
    // Reading has to start here, after the 12 bytes of the prefix, and not at the start of the
    // stream.
    in.seekg(static_cast<std::streamoff>(prefix.size()));
    const VCairoSurface surface = ReadPngImage(in);
    ASSERT_TRUE(IsCairoSurfaceOk(surface.get()));
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 3);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), 2);
    EXPECT_EQ(PictureFromSurface(surface.get()), picture);
}

TEST(PngImageTest, HeaderGivesTheClaimedSize)
{
    // A width of 100000 is beyond MAX_PNG_SIDE, yet it is returned: reading the size alone does
    // not apply the limits.
    std::istringstream in(ClaimPngSize(PicturePngBytes(SixColours()), 100000, 7));
    const VImageSize size = ReadPngImageSize(in);
    EXPECT_EQ(size.width, 100000u);
    EXPECT_EQ(size.height, 7u);
}

TEST(PngImageTest, BytesThatAreNoImageOrTooLargeOneAreRefusedBeforeDecoding)
{
    const std::string png = PicturePngBytes(SixColours());
    std::string headerNotFirst = png;
    // The signature takes 8 bytes and the chunk length 4, so the type of the first chunk stands at
    // offset 12.
    headerNotFirst.replace(12, 4, "IDAT");
    std::string flippedPixels = png;
    // Skips the four letters of the type and the two bytes of the zlib header, so the change hits
    // the compressed data itself.
    const std::size_t pixels = png.find("IDAT") + 6;
    flippedPixels[pixels] = static_cast<char>(flippedPixels[pixels] ^ 0x55);
    // A chunk announcing some 3 GB right after the header: refused before libpng allocates it.
    const std::string hugeChunk = png.substr(0, 33) + std::string("\xbd\x94\xf4\x69" "fdAT", 8) + png.substr(33);
    const std::string notPng = "Изображение не в формате PNG";
    const std::string damaged = "Повреждённое изображение PNG";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // The size fields end at byte 24, so a cut at 20 leaves no complete header, while a cut at 40
    // keeps it and breaks the next chunk. 6000 x 6000 has both sides within the limit and is
    // refused for its 36 million pixels. The size exactly at the limits is accepted, so its error
    // comes from decoding.
    const Case cases[] = {
        {"empty", "", notPng},
        {"another format", "GIF89a\x03\x00\x02\x00 and more bytes than a header", notPng},
        {"signature only", png.substr(0, 8), notPng},
        {"cut inside the size", png.substr(0, 20), notPng},
        {"another chunk first", headerNotFirst, notPng},
        {"no width", ClaimPngSize(png, 0, 2), notPng},
        {"no height", ClaimPngSize(png, 3, 0), notPng},
        {"one pixel too wide", ClaimPngSize(png, MAX_PNG_SIDE + 1, 1),
         "Слишком большое изображение: 10001 x 1 пикселей"},
        {"one pixel too high", ClaimPngSize(png, 1, MAX_PNG_SIDE + 1),
         "Слишком большое изображение: 1 x 10001 пикселей"},
        {"too many pixels", ClaimPngSize(png, 6000, 6000), "Слишком большое изображение: 6000 x 6000 пикселей"},
        {"40 GB", ClaimPngSize(png, 100000, 100000), "Слишком большое изображение: 100000 x 100000 пикселей"},
        {"largest size, no pixels", ClaimPngSize(png, MAX_PNG_SIDE, MAX_PNG_PIXELS / MAX_PNG_SIDE), damaged},
        {"cut after the header", png.substr(0, 40), damaged},
        {"damaged pixel data", flippedPixels, damaged},
        {"a chunk longer than the bytes after it", hugeChunk, damaged},
    };
    for (const Case& c : cases)
    {
        const std::string text = ReadError(c.bytes);
        // Cutting the location must change the text; if both are equal, the error carried no
        // location.
        EXPECT_NE(UnlocatedText(text), text) << c.name << ": not located: " << text;
        EXPECT_EQ(UnlocatedText(text), c.error) << c.name;
    }
}

} // namespace
