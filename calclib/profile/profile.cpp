/*
 * Integrates the gradient or the pitch along the coordinates into heights in cm and then shifts
 * them towards known altitudes. Load runs Calculate, then Bind, then the optional lowering to the
 * lower rail. Within Bind the GPS, GNSS and reference mark ties follow one another, each fitting
 * its correction to the profile as the previous one left it, so the last tie that applies decides
 * the final position and the info text.
 */
#include "calclib/profile/profile.h"

#include "baselib/core/singleton.h"
#include "baselib/math/numeric.h"
#include "baselib/math/piecewise.h"
#include "baselib/stats/leastsquareswindow.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/calcoptions.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const wchar_t UNTIED[] = L"Профиль не привязан к опорным точкам.";
const wchar_t TIED_TO_GPS[] = L"Профиль рассчитан с учетом данных GPS.";
const wchar_t TIED_TO_GNSS[] = L"Профиль рассчитан с учетом данных ГНСС из БПД.";
const wchar_t TIED_TO_MARKS[] = L"Профиль рассчитан с учетом опорных отметок.";

bool IsOn(const wchar_t* key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key).IsValue(L"Да");
}

// The points (x, profile - reference) a tie fits its correction through.
class VTiePoints
{
public:
    // The points are kept beside the running sums because the broken line and the check for a
    // shared x need them one by one.
    void Add(double x, double y)
    {
        points.push_back({x, y});
        sums.Add(x, y);
    }
    bool IsEmpty() const { return points.empty(); }

    // Subtracts the least-squares line of the points from the profile. Points that all share one
    // x define no line and change nothing (the regression would divide by a rounding residue).
    void SubtractLine(std::span<float> profile, std::span<const double> x) const
    {
        if (points.empty())
            return;
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](const VPlanePoint& a, const VPlanePoint& b) { return a.x < b.x; });
        if (low->x == high->x)
            return;
        const VLineEquation line = sums.GetLine();
        for (std::size_t i = 0; i < profile.size(); ++i)
            profile[i] = static_cast<float>(profile[i] - line.GetY(x[i]));
    }

    // Subtracts the broken line through the points (sorted, near duplicates dropped), extended
    // beyond the first and the last; one point gives a constant.
    void SubtractBrokenLine(std::span<float> profile, std::span<const double> x) const
    {
        // Sorting a copy leaves the collected points as they are, and the stable sort keeps points
        // with equal x in the order they were added.
        std::vector<VPlanePoint> sorted = points;
        std::stable_sort(sorted.begin(), sorted.end(), [](const VPlanePoint& a, const VPlanePoint& b) { return a.x < b.x; });
        std::vector<VPlanePoint> kept;
        for (const VPlanePoint& point : sorted)
        {
            // A point is dropped only if both x and y nearly match the last one kept; two points
            // at one x with different corrections both stay.
            if (!kept.empty() && IsNearlyEqual(kept.back().x, point.x) && IsNearlyEqual(kept.back().y, point.y))
                continue;
            kept.push_back(point);
        }
        const VPiecewiseLinear function(kept, false);
        for (std::size_t i = 0; i < profile.size(); ++i)
            profile[i] = static_cast<float>(profile[i] - function.GetValue(x[i]));
    }

private:
    std::vector<VPlanePoint> points;
    VLeastSquaresSums sums;
};

} // namespace

bool VProfile::Load(const VParameter& gradient, const VCoordinateParameter& coordinates, const VAprinfo& aprinfo,
                    const VTemplateParameter<double>& gpsAltitude, const VParameter& pitch, const VParameter& level,
                    double direction)
{
    if (loaded)
        return true;
    if (!Calculate(gradient, pitch, coordinates, direction))
        return false;
    Bind(aprinfo, coordinates, gpsAltitude);
    const bool lowerRail =
        VSingleton<VCalcOptions>::Instance().GetOption(L"PROFILE_TYPE").IsValue(L"по нижней нити");
    // The lowering comes after the ties, which would otherwise fit part of it away again. The sign
    // of the cross level does not matter: 30 mm or -30 mm both lower the height by 1.5 cm.
    if (lowerRail && level.IsLoaded() && !values.empty())
    {
        const std::span<const float> cross = level.GetValues();
        const std::size_t count = std::min(values.size(), cross.size());
        // Half the cross level, mm to cm.
        for (std::size_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(values[i] - std::fabs(0.5 * cross[i]) / 10);
        ResetCaches();
    }
    loaded = true;
    status.clear();
    return true;
}

bool VProfile::Calculate(const VParameter& gradient, const VParameter& pitch, const VCoordinateParameter& coordinates,
                         double direction)
{
    if (loaded)
        return true;
    const std::size_t n = coordinates.GetCount();
    // With the option on but no pitch loaded, the gradient is used instead.
    const bool pitchMode = IsOn(L"USE_TANGAGE") && pitch.IsLoaded();
    const VParameter& source = pitchMode ? pitch : gradient;
    // The gradient mode never reads a gradient that is not there, whatever else is loaded.
    if (!coordinates.IsLoaded() || !source.IsLoaded() || source.GetCount() < n)
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    const std::span<const double> x = coordinates.GetValues();
    const std::span<const float> v = source.GetValues();
    std::vector<float> heights(n, 0.0f);
    // The sum stays in double and only its copies are rounded to float, so rounding errors do not
    // build up along the trip. The first height is 0. In gradient mode 4 and 6 per mille over 1 m
    // add 10 · 1 · 0.5 / 10 = 0.5 cm.
    double sum = 0;
    for (std::size_t i = 1; i < n; ++i)
    {
        const double step = x[i] - x[i - 1];
        if (pitchMode)
        {
            // The sine of the mean of two neighbouring pitch angles, in radians, times the step in
            // metres gives the rise, and 100 turns it into cm: 0.01 over 0.5 m adds 0.5 cm. Only
            // this mode applies the direction, which sets the sign of the heights.
            sum += step * std::sin((v[i - 1] + v[i]) * 0.5f) * 100;
            heights[i] = static_cast<float>(sum * direction);
        }
        else
        {
            // Trapezoids of per mille over metres, mm to cm.
            sum += (v[i - 1] + v[i]) * step * 0.5 / 10;
            heights[i] = static_cast<float>(sum);
        }
    }
    Create(std::move(heights), 0);
    status.clear();
    info = UNTIED;
    return true;
}

void VProfile::Bind(const VAprinfo& aprinfo, const VCoordinateParameter& coordinates,
                    const VTemplateParameter<double>& gpsAltitude)
{
    const std::size_t n = std::min(values.size(), coordinates.GetCount());
    if (n == 0)
        return;
    const std::span<const double> x = coordinates.GetValues().first(n);
    const std::span<float> profile(values.data(), n);
    // Coordinates may run downwards, so the ends are put in order before they serve as the range
    // for the point and mark lists.
    const double first = std::min(x.front(), x.back());
    const double last = std::max(x.front(), x.back());

    // Each frame supplies a point here. The altitude is in metres and the profile in cm: with 1200
    // cm against 15 m at all frames the difference is -300, and subtracting that line raises the
    // profile to 1500 cm.
    if (IsOn(L"USE_GPS_ALTITUDE") && gpsAltitude.IsLoaded() && gpsAltitude.GetCount() >= n)
    {
        VTiePoints points;
        for (std::size_t i = 0; i < n; ++i)
            points.Add(x[i], profile[i] - 100 * gpsAltitude.GetItem(i));
        points.SubtractLine(profile, x);
        info = TIED_TO_GPS;
    }

    std::vector<VAprinfoGNSSLabel> gnss = aprinfo.GetGnssList(first, last);
    if (IsOn(L"USE_GNSS_ALTITUDE") && !gnss.empty())
    {
        VTiePoints points;
        for (const VAprinfoGNSSLabel& point : gnss)
        {
            // The difference is taken at the frame found for the point and stored under that
            // frame's coordinate, so both belong to the same place. A frame number outside the
            // profile is skipped.
            const std::size_t m = coordinates.FindIndex(point.coord, false);
            if (m < n)
                points.Add(x[m], profile[m] - 100 * point.altitude);
        }
        points.SubtractLine(profile, x);
        info = TIED_TO_GNSS;
    }

    std::vector<VAprinfoProfLabel> marks = aprinfo.GetProfLabels(first, last);
    if (IsOn(L"USE_PROFILE_REFERENCE_POINTS") && !marks.empty())
    {
        VTiePoints points;
        for (const VAprinfoProfLabel& mark : marks)
        {
            // The marks are matched to frames after the earlier ties have changed the profile, so
            // they correct what those left over. Their values are compared without a factor, in
            // the profile's own unit.
            const std::size_t m = coordinates.FindIndex(mark.coord, false);
            if (m < n)
                points.Add(x[m], profile[m] - mark.value);
        }
        // SubtractBrokenLine, unlike SubtractLine, has no check of its own for an empty set, which
        // arises when no mark falls on a frame of the profile.
        if (!points.IsEmpty())
        {
            // The broken line takes out the whole difference at marks on separate frames and
            // interpolates between them: 2 cm at 0 and 4 cm at 100 take 3 cm off at 50. The
            // least-squares line leaves a remainder at marks that do not lie on one line.
            if (IsOn(L"BIND_PROFILE"))
                points.SubtractBrokenLine(profile, x);
            else
                points.SubtractLine(profile, x);
        }
        info = TIED_TO_MARKS;
    }
    // The ties write straight into the values through a span, so anything cached from the earlier
    // heights has to go.
    ResetCaches();
}
