/*
 * Streams PDF pages through cairo into a temporary file that replaces the target at the end. Each
 * page is either painted from a surface with PaintPage or drawn on the context and ended with
 * ShowPage; Finish comes last.
 */
#include "grlib/drawing/pdftarget.h"

#include "baselib/text/strlib.h"
#include "grlib/drawing/streamadapters.h"

VPdfTarget::VPdfTarget(const std::wstring& path, double width, double height) : file(WStringToUtf8(path))
{
    // The surface keeps a pointer to the stream, so file is declared before surface and outlives
    // it.
    AttachCairoSurface(surface, cairo_pdf_surface_create_for_stream(WriteToStream, &file.GetStream(), width, height));
    AttachCairoContext(context, cairo_create(surface.get()));
    CheckCairoStatus(context.get(), surface.get());
}

void VPdfTarget::SetMetadata(cairo_pdf_metadata_t kind, const std::wstring& text)
{
    cairo_pdf_surface_set_metadata(surface.get(), kind, WStringToUtf8(text).c_str());
}

void VPdfTarget::PaintPage(cairo_surface_t* page)
{
    cairo_set_source_surface(context.get(), page, 0, 0);
    cairo_paint(context.get());
    ShowPage();
}

void VPdfTarget::ShowPage()
{
    cairo_show_page(context.get());
    CheckCairoStatus(context.get(), surface.get());
}

void VPdfTarget::Finish()
{
    // Finishing writes the rest of the document through the stream, so it must come before Commit
    // closes it.
    cairo_surface_finish(surface.get());
    CheckCairoStatus(context.get(), surface.get());
    file.Commit();
}
