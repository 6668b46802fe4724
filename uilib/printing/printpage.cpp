/*
 * Holds the page steps of the printouts: FitDrawingToPrinter sets the drawing's resolution and
 * size, PrintDrawingPage renders it at those settings, and RunPageCall wraps such work and turns
 * exceptions into a flag.
 */
#include "uilib/printing/printpage.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/drawing.h"
#include "uilib/messages/errormessages.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/prntbase.h>

#include <exception>

void FitDrawingToPrinter(wxPrintout& printout, VDrawing& drawing)
{
    if (!printout.GetDC())
        return;
    int dpiX = 0;
    int dpiY = 0;
    printout.GetPPIPrinter(&dpiX, &dpiY);
    drawing.SetResolution(dpiX, dpiY);
    int width = 0;
    int height = 0;
    printout.GetPageSizePixels(&width, &height);
    drawing.SetSize(width, height);
}

bool PrintDrawingPage(wxPrintout& printout, VDrawing& drawing)
{
    wxDC* target = printout.GetDC();
    if (!target)
        return false;
    VImageBuffer buffer = drawing.RenderToBuffer();
    if (!buffer.IsValid() || buffer.GetByteCount() == 0)
        return false;
    // The image only borrows the pixels; the bitmap is made while the buffer lives.
    const wxImage image(static_cast<int>(buffer.GetWidth()), static_cast<int>(buffer.GetHeight()),
                        buffer.GetPixels(), true);
    const wxBitmap bitmap(image);
    // Declared after the bitmap, so it is destroyed first and never holds a bitmap that is gone.
    wxMemoryDC source;
    source.SelectObjectAsSource(bitmap);
    const wxSize size = target->GetSize();
    // The picture is scaled to the context, whatever its own size: 1000 by 1400 pixels on a 500 by
    // 700 context is halved.
    return target->StretchBlit(0, 0, size.GetWidth(), size.GetHeight(), &source, 0, 0, bitmap.GetWidth(),
                               bitmap.GetHeight(), wxCOPY, false);
}

bool RunPageCall(const std::function<bool()>& call, bool& failed)
{
    try
    {
        return call();
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error);
    }
    // Reached only after a caught error; a call that merely returns false leaves the flag as it
    // was.
    failed = true;
    return false;
}
