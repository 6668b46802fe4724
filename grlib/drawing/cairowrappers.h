#pragma once

#include <cairo.h>

#include <memory>
#include <string>

// The thin layer over cairo that the whole chart engine draws through: owning handles of
// contexts and surfaces, their status, and text in wide strings.

// Release a context or a surface; null is allowed. The handles below call them when they go.
void DestroyCairo(cairo_t* context);
void DestroyCairoSurface(cairo_surface_t* surface);

struct VCairoContextDeleter
{
    void operator()(cairo_t* context) const { DestroyCairo(context); }
};
struct VCairoSurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { DestroyCairoSurface(surface); }
};
using VCairoContext = std::unique_ptr<cairo_t, VCairoContextDeleter>;
using VCairoSurface = std::unique_ptr<cairo_surface_t, VCairoSurfaceDeleter>;

// Takes ownership of a new context and switches antialiasing off for shapes and for text, so
// that one-pixel lines stay crisp on the screen and in the tapes.
void AttachCairoContext(VCairoContext& handle, cairo_t* context);
// Takes ownership of a new surface; nothing else.
void AttachCairoSurface(VCairoSurface& handle, cairo_surface_t* surface);

bool IsCairoOk(cairo_t* context);
bool IsCairoSurfaceOk(cairo_surface_t* surface);
// cairo's own text for the current status.
std::wstring CairoStatusText(cairo_t* context);
std::wstring CairoSurfaceStatusText(cairo_surface_t* surface);
// Raises the context's status text when it is in error, else the surface's, in the
// "%1% [%2%:%3%]" form; either may be null.
void CheckCairoStatus(cairo_t* context, cairo_surface_t* surface);

// Shows the text, as UTF-8, at the current point; a null text is none.
void CairoShowText(cairo_t* context, const std::wstring& text);
void CairoShowText(cairo_t* context, const wchar_t* text);
// Measures the UTF-8 form of the text in the current font and size; a null text is none.
void CairoTextExtents(cairo_t* context, const std::wstring& text, cairo_text_extents_t& extents);
void CairoTextExtents(cairo_t* context, const wchar_t* text, cairo_text_extents_t& extents);
