#pragma once

#include "baselib/math/interval.h"
#include "baselib/math/lineequation.h"
#include "baselib/signal/point.h"
#include "baselib/stats/histogram.h"
#include "calclib/parameters/templateparameter.h"
#include "calclib/parameters/windowsum.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class VPiecewiseLinear;
class VWave;

// The coordinate array of a trip (ABS_COORD): ascending metres, one per frame.
using VCoordinateParameter = VTemplateParameter<double>;

// Whether a frame (by index) is taken by a statistic.
using VFramePredicate = std::function<bool(std::size_t)>;

// What VParameter::GetStatisticsIf found; all zero when no value was taken.
struct VParameterStatistics
{
    std::uint64_t count = 0;
    double mean = 0;
    // The P-square estimate of the median.
    double median = 0;
    double max = 0;
    double min = 0;
    // Population variance.
    double variance = 0;
};

// The per-frame float parameter of a trip, base of the derived parameters. Its statistics keep
// caches (a running sum of the mean window, the first and last non-zero value, the total
// extremes); every change of the values drops them.
class VParameter : public VTemplateParameter<float>
{
public:
    // A text about the parameter; derived parameters describe themselves.
    virtual std::wstring GetInfo() const { return std::wstring(); }

    // Every value multiplied by factor.
    void Scale(float factor);
    // delta added to every value.
    void AddOffset(float delta);
    // Moves the values count frames towards the end (count > 0) or the start (count < 0); the
    // frames left behind take the old edge value with repeatEdge, else -1. The corrupt flags
    // stay where they are. A count beyond the number of values fills every frame.
    void Shift(std::int16_t count, bool repeatEdge);

    // Turns the running-sum cache of the mean on or off; the caches stay as they are.
    void SetMeanCaching(bool caching) { meanCaching = caching; }
    bool IsMeanCaching() const { return meanCaching; }
    // Drops the caches (the caching switch stays); needed after values were changed in place
    // through GetItem.
    void ResetCaches();

    // Statistics. Frame indexes are unsigned; parameterNoIndex lies beyond every count and so
    // fails every bound check. Ranges [from, to] hold both ends unless said otherwise. Ranges
    // outside their guards give 0 (or the value said) instead of failing; only the regression
    // line and what uses it throw. A window around frame i of length L runs from the frame of
    // coordinate(i) - L/2 to that of coordinate(i) + L/2; a time window of t seconds is the
    // window of the length the car covers in t at the speed (km/h) of frame i.

    // Whether frame i is flagged corrupt; a flag set of size 0 flags nothing. Asked for every
    // frame of every channel by the statistics, so it is inline.
    bool IsCorrupt(std::size_t i) const { return !corrupt->IsEmpty() && corrupt->Get(i); }
    // Sets or clears the flag of frame i for every holder of the shared set; a parameter without
    // flags keeps none. std::out_of_range for an index not below the number of flags.
    void SetCorrupt(std::size_t i, bool flag)
    {
        if (!corrupt->IsEmpty())
            corrupt->Set(i, flag);
    }

    // The data span: the first and last index of a value that is not 0 (NaN counts as not 0),
    // -1 when there is none. Computed once and kept until the values change.
    std::int64_t GetFirstNonZero() const;
    std::int64_t GetLastNonZero() const;
    // index lies in the data span.
    bool IsInsideData(std::size_t index) const;

    // Copies count values from source over the values; a shorter source throws
    // std::length_error and changes nothing.
    void SetValues(std::span<const float> source);
    // Reverses the order of the values.
    void Reverse();

    // Means. GetMean: 0 when from >= to, to >= count or the range leaves the data span; uses the
    // running-sum cache when mean caching is on.
    double GetMean(std::size_t from, std::size_t to) const;
    // The mean over the data span; 0 for an empty parameter.
    double GetTotalMean() const;
    double GetMeanAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    double GetMeanOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                           const VParameter& speed) const;
    // v[i] minus the mean around it; 0 when that mean is 0.
    double GetDeviationFromMeanAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    double GetMeanAbs(std::size_t from, std::size_t to) const;
    // The mean of the frames that satisfy the predicate; 0 unless loaded and from < to < count.
    double GetMeanIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    // The mean of the frames not flagged corrupt; 0 unless from < to < count.
    double GetValidMean(std::size_t from, std::size_t to) const;
    // The same summed in float, a single frame included; to must lie below the count.
    double GetMeanOfValid(std::size_t from, std::size_t to) const;
    // The mean of the window weighted by VAdaptiveWindow with the base table (width by the
    // swing of the window's values), as a sample at coordinate i (the frame index). Corrupt
    // when a frame of the window is, or when the window or its weights are empty (value 0).
    VPoint GetAdaptiveMean(std::size_t i, double length, const VCoordinateParameter& coordinate,
                           const VPiecewiseLinear& baseTable) const;
    // GetAdaptiveMean of each frame i of [from, to) that wanted(i) accepts, in order, handed to
    // take(i, mean): the same means, in one pass. The extremes of the window are kept as it
    // slides and the frames within its weight are found by halving, so that the work grows with
    // the frames and the widths of the table, not with the frames times the window's length.
    void ForEachAdaptiveMean(std::size_t from, std::size_t to, double length, const VCoordinateParameter& coordinate,
                             const VPiecewiseLinear& baseTable, const VFramePredicate& wanted,
                             const std::function<void(std::size_t, const VPoint&)>& take) const;

    // Extremes over the half-open [from, to) unless said otherwise; an end beyond the count
    // stops at the count.
    double GetMax(std::size_t from, std::size_t to) const;
    double GetMin(std::size_t from, std::size_t to) const;
    // The largest |v|; the smallest normal float when from equals to.
    double GetMaxAbs(std::size_t from, std::size_t to) const;
    // The smallest |v|; the largest float when from equals to.
    double GetMinAbs(std::size_t from, std::size_t to) const;
    // The index of the (first) largest |v|; from for an empty range.
    std::size_t GetMaxAbsIndex(std::size_t from, std::size_t to) const;
    // Over [first non-zero, last non-zero), NaN skipped (NaN when nothing else is there).
    // Computed once and kept until the values change: a chart asks for them at every scale.
    double GetTotalMax() const;
    double GetTotalMin() const;
    double GetMaxAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    // Over [from, to], the frames that satisfy the predicate.
    double GetMaxIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    double GetMinIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    // Over [from, to], the frames not flagged corrupt.
    double GetMaxOfValid(std::size_t from, std::size_t to) const;
    // The same; its index goes to index when given. 0 and no index when no frame is valid.
    double GetMaxValidWithIndex(std::size_t from, std::size_t to, std::size_t* index) const;
    // Max minus min over [from, to).
    double GetSwing(std::size_t from, std::size_t to) const;
    double GetSwingAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    double GetSwingOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                            const VParameter& speed) const;
    // The upper median of [from, to]; an empty range fails with std::out_of_range.
    double GetMedian(std::size_t from, std::size_t to) const;

    // Spread about a given mean, over [from, to].
    double GetVariance(std::size_t from, std::size_t to, double mean) const;
    double GetStdDev(std::size_t from, std::size_t to, double mean) const;
    double GetTotalStdDev(double mean) const;
    // 0 unless the window lies wholly inside the trip.
    double GetStdDevAround(std::size_t i, double length, const VCoordinateParameter& coordinate, double mean) const;
    double GetStdDevOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                             const VParameter& speed) const;
    // Over the frames not flagged corrupt.
    double GetValidStdDev(std::size_t from, std::size_t to, double mean) const;
    // Population variance of the frames that satisfy the predicate.
    double GetVarianceIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    VParameterStatistics GetStatisticsIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    // The same without the median (left 0), for the callers that take only the extremes, the
    // mean and the variance.
    VParameterStatistics GetMomentsIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    // GetMomentsIf of each parameter over the same range, frame k taken by parameter p when bit
    // p of takes[k - from] is set: the same figures, gathered frame by frame across the
    // parameters so that their running variances, each a chain of divisions, overlap instead of
    // following one another. At most 64 parameters, and a mask for every frame of the range;
    // std::invalid_argument otherwise.
    static std::vector<VParameterStatistics> GetMomentsOfEachIf(std::span<const VParameter* const> parameters,
                                                                std::size_t from, std::size_t to,
                                                                std::span<const std::uint64_t> takes);

    // Counting over [from, to].
    std::size_t GetCorruptCount(std::size_t from, std::size_t to) const;
    std::size_t GetCorruptCountAround(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    double CountIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    // The frames that satisfy the predicate in percent of the range's frames.
    double GetPercentIf(std::size_t from, std::size_t to, const VFramePredicate& predicate) const;
    double GetCorruptPercent(std::size_t from, std::size_t to) const;
    // Of the valid frames that satisfy the predicate, the percentage whose value lies in the
    // interval (each bound counts only when closed).
    double GetPercentInRange(std::size_t from, std::size_t to, const VInterval& interval,
                             const VFramePredicate& predicate) const;
    // Metres of track per value bin (lower bound open, upper closed, of the given width), the
    // values rounded to the decimals first; corrupt frames are left out.
    VHistogramBins GetLengthDistribution(std::size_t from, std::size_t to, const VCoordinateParameter& coordinate,
                                         double binWidth, int decimals) const;

    // Geometry against the coordinate.
    // v[b] - v[a]; 0 when either lies beyond the count.
    double GetDifference(std::size_t a, std::size_t b) const;
    // The slope between the ends of the window.
    double SlopeOverBase(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    // The slope from frame a to frame b, for windows found by the caller: 0 unless a < b < count.
    double GetSlope(std::size_t a, std::size_t b, const VCoordinateParameter& coordinate) const;
    // The largest |slope over the window| of the frames of [from, to] whose window holds no
    // corrupt frame.
    double GetMaxSlope(std::size_t from, std::size_t to, double length, const VCoordinateParameter& coordinate) const;
    // (v[a] - 2 v[i] + v[b]) / x², a and b the frames x metres before and after i.
    double GetSecondDifference(std::size_t i, double x, const VCoordinateParameter& coordinate) const;
    // The line through (coordinate(a), v[a]) and (coordinate(b), v[b]).
    VLineEquation GetChord(std::size_t a, std::size_t b, const VCoordinateParameter& coordinate) const;
    // The signed distance of frame i from the chord over the window.
    double GetChordDeviation(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    // The least-squares line of [from, to]; throws std::runtime_error unless from < to < count.
    VLineEquation GetRegressionLine(std::size_t from, std::size_t to, const VCoordinateParameter& coordinate) const;
    double GetRegressionSlopeOverTime(std::size_t i, double seconds, const VCoordinateParameter& coordinate,
                                      const VParameter& speed) const;
    // 1 / radius of the circle through frame i and the two regression lines of the window's
    // halves; collinear points throw.
    double GetCircleCurvature(std::size_t i, double length, const VCoordinateParameter& coordinate) const;
    // The half-wave of the largest amplitude in the window; empty when there is none.
    boost::shared_ptr<VWave> FindMaxWave(std::size_t i, double length, const VCoordinateParameter& coordinate,
                                         double threshold, double minLength) const;
    // The value of the largest magnitude (the first of equal ones) over the frames from the one
    // of coordinate(i) - width/2 up to, not including, the one of coordinate(i) + width/2, both
    // found with clamping; 0 when that range is empty or i lies beyond the coordinates.
    double GetPeakInWindow(std::size_t i, double width, const VCoordinateParameter& coordinate) const;

    // The sign (1, -1, 0) of the sum of about ten values sampled along the trip.
    int GetSampledSign() const;

    // Statistics of the valid (not corrupt) frames of the half-open [from, to); an end beyond
    // the count stops at the count.
    // The mean; fallback when the range is empty or holds no valid frame.
    double GetMeanValid(std::size_t from, std::size_t to, double fallback) const;
    // The smallest value; fallback when there is none.
    double GetMinValid(std::size_t from, std::size_t to, double fallback) const;
    // The largest value, each first rounded to decimals (a negative count leaves them as they
    // are); the frame of the first largest goes to index when given. fallback (index untouched)
    // when there is none.
    double GetMaxValid(std::size_t from, std::size_t to, double fallback, int decimals,
                       std::size_t* index = nullptr) const;
    // The sample deviation about mean: sqrt(sum (v - mean)^2 / (k - 1)) over the k valid
    // values; 0 for k <= 1.
    double GetSKOValid(double mean, std::size_t from, std::size_t to) const;
    // The corrupt frames in percent of the range's frames; 100 for an empty range.
    double GetCorruptPercentBetween(std::size_t from, std::size_t to) const;

protected:
    void ValuesReplaced() override { ResetCaches(); }

    // The window of frame i, its ends found with or without clamping.
    static std::pair<std::size_t, std::size_t> FindWindow(std::size_t i, double length,
                                                          const VCoordinateParameter& coordinate, bool clamp);
    // The length covered in seconds at the speed of frame i.
    static double TimeWindowLength(std::size_t i, double seconds, const VParameter& speed);
    // The sum of [from, to], through the running-sum cache when it is on.
    double SumForMean(std::size_t from, std::size_t to) const;
    // The index of the largest value of [from, to] not flagged corrupt; parameterNoIndex when none.
    std::size_t FindMaxValid(std::size_t from, std::size_t to) const;

    bool meanCaching = false;
    // The caches change on reads; the statistics are const all the same.
    // The window of the last mean while the cache is on.
    mutable VWindowSum meanWindow;
    // Indices of the first and last non-zero value; -2 while not computed, -1 when there is none.
    mutable std::int64_t firstNonZero = -2;
    mutable std::int64_t lastNonZero = -2;
    // GetTotalMin and GetTotalMax, worked out together in one pass; empty while not computed.
    void ComputeTotalExtremes() const;
    mutable std::optional<double> totalMin;
    mutable std::optional<double> totalMax;
};

// Gauge differences: statistics of two parameters frame by frame over the half-open [from, to),
// which stops at the shorter count.
// The mean of |a - b| (taken in single precision) over the frames where a is valid; 0 when none.
double GetMeanAbsDiff(const VParameter& a, const VParameter& b, std::size_t from, std::size_t to);
// The largest |a - b| over the frames where a is valid; 0 when none.
double GetMaxAbsDiff(const VParameter& a, const VParameter& b, std::size_t from, std::size_t to);
// The frames where a or b is corrupt in percent of the range's frames; 100 for an empty range.
double GetEitherCorruptPercent(const VParameter& a, const VParameter& b, std::size_t from, std::size_t to);
