#pragma once

// The traits of zero lines: what steers the fit and simplification of a plan or level line.

#include "t6flib/coords/speeds.h"

#include <deque>
#include <vector>

// A point of a zero line: absolute coordinate (or DPP count when stored) and value.
struct point_t
{
    double x = 0;
    double value = 0;

    bool operator==(const point_t&) const = default;
};

// What steers the fit and simplification of a zero line. The base answers: no check changes
// anything; transition weight 1, slopes 0.005 to 50, transitions and arcs of at least 10 m.
class VZeroLineTraits
{
public:
    using VPoints = std::deque<point_t>;
    using VSamples = std::vector<point_t>;

    virtual ~VZeroLineTraits() = default;
    virtual bool ClearInsignificant(VPoints& points, const VSamples& directions, const VSpeeds& speeds,
                                    bool largeRadii) const;
    virtual bool Simplify(VPoints& points, const VSamples& curvatures, const VSpeeds& speeds,
                          const VPoints& passport, bool skipRadiusChecks) const;
    virtual bool CheckDeviation(const VPoints& points, const VSamples& samples) const;
    virtual double GetTransitionWeight() const { return 1.0; }
    double GetMinTransitionSlope() const { return 0.005; }
    double GetMaxTransitionSlope() const { return 50; }
    double GetMinTransitionLength() const { return 10; }
    double GetMinArcLength() const { return 10; }
};

// Traits of a plan line; its values are alignment values (or curvatures).
class VZeroLineTraitsPlan : public VZeroLineTraits
{
public:
    explicit VZeroLineTraitsPlan(bool richValues) : richValues(richValues) {}
    bool richValues;
};

// Traits of a level line.
class VZeroLineTraitsLevel : public VZeroLineTraits
{
public:
    double minTransitionLevel = 10.0;
};
