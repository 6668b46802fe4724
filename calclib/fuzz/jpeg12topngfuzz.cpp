/*
 * Converts the input as a JPEG picture into a record that already holds known values. Run then
 * checks one of two ends: a refusal must leave the compared values as they were, and a conversion
 * must give a PNG whose header has the size read from the JPEG's own frame header. The seeds start
 * from generated JPEGs, some of them cut or with their frame header patched.
 */
#include "calclib/fuzz/jpeg12topngfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/lists/jpeg12topng.h"
#include "calclib/tests/fixtures/jpegsamples.h"

#include <png.h>

#include <string>
#include <vector>

namespace {

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VPicture picture;
    const std::uint8_t old[] = {7};
    picture.Set(old, sizeof(old), L"image/jpeg", 1, 2, VTime(), 3);
    const std::vector<std::uint8_t> jpeg(data, data + size);
    if (!JPEG12ToPNG(picture, jpeg, 10, 20, VTime(), 1))
    {
        if (picture.image != std::vector<std::uint8_t>{7} || picture.name != L"image/jpeg" || picture.frameIndex != 1)
            outcome.failure = "a picture that was not converted changed the record";
        else
            outcome.reached.insert("refused");
        return;
    }
    VJpegFrameHeader header;
    // libpng requires the structure zeroed and its version set before the read begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The PNG read comes last, so an earlier failure leaves no libpng state to free.
    if (!ReadJpegFrameHeader(data, size, header) || picture.name != L"image/png" || picture.frameIndex != 10 ||
        !png_image_begin_read_from_memory(&image, picture.image.data(), picture.image.size()))
    {
        outcome.failure = "a converted picture is not a PNG record";
        return;
    }
    // The first factor is widened because the product may pass 32 bits: 60000 * 60000 * 3 is
    // 10,800,000,000.
    const bool matches = image.width == header.width && image.height == header.height &&
                         std::uint64_t(image.width) * image.height * 3 <= JPEG_MAX_RGB_BYTES;
    png_image_free(&image);
    if (!matches)
        outcome.failure = "the PNG is not of the JPEG's size";
    else
        outcome.reached.insert("converted");
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string Colour8(int components, bool progressive)
{
    return Text(MakeJpeg8(
        24, 16, components, [components](int x, int y, int c) { return std::uint8_t((x * components + c) * 9 + y * 5); },
        75, progressive));
}

std::string Grey12()
{
    // The samples reach 255 * 13 = 3315, more than 8 bits hold and within the 12-bit limit of
    // 4095.
    std::vector<std::uint16_t> samples(16 * 16);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint16_t>(i * 13 % 4096);
    return Text(MakeJpeg12(16, 16, 1, samples, 90));
}

// The JPEG with its frame header's marker or size bytes changed.
std::string WithFrame(std::string jpeg, char marker, bool huge)
{
    const std::size_t at = jpeg.find("\xFF\xC0");
    if (at == std::string::npos)
        return jpeg;
    jpeg[at + 1] = marker;
    // The height and width follow the marker, the 2-byte length and the precision byte, so they
    // start at offset 5; 0xEA60 makes both 60000.
    if (huge)
        jpeg.replace(at + 5, 4, "\xEA\x60\xEA\x60");
    return jpeg;
}

} // namespace

VFuzzOutcome FuzzJpeg12ToPng(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "camera picture", data, size);
}

std::vector<VFuzzSeed> MakeJpeg12ToPngSeeds()
{
    const std::string colour = Colour8(3, false);
    return {{"colour-8", colour},
            {"grey-8", Colour8(1, false)},
            {"grey-12", Grey12()},
            {"progressive", Colour8(3, true)},
            {"cut-in-scan", colour.substr(0, colour.size() - 80)},
            {"arithmetic", WithFrame(colour, '\xC9', false)},
            {"huge", WithFrame(colour, '\xC0', true)}};
}
