#pragma once

#include "grlib/elements/polyline.h"

#include <cstddef>
#include <string>
#include <vector>

// Where the glyphs of the objects of a station-way profile stand. Objects follow each other in
// coordinate order; a spreading glyph closer than step to the previous spreading glyph moves to
// step right of it and is raised by one step (upward, so y - step), once, however many glyphs
// precede it. A glyph that does not spread keeps its anchor and is not counted as previous.
std::vector<VPixelPoint> SpreadProfileGlyphs(const std::vector<VPixelPoint>& anchors, const std::vector<bool>& spreads,
                                             double step);

// A height text of the profile's heights row: the text, its object's pixel X and the text's
// measured height.
struct VHeightText
{
    std::wstring text;
    double anchorX = 0;
    double textHeight = 0;
};

// A height text to write: its index among the texts and the X of its baseline origin (the text
// turned to read upward).
struct VHeightPlace
{
    std::size_t index = 0;
    double x = 0;
};

// The heights row: each distinct text once, at its first object, as near to the object as it may
// stand while keeping at least its own height plus gap from the previous text.
std::vector<VHeightPlace> PlaceHeightTexts(const std::vector<VHeightText>& texts, double gap);
