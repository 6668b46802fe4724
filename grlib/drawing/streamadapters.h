#pragma once

#include <cairo.h>

#include <istream>
#include <ostream>

// Byte streams for cairo's stream functions (cairo_surface_write_to_png_stream,
// cairo_svg_surface_create_for_stream, cairo_image_surface_create_from_png_stream); the closure
// is the std::ostream or std::istream.

// Writes the bytes to the stream; cairo's write error when the stream is bad afterwards.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length);
// Reads the bytes from the stream; cairo's read error when the stream is bad afterwards.
cairo_status_t ReadFromStream(void* closure, unsigned char* data, unsigned int length);
