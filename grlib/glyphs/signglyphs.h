/*
 * Describes the signs as small glyph objects that hold a side and a direction and draw themselves
 * through the VObjectGlyph interface. Both values are set at construction and have no setters, and
 * the drawing methods are const, so a glyph's state stays the same from one draw to the next. The
 * classes are alike in form and differ in the painters they call, so a change to this shared form
 * has to be repeated in each.
 */
#pragma once

#include "grlib/glyphs/objectglyph.h"

// Signs: on the plan the head faces the track from the object's side, the other way round for the
// reversed type codes.

// Sign, variant 1.
class VSign1 : public VObjectGlyph
{
public:
    // Both values are stored as given, with no check of the side's range.
    VSign1(int side, bool reversed) : side(side), reversed(reversed) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Fixed for the class; side and direction have no say in it.
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }
    bool IsReversed() const { return reversed; }

private:
    // Read for the plan only, as the profile painters of the signs take no side.
    int side;
    // Goes into the plan placement next to the side; the profile looks the same with either value.
    bool reversed;
};

// Sign, variant 2.
class VSign2 : public VObjectGlyph
{
public:
    VSign2(int side, bool reversed) : side(side), reversed(reversed) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }
    bool IsReversed() const { return reversed; }

private:
    int side;
    bool reversed;
};

// Sign, variant 3.
class VSign3 : public VObjectGlyph
{
public:
    VSign3(int side, bool reversed) : side(side), reversed(reversed) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }
    bool IsReversed() const { return reversed; }

private:
    int side;
    bool reversed;
};

// Sign, variant 4.
class VSign4 : public VObjectGlyph
{
public:
    VSign4(int side, bool reversed) : side(side), reversed(reversed) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }
    bool IsReversed() const { return reversed; }

private:
    int side;
    bool reversed;
};

// Sign, variant 5.
class VSign5 : public VObjectGlyph
{
public:
    // The lamp counts are not kept here: the profile painter holds them, as two, two and one for
    // this variant.
    VSign5(int side, bool reversed) : side(side), reversed(reversed) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }
    bool IsReversed() const { return reversed; }

private:
    int side;
    bool reversed;
};
