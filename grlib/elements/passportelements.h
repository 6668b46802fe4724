#pragma once

#include "grlib/drawing/element.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class VAxes;
class VCurvesSource;

// A text line of a passport cell, red when its value breaks its norm.
struct VPassportLine
{
    std::wstring text;
    bool red = false;

    bool operator==(const VPassportLine& other) const = default;
};

// The lines of the elevation passport of plan element j of curve i: the element's length (and
// elevation for a circular part), then for each passenger-like category with a set speed Vkr of a
// circular part, or Vpr and Viz of a transition followed by its ramp line and the anp offsets of
// its marks. A permitted speed below the set one is red.
std::vector<VPassportLine> GetLevelPassportLines(const VCurvesSource& source, std::size_t i, std::size_t j);
// The lines of the acceleration passport of the element: for each category but empty freight with
// a set speed, the model anp of a circular part (red beyond its average norm) or the psi of a
// transition (red above 0.6).
std::vector<VPassportLine> GetAnpPassportLines(const VCurvesSource& source, std::size_t i, std::size_t j);

// The elevation passport of every curve: one cell per plan element, the curve's level extent cut
// into equal cells over the whole height of the area, its lines from the zero line down (from the
// top for a curve of orientation -1).
class VLevelPassportElement : public VElement
{
public:
    // A null source or axes raises the null-pointer error.
    VLevelPassportElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VCurvesSource> source;
    std::shared_ptr<VAxes> axes;
};

// The acceleration passport of every curve, in the cells of the elevation passport, its lines
// always from the top of the area.
class VAnpPassportElement : public VElement
{
public:
    // A null source or axes raises the null-pointer error.
    VAnpPassportElement(std::shared_ptr<VCurvesSource> source, std::shared_ptr<VAxes> axes);

    void Paint(cairo_t* cr) override;

private:
    std::shared_ptr<VCurvesSource> source;
    std::shared_ptr<VAxes> axes;
};
