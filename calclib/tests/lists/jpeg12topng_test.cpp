/*
 * Runs JPEG12ToPNG on small JPEGs made in memory and decodes the resulting PNG with libpng to
 * compare pixels. Good input must fill the picture record with the PNG and the frame, id, time and
 * type passed in. Bad input is made by cutting a valid JPEG or changing bytes of its frame header,
 * and must leave a filled record alone and log one error. The log capture has to exist before the
 * conversion runs, because the messages are checked through it.
 */
#include "calclib/lists/jpeg12topng.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A 12-bit grey JPEG of flat 8×8 blocks (left block 443, right 446) at the highest quality, so
// that the decoded samples are exact.
std::vector<std::uint8_t> Grey12(std::uint16_t left, std::uint16_t right, bool lossless = false)
{
    std::vector<std::uint16_t> samples(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            samples[y * 16 + x] = x < 8 ? left : right;
    std::vector<std::uint8_t> jpeg = MakeJpeg12(16, 8, 1, samples, 100, lossless);
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and does not
    // compile in a function that returns a vector.
    EXPECT_FALSE(jpeg.empty());
    return jpeg;
}

// A 12-bit colour JPEG of 16×8 pixels of one colour, pixel by pixel.
std::vector<std::uint8_t> Colour12(std::uint16_t r, std::uint16_t g, std::uint16_t b)
{
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 16 * 8; ++i)
        samples.insert(samples.end(), {r, g, b});
    std::vector<std::uint8_t> jpeg = MakeJpeg12(16, 8, 3, samples);
    EXPECT_FALSE(jpeg.empty());
    return jpeg;
}

// An 8-bit colour JPEG of 16×8 pixels: red left, blue right, with libjpeg-turbo.
std::vector<std::uint8_t> Colour8()
{
    const std::uint8_t left[] = {200, 30, 40};
    const std::uint8_t right[] = {20, 30, 210};
    return MakeJpeg8(16, 8, 3, [&](int x, int, int c) { return x < 8 ? left[c] : right[c]; }, 95);
}

// The PNG read back with libpng as 8-bit RGB.
std::vector<std::uint8_t> ReadPng(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height)
{
    // libpng's simplified reader needs a zeroed structure with the version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    // The format is chosen after the header is read and before the size is computed, since
    // PNG_IMAGE_SIZE depends on it. Asking for RGB also expands a grey PNG to three equal
    // channels, so one reader serves every test here.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return rgb;
}

// The offset of the SOF segment's body (after its length) in a JPEG.
std::size_t FrameBody(const std::vector<std::uint8_t>& jpeg)
{
    // The search starts after the two-byte start marker. From the 0xFF of the frame marker, two
    // marker bytes and two length bytes are skipped, hence i + 4. The body then holds the
    // precision in one byte, the height in two and the width in two.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2))
            return i + 4;
    ADD_FAILURE() << "no frame header";
    return 0;
}

VTime Taken()
{
    VTime time;
    time.year = 2023;
    time.month = 5;
    time.day = 17;
    time.hour = 10;
    time.minute = 42;
    return time;
}

TEST(Jpeg12ToPng, TwelveBitSamplesBecomeBytesByTheFixedRule)
{
    VPicture picture;
    const VDebugLogCapture log;
    ASSERT_TRUE(JPEG12ToPNG(picture, Grey12(443, 446), 315, 1260, Taken(), 1));
    EXPECT_TRUE(log.Contains(L"JPEG12ToPNG: JPEG12 image"));
    // 16 × 8 pixels give 384 bytes at three bytes each, so the grey source is already widened to
    // RGB at this point.
    EXPECT_TRUE(log.Contains(L"JPEG12ToPNG: Raw decompressed image W=16; H=8 [384 bytes]"));
    EXPECT_EQ(picture.name, L"image/png");
    EXPECT_EQ(picture.frameIndex, 315);
    EXPECT_EQ(picture.id, 1260);
    EXPECT_EQ(picture.GetType(), 1);
    EXPECT_EQ(picture.time.ToWStringRu(2), Taken().ToWStringRu(2));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::vector<std::uint8_t> rgb = ReadPng(picture.image, width, height);
    // This must stop the test on a mismatch: ReadPng returns an empty vector on failure, and the
    // loops below index into it.
    ASSERT_EQ(rgb.size(), 16u * 8 * 3);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 8u);
    // 443 / 2^0.8 = 254.4, 446 / 2^0.8 = 256.2.
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(rgb[(y * 16 + x) * 3 + c], x < 8 ? 254 : 255) << x << "," << y << "," << c;
}

TEST(Jpeg12ToPng, EightBitColourComesBackWithinTheCodingsTolerance)
{
    VPicture picture;
    ASSERT_TRUE(JPEG12ToPNG(picture, Colour8(), 7, 8, Taken(), 2));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::vector<std::uint8_t> rgb = ReadPng(picture.image, width, height);
    ASSERT_EQ(rgb.size(), 16u * 8 * 3);
    // The middle of each half, away from the chroma edge.
    for (const auto& [x, r, g, b] : {std::tuple{2, 200, 30, 40}, std::tuple{13, 20, 30, 210}})
    {
        // Row 4 of 8 is away from the top and bottom edges. For x = 2 the offset is (4 * 16 + 2) *
        // 3 = 198.
        const std::size_t at = (4 * 16 + x) * 3;
        EXPECT_NEAR(rgb[at], r, 12) << x;
        EXPECT_NEAR(rgb[at + 1], g, 12) << x;
        EXPECT_NEAR(rgb[at + 2], b, 12) << x;
    }
}

// The decoder's YCbCr comes back as RGB, pixel by pixel, each sample by the fixed rule.
TEST(Jpeg12ToPng, TwelveBitColourComesBackAsRgb)
{
    VPicture picture;
    // 400, 100 and 300 become 229, 57 and 172.
    ASSERT_TRUE(JPEG12ToPNG(picture, Colour12(400, 100, 300), 1, 2, Taken(), 1));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::vector<std::uint8_t> rgb = ReadPng(picture.image, width, height);
    ASSERT_EQ(rgb.size(), 16u * 8 * 3);
    // The first pixel, one inside (37 is row 2, column 5) and the last, 8 * 16 - 1 = 127. A slip
    // in the row or pixel step would show in the later ones.
    for (const std::size_t pixel : {0u, 37u, 127u})
    {
        EXPECT_NEAR(rgb[pixel * 3], 229, 3) << pixel;
        EXPECT_NEAR(rgb[pixel * 3 + 1], 57, 3) << pixel;
        EXPECT_NEAR(rgb[pixel * 3 + 2], 172, 3) << pixel;
    }
}

// Each bad picture logs its error and leaves the record as it was, without a large allocation.
TEST(Jpeg12ToPng, ABadPictureLeavesTheRecordUnchanged)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::wstring logged;
    };
    std::vector<std::uint8_t> huge = Colour8();
    // The offset is taken while the header is intact. Byte 0 of the body is the precision, so the
    // height is at 1 and 2 and the width at 3 and 4, high byte first: 0xEA60 is 60000.
    const std::size_t body = FrameBody(huge);
    huge[body + 1] = 0xEA; // 60000
    huge[body + 2] = 0x60;
    huge[body + 3] = 0xEA;
    huge[body + 4] = 0x60;
    std::vector<std::uint8_t> arithmetic = Colour8();
    // Three bytes before the body is the second byte of the marker itself. 0xC9 turns it into the
    // frame type for arithmetic coding, with the rest of the file unchanged.
    arithmetic[FrameBody(arithmetic) - 3] = 0xC9;
    std::vector<std::uint8_t> sixteen = Grey12(443, 446);
    // The first byte of the body is the sample precision, 12 before this change.
    sixteen[FrameBody(sixteen)] = 16;
    const std::vector<std::uint8_t> colour = Colour8();
    const std::vector<std::uint8_t> grey = Grey12(443, 446);
    const Case cases[] = {
        {"empty", {}, L"JPEG12ToPNG: Not a JPEG image"},
        {"not a JPEG", {'P', 'N', 'G', 0, 1}, L"JPEG12ToPNG: Not a JPEG image"},
        {"cut in the header", std::vector<std::uint8_t>(colour.begin(), colour.begin() + 40),
         L"JPEG12ToPNG: Not a JPEG image"},
        {"8-bit cut in the scan", std::vector<std::uint8_t>(colour.begin(), colour.end() - 60),
         L"JPEG12ToPNG: Не удалось распаковать изображение"},
        {"12-bit cut in the scan", std::vector<std::uint8_t>(grey.begin(), grey.end() - 20),
         L"JPEG12ToPNG: Не удалось распаковать изображение"},
        {"lossless", Grey12(443, 446, true), L"JPEG12ToPNG: Not a JPEG image"},
        {"arithmetic coding", arithmetic, L"JPEG12ToPNG: Not a JPEG image"},
        {"16-bit precision", sixteen, L"JPEG12ToPNG: Not a JPEG image"},
        {"60000 x 60000", huge, L"JPEG12ToPNG: Недопустимый размер изображения W=60000; H=60000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VPicture picture;
        const std::uint8_t old[] = {1, 2, 3};
        // Every value differs from the ones passed to the conversion below, so a partial write to
        // the record would be noticed.
        picture.Set(old, sizeof(old), L"image/jpeg", 4, 5, Taken(), 6);
        const VDebugLogCapture log;
        EXPECT_FALSE(JPEG12ToPNG(picture, c.bytes, 315, 1260, Taken(), 1));
        EXPECT_EQ(picture.image, (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(picture.name, L"image/jpeg");
        EXPECT_EQ(picture.frameIndex, 4);
        // The whole list of error lines is compared, so a second error or a different text fails
        // as well.
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.logged});
    }
}

} // namespace
