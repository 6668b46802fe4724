/*
 * Runs arbitrary bytes through the PNG reader and sorts the result into a decoded image, a known
 * refusal or a failure. A decoded image goes to CheckImage, which compares it with the size in its
 * own header and with the reader's bounds. An error text must match one of the refusal patterns,
 * which also names the stage reached. The seeds are encoded with cairo at run time and then
 * altered byte by byte to reach the refusals.
 */
#include "grlib/fuzz/pngimagefuzz.h"

#include "baselib/tests/fixtures/threadclock.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/pngimage.h"
#include "grlib/drawing/streamadapters.h"

#include <boost/endian/conversion.hpp>

#include <chrono>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};

// The refusals and the stage each one reaches, each in the located form "text [file:line]".
struct VRefusal
{
    // Matched against the whole message, so text before or after the expected form makes it an
    // unknown error.
    std::regex text;
    const char* stage;
};

const std::vector<VRefusal>& Refusals()
{
    // Built on the first call and reused, since compiling the patterns for each input would be
    // slow and would count towards the time limit.
    static const std::vector<VRefusal> refusals = {
        {std::regex("Изображение не в формате PNG \\[[^\\[\\]:]+:[0-9]+\\]"), "not png"},
        {std::regex("Слишком большое изображение: [0-9]+ x [0-9]+ пикселей \\[[^\\[\\]:]+:[0-9]+\\]"), "too large"},
        {std::regex("Повреждённое изображение PNG \\[[^\\[\\]:]+:[0-9]+\\]"), "damaged"},
    };
    return refusals;
}

void CheckImage(cairo_surface_t* surface, const std::string& bytes, VFuzzOutcome& outcome)
{
    // This must come first: cairo reports a size of 0 for a surface in an error state, which would
    // be mistaken for a wrong image size.
    if (!IsCairoSurfaceOk(surface))
    {
        outcome.failure = "a surface in an error state";
        return;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // The header is read from a new stream because decoding has already consumed the first one.
    std::istringstream in(bytes);
    const VImageSize claimed = ReadPngImageSize(in);
    // The signs are tested before the casts, as a negative number would turn into a large unsigned
    // one.
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) != claimed.width ||
        static_cast<std::uint32_t>(height) != claimed.height)
        outcome.failure = "an image of another size than its header claims";
    else if (claimed.width > MAX_PNG_SIDE || claimed.height > MAX_PNG_SIDE ||
             std::uint64_t{claimed.width} * claimed.height > MAX_PNG_PIXELS)
        outcome.failure = "an image beyond the bounds decoded";
    else if (cairo_image_surface_get_data(surface) == nullptr)
        outcome.failure = "an image without pixels";
    else
        outcome.reached.insert("decoded");
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto start = VThreadCpuClock::now();
    try
    {
        std::istringstream in(bytes);
        const VCairoSurface surface = ReadPngImage(in);
        CheckImage(surface.get(), bytes, outcome);
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        for (const VRefusal& refusal : Refusals())
            if (std::regex_match(message, refusal.text))
                outcome.reached.insert(refusal.stage);
        // No stage was recorded, so none of the patterns matched the message.
        if (outcome.reached.empty())
            outcome.failure = "a runtime error that is no refusal of the image: " + message;
    }
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the image takes more than a second of processor time";
}

// The PNG cairo writes of an image of the format and size, painted by the function.
template <class Painter>
std::string EncodePng(cairo_format_t format, int width, int height, Painter paint)
{
    // The context is declared after the surface and is therefore released before it.
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create(format, width, height));
    VCairoContext context;
    AttachCairoContext(context, cairo_create(surface.get()));
    paint(context.get());
    cairo_surface_flush(surface.get());
    std::ostringstream out;
    // Both the drawing and the writing are checked, so a half-made image cannot become a seed.
    if (!IsCairoOk(context.get()) ||
        cairo_surface_write_to_png_stream(surface.get(), WriteToStream, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot encode a seed image");
    return out.str();
}

std::string OpaqueImage(int width, int height)
{
    return EncodePng(CAIRO_FORMAT_RGB24, width, height, [width, height](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.2, 0.1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.9);
        // The halves round up, so a 1 x 1 image still gets a whole pixel of the second colour; 6 x
        // 4 gets a 3 x 2 block.
        cairo_rectangle(cr, 0, 0, (width + 1) / 2, (height + 1) / 2);
        cairo_fill(cr);
    });
}
} // namespace

VFuzzOutcome FuzzPngImage(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the image reader", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

// Overwrites the size in a copy of the image and leaves the rest alone, including the header's
// checksum and the pixel data.
std::string ClaimPngSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // Signature (8 bytes), the header chunk's length and type (8), then width and height.
    constexpr std::size_t WIDTH_AT = 16;
    // Width and height take bytes 16 to 23, so at least 24 bytes are needed.
    if (png.size() < WIDTH_AT + 8)
        throw std::invalid_argument("no PNG header to change");
    auto* bytes = reinterpret_cast<unsigned char*>(png.data());
    // PNG stores its integers with the high byte first, whatever the machine's own order.
    boost::endian::store_big_u32(bytes + WIDTH_AT, width);
    boost::endian::store_big_u32(bytes + WIDTH_AT + 4, height);
    return png;
}

std::vector<VFuzzSeed> MakePngImageSeeds()
{
    const std::string opaque = OpaqueImage(6, 4);
    const std::string translucent = EncodePng(CAIRO_FORMAT_ARGB32, 5, 3, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0.2, 0.8, 0.3, 0.5);
        cairo_paint(cr);
    });
    std::string damagedPixels = opaque;
    // Skips the four letters of the chunk type and the two-byte zlib header, landing on the first
    // byte of compressed data.
    const std::size_t pixels = opaque.find("IDAT") + 6;
    damagedPixels[pixels] = static_cast<char>(damagedPixels[pixels] ^ 0x55);
    std::string headerNotFirst = opaque;
    // Bytes 12 to 15 hold the type of the first chunk, so the file keeps its signature but no
    // longer starts with a header chunk.
    headerNotFirst.replace(12, 4, "IDAT");
    // The claimed sizes sit on both sides of the bounds: MAX_PNG_SIDE + 1 is one too wide, while
    // the division in "largest-claim" rounds down and so keeps the product within MAX_PNG_PIXELS.
    // 100000 x 100000 pixels of 4 bytes make the 40 GB in the name.
    return {
        {"opaque", opaque},
        {"translucent", translucent},
        {"one-pixel", OpaqueImage(1, 1)},
        {"widest", OpaqueImage(static_cast<int>(MAX_PNG_SIDE), 1)},
        {"empty", ""},
        {"jpeg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20)},
        {"header-not-first", headerNotFirst},
        {"no-width", ClaimPngSize(opaque, 0, 4)},
        {"too-wide", ClaimPngSize(opaque, MAX_PNG_SIDE + 1, 1)},
        {"too-many-pixels", ClaimPngSize(opaque, 6000, 6000)},
        {"claims-40-gb", ClaimPngSize(opaque, 100000, 100000)},
        {"largest-claim", ClaimPngSize(opaque, MAX_PNG_SIDE, MAX_PNG_PIXELS / MAX_PNG_SIDE)},
        {"cut-in-pixels", opaque.substr(0, pixels + 4)},
        {"damaged-pixels", damagedPixels},
    };
}
