#pragma once

// Zero lines: the idealised base line of a measured quantity along the way.

#include "calclib/aprinfo/curverecord.h"
#include "calclib/curves/zerolinetraits.h"

#include "baselib/math/interval.h"
#include "baselib/math/lineequation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

// A polyline of points ordered by x with its build inputs: passport elements it may reuse and
// the traits steering the fit. Lines made from curves carry the end points (-DBL_MAX, 0) and
// (+DBL_MAX, 0); lines from width records or a point list do not. Queries answer from the
// segment holding x; outside a regular segment the default value. Queries may run on several
// threads while nobody changes the line.
class VZeroLine
{
public:
    using VElement = std::vector<point_t>;

    // Only the end points, base traits.
    VZeroLine();
    // The present curves' marks: merged into the points (sorted), or one main element each.
    VZeroLine(const std::vector<VAprinfoLevelCurve>& levelCurves, bool merge);
    // As above with the curvatures as alignment values on the 17.4 m / 4.1 m chord.
    VZeroLine(const std::vector<VAprinfoPlanCurve>& planCurves, bool merge);
    // End points only; one main element per present curve in alignment values.
    VZeroLine(const std::vector<VAprinfoPlanCurve>& planCurves, std::shared_ptr<VZeroLineTraits> traits);
    // End points only; level curves as main, plan curves (alignment) as additional elements.
    VZeroLine(const std::vector<VAprinfoLevelCurve>& levelCurves, const std::vector<VAprinfoPlanCurve>& planCurves,
              std::shared_ptr<VZeroLineTraits> traits);
    // (base, begin field) of each record, then (end, end field) of the last; no end points.
    VZeroLine(const std::vector<VAprinfoWidthRecord>& records, double defaultValue,
              float VAprinfoWidthRecord::*beginField, float VAprinfoWidthRecord::*endField);
    // The points as given; no traits.
    explicit VZeroLine(std::deque<point_t> points);

    VZeroLine(const VZeroLine&) = default;
    VZeroLine(VZeroLine&&) = default;
    // Copies share the traits.
    VZeroLine& operator=(const VZeroLine&) = default;
    VZeroLine& operator=(VZeroLine&& other);

    // Puts the end points around the points.
    void ResetEnds();

    double GetValue(double x) const;
    VLineEquation GetLine(double x) const;
    point_t GetMaxPoint(double x) const;
    double GetMaxValue(double x) const;
    double GetMinValue(double x) const;
    std::int32_t GetSign(double x) const;
    // 0 none, 1 equal values counting as zero (|v| <= 1), 2 a ramp from or to zero, 3 equal
    // non-zero values, 4 a ramp between non-zero values.
    std::int32_t GetSegmentType(double x) const;
    VInterval GetSegmentRange(double x) const;
    double GetSegmentLength(double x) const;
    bool HasPointOfSign(const VInterval& range, std::int32_t sign) const;
    std::uint64_t CountPointsInRange(const VInterval& range) const;
    // Throws std::out_of_range past the last point.
    const point_t& GetPoint(std::uint64_t i) const;
    std::int32_t GetPointTag(std::uint64_t i) const;
    bool HasPoints() const { return points.size() > 2; }
    std::uint64_t GetPointCount() const { return points.size(); }
    double GetDefaultValue() const { return defaultValue; }
    const std::vector<VElement>& GetMainRepository() const { return mainRepository; }
    const std::vector<VElement>& GetAdditionalRepository() const { return additionalRepository; }
    const std::shared_ptr<VZeroLineTraits>& GetTraits() const { return traits; }

    // Append the element without points repeating the one kept before them.
    void AddMainElement(const VElement& element);
    void AddAdditionalElement(const VElement& element);

private:
    // The segment points at x: left and right positions, or none when x lies outside.
    struct VSegment
    {
        const point_t* left = nullptr;
        const point_t* right = nullptr;
        bool regular = false;
    };
    VSegment FindSegment(double x) const;
    // The place of the first point not left of x: the hint's segment or the next one when x
    // lies there, else a binary search.
    std::size_t FindRight(double x) const;
    std::uint64_t FirstInRange(const VInterval& range) const;
    // Works out what the lookups keep of the points: whether they are ordered and which
    // segments are regular. Called whenever the points change.
    void IndexPoints();

    // The place of the right point of the segment found last, where the next lookup looks first
    // (frames come in order, so x mostly lies in the same or the next segment). Threads that
    // query the line share it and check it before use; a copy starts without one.
    class VHint
    {
    public:
        VHint() = default;
        VHint(const VHint&) {}
        VHint& operator=(const VHint&)
        {
            at.store(0, std::memory_order_relaxed);
            return *this;
        }
        std::size_t Get() const { return at.load(std::memory_order_relaxed); }
        void Set(std::size_t place) const { at.store(place, std::memory_order_relaxed); }

    private:
        mutable std::atomic<std::size_t> at{0};
    };

    std::uint32_t version = 2;
    std::vector<VElement> mainRepository;
    std::vector<VElement> additionalRepository;
    std::deque<point_t> points;
    std::unordered_map<double, std::int32_t> dppTags;
    double defaultValue = 0;
    std::shared_ptr<VZeroLineTraits> traits;
    // Whether x never decreases from point to point: only then the hint is used, since on other
    // points the binary search alone gives the answer.
    bool ordered = true;
    // For each point after the first: its segment joins two points that are not the same.
    std::vector<bool> regularSegments;
    VHint hint;
};
