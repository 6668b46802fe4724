#include "grlib/drawing/outputfile.h"

#include "baselib/core/exception.h"

#include <cairo.h>

VOutputFile::VOutputFile(const std::string& path) : replacement(path)
{
    if (!replacement.Create())
        throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
}

void VOutputFile::Commit()
{
    if (!replacement.Commit())
        throw RUNTIME_ERROR(cairo_status_to_string(CAIRO_STATUS_WRITE_ERROR));
}
