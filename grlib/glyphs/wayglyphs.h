/*
 * Declares the symbols for the track's own equipment, each a VObjectGlyph that can draw itself on
 * the profile and on the plan. Where a class keeps a side, its plan method hands that side to a
 * placement object before calling the painter, and the profile method does not use it. Some
 * classes also override the questions put to a glyph: whether it is spread on the profile and
 * whether its name is shown there. Classes that stay silent on these take the base class's answer.
 */
#pragma once

#include "grlib/glyphs/objectglyph.h"

// The track's own equipment: insulated joints, clearance posts, dead ends, brakes, stop blocks, humps,
// gates, borders, weighbridges, columns, guides, wheel counters and piers.

// Insulated joint, variant 1.
class VIzostyk1 : public VObjectGlyph
{
public:
    // Each joint variant has its own painter for either view, and no side is involved.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Only while STATION_PROFILE_SHOW_IZOSTYK_NAME is "Да", read on every call.
    bool ShowNameOnProfile() const override;
};

// Insulated joint, variant 2.
class VIzostyk2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Only while STATION_PROFILE_SHOW_IZOSTYK_NAME is "Да", read on every call.
    bool ShowNameOnProfile() const override;
};

// Clearance post, variant 1.
class VStolbik1 : public VObjectGlyph
{
public:
    // Stores the side without checking it. It is used on the plan, where it goes into the
    // placement for the post, and it has no effect on the choice of painter.
    explicit VStolbik1(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Only while STATION_PROFILE_SHOW_STOLBIK_NAME is "Да", read on every call.
    bool ShowNameOnProfile() const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Clearance post, variant 2.
class VStolbik2 : public VObjectGlyph
{
public:
    // The side plays the same part as in variant 1, and both variants are placed as the same kind.
    explicit VStolbik2(int side) : side(side) {}

    // Draws the common downward stem, where variant 1 has its own profile picture.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Only this clearance post variant gives a fixed false; variant 1 leaves the answer to the
    // base class.
    bool IsSpreadOnProfile() const override { return false; }
    // Only while STATION_PROFILE_SHOW_STOLBIK_NAME is "Да", read on every call.
    bool ShowNameOnProfile() const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Dead end, variant 1.
class VDeadEnd1 : public VObjectGlyph
{
public:
    // The three dead ends share one profile picture, a stem pointing down, so on the profile the
    // variants cannot be told apart by shape. Their plan painters differ.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // The dead ends and the brake all return false here. The stop blocks, humps and rail brake
    // also draw the plain stem but do not override this, so the stem alone does not decide the
    // answer.
    bool IsSpreadOnProfile() const override { return false; }
};

// Dead end, variant 2.
class VDeadEnd2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool IsSpreadOnProfile() const override { return false; }
};

// Dead end, variant 3.
class VDeadEnd3 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool IsSpreadOnProfile() const override { return false; }
};

// Brake.
class VBrake : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Written out separately from the dead ends, so a change of rule there does not carry over to
    // the brake.
    bool IsSpreadOnProfile() const override { return false; }
};

// Stop block, variant 1.
class VStopBlock1 : public VObjectGlyph
{
public:
    // Both stop blocks draw the common stem on the profile; the variant shows on the plan only.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Stop block, variant 2.
class VStopBlock2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Hump, variant 1.
class VHump1 : public VObjectGlyph
{
public:
    // The humps follow the pattern of the stop blocks: common stem on the profile, a painter per
    // variant on the plan.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Hump, variant 2.
class VHump2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Gate.
class VGate : public VObjectGlyph
{
public:
    // The gate is not one of the stem symbols: it has a dedicated painter here as well as on the
    // plan.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Border, variant 1.
class VBorder1 : public VObjectGlyph
{
public:
    // Draws an upward stem, which both border variants share, while the other stem symbols in this
    // header point down.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Border, variant 2.
class VBorder2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Weighbridge, variant 1.
class VWeightBridge1 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // The weighbridges are placed on the plan like the posts and piers, but with a fixed side of
    // 0, which is why the class has no side to construct with.
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Weighbridge, variant 2.
class VWeightBridge2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Rail brake.
class VRailBrake : public VObjectGlyph
{
public:
    // Despite the similar name, this class is unrelated to VBrake except through the base: it has
    // another plan painter and keeps the base class's spread answer.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Instrument column.
class VInstrumentColumn : public VObjectGlyph
{
public:
    // The side is required, since there is no default constructor, and it goes into the plan
    // placement. That placement uses the same kind as VGuide1.
    explicit VInstrumentColumn(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Guide, variant 1.
class VGuide1 : public VObjectGlyph
{
public:
    // Two guides made with sides 1 and -1 use the same painters and differ in the side passed to
    // the placement on the plan.
    explicit VGuide1(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Guide, variant 2.
class VGuide2 : public VObjectGlyph
{
public:
    explicit VGuide2(int side) : side(side) {}

    // This variant has its own profile painter, whereas variant 1 draws the common stem.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // Fixed to false, with no option behind it, unlike the joints and clearance posts, whose
    // answer can change while the program runs.
    bool ShowNameOnProfile() const override { return false; }

    int GetSide() const { return side; }

private:
    int side;
};

// Wheel counter.
class VWheelCounter : public VObjectGlyph
{
public:
    // The wheel counter has no side and is drawn on the plan without a placement, with the common
    // stem on the profile.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Pier, variant 1.
class VPier1 : public VObjectGlyph
{
public:
    // The three piers take a side in the same way and are placed as one kind; the variant decides
    // only which plan painter runs.
    explicit VPier1(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Pier, variant 2.
class VPier2 : public VObjectGlyph
{
public:
    explicit VPier2(int side) : side(side) {}

    // The profile shows the common stem for this variant as for the other two, so neither the side
    // nor the variant selects anything in this view.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Pier, variant 3.
class VPier3 : public VObjectGlyph
{
public:
    explicit VPier3(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    // Read by DrawOnPlan and GetSide only; it stays as constructed because no method writes to it.
    int side;
};
