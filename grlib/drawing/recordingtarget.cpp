/*
 * Sets up a surface that stores drawing operations instead of pixels, to be replayed when it is
 * painted elsewhere.
 */
#include "grlib/drawing/recordingtarget.h"

VRecordingTarget::VRecordingTarget(double width, double height)
{
    const cairo_rectangle_t extents{0, 0, width, height};
    AttachCairoSurface(surface, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    AttachCairoContext(context, cairo_create(surface.get()));
    CheckCairoStatus(context.get(), surface.get());
}
