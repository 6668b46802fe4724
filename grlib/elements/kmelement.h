#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;
class VDataProvider;

// Item kinds of the kilometre and picket providers, in the low 32 bits of their flags.
constexpr unsigned KM_POST_KIND = 101;

// The kilometre posts of a station way: for each visible item of kind 101 the kilometre-post
// marker hanging from the top of the strip at the item's start, on the side in the high 32 bits
// of its flags (0 counts as 1), black and 0.02 cm wide, optionally with its label in bold Arial
// centred under it. Items of other kinds are skipped. Clipped at the area's left and right edges.
class VKmElement : public VElement
{
public:
    // A null provider or null axes raise the null-pointer error.
    VKmElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, bool showLabels);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VDataProvider> provider;
    bool showLabels;
};

// The picket labels along the top of the strip, only with labels shown: kilometres (kinds 0 and 1)
// in bold Arial just right of the item's start, pickets (kind 2) in regular Arial right-aligned to
// the item's end, other kinds nothing; black, clipped at the area's left and right edges.
class VPkElement : public VElement
{
public:
    // A null provider or null axes raise the null-pointer error.
    VPkElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, bool showLabels);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VDataProvider> provider;
    bool showLabels;
};

// The kilometre in which the visible part begins, in bold Arial right-aligned in the left margin
// just below the area: the label of the last kilometre (kind 0 or 1) among the items from the
// first while their X lies left of the visible start; the walk stops at the first item at or
// beyond it, even if later items lie further left. No such kilometre gives an empty text.
class VPreviousKmElement : public VElement
{
public:
    // A null axes or null coordinate provider raise the null-pointer error. The text stands left
    // of the area below its bottom edge, or above that edge when inside is set (an area at the
    // foot of its page).
    VPreviousKmElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> coordinates, bool inside = false);

    void Paint(cairo_t* cr) override;
    // The text the element draws for the axes' present window.
    std::wstring GetText() const;
    const std::shared_ptr<VAxes>& GetAxes() const { return axes; }
    const std::shared_ptr<VDataProvider>& GetCoordinates() const { return coordinates; }

private:
    std::shared_ptr<VAxes> axes;
    std::shared_ptr<VDataProvider> coordinates;
    bool inside;
};
