#pragma once

#include <cstdint>
#include <memory>
#include <string>

class VAxes;
class VDataProvider;
class VElement;

// What a graph of a chart description gives the element that draws it: the current colour and
// fill colour of its lists (0xRRGGBBAA), its line width in millimetres, its clip flags
// (VArea::ClipAndTranslate) and whether it writes labels.
struct VGraphElementArguments
{
    std::shared_ptr<VDataProvider> provider;
    std::shared_ptr<VAxes> axes;
    std::uint32_t color = 0;
    std::uint32_t fillColor = 0;
    double width = 0;
    int clip = 0;
    bool showLabels = false;
};

// The element of the graph type named exactly (same case, no blanks) by type, or null when no
// type has that name. Some types fix their own dashes, label modes, clip flags or colours in
// place of the graph's. A null provider or axes raise the elements' null-pointer error.
std::shared_ptr<VElement> MakeGraphTypeElement(const std::wstring& type, const VGraphElementArguments& arguments);
