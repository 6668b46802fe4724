/*
 * Paints glyphs for tests on a white image or a PDF page. Both classes go through PaintAt, which
 * sets the pen, moves the origin to the anchor and restores the context, so one painting's
 * settings do not reach the next. Pixels are read back through Picture and written text through
 * Text, which also closes the PDF.
 */
#include "grlib/tests/glyphs/glyphcanvas.h"

#include "grlib/drawing/cairohelpers.h"
#include "grlib/tests/fixtures/outputreadback.h"

#include <cairo-pdf.h>

namespace {

VGlyphBox PaintAt(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double anchorX, double anchorY,
                  const VGlyphPaint& paint)
{
    cairo_save(cr);
    SetSourceColor(cr, 0x000000FF);
    cairo_set_line_width(cr, 1);
    cairo_translate(cr, anchorX, anchorY);
    const VGlyphBox box = paint(cr, axes);
    cairo_restore(cr);
    return box;
}

} // namespace

VGlyphCanvas::VGlyphCanvas(int width, int height, double dpi) : scene(width, height, 0, 0, width, height, dpi)
{
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    AttachCairoContext(context, cairo_create(surface.get()));
    cairo_set_source_rgb(get(), 1, 1, 1);
    // A new image surface starts as zero bytes, which is black in RGB24, and black glyphs would
    // not show on it.
    cairo_paint(get());
}

VGlyphBox VGlyphCanvas::Paint(double anchorX, double anchorY, const VGlyphPaint& paint)
{
    return PaintAt(get(), scene.axes, anchorX, anchorY, paint);
}

VGlyphBox VGlyphCanvas::PaintClipped(double anchorX, double anchorY, double left, double top, double right,
                                     double bottom, const VGlyphPaint& paint)
{
    cairo_save(get());
    // Set before PaintAt moves the origin, so the rectangle stays in image pixels whatever the
    // anchor: left 10 and right 30 give a width of 20. A clip can only be narrowed, so the outer
    // save and restore are what remove it.
    cairo_rectangle(get(), left, top, right - left, bottom - top);
    cairo_clip(get());
    const VGlyphBox box = Paint(anchorX, anchorY, paint);
    cairo_restore(get());
    return box;
}

VTestPicture VGlyphCanvas::Picture() const
{
    cairo_surface_flush(surface.get());
    return PictureFromSurface(surface.get());
}

VGlyphPdf::VGlyphPdf(const std::filesystem::path& file, int width, int height)
    : scene(width, height, 0, 0, width, height, GLYPH_DPI), file(file)
{
    AttachCairoSurface(surface, cairo_pdf_surface_create(file.string().c_str(), width, height));
    AttachCairoContext(context, cairo_create(surface.get()));
}

void VGlyphPdf::Paint(double anchorX, double anchorY, const VGlyphPaint& paint)
{
    PaintAt(context.get(), scene.axes, anchorX, anchorY, paint);
}

std::wstring VGlyphPdf::Text()
{
    // Finishing the surface writes out the rest of the PDF, so it must come before ReadPdfText.
    // Call this once, after the last Paint, as the context and surface are gone afterwards.
    context.reset();
    cairo_surface_finish(surface.get());
    surface.reset();
    return ReadPdfText(file);
}
