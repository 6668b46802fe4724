#pragma once

#include <filesystem>
#include <string>

class VDrawing;

// The texts of the drawing saved as a PDF file at the path, as pdftotext reads them. Kept out of
// the picture kit's headers for the tests that also need the data set's, whose VTestPicture is
// another class.
std::wstring DrawingPdfText(VDrawing& drawing, const std::filesystem::path& pdf);
