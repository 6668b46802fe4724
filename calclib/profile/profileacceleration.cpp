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
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The corrupt irregularities up to each frame, so that a window's count costs two reads.
std::vector<std::uint32_t> CorruptBefore(const VParameter& jaggy)
{
    std::vector<std::uint32_t> before(jaggy.GetCount() + 1, 0);
    for (std::size_t i = 0; i < jaggy.GetCount(); ++i)
        before[i + 1] = before[i] + (jaggy.IsCorrupt(i) ? 1 : 0);
    return before;
}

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
        const std::vector<std::uint32_t> corruptBefore = CorruptBefore(jaggy);
        const auto corruptIn = [&](std::size_t from, std::size_t to) {
            return corruptBefore[to + 1] != corruptBefore[from];
        };
        const std::size_t n = jaggy.GetCount();
        const std::span<const double> x = coordinate.GetValues();
        const bool ascending = std::is_sorted(x.begin(), x.end());
        // On ascending coordinates the frame FindIndex gives for a coordinate is the last frame
        // not beyond it or the next one: these bounds, moved along with the frames, hold the
        // window, and only a window they show near a corrupt frame is searched.
        std::size_t below = 0;
        std::size_t above = 0;
        VSpeedCursor speeds(aprinfo);
        VFrameLocator frames(coordinate);
        VParameterCorrupt& corrupt = *acceleration.GetCorrupt();
        const std::size_t end = std::min(static_cast<std::size_t>(last), x.size());
        for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i)
        {
            bool nearCorrupt = true;
            if (ascending && n == x.size())
            {
                while (below + 1 < n && x[below + 1] <= x[i] - base / 2)
                    ++below;
                while (above + 1 < n && x[above + 1] <= x[i] + base / 2)
                    ++above;
                nearCorrupt = corruptIn(below, std::min(above + 1, n - 1));
            }
            if (nearCorrupt)
            {
                // The window of GetCorruptCountAround, its ends clamped to the trip.
                const auto [from, to] = frames.FindWindow(x[i], base, true);
                nearCorrupt = from < n && to < n && from <= to && corruptIn(from, to);
            }
            if (nearCorrupt)
            {
                corrupt.Set(i, true);
                continue;
            }
            const double v = speeds.MaxSpeedAt(x[i]) * 1000.0 / 3600.0;
            // The second difference over base metres to each side (GetSecondDifference).
            const auto [a, b] = frames.FindWindow(x[i], 2 * base, false);
            const double d2 = a >= b || !jaggy.IsInsideData(a) || !jaggy.IsInsideData(b)
                                  ? 0
                                  : (jaggy.GetItem(a) - 2 * jaggy.GetItem(i) + jaggy.GetItem(b)) / (base * base);
            acceleration.GetItem(i) = static_cast<float>(d2 * v * v / 1000);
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
    const std::size_t count = std::min(acceleration.GetCount(), coordinate.GetCount());
    for (std::size_t i = 0; i < count; ++i)
    {
        const double x = coordinate.GetItem(i);
        if (sideways.Holds(x) && elements.IsOnSideway(x))
            finder.Flush();
        else
            finder.Put(VPoint(x, acceleration.GetItem(i)), VAccelerationVerticalCondition(speeds.SpeedsAt(x)));
        take();
    }
    // A run that reaches the last frame is rated like the others.
    finder.Flush();
    take();
}
