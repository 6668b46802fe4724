#pragma once

#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/outputfile.h"

#include <cairo-pdf.h>

#include <string>

// A PDF file of pages laid out one by one (the graph tapes record each page and paint it here),
// drawn with antialiasing off. The file appears, whole, only at Finish: a target destroyed
// before, or whose writing failed, leaves the file that was there as it was.
class VPdfTarget
{
public:
    // Pages of width x height points. A failure raises cairo's status text and leaves no file.
    VPdfTarget(const std::wstring& path, double width, double height);

    cairo_t* GetContext() const { return context.get(); }
    // Document metadata of the kind (title, author, subject, ...).
    void SetMetadata(cairo_pdf_metadata_t kind, const std::wstring& text);
    // Paints the surface (a recorded page) at 0, 0 and ends the page.
    void PaintPage(cairo_surface_t* page);
    // Ends the current page; a cairo error raises.
    void ShowPage();
    // Completes the file and puts it in place of the target; a cairo error raises and leaves
    // the target as it was.
    void Finish();

private:
    VOutputFile file;
    VCairoSurface surface;
    VCairoContext context;
};
