#pragma once

#include "grlib/glyphs/glyphbox.h"

#include <cairo.h>

#include <memory>

class VAxes;

// The symbol of one station object: how it is drawn on the way's longitudinal profile and on its
// situation plan, and which parts of its label the elements show. A glyph holds at most the
// object's side code, length and, for signs, whether the type code is a reversed one; it is made
// afresh whenever an element needs it (CreateObjectGlyph).
//
// Both drawings draw around the origin of the current user space, which the caller has moved to
// the object's anchor (on the plan, on the middle line), with the caller's source colour, line
// width and font, and return the box of what the painter drew, in the space the painter drew in.
// A glyph that moves or turns its plan symbol by the object's side puts the caller's
// transformation back afterwards.
class VObjectGlyph
{
public:
    virtual ~VObjectGlyph() = default;

    virtual VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const = 0;
    virtual VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const = 0;
    // Takes part in the 1 cm spreading of crowded profile glyphs; true.
    virtual bool IsSpreadOnProfile() const;
    // The profile label shows the name (its first ';' part); true.
    virtual bool ShowNameOnProfile() const;
    // The profile label shows the coordinate (its last ';' part); true.
    virtual bool ShowCoordinateOnProfile() const;
    // The plan shows the name; false.
    virtual bool ShowNameOnPlan() const;
};

// The symbol of an object whose type has none: the upward stem on the profile, nothing on the plan.
class VDefaultGlyph : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};
