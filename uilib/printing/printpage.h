#pragma once

// The steps both printouts share: fitting the drawing to the printer page, putting one rendered
// page on the printout's device context, and keeping errors inside the page call.

#include <functional>

class VDrawing;
class wxPrintout;

// Gives the drawing the printer's resolution and the page size in pixels; nothing while the
// printout has no device context.
void FitDrawingToPrinter(wxPrintout& printout, VDrawing& drawing);

// Renders the drawing as it stands and stretches the picture over the whole device context of
// the printout; false, with nothing printed, when the rendering is empty or there is no context.
bool PrintDrawingPage(wxPrintout& printout, VDrawing& drawing);

// Runs a page call of the toolkit's print loop, which an exception must not cross: an error is
// reported in the error box, sets failed and gives false. Otherwise the call's answer.
bool RunPageCall(const std::function<bool()>& call, bool& failed);
