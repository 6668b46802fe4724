/*
 * Renders into an image surface in memory and writes it out as PNG on request; no file is touched
 * before WritePNG.
 */
#include "grlib/drawing/imagetarget.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/outputfile.h"
#include "grlib/drawing/streamadapters.h"

#include <cmath>

VImageTarget::VImageTarget(const std::wstring& path, double width, double height) : path(path)
{
    // Sizes round to the nearest pixel, halves away from zero: a width of 100.5 gives 101.
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(width)),
                                                           static_cast<int>(std::lround(height))));
    AttachCairoContext(context, cairo_create(surface.get()));
    CheckCairoStatus(context.get(), surface.get());
}

void VImageTarget::WritePNG()
{
    // Finishes pending drawing before the pixels are read.
    cairo_surface_flush(surface.get());
    VOutputFile file(WStringToUtf8(path));
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), WriteToStream, &file.GetStream());
    // Throwing here skips Commit, so the partial temporary file never replaces the target.
    if (status != CAIRO_STATUS_SUCCESS)
        throw RUNTIME_ERROR(cairo_status_to_string(status));
    file.Commit();
}
