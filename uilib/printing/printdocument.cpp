#include "uilib/printing/printdocument.h"

#include "baselib/core/exception.h"
#include "grlib/drawing/drawing.h"
#include "uilib/printing/printpage.h"

#include <cstddef>

VPrintDocument::VPrintDocument(const std::shared_ptr<VDrawing>& drawing) : drawing(drawing)
{
    if (!drawing)
        throw NULL_POINTER_ERROR;
}

wxString VPrintDocument::GetTitle() const
{
    return drawing->GetName();
}

void VPrintDocument::PrepareDrawing()
{
    FitDrawingToPrinter(*this, *drawing);
}

void VPrintDocument::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    int count = 0;
    if (!failed)
        RunPageCall(
            [this, &count] {
                PrepareDrawing();
                count = static_cast<int>(drawing->GetPageCount());
                return true;
            },
            failed);
    *minPage = 1;
    *maxPage = count;
    *pageFrom = 1;
    *pageTo = count;
}

bool VPrintDocument::HasPage(int page)
{
    return !failed && RunPageCall([this, page] { return HasFittedPage(page); }, failed);
}

bool VPrintDocument::HasFittedPage(int page)
{
    PrepareDrawing();
    return page > 0 && static_cast<std::size_t>(page) <= drawing->GetPageCount();
}

// One box for a broken drawing, not one for every call still to come in the run. A print run
// prepares first; the preview prepares once and begins again for every page it shows.
void VPrintDocument::OnPreparePrinting()
{
    failed = false;
    wxPrintout::OnPreparePrinting();
}

void VPrintDocument::OnBeginPrinting()
{
    failed = false;
    wxPrintout::OnBeginPrinting();
}

bool VPrintDocument::OnPrintPage(int page)
{
    return !failed && RunPageCall(
        [this, page] {
            if (!HasFittedPage(page))
                return false;
            PrepareDrawing();
            drawing->GoToPage(static_cast<std::size_t>(page - 1));
            return PrintDrawingPage(*this, *drawing);
        },
        failed);
}
