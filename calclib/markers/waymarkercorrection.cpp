/*
 * Binds measured markers to reference markers and derives from their deviations a coordinate
 * correction that varies along the track. Init must come first, as it supplies the references.
 * BindWayMarkers then takes the markers one at a time: it looks up a reference, adds the deviation
 * to the window and may append a new line. GetCorrection evaluates the last line, softened by a
 * fading offset so that the correction does not jump, and the next search already uses it. Finish
 * fits the remaining window once more and removes the offset.
 */
#include "calclib/markers/waymarkercorrection.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/stats/leastsquareswindow.h"
#include "baselib/stats/pointwindow.h"
#include "baselib/tables/sharedtexts.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>

namespace
{

// The distance over which the jump to a new line fades to 1/e, metres.
const double OFFSET_FADING = 1000;

// The line through the points. The resistant fit needs three non-empty thirds (3 points, or 5
// and more); 2 and 4 points take the least-squares line, a single point or points at one
// coordinate the constant line of their mean deviation.
VLineEquation FitCorrectionLine(const std::deque<VPlanePoint>& points)
{
    // The points must not be empty, as both iterators are dereferenced; Finish checks for this and
    // BindWayMarkers pushes a point first.
    const auto [left, right] = std::minmax_element(
        points.begin(), points.end(), [](const VPlanePoint& a, const VPlanePoint& b) { return a.x < b.x; });
    if (left->x == right->x)
    {
        double sum = 0;
        for (const VPlanePoint& point : points)
            sum += point.y;
        return VLineEquation::Horizontal(sum / static_cast<double>(points.size()));
    }
    if (points.size() == 2 || points.size() == 4)
    {
        VLeastSquaresSums sums;
        for (const VPlanePoint& point : points)
            sums.Add(point.x, point.y);
        return sums.GetLine();
    }
    VPointWindow window;
    for (const VPlanePoint& point : points)
        window.Push(point);
    return window.FitResistantLine();
}

void LogBinding(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_DEBUG) << text;
}

} // namespace

void VWayMarkerCorrection::Init(std::uint64_t minimum, std::uint64_t limit, const VAprinfo& aprinfo,
                                const VDetectOptions& options)
{
    minPoints = minimum;
    windowLimit = limit;
    noDelay = options.GetOption(L"NO_CORRECTION_DELAY").IsYes();
    // Without this option the window keeps every bound point and windowLimit has no effect.
    sliding = options.GetOption(L"NO_ALL_MARKERS").IsYes();
    // Clear also empties the references, so it has to run before they are added. The passport list
    // goes in first and therefore wins in FindReference.
    Clear();
    references.push_back(aprinfo.markers_passport);
    references.push_back(aprinfo.markers);
}

void VWayMarkerCorrection::Clear()
{
    references.clear();
    used.clear();
    window.clear();
    points.clear();
    typeNames.clear();
    sources.clear();
    lines.clear();
    bindingTexts.clear();
    offset = 0;
    offsetPosition = 0;
}

void VWayMarkerCorrection::Finish()
{
    if (window.empty())
        return;
    lines.push_back(FitCorrectionLine(window));
    // With the offset at zero GetCorrection returns the final line alone, without a trace of the
    // last jump.
    offset = 0;
    offsetPosition = 0;
}

double VWayMarkerCorrection::GetCorrection(double coordinate) const
{
    if (lines.empty())
        return 0;
    // At offsetPosition the whole offset is subtracted, which gives the previous correction. With
    // an offset of 2 m, about 0.74 m is still subtracted 1000 m away, on either side.
    return lines.back().GetY(coordinate) - offset * std::exp(-std::abs(offsetPosition - coordinate) / OFFSET_FADING);
}

const VLineEquation& VWayMarkerCorrection::GetLastLine() const
{
    if (lines.empty())
        throw VSimpleException(L"Нет линии поправки координаты по маркерам", L"");
    return lines.back();
}

double VWayMarkerCorrection::GetMeanSlope() const
{
    if (lines.empty())
        return 0;
    // Every line counts equally, including a constant first one with slope 0. Slopes 0.002 and
    // 0.004 give 3 metres per kilometre.
    double sum = 0;
    for (const VLineEquation& line : lines)
        sum += line.GetSlope();
    return sum / static_cast<double>(lines.size()) * 1000;
}

std::pair<double, double> VWayMarkerCorrection::GetDeviationRange() const
{
    if (points.empty())
        return {0, 0};
    // Taken over all bound points, including those that have left the sliding window.
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [](const VPlanePoint& a, const VPlanePoint& b) { return a.y < b.y; });
    return {low->y, high->y};
}

const VWayMarker* VWayMarkerCorrection::FindReference(const VWayMarker& marker) const
{
    for (const VWayMarkerList& list : references)
    {
        for (const VWayMarker& reference : list.GetItems())
        {
            // The pointer refers into the stored lists and is valid only until Clear or Init
            // changes them.
            if (reference.IsSame(marker))
                return &reference;
        }
    }
    return nullptr;
}

void VWayMarkerCorrection::AppendLine(const VLineEquation& line, double coordinate)
{
    if (!lines.empty())
    {
        // Computed before the line is appended, since GetCorrection works from the last line. If
        // the old correction is 3 and the new line gives 5, the offset is 2 and the correction
        // here stays 5 - 2 = 3.
        offset = line.GetY(coordinate) - GetCorrection(coordinate);
        offsetPosition = coordinate;
    }
    lines.push_back(line);
}

void BindWayMarkers(VWayMarkerCorrection& correction, const VWayMarker& marker)
{
    // The reference is searched at the coordinate corrected so far; the deviation is the
    // measured one.
    VWayMarker corrected = marker;
    corrected.absCoord = marker.absCoord - correction.GetCorrection(marker.absCoord);
    const VWayMarker* reference = correction.FindReference(corrected);
    if (reference == nullptr)
    {
        LogBinding((boost::wformat(L"Маркер: [%1%]. Не найдено соответствие в базе.") % marker.GetText()).str());
        return;
    }
    // Use is recorded by the reference's coordinate, so references at exactly the same coordinate
    // share one use.
    if (correction.used.count(reference->absCoord) != 0)
    {
        LogBinding((boost::wformat(L"Привязка: [%1%] к [%2%]. Маркер уже использован") % marker.GetText() %
                    reference->GetText()).str());
        return;
    }

    // Measured 10012 against reference 10000 gives 12, positive when the measured coordinate is
    // ahead.
    const double deviation = marker.absCoord - reference->absCoord;
    const VPlanePoint point{marker.absCoord, deviation};
    correction.window.push_back(point);
    if (correction.sliding && correction.window.size() > correction.windowLimit)
        correction.window.pop_front();
    // points, typeNames and sources grow together, one entry per binding, and must stay parallel.
    correction.points.push_back(point);
    correction.typeNames.push_back(Utf8ToWString(reference->GetTypeCode()));
    correction.sources.push_back(reference->source);

    // With noDelay a first km post or RFID tag gives a constant line at once; other kinds wait
    // until the window holds minPoints.
    const bool startsAtOnce = marker.type == WAY_MARKER_KM || marker.type == WAY_MARKER_RFID;
    if (correction.lines.empty() && correction.noDelay && startsAtOnce)
        correction.lines.push_back(VLineEquation::Horizontal(deviation));
    else if (!correction.window.empty() && correction.window.size() >= correction.minPoints)
        correction.AppendLine(FitCorrectionLine(correction.window), marker.absCoord);
    correction.used.insert(reference->absCoord);

    // What the correction before this binding left over: if it was 10 for a measured 10012,
    // corrected is 10002 and the residual 2.
    const double residual = corrected.absCoord - reference->absCoord;
    if (marker.type == WAY_MARKER_KM || marker.type == WAY_MARKER_GNSS)
    {
        const std::wstring text = (boost::wformat(L"Привязка %1%: %2% м") % GetWayMarkerTypeName(marker.type) %
                                   std::lround(residual)).str();
        correction.bindingTexts.emplace_back(marker.absCoord, text);
    }
    LogBinding((boost::wformat(L"Привязка: [%1%] к [%2%]. Поправка: %3$.2f м [%4$.2f]") % marker.GetText() %
                reference->GetText() % deviation % residual).str());
}

double GetCorrectedCoordinate(const VWayMarkerCorrection& correction, double coordinate)
{
    // The correction has the sign of the deviation, measured minus reference, and is therefore
    // subtracted.
    return correction.IsValid() ? coordinate - correction.GetCorrection(coordinate) : coordinate;
}

// A mean slope of 3 gives (1000 - 3) / 1000 = 0.997: the measured distance runs long, so the
// factor is below 1.
double GetWheelDiameterFactor(const VWayMarkerCorrection& correction)
{
    // The mean slope comes in metres per kilometre.
    return correction.IsValid() ? (1000 - correction.GetMeanSlope()) / 1000 : 1;
}
