#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

// The drawing steps the chart elements share. Lengths are pixels; colours packed 0xRRGGBBAA.

// Source RGBA = each byte of the colour / 255.
void SetSourceColor(cairo_t* cr, std::uint32_t color);
// Dashes of max(1, on) and max(1, off) pixels from the offset; on and off both 0 draw solid.
void SetDash(cairo_t* cr, double on, double off, double offset = 0);
// Never thinner than one pixel.
void SetLineWidth(cairo_t* cr, double width);
// The face stays with its holder (GetArialFont() and the like); the context takes a reference.
void SetFont(cairo_t* cr, cairo_font_face_t* face, double size);
// Shows the text in the colour and leaves the context's state, colour included, as it was.
void ShowTextInColor(cairo_t* cr, const std::wstring& text, std::uint32_t color);
