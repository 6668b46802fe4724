#pragma once

#include "grlib/drawing/cairowrappers.h"

#include <string>

// A PNG picture drawn with antialiasing off (a page of a graph tape).
class VImageTarget
{
public:
    // An RGB24 image of lround(width) x lround(height) pixels. A failure raises cairo's status
    // text.
    VImageTarget(const std::wstring& path, double width, double height);

    cairo_t* GetContext() const { return context.get(); }
    // Writes the picture to the path, whole or not at all: a failure raises cairo's status text
    // and leaves the file that was there as it was.
    void WritePNG();

private:
    std::wstring path;
    VCairoSurface surface;
    VCairoContext context;
};
