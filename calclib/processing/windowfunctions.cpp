/*
 * Computes sliding-window, block, picket and time-span statistics of a trip parameter frame by
 * frame, and single numbers for whole series. The functions with a result check their inputs,
 * gather new values in a VResultFrames and commit them last, so an exception during the
 * calculation leaves R as it was. Many of them only pass a lambda to WindowStatistic, BaseMean or
 * FrameFunction, which walk the data span of S. The moving means and the range instead slide one
 * window over all frames in a single pass. BaseMean and FrameFunction check nothing themselves, so
 * their callers must do it first.
 */
#include "calclib/processing/windowfunctions.h"

#include "baselib/core/exception.h"
#include "baselib/filters/haar.h"
#include "baselib/math/piecewise.h"
#include "baselib/stats/correlationaccumulator.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/derived/speedbase.h"
#include "calclib/processing/processingchecks.h"
#include "calclib/processing/resultframes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace {

// A power of two (2^10), so a block can be halved down to a single value, as the Haar transform
// does.
constexpr std::size_t dwtfBlock = 1024;

// The window of frame i for the length, found without clamping, its ends in the order of the
// frames (on a ride against the kilometres the end ahead along the coordinate comes first);
// empty when an end lies outside C.
std::optional<std::pair<std::size_t, std::size_t>> FindFrameWindow(std::size_t i, double length,
                                                                   const VCoordinateParameter& c)
{
    const auto [behind, ahead] = c.FindIndexWindow(c.GetItem(i), length, false);
    // An index at or past the frame count marks an end that was not found. Both are tested,
    // because near the start or finish of a trip just one of them may be missing.
    if (behind >= c.GetCount() || ahead >= c.GetCount())
        return std::nullopt;
    // With L = 20 around 100 m on a falling ride, the frame at 110 m has the lower index and
    // becomes the first of the pair.
    return c.IsFalling() ? std::make_pair(ahead, behind) : std::make_pair(behind, ahead);
}

// The centred moving mean pass: for every frame, the mean of the frames with
// c_i - L/2 <= c < c_i + L/2, summed plainly as they enter and leave. Hands (i, mean) on.
// The window holds the same frames whichever way the coordinates run.
void MovingMeanPass(const VParameter& s, const VCoordinateParameter& c, double length,
                    const std::function<void(std::size_t, double)>& take)
{
    const std::size_t count = c.GetCount();
    const bool falling = c.IsFalling();
    // Whether a frame's coordinate has not yet passed the window's end, which the frames reach
    // last: its upper end along the kilometres, its lower end against them.
    const auto beforeLeadEnd = [&](double x, double centre) {
        return falling ? x >= centre - length / 2 : x < centre + length / 2;
    };
    const auto beforeTailEnd = [&](double x, double centre) {
        return falling ? x >= centre + length / 2 : x < centre - length / 2;
    };
    // The sum covers the frames tail..lead-1 at every step. Both indices only move forward, so
    // each frame is added once and removed at most once, whatever the window length.
    double sum = 0;
    std::size_t lead = 0;
    std::size_t tail = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // With frames 1 m apart from 0 m and L = 4, frame 10 ends up with tail = 8 and lead = 12,
        // the mean of frames 8 to 11. Frame 0 has only frames 0 and 1 in its window.
        const double centre = c.GetItem(i);
        for (; lead < count && beforeLeadEnd(c.GetItem(lead), centre); ++lead)
            sum += s.GetItem(lead);
        // A window that reaches no frame (L <= 0) leaves nothing to remove.
        for (; tail < i && tail < lead && beforeTailEnd(c.GetItem(tail), centre); ++tail)
            sum -= s.GetItem(tail);
        // Divides by the number of frames really held, so the shortened windows at the ends of the
        // trip still give true means. The tail never passes the lead, so the unsigned difference
        // cannot wrap.
        take(i, sum / static_cast<double>(lead - tail));
    }
}

// Frames F..Z-1 with a valid window: R_i = statistic(a, b), flagged when the window holds a
// corrupt frame.
void WindowStatistic(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length,
                     const std::function<double(std::size_t, std::size_t)>& statistic)
{
    CheckSourceAndResult(s, r, c);
    const auto span = DataSpan(s);
    if (!span)
        return;
    // Frames skipped below keep the value R came with, since the buffer starts from it; they read
    // 0 only if the caller passed in a fresh R.
    VResultFrames result(r);
    for (std::size_t i = span->first; i < span->second; ++i)
        if (const auto window = FindFrameWindow(i, length, c))
        {
            const auto [a, b] = *window;
            result.Set(i, statistic(a, b), s.GetCorruptCount(a, b) != 0);
        }
    result.Commit(r);
}

// Frames F..Z-1: R_i = value(i), flags untouched.
void FrameFunction(const VParameter& s, VParameter& r, const std::function<double(std::size_t)>& value)
{
    // The counts of S and R are taken as equal here; a shorter R would be written past the end of
    // its buffer.
    const auto span = DataSpan(s);
    if (!span)
        return;
    VResultFrames result(r);
    for (std::size_t i = span->first; i < span->second; ++i)
        result.SetValue(i, value(i));
    result.Commit(r);
}

// Frames F..Z-1: the mean over the base length at each frame, with the window flag.
void BaseMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
              const std::function<double(double)>& baseAt)
{
    const auto span = DataSpan(s);
    if (!span)
        return;
    VResultFrames result(r);
    // The base length is asked for at each frame's own coordinate, so neighbouring windows can
    // differ in length. That rules out a running sum, and each window is searched and averaged
    // anew.
    for (std::size_t i = span->first; i < span->second; ++i)
        if (const auto window = FindFrameWindow(i, baseAt(c.GetItem(i)), c))
        {
            const auto [a, b] = *window;
            result.Set(i, s.GetMean(a, b), s.GetCorruptCount(a, b) != 0);
        }
    result.Commit(r);
}

// The index of the value that wins against the others by the comparison, kept as the window
// moves: a deque of candidates in arrival order, each beating every later one.
class VWindowExtreme
{
public:
    // Keeps a reference to S, which must outlive this object. The comparison must be strict, so
    // that of two equal values the later one, which stays in the window longer, is kept.
    VWindowExtreme(const VParameter& s, std::function<bool(float, float)> beats) : s(s), beats(std::move(beats)) {}

    void Append(std::size_t j)
    {
        // For the maximum, the values 3, 1, 2 leave the candidates 3 and 2: the 1 goes when 2
        // arrives, as it can no longer win before it leaves the window.
        while (!candidates.empty() && !beats(s.GetItem(candidates.back()), s.GetItem(j)))
            candidates.pop_back();
        candidates.push_back(j);
    }
    void Remove(std::size_t j)
    {
        // Frames must be removed in the order they were appended. One that was beaten earlier is
        // already gone from the deque, so a front other than j means there is nothing to do.
        if (!candidates.empty() && candidates.front() == j)
            candidates.pop_front();
    }
    // Needs a window of at least one frame, as the front of an empty deque is undefined. The frame
    // appended last is always a candidate, so a window that holds a frame has an answer.
    double Get() const { return s.GetItem(candidates.front()); }

private:
    const VParameter& s;
    std::function<bool(float, float)> beats;
    std::deque<std::size_t> candidates;
};

} // namespace

const VPiecewiseLinear& AwmaWindowTable()
{
    // Each point is (value range, length in m): the wider the values spread, the shorter the
    // averaging, from 50 m at range 0 down to 10 m at range 500. The static is built on the first
    // call, and later calls return the same object.
    static const VPiecewiseLinear table(std::vector<VPlanePoint>{{0, 50}, {30, 40}, {60, 20}, {500, 10}}, true);
    return table;
}

void CalcMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    CheckSourceAndResult(s, r, c);
    VResultFrames result(r);
    // All reading of S is over before the commit, so the running sum never meets a value that was
    // already averaged.
    MovingMeanPass(s, c, length, [&](std::size_t i, double mean) { result.SetValue(i, mean); });
    result.Commit(r);
}

void CalcDeviationFromMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    CheckSourceAndResult(s, r, c);
    VResultFrames result(r);
    MovingMeanPass(s, c, length, [&](std::size_t i, double mean) { result.SetValue(i, s.GetItem(i) - mean); });
    result.Commit(r);
}

void CalcVarMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length,
                 const VPiecewiseLinear& table)
{
    CheckSourceAndResult(s, r, c);
    const auto span = DataSpan(s);
    if (!span)
        return;
    VResultFrames result(r);
    // The predicate tells for a frame whether its nominal window lies inside C, by the same search
    // the other window functions use; the last lambda stores each mean with the corrupt mark that
    // came with it.
    s.ForEachAdaptiveMean(
        span->first, span->second, length, c, table,
        [&](std::size_t i) { return FindFrameWindow(i, length, c).has_value(); },
        [&result](std::size_t i, const VPoint& mean) { result.Set(i, mean.value, mean.corrupt); });
    result.Commit(r);
}

void CalcSpeedBaseMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
                       const VAprinfo& aprinfo, const SPEED_DEPENDED_BASE& base)
{
    // Comes before the shared check, so an S that is not loaded is reported here with a text that
    // lacks the final full stop.
    if (!s.IsLoaded())
        throw RUNTIME_ERROR("Не удалось выполнить расчет параметра. Исходные данные не загружены");
    CheckSourceAndResult(s, r, c);
    const auto speedAt = [&](double x) { return aprinfo.GetSpeeds(x).GetMaxSpeed(); };
    // The speed is passed as a function of the coordinate, not as one number, so the base can take
    // in speeds around x as well as at it.
    BaseMean(s, r, c, [&](double x) { return GetBaseAt(base, speedAt, x); });
}

void CalcAnpBaseMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c,
                     const VAprinfo& aprinfo, bool allCategories)
{
    CheckSourceAndResult(s, r, c);
    const ANP_BASE base;
    // Differs from CalcSpeedBaseMean in the speed asked for, the base speed in place of the
    // maximum speed; the averaging itself is shared.
    const auto speedAt = [&](double x) { return aprinfo.GetSpeeds(x).GetBaseSpeed(allCategories); };
    BaseMean(s, r, c, [&](double x) { return GetBaseAt(base, speedAt, x); });
}

void CalcDwtf(const VParameter& s, VParameter& r, double threshold)
{
    CheckSourceAndResult(s, r);
    std::vector<double> block(dwtfBlock);
    VResultFrames result(r);
    const std::size_t count = s.GetCount();
    // A count that is a multiple of the block would add a block of zeros, which yields nothing.
    for (std::size_t start = 0; start < count; start += dwtfBlock)
    {
        // The last block is filled up with zeros: with 1500 frames the second block holds 476
        // values and 548 zeros. Frames near the end of the data are therefore filtered together
        // with that padding.
        for (std::size_t k = 0; k < dwtfBlock; ++k)
            block[k] = start + k < count ? s.GetItem(start + k) : 0.0;
        std::vector<double> coefficients = HaarForward(block);
        for (double& coefficient : coefficients)
            if (std::fabs(coefficient) < threshold)
                coefficient = 0;
        block = HaarInverse(coefficients);
        // The second condition leaves out the padding, which has no frame in R.
        for (std::size_t k = 0; k < dwtfBlock && start + k < count; ++k)
            result.SetValue(start + k, block[k]);
    }
    result.Commit(r);
}

void CalcMedian(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    // A negative length turns the window round: no median is taken of it.
    WindowStatistic(s, r, c, length, [&](std::size_t a, std::size_t b) { return a <= b ? s.GetMedian(a, b) : 0.0; });
}

void CalcMin(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    WindowStatistic(s, r, c, length, [&](std::size_t a, std::size_t b) { return s.GetMin(a, b); });
}

void CalcMinAbs(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    WindowStatistic(s, r, c, length, [&](std::size_t a, std::size_t b) { return s.GetMinAbs(a, b); });
}

void CalcSko(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    // GetStdDev takes the mean as an argument, so it is worked out first over the same pair a, b.
    WindowStatistic(s, r, c, length,
                    [&](std::size_t a, std::size_t b) { return s.GetStdDev(a, b, s.GetMean(a, b)); });
}

void CalcSnr(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    WindowStatistic(s, r, c, length, [&](std::size_t a, std::size_t b) {
        const double mean = s.GetMean(a, b);
        // A mean of -100 with a deviation of 10 gives 10 * log10(10) = 10; the sign of the mean
        // does not matter. A deviation of 0 under a non-zero mean gives infinity, not an error.
        return 10 * std::log10(std::fabs(mean) / s.GetStdDev(a, b, mean));
    });
}

void CalcRange(const VParameter& s, VParameter& r, const VCoordinateParameter& c, double length)
{
    CheckSourceAndResult(s, r, c);
    const std::size_t count = s.GetCount();
    if (count == 0)
        return;
    const double origin = c.GetItem(0);
    const auto position = [&](std::size_t j) { return c.GetItem(j) - origin; };
    VWindowExtreme largest(s, [](float x, float y) { return x > y; });
    VWindowExtreme smallest(s, [](float x, float y) { return x < y; });
    VResultFrames result(r);
    // The window holds the frames oldest..lead-1.
    std::size_t lead = 0;
    std::size_t oldest = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Frames are taken in until the newest lies at least L/2 from frame i, so the frame that
        // reaches that distance is included. With 1 m steps and L = 4, frame 10 stops at frame 12.
        // The test lead > oldest lets an empty window take a frame and keeps lead - 1 from
        // wrapping at 0.
        for (; lead < count; ++lead)
        {
            if (lead > oldest && std::fabs(position(i) - position(lead - 1)) >= length / 2)
                break;
            largest.Append(lead);
            smallest.Append(lead);
        }
        // Trimming depends on the newest frame, so it must follow the loop above. In the same
        // example frame 7 goes (12 - 7 > 4) and frame 8 stays, which leaves the window 8 to 12.
        // Distances are absolute, so the direction of the ride does not matter.
        for (; oldest < lead && std::fabs(position(lead - 1) - position(oldest)) > length; ++oldest)
        {
            largest.Remove(oldest);
            smallest.Remove(oldest);
        }
        // A negative length trims away every frame; the extremes must not be asked then, and 0 is
        // written.
        result.SetValue(i, oldest < lead ? largest.Get() - smallest.Get() : 0.0);
    }
    result.Commit(r);
}

void CalcPkSko(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VAprinfo& aprinfo)
{
    CheckSourceAndResult(s, r, c);
    // Deviations already found, by the start coordinate of the picket, so that the many frames of
    // one picket share a single calculation.
    std::map<double, double> pickets;
    FrameFunction(s, r, [&](std::size_t i) {
        const VPicket pk = aprinfo.GetPk(c.GetItem(i));
        if (const auto known = pickets.find(pk.base); known != pickets.end())
            return known->second;
        const std::size_t a = c.FindIndex(pk.base, false);
        const std::size_t b = c.FindIndex(pk.end, false);
        // A picket not wholly found in the trip gives 0 for its frames. The result is not stored,
        // so the search is repeated for each of them.
        if (a >= c.GetCount() || b >= c.GetCount())
            return 0.0;
        const double deviation = s.GetStdDev(a, b, s.GetMean(a, b));
        pickets.emplace(pk.base, deviation);
        return deviation;
    });
}

void CalcTimeMean(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VParameter& speed,
                  double seconds)
{
    CheckSourceAndResult(s, r, c);
    // R has just been found to match S, so checking the speed against R also ties its count to
    // that of S.
    CheckSourceAndResult(speed, r);
    FrameFunction(s, r, [&](std::size_t i) { return s.GetMeanOverTime(i, seconds, c, speed); });
}

void CalcTimeSko(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VParameter& speed,
                 double seconds)
{
    CheckSourceAndResult(s, r, c);
    CheckSourceAndResult(speed, r);
    FrameFunction(s, r, [&](std::size_t i) { return s.GetStdDevOverTime(i, seconds, c, speed); });
}

void CalcTimeRange(const VParameter& s, VParameter& r, const VCoordinateParameter& c, const VParameter& speed,
                   double seconds)
{
    CheckSourceAndResult(s, r, c);
    CheckSourceAndResult(speed, r);
    FrameFunction(s, r, [&](std::size_t i) { return s.GetSwingOverTime(i, seconds, c, speed); });
}

double CalcMeanOnStraights(const VParameter& s, const VCoordinateParameter& c, const VFrameRadius& radiusAt)
{
    if (s.GetCount() != c.GetCount())
        return 0;
    double sum = 0;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < s.GetCount(); ++i)
    {
        const double radius = radiusAt(i);
        // A radius of 0 (no curve) and one of 60000 m both count as straight, while 600 m does
        // not.
        const bool onStraight = radius < 1 || radius >= 50000;
        if (onStraight && !s.IsCorrupt(i))
        {
            sum += s.GetItem(i);
            ++taken;
        }
    }
    // The mean divides by the frames taken, not by the frame count, so skipped curves and corrupt
    // frames do not pull it towards 0.
    return taken == 0 ? 0 : sum / static_cast<double>(taken);
}

double CalcCorrelationRange(const VParameter& s, const VParameter& q, std::size_t fromS, std::size_t fromQ,
                            std::size_t count)
{
    CheckLoaded(s);
    CheckLoaded(q);
    VCorrelationAccumulator correlation;
    // Pairs beyond either end are skipped: the range stops where the shorter parameter does.
    const std::size_t pairs = std::min({count, s.GetCount() - std::min(fromS, s.GetCount()),
                                        q.GetCount() - std::min(fromQ, q.GetCount())});
    for (std::size_t k = 0; k < pairs; ++k)
    {
        const std::size_t i = fromS + k;
        const std::size_t d = fromQ + k;
        if (!s.IsCorrupt(i) && !q.IsCorrupt(d))
            correlation.Put(s.GetItem(i), q.GetItem(d));
    }
    return correlation.GetCoefficient();
}

double CalcCorrelation(const VParameter& s, const VParameter& q)
{
    // Tested before anything is checked for loading: different counts give 0 even if one parameter
    // is not loaded, while equal counts go on to the checks that throw.
    if (s.GetCount() != q.GetCount())
        return 0;
    return CalcCorrelationRange(s, q, 0, 0, s.GetCount());
}

double CalcCorrelationByCoordinate(const VParameter& s, const VCoordinateParameter& cs, const VParameter& q,
                                   const VCoordinateParameter& cq)
{
    if (!s.IsLoaded() || !cs.IsLoaded() || !q.IsLoaded() || !cq.IsLoaded() || cs.GetCount() == 0 ||
        cq.GetCount() == 0)
        return 0;
    // Trips that do not overlap, or that only touch at one coordinate, have no common stretch to
    // compare.
    if (cs.GetItem(0) >= cq.GetLastValue() || cq.GetItem(0) >= cs.GetLastValue())
        return 0;
    const auto spanS = DataSpan(s);
    const auto spanQ = DataSpan(q);
    // A span beyond its coordinate would be read past the coordinate's end.
    if (!spanS || !spanQ || spanS->second >= cs.GetCount() || spanQ->second >= cq.GetCount())
        return 0;
    // The common stretch runs from the later start to the earlier end of the two data spans: spans
    // of 100..500 m and 300..900 m give 300..500 m.
    const double low = std::max(cq.GetItem(spanQ->first), cs.GetItem(spanS->first));
    const double high = std::min(cs.GetItem(spanS->second), cq.GetItem(spanQ->second));
    VCorrelationAccumulator correlation;
    // A data span exists, so S has at least one frame and the count minus 1 cannot wrap.
    const std::size_t last = std::min(cs.FindIndex(high, true), s.GetCount() - 1);
    for (std::size_t i = cs.FindIndex(low, true); i <= last && i < s.GetCount(); ++i)
    {
        // Each frame of S looks up its partner in Q by coordinate, so the trips may differ in
        // frame step and start. If Q has fewer frames over the stretch, one of its frames pairs
        // with several of S.
        const std::size_t d = cq.FindIndex(cs.GetItem(i), true);
        if (d < q.GetCount() && !s.IsCorrupt(i) && !q.IsCorrupt(d))
            correlation.Put(s.GetItem(i), q.GetItem(d));
    }
    return correlation.GetCoefficient();
}
