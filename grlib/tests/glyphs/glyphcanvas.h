#pragma once

#include "grlib/drawing/cairowrappers.h"
#include "grlib/glyphs/glyphbox.h"
#include "grlib/tests/elements/elementscene.h"
#include "grlib/tests/fixtures/picture.h"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>

// 25 pixels a centimetre: 0.04 cm a pixel.
constexpr double GLYPH_DPI = 63.5;
constexpr double GLYPH_PIXELS_PER_CM = 25;

// A painter as the tests call it: context and axes.
using VGlyphPaint = std::function<VGlyphBox(cairo_t*, const std::shared_ptr<VAxes>&)>;

// A white RGB24 image to paint glyphs on, with axes of one data unit a centimetre both ways from
// the scene of the element tests. Each painter runs at an anchor in pixels with black 1-pixel lines,
// as the profile element sets them, and the context's state comes back after it.
class VGlyphCanvas
{
public:
    VGlyphCanvas(int width, int height, double dpi = GLYPH_DPI);

    VGlyphBox Paint(double anchorX, double anchorY, const VGlyphPaint& paint);
    // Clips to the rectangle (pixels) before painting.
    VGlyphBox PaintClipped(double anchorX, double anchorY, double left, double top, double right, double bottom,
                           const VGlyphPaint& paint);
    VTestPicture Picture() const;
    cairo_t* get() const { return context.get(); }

    VElementScene scene;
    VCairoSurface surface;
    VCairoContext context;
};

// The same painters on a PDF page of the size, for the texts they write.
class VGlyphPdf
{
public:
    VGlyphPdf(const std::filesystem::path& file, int width, int height);

    void Paint(double anchorX, double anchorY, const VGlyphPaint& paint);
    // Finishes the file; the text of its page as pdftotext reads it.
    std::wstring Text();

    VElementScene scene;
    std::filesystem::path file;
    VCairoSurface surface;
    VCairoContext context;
};
