#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The picture rows of a tool-bar XPM image after checking, as GoogleTest failures, its header
// and colours: 22 x 22 pixels, one character per pixel, a transparent colour, and only defined
// colours in the rows.
std::vector<std::string> XpmIconRows(const char* const* xpm);
// The whole image, header and colours included: two pictures of one shape in other colours differ.
std::vector<std::string> XpmIconLines(const char* const* xpm);
// The pixels of the image that are not transparent.
std::size_t XpmIconDrawnPixels(const char* const* xpm);
