/*
 * Gives cairo objects owning handles, turns cairo's status into exceptions and hands wide text to
 * cairo as UTF-8. An error stays on a cairo object once it is set, so a caller can draw a whole
 * picture first and call CheckCairoStatus once at the end.
 */
#include "grlib/drawing/cairowrappers.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

void DestroyCairo(cairo_t* context)
{
    if (context)
        cairo_destroy(context);
}

void DestroyCairoSurface(cairo_surface_t* surface)
{
    if (surface)
        cairo_surface_destroy(surface);
}

void AttachCairoContext(VCairoContext& handle, cairo_t* context)
{
    handle.reset(context);
    cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    // Starting from the context's present options changes the antialiasing alone. cairo copies the
    // options when they are set, so this object must still be destroyed here.
    cairo_get_font_options(context, options);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

void AttachCairoSurface(VCairoSurface& handle, cairo_surface_t* surface)
{
    handle.reset(surface);
}

bool IsCairoOk(cairo_t* context)
{
    return cairo_status(context) == CAIRO_STATUS_SUCCESS;
}

bool IsCairoSurfaceOk(cairo_surface_t* surface)
{
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

std::wstring CairoStatusText(cairo_t* context)
{
    return CharToWString(cairo_status_to_string(cairo_status(context)));
}

std::wstring CairoSurfaceStatusText(cairo_surface_t* surface)
{
    return CharToWString(cairo_status_to_string(cairo_surface_status(surface)));
}

void CheckCairoStatus(cairo_t* context, cairo_surface_t* surface)
{
    // Null is skipped, so a surface can be checked alone, as VDrawing::PaintVectorPage does after
    // finishing its page.
    if (context && !IsCairoOk(context))
        throw RUNTIME_ERROR(WStringToUtf8(CairoStatusText(context)));
    if (surface && !IsCairoSurfaceOk(surface))
        throw RUNTIME_ERROR(WStringToUtf8(CairoSurfaceStatusText(surface)));
}

void CairoShowText(cairo_t* context, const std::wstring& text)
{
    cairo_show_text(context, WStringToUtf8(text).c_str());
}

void CairoShowText(cairo_t* context, const wchar_t* text)
{
    // A std::wstring must not be built from a null pointer, hence the empty text.
    CairoShowText(context, std::wstring(text ? text : L""));
}

void CairoTextExtents(cairo_t* context, const std::wstring& text, cairo_text_extents_t& extents)
{
    cairo_text_extents(context, WStringToUtf8(text).c_str(), &extents);
}

void CairoTextExtents(cairo_t* context, const wchar_t* text, cairo_text_extents_t& extents)
{
    CairoTextExtents(context, std::wstring(text ? text : L""), extents);
}
