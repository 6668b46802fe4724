/*
 * Both detectors pass frames through unchanged in order, but hold back a run of frames that may
 * form a plan curve until the run ends. CloseRun then judges the held run as a whole, writes curve
 * marks into the frames themselves if it qualifies, and lets them go either way. The measured
 * detector starts runs from mean curvature, the passport one from the passport sign at the
 * coordinate. Neither takes a frame whose curveSide is already set, so a mark made earlier in the
 * chain stands and also splits runs. Turn angles, limits and span data come from shared helpers.
 */
#include "calclib/pipeline/curvedetector.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/angle.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The integral of the curvature over metres turns into radians by this factor.
constexpr double CURVATURE_INTEGRAL_SCALE = 50000.0;
constexpr double MAX_RADIUS = 10000.0;
constexpr double MAX_RADIUS_HIGH_SPEED = 15000.0;
constexpr double MARK_SCALE = 10000.0;

// The angle of a bound in minutes of arc, cut to whole minutes.
double AngleLimit(double boundMinutes)
{
    return VAngle::FromDegMinSec(0, static_cast<int>(std::trunc(boundMinutes)), 0).GetRadians();
}

double MinCurveAngleBound(bool highSpeed)
{
    return VSingleton<VCalcOptions>::Instance().GetMinCurveAngleBound(highSpeed);
}

double MinCurveLength() { return VSingleton<VCalcOptions>::Instance().GetOption(L"MIN_CURVE_LENGTH").GetDouble(); }

// What the judging of a run needs of it.
struct VRunSpan
{
    // first and last keep arrival order and so tell the direction of travel, while lower and upper
    // are sorted, so length is never negative.
    double first;
    double last;
    double lower;
    double upper;
    double length;
    bool highSpeed;
};

// The run must not be empty, as both ends are read; the CloseRun methods check that first.
VRunSpan SpanOf(const VFrameRun& run)
{
    const double first = run.front()->absCoord;
    const double last = run.back()->absCoord;
    const double lower = std::min(first, last);
    const double upper = std::max(first, last);
    return {first, last, lower, upper, upper - lower, CheckedCurrentSituation().IsHighSpeed(VInterval(lower, upper, true, true))};
}

std::wstring CoordText(double x) { return WayCoordToString(CheckedCurrentSituation().GetRealCoord(x)); }

} // namespace

double GetRunTurnAngle(const VFrameRun& run)
{
    if (run.empty())
        return 0;
    const VLiveParameter& first = *run.front();
    const VLiveParameter& last = *run.back();
    if (DetectOptions().GetOption(L"USE_COURSE").IsYes() && !first.kurs.IsRawCorrupt() && !last.kurs.IsRawCorrupt())
        return double(last.kurs.GetValue()) - double(first.kurs.GetValue());
    double integral = 0;
    double previousX = first.absCoord;
    double previousC = GetRawCurvOrRichSample(first).value;
    // Starting at the second frame is valid because the run is not empty. Curvatures 10, 20 and 30
    // at 0, 1 and 2 m sum to 15 + 25 = 40, which gives 0.0008 rad. On falling coordinates each
    // step is negative, so the integral changes sign with the direction of travel.
    for (auto it = run.begin() + 1; it != run.end(); ++it)
    {
        const double x = (*it)->absCoord;
        const double c = GetRawCurvOrRichSample(**it).value;
        integral += (previousC + c) / 2 * (x - previousX);
        previousX = x;
        previousC = c;
    }
    return integral / CURVATURE_INTEGRAL_SCALE;
}

bool IsCutCurve(const VLiveParameter& first, const VLiveParameter& last)
{
    // One end beyond the threshold is enough, and the sign of the curvature plays no part.
    const double threshold = DebugOptionValue<debugtags::CURVE_HALF_CURVE_THRESHOLD>();
    return std::fabs(GetCurvSample(first).value) > threshold || std::fabs(GetCurvSample(last).value) > threshold;
}

// The halving comes before the cut to whole minutes: a bound of 25 minutes gives 12.5, cut to 12
// minutes, about 0.00349 rad.
double HalfCurveAngleLimit(bool highSpeed) { return AngleLimit(MinCurveAngleBound(highSpeed) * 0.5); }

bool PassesHalfAngleAndLength(double angle, double length, bool highSpeed)
{
    return std::fabs(angle) > HalfCurveAngleLimit(highSpeed) && length > MinCurveLength();
}

// The threshold is chosen once, here, and stays the same for the detector's life even if the
// situation changes later.
VCurveDetector::VCurveDetector(std::int32_t side)
    : side(side), threshold(CheckedCurrentSituation().HasSpeeds() ? DebugOptionValue<debugtags::CURVE_DETECTION_RANGE_HIGH>()
                                                    : DebugOptionValue<debugtags::CURVE_DETECTION_RANGE_LOW>())
{
}

VCurveDetector::~VCurveDetector() { ReportUnprocessedData(L"VCurveDetector"); }

bool VCurveDetector::IsInside(const VLiveParameter& frame) const
{
    // Both ends of the interval are open.
    const double value = GetMeanCurvSample(frame).value;
    // With a threshold of 5 and side -1, a value of -6 is inside and -5 is not. Infinite values
    // and NaN fail the comparisons and end the run.
    return side > 0 ? value > threshold && value < DBL_MAX : value < -threshold && value > -DBL_MAX;
}

void VCurveDetector::Put(const VFramePtr& frame)
{
    if (frame->marks.curveSide == 0 && IsInside(*frame))
    {
        run.push_back(frame);
        return;
    }
    // The held frames must leave before this one, or the arrival order would break. The closing
    // frame itself never joins the run.
    CloseRun();
    outputQueue.push_back(frame);
}

void VCurveDetector::Flush() { CloseRun(); }

void VCurveDetector::CloseRun()
{
    if (run.empty())
        return;
    const double angle = GetRunTurnAngle(run);
    const VRunSpan span = SpanOf(run);
    const double bound = MinCurveAngleBound(span.highSpeed);
    const bool cut = IsCutCurve(*run.front(), *run.back());
    // A run that does not turn (a single frame, say) is no curve: its radius is infinite. Nor is
    // one whose garbage curvature sums to no finite angle.
    const double radius =
        angle == 0 ? std::numeric_limits<double>::infinity() : std::round(std::fabs(span.length / angle));
    // The radius was rounded first, so 9999.6 m counts as 10000 and fails the lower limit. A
    // length of 300 m turned by 0.5 rad gives 600 m.
    const bool whole = radius < (span.highSpeed ? MAX_RADIUS_HIGH_SPEED : MAX_RADIUS) &&
                       std::fabs(angle) > AngleLimit(bound) && span.length > MinCurveLength();
    // A cut run shows only part of its curve, so neither its radius nor its length is tested here.
    const bool halfAtBorder = cut && std::fabs(angle) > AngleLimit(bound * 0.5);
    // The finite test is needed: an infinite angle gives radius 0 and would pass the radius and
    // angle limits.
    if (std::isfinite(angle) && angle != 0 && (whole || halfAtBorder))
    {
        VLogStream(LOG_LEVEL_DEBUG)
            << (boost::wformat(L"%1% - %2% обнаружена кривая%3%, угол поворота: %4%, длина: %5%, радиус: %6%") %
                CoordText(span.lower) % CoordText(span.upper) % (cut ? L" на границе проезда" : L"") %
                VAngle(angle).ToSignedDmsText() % span.length % radius)
                   .str();
        // A cut run gets the side mark but no events, even when it passes the full test, because
        // its ends are not both ends of the curve.
        if (!cut)
        {
            // The sign turns the angle to the direction of rising coordinates. A ride from 1200
            // down to 1000 m with an angle of -0.5 rad gives 5000; its first frame gets event 3
            // and its last event 2.
            const double sign = span.last - span.first >= 0 ? 1 : -1;
            // Clamped, so that garbage input never overflows the event value.
            const auto value = static_cast<std::int32_t>(
                std::clamp(std::round(sign * angle * MARK_SCALE), double(std::numeric_limits<std::int32_t>::min()),
                           double(std::numeric_limits<std::int32_t>::max())));
            const bool increasing = span.last > span.first;
            run.front()->marks.AddEvent(increasing ? 2 : 3, value);
            run.back()->marks.AddEvent(increasing ? 3 : 2, value);
        }
        for (const VFramePtr& frame : run)
            frame->marks.curveSide = side;
    }
    // Frames of a rejected run leave too, just without a mark.
    for (const VFramePtr& frame : run)
        outputQueue.push_back(frame);
    run.clear();
}

void VCurveDetectorPassport::Put(const VFramePtr& frame)
{
    // Only a nonzero sign is asked for here; which side it is gets settled in CloseRun.
    if (frame->marks.curveSide == 0 && CheckedCurrentSituation().GetPassportCurveSign(frame->absCoord) != 0)
    {
        run.push_back(frame);
        return;
    }
    CloseRun();
    outputQueue.push_back(frame);
}

void VCurveDetectorPassport::Flush() { CloseRun(); }

void VCurveDetectorPassport::CloseRun()
{
    if (run.empty())
        return;
    const VRunSpan span = SpanOf(run);
    // The passport's side is the track's, the mark the car's.
    const VSituation& situation = CheckedCurrentSituation();
    const std::int32_t sign =
        situation.GetCarSideFactor() * situation.GetPassportCurveSign((span.first + span.last) * 0.5);
    const double angle = GetRunTurnAngle(run);
    // The half angle is enough for a passport curve. No radius is tested and no start or end
    // events are written.
    if (PassesHalfAngleAndLength(angle, span.length, span.highSpeed))
    {
        VLogStream(LOG_LEVEL_DEBUG)
            << (boost::wformat(L"%1% - %2% кривая по паспорту, угол поворота: %3%, длина: %4%") %
                CoordText(span.lower) % CoordText(span.upper) % VAngle(angle).ToSignedDmsText() % span.length)
                   .str();
        for (const VFramePtr& frame : run)
            frame->marks.curveSide = sign;
    }
    for (const VFramePtr& frame : run)
        outputQueue.push_back(frame);
    run.clear();
}
