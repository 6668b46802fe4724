/*
 * Re-encodes an 8-bit or 12-bit JPEG as an 8-bit RGB PNG and puts it into a picture. JPEG12ToPNG
 * parses the frame header first, and that header decides whether the data is accepted, which
 * decoder runs and how large the buffers are. Both decoders fill the same layout, width * height *
 * 3 bytes without row padding, which WritePng then packs in memory. Each failure is logged and
 * returns false before the picture is touched.
 */
#include "calclib/lists/jpeg12topng.h"

#include "baselib/log/log.h"

// DCMTK's configuration comes before any of its headers.
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djdijg12.h>

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>

namespace {

void LogError(const std::string& text)
{
    VLogStream(LOG_LEVEL_ERROR) << "JPEG12ToPNG: " + text;
}

// JPEG stores its numbers most significant byte first: 04 00 gives 1024.
std::uint32_t Big16(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 8 | bytes[1];
}

// libjpeg's errors leave through a jump; a warning (damaged or cut data) fails the picture too,
// which libjpeg would otherwise fill with grey.
struct VJpegErrors
{
    // Must stay the first member: libjpeg hands back a pointer to it, and the handlers cast that
    // pointer to the whole structure.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned = false;
};

void JpegErrorExit(j_common_ptr info)
{
    // libjpeg requires that error_exit never return to it, hence the jump back to the setjmp in
    // Decode8.
    std::longjmp(reinterpret_cast<VJpegErrors*>(info->err)->jump, 1);
}

void JpegMessage(j_common_ptr info, int level)
{
    // libjpeg reports warnings with a negative level; trace messages have levels from 0 up and are
    // ignored.
    if (level < 0)
        reinterpret_cast<VJpegErrors*>(info->err)->warned = true;
}

// Decodes an 8-bit JPEG into RGB rows; false on any error or warning.
bool Decode8(const std::vector<std::uint8_t>& jpeg, const VJpegFrameHeader& header, std::vector<std::uint8_t>& rgb)
{
    // Zeroed so that destroying it after a jump does nothing harmful even if its creation failed:
    // libjpeg skips a null memory manager.
    jpeg_decompress_struct info{};
    VJpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegMessage;
    // Set before the first libjpeg call that can fail. After a jump rgb may be partly filled, and
    // the caller drops it on false.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // The buffer and the row stride come from our own header, so a wider picture in libjpeg's view
    // would write past its row.
    if (info.image_width != header.width || info.image_height != header.height)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Grey pictures are expanded by libjpeg as well, so every row has three bytes a pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    rgb.assign(std::size_t(header.width) * header.height * 3, 0);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and moves the
    // row pointer.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = rgb.data() + std::size_t(info.output_scanline) * header.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !errors.warned;
}

// Decodes a 12-bit JPEG with DCMTK's decoder into RGB bytes of trunc(s / 2^0.8).
bool Decode12(std::vector<std::uint8_t>& jpeg, const VJpegFrameHeader& header, std::vector<std::uint8_t>& rgb)
{
    // Three components are treated as YCbCr and converted to RGB by the decoder; a single
    // component is taken as grey.
    const DJCodecParameter parameters(ECC_lossyYCbCr, EDC_always, EUC_never, EPC_colorByPixel);
    DJDecompressIJG12Bit decoder(parameters, header.components == 3);
    if (decoder.init().bad())
        return false;
    const std::size_t pixels = std::size_t(header.width) * header.height;
    std::vector<std::uint16_t> samples(pixels * header.components);
    const OFCondition result =
        decoder.decode(jpeg.data(), static_cast<Uint32>(jpeg.size()), reinterpret_cast<Uint8*>(samples.data()),
                       static_cast<Uint32>(samples.size() * sizeof(std::uint16_t)), OFFalse);
    if (result.bad())
        return false;
    // The divisor is about 1.741: a sample of 300 gives 172, and samples from 444 up give 255, the
    // larger quotients being clamped.
    const double divisor = std::pow(2.0, 0.8);
    rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
        {
            // A grey picture repeats its single sample in all three channels.
            const std::uint16_t s = samples[i * header.components + (header.components == 3 ? c : 0)];
            const double value = std::trunc(s / divisor);
            rgb[i * 3 + c] = value > 255 ? 255 : static_cast<std::uint8_t>(value);
        }
    return true;
}

// libpng delivers the file in pieces; each is appended to the vector given to png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Memory needs no flush, but a null function would make libpng use its default one, which takes
// the pointer for a FILE.
void FlushPng(png_structp)
{
}

// Writes the RGB rows as an 8-bit RGB PNG into memory.
bool WritePng(const std::vector<std::uint8_t>& rgb, std::uint32_t width, std::uint32_t height,
              std::vector<std::uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
    {
        LogError("Не удалось создать png_struct");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        LogError("Не удалось создать png_info");
        return false;
    }
    // An error in any libpng call below jumps back here, so both structures are released in one
    // place.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        LogError("Не удалось установить setjmp");
        return false;
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + std::size_t(y) * width * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool ReadJpegFrameHeader(const std::uint8_t* data, std::size_t size, VJpegFrameHeader& header)
{
    // A JPEG starts with the marker FF D8, which has no length, so the segments begin at offset 2.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t at = 2;
    // Four bytes must remain: the marker and the length after it.
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return false;
        const std::uint8_t marker = data[at + 1];
        // Any number of FF bytes may pad a marker; stepping by one lets the last of them start it.
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        // These markers (TEM and the restart markers) stand alone, with no length after them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker. A segment at 2 with length 16
        // therefore ends at 20, where the next marker is expected.
        const std::uint32_t length = Big16(data + at + 2);
        if (length < 2 || at + 2 + length > size)
            return false;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            // Two length bytes plus the six read below: precision, height, width and the component
            // count.
            if (length < 8)
                return false;
            const std::uint8_t* body = data + at + 4;
            header.marker = marker;
            header.precision = body[0];
            header.height = Big16(body + 1);
            header.width = Big16(body + 3);
            header.components = body[5];
            return true;
        }
        // Compressed data after a scan header cannot be walked by segment lengths, so the frame
        // header must come before it.
        if (marker == 0xDA || marker == 0xD9)
            return false;
        at += 2 + length;
    }
    return false;
}

bool JPEG12ToPNG(VPicture& picture, const std::vector<std::uint8_t>& jpeg, std::int32_t frame, std::int32_t dpp,
                 const VTime& time, std::int32_t type)
{
    // Decode12 needs a modifiable buffer, while the caller's data is const.
    std::vector<std::uint8_t> bytes(jpeg);
    VJpegFrameHeader header;
    // Accepts baseline, extended sequential and progressive Huffman frames. The header fields are
    // tested only after the header was read.
    const bool decodable = ReadJpegFrameHeader(bytes.data(), bytes.size(), header) &&
                           (header.marker == 0xC0 || header.marker == 0xC1 || header.marker == 0xC2) &&
                           (header.precision == 8 || header.precision == 12) &&
                           (header.components == 1 || header.components == 3);
    if (!decodable)
    {
        LogError("Not a JPEG image");
        return false;
    }
    // Computed in 64 bits, since 65535 * 65535 * 3 does not fit in 32, and checked before any
    // pixel buffer is allocated. A height of zero, which JPEG permits when it is given later, is
    // refused.
    const std::uint64_t rgbBytes = std::uint64_t(header.width) * header.height * 3;
    if (rgbBytes == 0 || rgbBytes > JPEG_MAX_RGB_BYTES)
    {
        LogError("Недопустимый размер изображения W=" + std::to_string(header.width) +
                 "; H=" + std::to_string(header.height));
        return false;
    }
    VLogStream(LOG_LEVEL_DEBUG) << (header.precision == 12 ? "JPEG12ToPNG: JPEG12 image" : "JPEG12ToPNG: JPEG8 image");
    std::vector<std::uint8_t> rgb;
    const bool decoded = header.precision == 12 ? Decode12(bytes, header, rgb) : Decode8(bytes, header, rgb);
    if (!decoded)
    {
        LogError("Не удалось распаковать изображение");
        return false;
    }
    VLogStream(LOG_LEVEL_DEBUG) << "JPEG12ToPNG: Raw decompressed image W=" + std::to_string(header.width) +
                                       "; H=" + std::to_string(header.height) + " [" + std::to_string(rgbBytes) +
                                       " bytes]";
    std::vector<std::uint8_t> png;
    if (!WritePng(rgb, header.width, header.height, png))
        return false;
    if (png.empty())
    {
        LogError("empty data");
        return false;
    }
    VLogStream(LOG_LEVEL_DEBUG) << "JPEG12ToPNG: PNG image " + std::to_string(png.size()) + " bytes";
    // Reached only with a finished PNG, so a failed conversion leaves the picture's earlier
    // content in place.
    picture.Set(png.data(), png.size(), L"image/png", frame, dpp, time, type);
    return true;
}
