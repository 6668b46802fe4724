#pragma once

#include "grlib/elements/dataelement.h"

// The strips of the track-condition tape that mark places along X in black: the markers of the
// unbalanced acceleration, its rate of change, the ramps and the gauge ramps at the strip's
// bottom, the kilometre and picket posts, and the segments of the subgrade and the long rails.
// A null provider or axes raise the null-pointer error.

// A pennant pointing right at the middle of the item's extent (unbalanced acceleration).
class VRMNKAnpElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};

// An eight-pointed star at the item (rate of change of the unbalanced acceleration).
class VRMNKPsiElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};

// A chevron pointing right at the item (a ramp).
class VRMNKTapElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};

// A caret pointing up at the item (a gauge ramp).
class VRMNKOtvodWidthElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};

// Kilometre posts (flags 0, 1, 3, 4 in the low word) with a bold label while 1000 units of X
// take more than 1 cm, pickets (flags 2 with a non-zero high word) with a plain one while 100
// units take more than 0.5 cm: a tick up from the strip's bottom and the label beside it, on the
// side of larger X.
class VRMNKCoordinatesElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};

// The subgrade: a half-transparent blue segment over each item's extent at its Y.
class VRMNKSubgradeElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};

// The long rails: a grey segment over each item's extent at its Y.
class VRMNKWobElement : public VDataElement
{
public:
    using VDataElement::VDataElement;
    void Paint(cairo_t* cr) override;
};
