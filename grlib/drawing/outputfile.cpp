#include "grlib/drawing/outputfile.h"

#include "baselib/core/exception.h"

#include <cairo.h>

VOutputFile::VOutputFile(const std::string& path) : replacement(path)
{
    if (replacement.Create())
        stream.open(replacement.GetPath(), std::ios::binary | std::ios::trunc);
    if (!stream.is_open())
        throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
}

void VOutputFile::Commit()
{
    // A failed write leaves the stream failed; closing flushes what it still holds.
    stream.close();
    if (stream.fail() || !replacement.Commit())
        throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
}
