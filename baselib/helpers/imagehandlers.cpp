#include "baselib/helpers/imagehandlers.h"

#include <wx/image.h>

void RegisterJpegPngHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

void RegisterAllImageHandlers()
{
    // The library drops a handler whose type is already registered.
    wxInitAllImageHandlers();
}
