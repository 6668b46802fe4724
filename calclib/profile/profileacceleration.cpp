#include "calclib/profile/profileacceleration.h"

#include "baselib/signal/findexcess.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/speedcursor.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/plan/planelement.h"
#include "calclib/profile/coordinatespans.h"
#include "calclib/profile/framelocator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

// Whether a frame range holds a corrupt frame, for ranges whose first frame moves along the trip:
// the first corrupt frame at or after the last first frame asked is kept until a range starts
// past it.
class VCorruptFinder
{
public:
    explicit VCorruptFinder(const VParameterCorrupt& flags) : flags(flags) {}

    // Some frame of [from, to] is flagged.
    bool Holds(std::size_t from, std::size_t to)
    {
        if (flags.IsEmpty())
            return false;
        if (from < checkedFrom || from > next)
        {
            checkedFrom = from;
            next = flags.FindNext(from);
        }
        return next < flags.GetCount() && next <= to;
    }

private:
    const VParameterCorrupt& flags;
    // No frame of [checkedFrom, next) is flagged; next is the first flagged one or the count.
    std::size_t checkedFrom = 1;
    std::size_t next = 0;
};

// The coordinates at which the window of GetCorruptCountAround (x - half to x + half, clamped)
// may reach a corrupt frame, on strictly ascending coordinates. Such a window's first frame is the
// last frame not beyond x - half or the next one, its last frame likewise for x + half; so it
// reaches a run of corrupt frames s..e only when x - half lies before the frame after e and
// x + half not before the frame before s. The spans are widened by far more than any rounding of
// those sums, and are asked at ascending coordinates.
class VCorruptReach
{
public:
    VCorruptReach(const VParameterCorrupt& flags, std::span<const double> x, double half)
    {
        const std::size_t count = std::min(flags.GetCount(), x.size());
        const double infinity = std::numeric_limits<double>::infinity();
        for (std::size_t s = flags.FindNext(0); s < count; s = flags.FindNext(s))
        {
            std::size_t e = s;
            while (e + 1 < count && flags.Get(e + 1))
                ++e;
            const auto widened = [&](double at) { return 1 + 1e-9 * (std::fabs(at) + std::fabs(half)); };
            spans.push_back({s == 0 ? -infinity : x[s - 1] - half - widened(x[s - 1]),
                             e + 1 >= x.size() ? infinity : x[e + 1] + half + widened(x[e + 1])});
            s = e + 1;
        }
    }

    bool Reaches(double at)
    {
        while (place < spans.size() && !(at < spans[place].second))
            ++place;
        return place < spans.size() && spans[place].first <= at;
    }

private:
    // From, before: both ascend along the runs.
    std::vector<std::pair<double, double>> spans;
    std::size_t place = 0;
};

} // namespace

bool LoadVerticalAcceleration(VParameter& acceleration, const VParameter& jaggy,
                              const VCoordinateParameter& coordinate, const VAprinfo& aprinfo, double base)
{
    if (acceleration.IsLoaded())
        return true;
    if (!jaggy.IsLoaded() || !coordinate.IsLoaded())
        return false;
    acceleration.Create(coordinate.GetCount(), 1, 0.0f);
    const std::int64_t first = jaggy.GetFirstNonZero();
    const std::int64_t last = jaggy.GetLastNonZero();
    if (first >= 0)
    {
        VCorruptFinder corruptIn(*jaggy.GetCorrupt());
        const std::span<const float> v = jaggy.GetValues();
        const std::size_t n = v.size();
        // The data span of the irregularities (IsInsideData).
        const auto inside = [&](std::size_t k) {
            return k < n && static_cast<std::size_t>(first) <= k && k <= static_cast<std::size_t>(last);
        };
        const std::span<const double> x = coordinate.GetValues();
        // The corrupt window and the difference window move along apart.
        const VFrameLocator windows(coordinate);
        VFrameLocator corruptWindows = windows;
        VFrameLocator differences = windows;
        const bool strict = windows.IsAscending() && n == x.size() && std::isfinite(base);
        VCorruptReach reach(*jaggy.GetCorrupt(), strict ? x : std::span<const double>(), base / 2);
        // Merely ascending coordinates: the frame FindIndex gives for a coordinate is taken to be
        // the last frame not beyond it or the next one, and these bounds, moved along with the
        // frames, stand for the window.
        const bool ascending = !strict && std::is_sorted(x.begin(), x.end());
        std::size_t below = 0;
        std::size_t above = 0;
        VSpeedCursor speeds(aprinfo);
        // The speed in m/s of the last highest set speed.
        std::int32_t lastSpeed = NoSpeed;
        double metresPerSecond = NoSpeed * 1000.0 / 3600.0;
        VParameterCorrupt& corrupt = *acceleration.GetCorrupt();
        const std::span<float> values = acceleration.Rewrite(1);
        const std::size_t end = std::min(static_cast<std::size_t>(last), x.size());
        for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i)
        {
            // Only a window that may reach a corrupt frame is searched.
            bool nearCorrupt = true;
            if (strict)
                nearCorrupt = reach.Reaches(x[i]);
            else if (ascending && n == x.size())
            {
                while (below + 1 < n && x[below + 1] <= x[i] - base / 2)
                    ++below;
                while (above + 1 < n && x[above + 1] <= x[i] + base / 2)
                    ++above;
                nearCorrupt = corruptIn.Holds(below, std::min(above + 1, n - 1));
            }
            if (nearCorrupt)
            {
                // The window of GetCorruptCountAround, its ends clamped to the trip.
                const auto [from, to] = corruptWindows.FindWindow(x[i], base, true);
                nearCorrupt = from < n && to < n && from <= to && corruptIn.Holds(from, to);
            }
            if (nearCorrupt)
            {
                corrupt.Set(i, true);
                continue;
            }
            const std::int32_t maxSpeed = speeds.MaxSpeedAt(x[i]);
            if (maxSpeed != lastSpeed)
            {
                lastSpeed = maxSpeed;
                metresPerSecond = maxSpeed * 1000.0 / 3600.0;
            }
            const double speed = metresPerSecond;
            // The second difference over base metres to each side (GetSecondDifference).
            const auto [a, b] = differences.FindWindow(x[i], 2 * base, false);
            const double d2 =
                a >= b || !inside(a) || !inside(b) ? 0 : (v[a] - 2 * v[i] + v[b]) / (base * base);
            values[i] = static_cast<float>(d2 * speed * speed / 1000);
        }
    }
    acceleration.ResetCaches();
    return true;
}

void FindVerticalAccelerationOversteps(VOverstepList& list, const VParameter& acceleration,
                                       const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                                       const VAprinfo& aprinfo, double minLength)
{
    VSpeedCursor speeds(aprinfo);
    // Only a coordinate on a side-track span is asked of the elements.
    const VCoordinateSpans sideways = SidewaySpans(elements);
    VFindExcess finder;
    const auto take = [&] {
        while (finder.Ready())
        {
            if (minLength < finder.Front()->GetLength())
                list.Add(boost::shared_ptr<VBasicOverstep>(new VAccelerationVerticalOverstep(finder.Front(), aprinfo)));
            finder.Pop();
        }
    };
    const std::span<const double> coordinates = coordinate.GetValues();
    const std::span<const float> values = acceleration.GetValues();
    const std::size_t count = std::min(values.size(), coordinates.size());
    std::size_t sidewayPlace = 0;
    // The condition of the speed record the last frame lay on, made anew when the record changes.
    const VSpeeds* conditionSpeeds = nullptr;
    std::optional<VAccelerationVerticalCondition> condition;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double x = coordinates[i];
        if (sideways.Holds(x, sidewayPlace) && elements.IsOnSideway(x))
            finder.Flush();
        else
        {
            const VSpeeds& speedsAtX = speeds.SpeedsAt(x);
            if (&speedsAtX != conditionSpeeds)
            {
                condition.emplace(speedsAtX);
                conditionSpeeds = &speedsAtX;
            }
            finder.Put(VPoint(x, values[i]), *condition);
        }
        take();
    }
    // A run that reaches the last frame is rated like the others.
    finder.Flush();
    take();
}
