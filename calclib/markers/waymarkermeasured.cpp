#include "calclib/markers/waymarker.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/findcurve.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/math/angle.h"
#include "baselib/math/lineequation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

namespace
{

const wchar_t SOURCE_MEASURED[] = L"измерения";

// Curvature beyond which the samples belong to a curve, 50000 / R.
const double CURVE_THRESHOLD = 1;
// A km post farther than this from both km starts near it is not taken, m.
const double KM_POST_DISTANCE = 500;
// The operator's flag of a km post.
const std::size_t KM_POST_FLAG = 6;

// A geographic position, radians.
struct VPosition
{
    double latitude = 0;
    double longitude = 0;
};

// The position channels the option chooses, when the data set has both of them loaded: the
// satellite receiver (doubles) or the inertial system (floats).
class VPositionSource
{
public:
    VPositionSource(VDataSet& dataSet, const VDetectOptions& options)
    {
        const VOption& source = options.GetOption(L"COORDINATES_CORRECTION_SOURCE");
        if (source.IsValue(L"GPS") && dataSet.IsLoaded(GPS_LATITUDE) && dataSet.IsLoaded(GPS_LONGITUDE))
        {
            gpsLatitude = &dataSet.GetDoubleParameter(GPS_LATITUDE);
            gpsLongitude = &dataSet.GetDoubleParameter(GPS_LONGITUDE);
        }
        else if (source.IsValue(L"БИНС") && dataSet.IsLoaded(LATITUDE) && dataSet.IsLoaded(LONGITUDE))
        {
            inertialLatitude = &dataSet.GetParameter(LATITUDE);
            inertialLongitude = &dataSet.GetParameter(LONGITUDE);
        }
    }

    bool Exists() const { return IsGps() || inertialLatitude != nullptr; }
    bool IsGps() const { return gpsLatitude != nullptr; }

    // The position at the frame; nothing without a source or a fix there (a value that is not a
    // number or lies off the earth).
    std::optional<VPosition> At(std::size_t frame) const
    {
        VPosition position;
        if (IsGps() && frame < gpsLatitude->GetCount() && frame < gpsLongitude->GetCount())
            position = {gpsLatitude->GetItem(frame), gpsLongitude->GetItem(frame)};
        else if (inertialLatitude != nullptr && frame < inertialLatitude->GetCount() &&
                 frame < inertialLongitude->GetCount())
            position = {inertialLatitude->GetItem(frame), inertialLongitude->GetItem(frame)};
        else
            return std::nullopt;
        // Also false for NaN.
        const bool onEarth = std::abs(position.latitude) <= std::numbers::pi / 2 &&
                             std::abs(position.longitude) <= std::numbers::pi;
        return onEarth ? std::optional<VPosition>(position) : std::nullopt;
    }

    // The position of a marker at the frame: 0 when unknown.
    VPosition MarkerPositionAt(std::size_t frame) const { return At(frame).value_or(VPosition()); }

private:
    const VTemplateParameter<double>* gpsLatitude = nullptr;
    const VTemplateParameter<double>* gpsLongitude = nullptr;
    const VParameter* inertialLatitude = nullptr;
    const VParameter* inertialLongitude = nullptr;
};

// What every measured marker of one search shares, and its adding to the list.
class VMeasuredMarkers
{
public:
    VMeasuredMarkers(VWayMarkerList& list, VDataSet& dataSet, const VDetectOptions& options)
        : list(list), dataSet(dataSet), coordinates(dataSet.GetAbsCoord()), frames(coordinates.GetCount()),
          positions(dataSet, options), options(options)
    {
        marker.source = SOURCE_MEASURED;
        marker.timestamp = dataSet.GetHeader().GetTripDate();
    }

    void AddCurves(const VCalcOptions& calcOptions);
    void AddKmPosts();
    void AddRfidTags();
    void AddGnssPoints();

private:
    // Adds a marker with the position of the frame; a coordinate that is not a number makes none.
    void Add(std::int32_t type, std::uint64_t index, double coordinate, std::int64_t id, std::size_t positionFrame);
    // The frame of the coordinate, parameterNoIndex outside the trip.
    std::size_t FrameOf(double coordinate) const { return coordinates.FindIndex(coordinate, false); }
    // Adds the start and end markers of a proto-curve that turns by more than the smallest curve
    // angle over more than the smallest curve length.
    void JudgeCurve(const VProtoCurve& curve, const VParameter& course, const VCalcOptions& calcOptions);

    VWayMarkerList& list;
    VDataSet& dataSet;
    const VTemplateParameter<double>& coordinates;
    const std::size_t frames;
    const VPositionSource positions;
    const VDetectOptions& options;
    VWayMarker marker;
};

void VMeasuredMarkers::Add(std::int32_t type, std::uint64_t index, double coordinate, std::int64_t id,
                           std::size_t positionFrame)
{
    if (!std::isfinite(coordinate))
        return;
    const VPosition position = positions.MarkerPositionAt(positionFrame);
    marker.type = type;
    marker.index = index;
    marker.absCoord = coordinate;
    marker.id = id;
    marker.latitude = position.latitude;
    marker.longitude = position.longitude;
    list.Add(marker, options);
}

void VMeasuredMarkers::AddCurves(const VCalcOptions& calcOptions)
{
    if (!dataSet.IsLoaded(CURV) || !dataSet.IsLoaded(KURS))
        return;
    const VParameter& curvature = dataSet.GetParameter(CURV);
    const VParameter& course = dataSet.GetParameter(KURS);
    const std::size_t count = std::min(frames, curvature.GetCount());
    VFindCurve finder(CURVE_THRESHOLD);
    for (std::size_t i = 0; i < count; ++i)
    {
        finder.Put(VPoint(coordinates.GetItem(i), curvature.GetItem(i)));
        while (finder.Ready())
        {
            JudgeCurve(finder.Front(), course, calcOptions);
            finder.Pop();
        }
    }
}

void VMeasuredMarkers::JudgeCurve(const VProtoCurve& curve, const VParameter& course, const VCalcOptions& calcOptions)
{
    const double first = curve.GetPoints().front().coordinate;
    const double last = curve.GetPoints().back().coordinate;
    const std::size_t start = FrameOf(first);
    const std::size_t end = FrameOf(last);
    if (start >= frames || end >= frames || start >= course.GetCount() || end >= course.GetCount())
        return;
    const double angle = std::abs(double(course.GetItem(end)) - course.GetItem(start));
    const bool highSpeeds = dataSet.GetAprinfo().HasHighSpeedInRange(std::min(first, last), std::max(first, last));
    const double minAngle = std::trunc(calcOptions.GetMinCurveAngleBound(highSpeeds)) / 60 * std::numbers::pi / 180;
    const double minLength = calcOptions.GetOption(L"MIN_CURVE_LENGTH").GetDouble();
    if (!(angle > minAngle && curve.GetLength() > minLength))
        return;
    const double sign = curve.GetMiddlePoint().value > 0 ? 1 : -1;
    const std::int64_t id = CurveAngleId(sign * angle);
    Add(WAY_MARKER_CURVE_START, start, first, id, start);
    Add(WAY_MARKER_CURVE_END, end, last, id, end);
}

// The number of the first km after the km in the numbering whose length is positive; nothing when
// the km list ends before one.
std::optional<std::int32_t> NextKmWithLength(const VAprinfo& aprinfo, std::int32_t km)
{
    const std::int64_t direction = aprinfo.GetKmDirection() < 0 ? -1 : 1;
    for (const VAprinfoKmRecord& record : aprinfo.kmList.GetItems())
    {
        if ((std::int64_t(record.km) - km) * direction > 0 && record.len > 0)
            return record.km;
    }
    return std::nullopt;
}

void VMeasuredMarkers::AddKmPosts()
{
    if (!dataSet.IsLoaded(OP_MARKS))
        return;
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VOpMarkList& marks = dataSet.GetOpMarks();
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const VOpMark& mark = marks.GetItem(i);
        if (!mark.flags[KM_POST_FLAG] || mark.frameIndex >= frames)
            continue;
        const std::size_t frame = static_cast<std::size_t>(mark.frameIndex);
        const double x = coordinates.GetItem(frame);
        if (!std::isfinite(x))
            continue;
        const std::int32_t km = aprinfo.GetRealCoord(x).km;
        const double toStart = std::abs(aprinfo.GetAbsCoord(VWayCoord(km, 0)) - x);
        const std::optional<std::int32_t> next = NextKmWithLength(aprinfo, km);
        const double toNext = next ? std::abs(aprinfo.GetAbsCoord(VWayCoord(*next, 0)) - x)
                                   : std::numeric_limits<double>::infinity();
        if (toStart > KM_POST_DISTANCE && toNext > KM_POST_DISTANCE)
            continue;
        Add(WAY_MARKER_KM, FrameOf(x), x, toStart < toNext ? km : *next, frame);
    }
}

void VMeasuredMarkers::AddRfidTags()
{
    const VSpalaMarkerList& tags = dataSet.GetSpalaMarkers();
    for (std::size_t i = 0; i < tags.GetCount(); ++i)
    {
        const VSpalaMarker& tag = tags.GetItem(i);
        if (tag.frameIndex >= frames)
            continue;
        const std::size_t frame = static_cast<std::size_t>(tag.frameIndex);
        const double x = coordinates.GetItem(frame);
        Add(WAY_MARKER_RFID, FrameOf(x), x, tag.value, frame);
    }
}

void VMeasuredMarkers::AddGnssPoints()
{
    if (!positions.Exists())
        return;
    const VParameter* speed = dataSet.IsLoaded(SPEED) ? &dataSet.GetParameter(SPEED) : nullptr;
    const int moveDirection = dataSet.GetMoveDirection() < 0 ? -1 : dataSet.GetMoveDirection() > 0 ? 1 : 0;
    // The receiver's delay at the speed (km/h): 1.5 at 50, 1.8 at 70.
    const VLineEquation delay = VLineEquation::FromTwoPoints({50, 1.5}, {70, 1.8});
    // The whole degrees of |latitude| and |longitude| at the last frame with a fix.
    std::optional<std::pair<double, double>> lastDegrees;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const std::optional<VPosition> position = positions.At(i);
        if (!position)
            continue;
        const std::pair<double, double> degrees(VAngle(position->latitude).GetWholeDegrees(),
                                                VAngle(position->longitude).GetWholeDegrees());
        const bool crossed = lastDegrees && *lastDegrees != degrees;
        lastDegrees = degrees;
        if (!crossed)
            continue;
        double x = coordinates.GetItem(i);
        if (positions.IsGps())
        {
            const double v = (speed != nullptr && i < speed->GetCount() ? speed->GetItem(i) : 0.0) * moveDirection;
            x -= delay.GetY(std::abs(v)) * v;
        }
        Add(WAY_MARKER_GNSS, i, x, GnssMarkerId(position->latitude, position->longitude), i);
    }
}

} // namespace

bool VWayMarkerList::LoadFromDataSet(VDataSet& dataSet, const VDetectOptions& options, const VCalcOptions& calcOptions)
{
    if (loaded)
        return true;
    Clear();
    VMeasuredMarkers found(*this, dataSet, options);
    found.AddCurves(calcOptions);
    found.AddKmPosts();
    found.AddRfidTags();
    found.AddGnssPoints();
    SortAndSetLoaded();
    return true;
}
