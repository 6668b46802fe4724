/*
 * Prints a drawing as a single page: OnPrintPage fits it to the printer, then renders it, both
 * inside RunPageCall so that errors are reported there.
 */
#include "uilib/printing/fastprint.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/drawing.h"
#include "uilib/printing/printpage.h"

VFastPrint::VFastPrint(const std::shared_ptr<VDrawing>& drawing) : drawing(drawing)
{
    if (!drawing)
        throw NULL_POINTER_ERROR;
}

wxString VFastPrint::GetTitle() const
{
    return drawing->GetName();
}

void VFastPrint::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = 1;
    *pageFrom = 1;
    *pageTo = 1;
}

bool VFastPrint::OnPrintPage(int page)
{
    if (page != 1)
        return false;
    // Required by RunPageCall but not read afterwards: no further page follows to be held back.
    bool failed = false;
    return RunPageCall(
        [this] {
            FitDrawingToPrinter(*this, *drawing);
            return PrintDrawingPage(*this, *drawing);
        },
        failed);
}
