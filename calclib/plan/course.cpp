/*
 * Derives per-frame course and curvature series from other per-frame series and keeps no state
 * between calls. The course functions fill a local vector first and create their output parameter
 * only at the end, so an exception during the calculation leaves that output as it was. The
 * meridian functions join the correction through a callback that takes a frame index. Frames are
 * matched to coordinates by index, so both series must describe the same frames.
 */
#include "calclib/plan/course.h"

#include "baselib/filters/firfilter.h"
#include "baselib/math/angle.h"
#include "baselib/math/compensatedsum.h"
#include "baselib/math/lineequation.h"
#include "baselib/math/trackformulas.h"
#include "calclib/plan/planelement.h"
#include "calclib/processing/pointfunctions.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <algorithm>
#include <numbers>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

double GetCentralMeridian(double startLongitude, double longitude)
{
    if (startLongitude != 0)
        return startLongitude;
    const double zone = VAngle::FromDegMinSec(6, 0, 0).GetRadians();
    const double half = VAngle::FromDegMinSec(3, 0, 0).GetRadians();
    // Zones are counted from longitude 0: 37° gives floor(37 / 6) + 1 = 7, so 7 · 6 - 3 = 39°.
    // Floor, unlike truncation, also holds to the west: -1° gives 0 · 6 - 3 = -3°.
    return zone * (std::floor(longitude / zone) + 1) - half;
}

double GetMeridianConvergence(double latitude, double longitude, double startLongitude)
{
    return std::sin(latitude) * (longitude - GetCentralMeridian(startLongitude, longitude));
}

void CorrectCourse(const VParameter& measured, const std::function<double(std::size_t)>& convergence,
                   VParameter& course)
{
    const std::size_t count = measured.GetCount();
    std::vector<float> values(count, 0.0f);
    const std::int64_t first = measured.GetFirstNonZero();
    const std::int64_t last = measured.GetLastNonZero();
    // An empty or all-zero course fails this test and comes out all zeros; inside, count is at
    // least 1, so count - 1 below cannot wrap.
    if (first >= 0 && last >= first)
    {
        const auto from = static_cast<std::size_t>(first);
        const auto to = static_cast<std::size_t>(last);
        const std::span<const float> measuredValues = measured.GetValues();
        if (convergence)
        {
            for (std::size_t j = from; j <= to; ++j)
                values[j] = static_cast<float>(measuredValues[j] + convergence(j));
        }
        else
            std::copy(measuredValues.begin() + from, measuredValues.begin() + to + 1, values.begin() + from);
        // A single frame far off both neighbours is a sensor glitch; each corrected value is the
        // left neighbour of the next frame.
        constexpr double JUMP = std::numbers::pi / 2;
        // Both neighbours must exist, so frame 0 and the last frame are never replaced.
        const std::size_t begin = std::max<std::size_t>(from, 1);
        const std::size_t end = std::min(to + 1, count - 1);
        float left = values[begin - 1];
        for (std::size_t i = begin; i < end; ++i)
        {
            const float value = values[i];
            const float right = values[i + 1];
            // Both differences must be large: 0.1, 2.0, 0.3 becomes 0.1, 0.2, 0.3, while the
            // lasting turn 0.1, 2.0, 2.1 stays.
            if (std::fabs(left - value) > JUMP && std::fabs(right - value) > JUMP)
                values[i] = (left + right) / 2;
            left = values[i];
        }
    }
    course.Create(std::move(values), 1);
}

void IntegrateRichCourse(const VParameter& rich, const VCoordinateParameter& coordinate, float start,
                         VParameter& course, int carSide)
{
    const std::size_t count = rich.GetCount();
    std::vector<float> values(count, 0.0f);
    if (count > 0)
    {
        // Half the sum of two curvatures 50000/R times the step is 100000 times the turn.
        constexpr double TURN_SCALE = 100000;
        VCompensatedSum sum;
        sum.Add(start);
        values[0] = start;
        const std::span<const float> richValues = rich.GetValues();
        const std::span<const double> x = coordinate.GetValues();
        // Spans are indexed without a bounds check, so this has to come before x[0] is read.
        if (x.size() < count)
            throw std::out_of_range("IntegrateRichCourse: fewer coordinates than alignment values");
        double previous = RichToCurvature(richValues[0]);
        double previousX = x[0];
        for (std::size_t i = 1; i < count; ++i)
        {
            const double current = RichToCurvature(richValues[i]);
            // Two curvatures of 50 (a radius of 1000 m) over a step of 1 m add 100 / 100000 =
            // 0.001 radian.
            sum.Add(carSide * (previous + current) * (x[i] - previousX) / TURN_SCALE);
            values[i] = static_cast<float>(sum.GetSum());
            previous = current;
            previousX = x[i];
        }
    }
    course.Create(std::move(values), 1);
}

void BuildIdealCourse(const VParameter& course, const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                      VParameter& ideal)
{
    std::vector<float> values(coordinate.GetCount(), 0.0f);
    for (std::size_t e = 0; e < elements.GetCount(); ++e)
    {
        const VPlanElement& element = elements.GetItem(e);
        const std::size_t s = element.startFrame;
        const std::size_t t = element.endFrame;
        const float first = course.GetItem(s);
        const float last = course.GetItem(t);
        if (s == t)
        {
            values.at(s) = first;
        }
        else if (element.startCoord != element.endCoord)
        {
            const VLineEquation line =
                VLineEquation::FromTwoPoints({element.startCoord, first}, {element.endCoord, last});
            for (std::size_t k = s; k <= t; ++k)
                values.at(k) = static_cast<float>(line.GetY(coordinate.GetItem(k)));
        }
        else
        {
            // With frames 10 to 14 and courses 0.2 and 0.6, frame 11 gets 0.2 + 0.4 · 1 / 4 = 0.3;
            // the one-frame case is handled above, so t - s is not 0.
            for (std::size_t k = s; k <= t; ++k)
                values.at(k) = static_cast<float>(first + (last - first) * double(k - s) / double(t - s));
        }
    }
    ideal.Create(values.size(), 1, 0.0f);
    ideal.SetValues(values);
}

void FilterCurvatureLirs(const VParameter& curvature, const VCoordinateParameter& coordinate, VParameter& filtered)
{
    constexpr double LONGEST = 9;
    constexpr double SHORTEST = 6;
    const double step = coordinate.GetAverageStep();
    // Filtered is recreated before the filter reads curvature, so the two must be different
    // objects.
    filtered.Create(curvature.GetCount(), 1, 0.0f);
    // The fraction step/9 of the Nyquist frequency 1/(2 · step) is 1/18 cycle per metre: the step
    // cancels out, so the band does not depend on the frame spacing.
    ApplyFirFilter(curvature, filtered, coordinate, boost::make_shared<VBandPassSinc>(step / LONGEST, step / SHORTEST));
}
