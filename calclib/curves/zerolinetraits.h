#pragma once

// The traits of zero lines: what steers the fit and simplification of a plan or level line.

#include "t6flib/coords/speeds.h"

#include "baselib/math/angle.h"
#include "baselib/math/interval.h"
#include "baselib/math/lineequation.h"

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

// A point of a zero line: absolute coordinate (or DPP count when stored) and value.
struct point_t
{
    double x = 0;
    double value = 0;

    bool operator==(const point_t&) const = default;
};

// What steers the fit and simplification of a zero line. The builders fit, then call Simplify
// with a refit after each true answer (it edits one element per call), then ClearInsignificant
// once. An operation that answers false has left the points as they were. The base answers: no
// check changes anything; transition weight 1, slopes 0.005 to 50, transitions and arcs of at
// least 10 m. Traits hold no changing state and may be shared between threads.
class VZeroLineTraits
{
public:
    using VPoints = std::deque<point_t>;
    using VSamples = std::vector<point_t>;

    virtual ~VZeroLineTraits() = default;
    // Clears values too small to be a curve; direction samples are (x, -1/0/+1) pairs.
    virtual bool ClearInsignificant(VPoints& points, const VSamples& directions, const VSpeeds& speeds,
                                    bool largeRadii) const;
    // Merges or removes at most one element; a non-empty passport tightens the thresholds.
    virtual bool Simplify(VPoints& points, const VSamples& curvatures, const VSpeeds& speeds,
                          const VPoints& passport, bool skipRadiusChecks) const;
    // True (and a warning in the log) when the samples stray far from the line; edits nothing.
    virtual bool CheckDeviation(const VPoints& points, const VSamples& samples) const;
    virtual double GetTransitionWeight() const;
    virtual double GetMinTransitionSlope() const;
    virtual double GetMaxTransitionSlope() const;
    // Metres.
    virtual double GetMinTransitionLength() const;
    virtual double GetMinArcLength() const;

protected:
    // Candidate edits by ascending key (an angle, a level change, a length): the place of the
    // window P0..P3 whose element P1-P2 is to go. A later candidate of an existing key is dropped.
    using VCandidates = std::map<double, std::size_t>;

    // Whether the section's highest speed is above 140 km/h.
    static bool IsHighSpeed(const VSpeeds& speeds);
    // Whether the value of P1 of the window at `first` lies between the values of P0 and P3.
    static bool LiesBetweenNeighbours(const VPoints& points, std::size_t first);
    // The constant parts around the transition P1-P2 become one at their length-weighted mean.
    static void MergeAroundTransition(VPoints& points, std::size_t first);
    // The element P1-P2 goes; its neighbours meet.
    static void RemoveElement(VPoints& points, std::size_t first);
};

// Traits of a plan line; its values are alignment values (richValues) or curvatures.
class VZeroLineTraitsPlan : public VZeroLineTraits
{
public:
    explicit VZeroLineTraitsPlan(bool richValues) : richValues(richValues) {}

    bool ClearInsignificant(VPoints& points, const VSamples& directions, const VSpeeds& speeds,
                            bool largeRadii) const override;
    bool Simplify(VPoints& points, const VSamples& curvatures, const VSpeeds& speeds, const VPoints& passport,
                  bool skipRadiusChecks) const override;
    bool CheckDeviation(const VPoints& points, const VSamples& samples) const override;

    // The smallest turn of the course that an element must make to stay (whole arc minutes).
    static VAngle GetMinTurnAngle(const VSpeeds& speeds, bool hasPassport);

    bool richValues;

private:
    double ToCurvatureUnits(double value) const;
    // The steps of Simplify on the points, by the turn angles or by the radii.
    bool SimplifyByAngle(VPoints& points, const VSpeeds& speeds, bool hasPassport) const;
    static bool SimplifyByRadius(VPoints& points, bool hasPassport);
};

// Traits of a level line (elevation in mm).
class VZeroLineTraitsLevel : public VZeroLineTraits
{
public:
    bool ClearInsignificant(VPoints& points, const VSamples& directions, const VSpeeds& speeds,
                            bool largeRadii) const override;
    bool Simplify(VPoints& points, const VSamples& curvatures, const VSpeeds& speeds, const VPoints& passport,
                  bool skipRadiusChecks) const override;
    double GetTransitionWeight() const override;

    // The radius of the mean curvature of the samples within [p.x, q.x] in either order, ends
    // included; 50000 when none lies there.
    static double MeanRadiusBetween(const VSamples& curvatures, const point_t& p, const point_t& q);

    double minTransitionLevel = 10.0;

private:
    // Ramps that may go, by the level change: small changes between non-zero levels, and unless
    // skipped or a passport is known, steps on one radius or a higher level on the larger radius.
    VCandidates FindTransitionCandidates(const VPoints& points, const VSamples& curvatures, const VSpeeds& speeds,
                                         bool hasPassport, bool skipRadiusChecks) const;
    // Constant steps inside a ramp close to its straight, by their length.
    static VCandidates FindFlatCandidates(const VPoints& points, bool hasPassport);
};

// With 5 points or more, drops leading and trailing elements lying wholly at 0, keeping at
// least 4 points.
void TrimZeroEnds(VZeroLineTraits::VPoints& points);
// Adds a point `distance` beyond each end with the end's value, so that a function built on the
// points holds the end values past the line. An empty line stays empty.
void ExtendEnds(VZeroLineTraits::VPoints& points, double distance);
// The area between two lines over the interval, both lobes counted when they cross inside it.
double AreaBetweenLines(const VLineEquation& a, const VLineEquation& b, const VInterval& interval);
// How far four consecutive points are from a straight: the summed area between the regression
// line through them and each of their three segments.
double AreaToRegressionLine(const point_t& p0, const point_t& p1, const point_t& p2, const point_t& p3);
