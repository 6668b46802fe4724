/*
 * Lets cairo write to and read from C++ streams, reporting the stream's state as a cairo status.
 */
#include "grlib/drawing/streamadapters.h"

cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length)
{
    // The closure must have been an std::ostream pointer before it became void*.
    auto& out = *static_cast<std::ostream*>(closure);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t ReadFromStream(void* closure, unsigned char* data, unsigned int length)
{
    auto& in = *static_cast<std::istream*>(closure);
    in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
    // A short read sets failbit, so fewer bytes than asked for is an error.
    return in ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
}
