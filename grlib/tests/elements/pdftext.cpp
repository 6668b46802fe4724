/*
 * Writes the drawing to the path, then reads that same file's texts back.
 */
#include "grlib/tests/elements/pdftext.h"

#include "grlib/drawing/drawing.h"
#include "grlib/tests/fixtures/outputreadback.h"

std::wstring DrawingPdfText(VDrawing& drawing, const std::filesystem::path& pdf)
{
    drawing.SavePDF(pdf.string());
    return ReadPdfText(pdf);
}
