#pragma once

// The drawing as it stands, printed as one page: the chart frame's print command. Each print
// fits the drawing to the printer's resolution and page size and leaves it so; the drawing's
// page is never changed.

#include <wx/prntbase.h>

#include <memory>

class VDrawing;

class VFastPrint : public wxPrintout
{
public:
    // Holds the drawing for the printout's life; a null drawing raises.
    explicit VFastPrint(const std::shared_ptr<VDrawing>& drawing);

    // The drawing's name, for the spooler and the preview.
    wxString GetTitle() const override;
    // Pages 1 to 1.
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    // False for any page but 1 and when nothing could be rendered (an error is reported).
    bool OnPrintPage(int page) override;

private:
    std::shared_ptr<VDrawing> drawing;
};
