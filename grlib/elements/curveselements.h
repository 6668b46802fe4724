#pragma once

#include "grlib/drawing/element.h"

#include <memory>

class VAxes;
class VCurvesSource;

// The curve charts along the path coordinate: the curve diagram, the curve numbers and the curve
// passports. Each draws the valid curves of its source that reach into the axes' area, in list
// order; a null source or axes raises the null-pointer error.

// The base line through the middle of the area with a step over each curve, up or down by its
// direction, and in it a trapezoid per radius element with its radius, elevation, lengths and
// turn, and the metres of the elements' ends across the base line. Lines and texts take the
// context's colour.
class VCurvesElement : public VElement
{
public:
    VCurvesElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VCurvesSource> source;
    std::shared_ptr<VAxes> axes;
};

// A box per curve between the zero line and the top edge (direction -1) or the bottom edge, with
// the curve's number "№ n" from 1 next to the zero line.
class VCurvesInfoElement : public VElement
{
public:
    VCurvesInfoElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VCurvesSource> source;
    std::shared_ptr<VAxes> axes;
};

// A table per curve in the same band: a header block with the number and title, the set speeds,
// the turn and the largest plan offset (red above the calculation option MAX_PLAN_OFFSET), and a
// row of equal cells, one per plan element, with its length and, for a circular part, its radius.
// Reading the option before the options are loaded raises their error.
class VCurvesPassportElement : public VElement
{
public:
    VCurvesPassportElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VCurvesSource> source;
    std::shared_ptr<VAxes> axes;
};
