#pragma once

// The forms of saved pictures: the page of an SVG as libxml2 reads it, the size of a PNG as cairo
// reads it, and the signature of each format. PDF documents are read with the picture kit's
// poppler tools (grlib/tests/fixtures/outputreadback.h).

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The attributes of the root element of an SVG document (width, height, viewBox ...); empty when
// the bytes are no XML.
std::map<std::string, std::string> SvgRootAttributes(const std::string& bytes);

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

// The text of the runtime error an action raises; "no error" when it raises none.
std::string ErrorText(const std::function<void()>& action);
bool StartsWith(const std::string& text, const std::string& start);
// The text up to the " [file:line]" a located runtime error ends with; the whole text when it has
// no such end.
std::string UnlocatedText(const std::string& text);
// How a failed save or target write begins: cairo's own write-error text.
inline const std::string WRITE_ERROR = "error while writing to output stream [";

// The names of the files in a folder, so a test sees that a failed save left nothing behind.
std::vector<std::string> FolderFiles(const std::filesystem::path& folder);
