#include "calclib/fuzz/jpeg12topngfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/lists/jpeg12topng.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djeijg12.h>

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <string>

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
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!ReadJpegFrameHeader(data, size, header) || picture.name != L"image/png" || picture.frameIndex != 10 ||
        !png_image_begin_read_from_memory(&image, picture.image.data(), picture.image.size()))
    {
        outcome.failure = "a converted picture is not a PNG record";
        return;
    }
    const bool matches = image.width == header.width && image.height == header.height &&
                         std::uint64_t(image.width) * image.height * 3 <= JPEG_MAX_RGB_BYTES;
    png_image_free(&image);
    if (!matches)
        outcome.failure = "the PNG is not of the JPEG's size";
    else
        outcome.reached.insert("converted");
}

std::string Colour8(int components, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &bytes, &length);
    info.image_width = 24;
    info.image_height = 16;
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::string row(24 * components, '\0');
    while (info.next_scanline < info.image_height)
    {
        for (std::size_t x = 0; x < row.size(); ++x)
            row[x] = static_cast<char>(x * 9 + info.next_scanline * 5);
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
    return jpeg;
}

std::string Grey12()
{
    std::vector<Uint16> samples(16 * 16);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<Uint16>(i * 13 % 4096);
    const DJCodecParameter parameters(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_never, EPC_colorByPixel);
    DJCompressIJG12Bit encoder(parameters, EJM_sequential, 90);
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (encoder.encode(16, 16, EPI_Monochrome2, 1, samples.data(), bytes, length).bad())
        return std::string();
    std::string jpeg(reinterpret_cast<const char*>(bytes), length);
    delete[] bytes;
    return jpeg;
}

// The JPEG with its frame header's marker or size bytes changed.
std::string WithFrame(std::string jpeg, char marker, bool huge)
{
    const std::size_t at = jpeg.find("\xFF\xC0");
    if (at == std::string::npos)
        return jpeg;
    jpeg[at + 1] = marker;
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
