#pragma once

// The binding of a trip's drifting coordinate to the way markers: every measured marker is matched
// with a reference marker of the a-priori information, the differences of their coordinates become
// correction points, and lines fitted through the points give the correction of any coordinate.

#include "baselib/core/singleton.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/piecewise.h"
#include "baselib/math/planepoint.h"
#include "calclib/markers/waymarker.h"
#include "calclib/options/detectoptions.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

class VAprinfo;

// The coordinate correction by way markers. A correction point is (measured coordinate, measured
// minus reference coordinate); the correction of a coordinate is subtracted from it. Markers are
// bound one by one in ascending coordinate (BindWayMarkers); Finish closes a pass, Init starts one.
class VWayMarkerCorrection
{
public:
    // Starts a pass: keeps the limits (minPoints points make a line; the window keeps at most
    // windowLimit points when the correction slides), empties everything else and takes the
    // passport markers and then the reference trips' markers of the a-priori information as the
    // references. The options "Без задержки в начале поездки" (NO_CORRECTION_DELAY) and
    // "Скользящая коррекция" (NO_ALL_MARKERS) are read here for the whole pass.
    void Init(std::uint64_t minPoints, std::uint64_t windowLimit, const VAprinfo& aprinfo,
              const VDetectOptions& options = VSingleton<VDetectOptions>::Instance());
    // Empties the same as Init; the limits and options stay.
    void Clear();
    // Closes a pass: the line through the window's points, when it holds any, becomes the
    // correction, without a fading offset.
    void Finish();

    // The newest line's deviation at the coordinate, less the offset fading with the distance
    // from where that line took over; 0 without lines.
    double GetCorrection(double coordinate) const;
    // At least one line exists.
    bool IsValid() const { return !lines.empty(); }
    // The newest line; throws VSimpleException when there is none.
    const VLineEquation& GetLastLine() const;
    const std::vector<VLineEquation>& GetLines() const { return lines; }
    // The mean slope of the lines in metres of deviation per kilometre; 0 without lines.
    double GetMeanSlope() const;
    // The smallest and largest deviation of all points; (0, 0) without points.
    std::pair<double, double> GetDeviationRange() const;

    // Every binding in order: its point (coordinate, deviation), the reference's short kind
    // code and source. Positions out of range throw std::out_of_range.
    std::size_t GetPointCount() const { return points.size(); }
    const VPlanePoint& GetPoint(std::size_t i) const { return points.at(i); }
    const std::wstring& GetTypeName(std::size_t i) const { return typeNames.at(i); }
    const std::wstring& GetSource(std::size_t i) const { return sources.at(i); }
    // The texts of the bound km posts and GNSS points at their measured coordinates.
    std::size_t GetBindingTextCount() const { return bindingTexts.size(); }
    const std::pair<double, std::wstring>& GetBindingText(std::size_t i) const { return bindingTexts.at(i); }

    // The piecewise correction that the non-linear coordinate correction of a trip applies; the
    // binding neither fills nor clears it.
    const VPiecewiseLinear& GetFunction() const { return function; }
    void SetFunction(const VPiecewiseLinear& value) { function = value; }

    // Binds one measured marker: finds its reference by the coordinate corrected so far, and adds
    // a point and possibly a line. A marker without a reference, or whose reference is bound
    // already, is only logged.
    friend void BindWayMarkers(VWayMarkerCorrection& correction, const VWayMarker& marker);

private:
    // The first reference the marker matches, searching the lists in order; nullptr for none.
    const VWayMarker* FindReference(const VWayMarker& marker) const;
    // Appends a line; from the second line on, the jump to the correction so far at the
    // coordinate fades out with the distance from it.
    void AppendLine(const VLineEquation& line, double coordinate);

    std::uint64_t minPoints = 0;
    std::uint64_t windowLimit = 0;
    bool noDelay = true;
    bool sliding = true;
    std::vector<VWayMarkerList> references;
    // The coordinates of the references bound so far: one reference per coordinate.
    std::set<double> used;
    std::deque<VPlanePoint> window;
    std::vector<VPlanePoint> points;
    std::vector<std::wstring> typeNames;
    std::vector<std::wstring> sources;
    std::vector<VLineEquation> lines;
    std::vector<std::pair<double, std::wstring>> bindingTexts;
    double offset = 0;
    double offsetPosition = 0;
    VPiecewiseLinear function;
};

void BindWayMarkers(VWayMarkerCorrection& correction, const VWayMarker& marker);

// The coordinate less its correction; the coordinate itself while the correction has no line.
double GetCorrectedCoordinate(const VWayMarkerCorrection& correction, double coordinate);
// What the wheel diameter is to be multiplied by: 1 less the mean slope of the correction's lines
// (a car that measures 2 m too much per km has a wheel 0.2 % too small); 1 without lines.
double GetWheelDiameterFactor(const VWayMarkerCorrection& correction);
