#pragma once

#include "grlib/drawing/cairowrappers.h"

// A page recorded for painting later onto a PDF page (VPdfTarget::PaintPage), drawn with
// antialiasing off.
class VRecordingTarget
{
public:
    // A recording surface of colour and alpha bounded by 0, 0, width, height. A failure raises
    // cairo's status text.
    VRecordingTarget(double width, double height);

    cairo_t* GetContext() const { return context.get(); }
    cairo_surface_t* GetSurface() const { return surface.get(); }

private:
    VCairoSurface surface;
    VCairoContext context;
};
