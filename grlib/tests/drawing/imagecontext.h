#pragma once

#include "grlib/drawing/cairowrappers.h"

#include <cairo.h>

// A context on an RGB24 image of the given size, for tests that read state back from cairo.
struct VImageContext
{
    VImageContext(int width, int height)
    {
        AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        AttachCairoContext(context, cairo_create(surface.get()));
    }
    cairo_t* get() const { return context.get(); }

    VCairoSurface surface;
    VCairoContext context;
};
