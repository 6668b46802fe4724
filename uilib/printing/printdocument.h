#pragma once

// Every page of a drawing, one printed page each: the chart frame's print preview and the
// printing from it. The page count is that of the drawing fitted to the printer page, which the
// printout does whenever it has a device context; printing leaves the drawing at the printer's
// resolution and page size and at the last page printed.

#include <wx/prntbase.h>

#include <memory>

class VDrawing;

class VPrintDocument : public wxPrintout
{
public:
    // Holds the drawing for the printout's life; a null drawing raises.
    explicit VPrintDocument(const std::shared_ptr<VDrawing>& drawing);

    // The drawing's name, for the spooler and the preview.
    wxString GetTitle() const override;
    // These calls come from the toolkit's print loop: an error of the drawing is reported in the
    // error box and kept inside. Pages 1 to the drawing's page count (1 to 0 for a drawing without
    // pages or one that failed).
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    // Whether the drawing has the page (counted from 1); false after an error.
    bool HasPage(int page) override;
    // The drawing's page (counted from 1); false for a page it has not and when nothing could be
    // rendered.
    bool OnPrintPage(int page) override;
    // After an error, reported once, the rest of the run has no pages; a new run (or a page the
    // preview shows anew) tries again.
    void OnPreparePrinting() override;
    void OnBeginPrinting() override;

private:
    // Fits the drawing to the printer page while there is a device context.
    void PrepareDrawing();
    // May raise.
    bool HasFittedPage(int page);

    std::shared_ptr<VDrawing> drawing;
    // Set by an error of the drawing until the next print run begins.
    bool failed = false;
};
