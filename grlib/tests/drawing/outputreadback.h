#pragma once

// Reads saved pictures back as their readers see them: the page of an SVG through libxml2, the
// document of a PDF through pdfinfo, the size of a PNG through cairo.

#include <map>
#include <string>

// The attributes of the root element of an SVG document (width, height, viewBox ...); empty when
// the bytes are no XML.
std::map<std::string, std::string> SvgRootAttributes(const std::string& bytes);

// The fields pdfinfo prints ("Pages", "Page size", "Title" ...); empty when it fails.
std::map<std::string, std::string> PdfInfo(const std::string& path);

// The text of a PDF page (from 1) as pdftotext extracts it (UTF-8); empty when it fails.
// pdftotext may split a word where hinting widened a gap between two letters.
std::string PdfPageText(const std::string& path, int page);

struct VPngSize
{
    int width = -1;
    int height = -1;
};
// -1 x -1 when the bytes are no PNG.
VPngSize PngSize(const std::string& bytes);

// The signature of each format.
bool IsPng(const std::string& bytes);
bool IsPdf(const std::string& bytes);
bool IsSvg(const std::string& bytes);
