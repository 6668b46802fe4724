/*
 * Declares four building glyphs that carry the same two values and differ in the symbol drawn on
 * the profile. Each is a VObjectGlyph, so callers can draw it on a profile or a plan without
 * knowing the variant. The classes share no code of their own, so a change to the common part has
 * to be made four times.
 */
#pragma once

#include "grlib/glyphs/objectglyph.h"

// Buildings: on the profile a stem with a symbol whose part the side fills, on the plan the building's
// length beside the way.

// Building, variant 1.
class VBuilding1 : public VObjectGlyph
{
public:
    // Stores both values as given, without a range check.
    VBuilding1(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // 0 leaves the profile with a bare stem; any other value goes on to the profile painter. On
    // the plan it goes to the placement.
    int side;
    // Read by the plan drawing only, so it has no effect on the profile.
    double length;
};

// Building, variant 2.
class VBuilding2 : public VObjectGlyph
{
public:
    VBuilding2(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    int side;
    double length;
};

// Building, variant 3.
class VBuilding3 : public VObjectGlyph
{
public:
    VBuilding3(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    int side;
    double length;
};

// Building, variant 4.
class VBuilding4 : public VObjectGlyph
{
public:
    VBuilding4(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    int side;
    double length;
};
