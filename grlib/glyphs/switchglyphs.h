/*
 * Declares twelve symbols of one shape: each keeps the side given at construction, paints itself
 * for the profile and for the plan, and answers true when asked whether its name is shown on the
 * plan. The side is a plain int; the plan methods of switches 3 to 6 and of the kickers compare it
 * with 1 or -1 to pick a painter, and the profile methods do not look at it. Code that holds a
 * VObjectGlyph reaches the right painter through the virtual calls, without knowing the variant.
 */
#pragma once

#include "grlib/glyphs/objectglyph.h"

// Switches and kickers: the plan symbol's branch runs to the side of the way the object stands on.

// Switch, variant 1.
class VSwitch1 : public VObjectGlyph
{
public:
    // The side is stored for GetSide; this variant's draw methods pass their painters only the
    // context and the axes.
    explicit VSwitch1(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Only the name on the plan is settled here. ShowNameOnProfile is not overridden by the
    // switches or the kickers, so the name on the profile follows the base class.
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    // No method changes the side after construction, so a symbol for the other side is made by
    // constructing another object.
    int side;
};

// Switch, variant 2.
class VSwitch2 : public VObjectGlyph
{
public:
    explicit VSwitch2(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Switch, variant 3.
class VSwitch3 : public VObjectGlyph
{
public:
    // Side 1 puts the left-hand plan symbol above and any other value puts it below. The value is
    // not checked here, so a 0 is kept and later draws as -1 does.
    explicit VSwitch3(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Switch, variant 4.
class VSwitch4 : public VObjectGlyph
{
public:
    // Uses the right-hand plan painters with the opposite sense to variant 3: side 1 is below, any
    // other value above.
    explicit VSwitch4(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Switch, variant 5.
class VSwitch5 : public VObjectGlyph
{
public:
    // Left-hand like variant 3, but -1 is the value tested for: -1 is below and any other value, 0
    // included, above.
    explicit VSwitch5(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Switch, variant 6.
class VSwitch6 : public VObjectGlyph
{
public:
    // Right-hand like variant 4, with -1 as the tested value: -1 is above, any other value below.
    explicit VSwitch6(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Switch, variant 7.
class VSwitch7 : public VObjectGlyph
{
public:
    // As in variants 1 and 2, the side does not select a plan painter; it is there for callers of
    // GetSide.
    explicit VSwitch7(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Switch, variant 8.
class VSwitch8 : public VObjectGlyph
{
public:
    explicit VSwitch8(int side) : side(side) {}

    // VKicker2 uses the same profile painter as this class, so the two look alike on the profile
    // when given the same context and axes.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Kicker, variant 1: the common kicker on the profile while the debug setting
// DRAW_KICKER_GLYPH_DEFAULT is on (its painter reads the setting).
class VKicker1 : public VObjectGlyph
{
public:
    // On the plan, side 1 selects the left above painter and any other value left below. The side
    // has no part in the choice of the profile painter.
    explicit VKicker1(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Kicker, variant 2.
class VKicker2 : public VObjectGlyph
{
public:
    // On the plan, side 1 selects right below and any other value right above.
    explicit VKicker2(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Kicker, variant 3: the common kicker on the profile while the debug setting
// DRAW_KICKER_GLYPH_DEFAULT is on (its painter reads the setting).
class VKicker3 : public VObjectGlyph
{
public:
    // Only -1 selects left below on the plan; 1 and 0 both give left above, so 0 is treated
    // differently from variant 1.
    explicit VKicker3(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};

// Kicker, variant 4: the common kicker on the profile while the debug setting
// DRAW_KICKER_GLYPH_DEFAULT is on (its painter reads the setting).
class VKicker4 : public VObjectGlyph
{
public:
    // Only -1 selects right above on the plan; 1 and 0 both give right below.
    explicit VKicker4(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool ShowNameOnPlan() const override { return true; }

    int GetSide() const { return side; }

private:
    int side;
};
