/*
 * Describes the station symbols as glyph objects holding a side and a length, drawn through the
 * VObjectGlyph interface. The two drawings use different parts of this state: the profile looks at
 * the side where the variant marks one, the plan needs both values. They are set at construction
 * and can only be read afterwards. The classes repeat one form and differ in their profile
 * painter, and variant 5 also in its plan placement.
 */
#pragma once

#include "grlib/glyphs/objectglyph.h"

// The station symbols: on the profile a stem with a circle whose part the side fills, on the plan the
// station's length moved off the way.

// Station symbol, variant 0.
class VStation0 : public VObjectGlyph
{
public:
    // Takes the values as they come: neither the sign of the length nor the range of the side is
    // checked.
    VStation0(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // On the profile 0 means no mark and the plain stem, 1 the right, any other value the left.
    // The plan placement gets the same number.
    int side;
    // Used on the plan only; the profile symbol has a fixed size.
    double length;
};

// Station symbol, variant 1.
class VStation1 : public VObjectGlyph
{
public:
    VStation1(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    int side;
    double length;
};

// Station symbol, variant 2.
class VStation2 : public VObjectGlyph
{
public:
    VStation2(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // Has no effect on this variant's profile, which is a stem with an open circle; it still
    // places the symbol on the plan.
    int side;
    double length;
};

// Station symbol, variant 3.
class VStation3 : public VObjectGlyph
{
public:
    VStation3(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    int side;
    double length;
};

// Station symbol, variant 4.
class VStation4 : public VObjectGlyph
{
public:
    VStation4(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // Chooses which half circle is drawn at all, not which half of a full circle is filled.
    int side;
    double length;
};

// Station symbol, variant 5.
class VStation5 : public VObjectGlyph
{
public:
    VStation5(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // Handed to a plan placement kind that the other variants do not use.
    int side;
    double length;
};

// Station symbol, variant 6.
class VStation6 : public VObjectGlyph
{
public:
    VStation6(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // Chooses the quarter ring that is filled under the crossbar; the outline is the same for both
    // sides.
    int side;
    double length;
};

// Station symbol, variant 7.
class VStation7 : public VObjectGlyph
{
public:
    VStation7(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // Only for the plan: the profile is a stem with a rectangle and is the same for every side.
    int side;
    double length;
};
