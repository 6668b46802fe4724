/*
 * Declares drawable symbols behind one interface: each class derives from VObjectGlyph and paints
 * itself in two views, profile and plan, returning a VGlyphBox from either call. A glyph adds at
 * most a side and a length to its base, both given to the constructor and read back through
 * getters, while the cairo context and the axes arrive with each draw call. The draw methods are
 * const, so drawing leaves the side and the length as they were. The bridges and the underpass
 * also answer false to IsSpreadOnProfile; the other classes here leave that answer to the base
 * class.
 */
#pragma once

#include "grlib/glyphs/objectglyph.h"

// Structures over, under and along the way: bridges, level crossings, pipes, crossings of people and
// lines, crane ways, viaducts, concourses, galleries and platforms.

// Bridge, variant 1.
class VBridge1 : public VObjectGlyph
{
public:
    // In length(length) the outer name is the member and the inner one the parameter, which hides
    // the member here. The number is stored as given, so zero or a negative length comes back
    // unchanged from GetLength. Because this constructor is declared, there is no default one, and
    // a bridge cannot be made without a length.
    explicit VBridge1(double length) : length(length) {}

    // The override keyword ties the draw methods to the virtual signatures in VObjectGlyph: if a
    // parameter type or the const changes only in the base, this class stops compiling instead of
    // quietly dropping out of the virtual calls.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // The answer belongs to the class and does not depend on the length: bridges of length 5 and
    // 500 both give false.
    bool IsSpreadOnProfile() const override { return false; }

    double GetLength() const { return length; }

private:
    double length;
};

// Bridge, variant 2.
class VBridge2 : public VObjectGlyph
{
public:
    // Being explicit, this keeps a bare number from turning into a bridge: a function that takes a
    // VBridge2 does not accept 12.5, the caller has to write VBridge2(12.5).
    explicit VBridge2(double length) : length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool IsSpreadOnProfile() const override { return false; }

    double GetLength() const { return length; }

private:
    double length;
};

// Bridge, variant 3.
class VBridge3 : public VObjectGlyph
{
public:
    explicit VBridge3(double length) : length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    bool IsSpreadOnProfile() const override { return false; }

    double GetLength() const { return length; }

private:
    double length;
};

// Bridge, variant 4.
class VBridge4 : public VObjectGlyph
{
public:
    explicit VBridge4(double length) : length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // The four bridge classes have no common base below VObjectGlyph, so a change to this answer
    // has to be made in each of them to keep them alike.
    bool IsSpreadOnProfile() const override { return false; }

    double GetLength() const { return length; }

private:
    double length;
};

// Level crossing, variant 1.
class VCrossing1 : public VObjectGlyph
{
public:
    // The class adds no data to its base, so the implicit default constructor is enough and two
    // crossings of this type can differ only in what VObjectGlyph holds.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Level crossing, variant 2.
class VCrossing2 : public VObjectGlyph
{
public:
    // This crossing and variant 4 need a side, variants 1 and 3 do not. Any int is accepted and
    // kept as it is.
    explicit VCrossing2(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Level crossing, variant 3.
class VCrossing3 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Level crossing, variant 4.
class VCrossing4 : public VObjectGlyph
{
public:
    // VCrossing4(1.9) stores 1, because the double is cut to an int on the way in; written with
    // braces, the same call does not compile.
    explicit VCrossing4(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Pipeline.
class VTubing : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Footbridge.
class VFootBridge : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Overpass.
class VOverpass : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Underpass.
class VUnderpass : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    // The underpass answers like the bridges although it has no length. The footbridge and the
    // overpass do not override this and keep the base class's answer.
    bool IsSpreadOnProfile() const override { return false; }
};

// Pipe, variant 1.
class VTube1 : public VObjectGlyph
{
public:
    // The four VTube classes declare the same members and differ only in type, so the variant is
    // settled when the object is created and the virtual call then finds the matching drawing
    // code.
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Pipe, variant 2.
class VTube2 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Pipe, variant 3.
class VTube3 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Pipe, variant 4.
class VTube4 : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Crane way.
class VCraneWay : public VObjectGlyph
{
public:
    // The length is kept as in the bridges, but IsSpreadOnProfile is not overridden, so the crane
    // way and the viaduct follow the base class there.
    explicit VCraneWay(double length) : length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    double GetLength() const { return length; }

private:
    double length;
};

// Viaduct.
class VViaduct : public VObjectGlyph
{
public:
    explicit VViaduct(double length) : length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    double GetLength() const { return length; }

private:
    double length;
};

// Power line.
class VPowerLine : public VObjectGlyph
{
public:
    // A power line needs a side while the communication line takes no arguments, so code that
    // creates both has to supply a side for this one only.
    explicit VPowerLine(int side) : side(side) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }

private:
    int side;
};

// Communication line.
class VCommunicationLine : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Concourse.
class VConcourse : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Gallery.
class VGallery : public VObjectGlyph
{
public:
    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
};

// Platform, variant 1.
class VPlatform1 : public VObjectGlyph
{
public:
    // The order of arguments matters, as int and double convert into each other: VPlatform1(120.5,
    // 1) compiles with parentheses and gives side 120 and length 1.0. Braces reject the fractional
    // side.
    VPlatform1(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    int side;
    double length;
};

// Platform, variant 2.
class VPlatform2 : public VObjectGlyph
{
public:
    VPlatform2(int side, double length) : side(side), length(length) {}

    VGlyphBox DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;
    VGlyphBox DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const override;

    int GetSide() const { return side; }
    double GetLength() const { return length; }

private:
    // Members are initialised in the order of these declarations, side before length, whatever the
    // constructor's list says. The two orders match here, and neither value depends on the other.
    int side;
    double length;
};
