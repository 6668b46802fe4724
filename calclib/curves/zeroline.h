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
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VFileName;

class VBaseDataFile;
class VUtf8Stream;

// What the build of one curve's element takes. Sample lists are (x, value) in increasing x.
struct VZeroLineBuildInput
{
    // Where the automatic marking starts from; their x range selects and places the passport
    // elements.
    VZeroLineTraits::VSamples initialSamples;
    // What every fit matches.
    VZeroLineTraits::VSamples fitSamples;
    // (x, -1/0/+1): the sign of their sum is the side the curve is expected on.
    VZeroLineTraits::VSamples directions;
    // (x, DPP count) of the curve's frames.
    VZeroLineTraits::VSamples dppCounts;
    VZeroLineTraits::VSamples curvatures;
    // Of the automatic marking's fit, metres.
    double minTransitionLength = 10;
    double minArcLength = 10;
    VSpeeds speeds;
    // A switch lies within the curve: no additional passport variant and no passport priority.
    bool switchInRange = false;
    // The passport variants may be tried.
    bool useRepository = true;
};

// Sources of a built element: the measured samples alone, the main and the additional passport.
enum VZeroLineSource : int
{
    ZERO_LINE_AUTOMATIC = 1,
    ZERO_LINE_MAIN_REPOSITORY = 2,
    ZERO_LINE_ADDITIONAL_REPOSITORY = 3,
};

// A candidate element of one build with its fit cost (smaller is better).
struct VZeroLineVariant
{
    VZeroLineTraits::VPoints points;
    double cost = 0;
};
using VZeroLineVariants = std::map<int, VZeroLineVariant>;

// The factor on the main passport variant's cost by PASSPORT_PRIORITY: "нет" 1, "низкий" 0.9,
// "высокий" 0.1, "безусловный" 0, any other 0.7. Fails while the detection options are not loaded.
double GetPassportPriorityFactor();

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
    // Becomes the line of the other's points as they are: no repositories, tags or traits,
    // version 2, default value 0.
    void AssignPoints(const VZeroLine& other);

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

    // A reader's place among the points, kept between its lookups. A reader that moves forward
    // along the line, as the wave checks do, finds a range's first point a few steps on from its
    // last one; a range that starts left of that place, far past it, or on a line whose points
    // changed is found by halving, so the answer is always the one without a cursor.
    class VCursor
    {
        friend class VZeroLine;
        std::size_t at = 0;
    };
    // CountPointsInRange, looking from the cursor and leaving it at the range's first point.
    std::uint64_t CountPointsInRange(const VInterval& range, VCursor& cursor) const;
    // Throws std::out_of_range past the last point.
    const point_t& GetPoint(std::uint64_t i) const;
    std::int32_t GetPointTag(std::uint64_t i) const;
    bool HasPoints() const { return points.size() > 2; }
    std::uint64_t GetPointCount() const { return points.size(); }
    double GetDefaultValue() const { return defaultValue; }
    const std::vector<VElement>& GetMainRepository() const { return mainRepository; }
    const std::vector<VElement>& GetAdditionalRepository() const { return additionalRepository; }
    const std::shared_ptr<VZeroLineTraits>& GetTraits() const { return traits; }
    std::uint32_t GetVersion() const { return version; }
    // The reason the last Load or Save failed; empty after success.
    const std::wstring& GetStatus() const { return status; }
    // The snapshot of the ride's zero line: per point, in order, {f64 coordinate, f64 value}
    // little-endian, nothing else; written whole or not at all, replacing the file. A failure
    // is not reported: the reader takes a missing file as an empty line.
    void SaveToFile(const VFileName& path) const;

    // The points between the first and the last, split into elements: each runs from a zero
    // point through the non-zero points to the next zero point, and two zero points in a row
    // end one element and begin the next.
    std::vector<VElement> GetElements() const;
    // One line per point between the first and the last: x, separator, value, separator, DPP
    // tag (0 without one); x and value with six decimals.
    void WriteText(VUtf8Stream& stream, const std::wstring& separator) const;

    // Tags the point at x (compared exactly) with the DPP count of its frame.
    void SetPointTag(double x, std::int32_t tag);
    // The stored form: x of every point becomes its DPP tag, the first and the last point get
    // 0 when untagged. A point between them without a tag is logged and left out, so that the
    // stored points between the ends stay in frame order.
    void CoordinatesToDpp();

    // Reads the points from the code's block: a line with real points keeps them and answers
    // true. False with the status, the line unchanged, when the file is closed, the block is
    // missing, empty, of another record size or shorter than its record count says.
    bool Load(VBaseDataFile& file, std::int32_t code);
    // Writes every point, end points included, as the code's block (16-byte records of x and
    // value, the line's version), replacing the one there; false with the status on failure.
    bool Save(VBaseDataFile& file, std::int32_t code);

    // Append the element without points repeating the one kept before them.
    void AddMainElement(const VElement& element);
    void AddAdditionalElement(const VElement& element);

    // Builds one curve's element: the automatic marking and, when allowed, the elements of both
    // passports moved onto the samples are fitted, each on a thread of its own; the cheapest is
    // merged into the line and its points tagged with the nearest frames' DPP counts. A variant
    // that fails is logged and left out; every thread has ended before the call returns. Returns
    // the chosen points, empty when no variant gave any (the line is then unchanged). The choice
    // goes to the log.
    VZeroLineTraits::VPoints Build(const VZeroLineBuildInput& input);
    // The choice of Build among the variants given: logs them, favours the main passport by
    // PASSPORT_PRIORITY when it has fewer points than the automatic marking (not with a switch in
    // range), and accepts the cheapest (ties go to the lower source).
    VZeroLineTraits::VPoints ChooseVariant(VZeroLineVariants variants, const VZeroLineTraits::VSamples& dppCounts,
                                           bool switchInRange);
    // Puts an element of more than three points between the end points; where it overlaps the
    // line's first or last point, the two meet halfway. Answers the x of the points it placed or
    // moved; a point that moves keeps its DPP tag.
    std::vector<double> MergeElement(VZeroLineTraits::VPoints element);

private:
    VZeroLineVariants BuildVariants(const VZeroLineBuildInput& input) const;
    VZeroLineVariant BuildAutomatic(const VZeroLineBuildInput& input, const VZeroLineTraits& used) const;
    VZeroLineVariant BuildFromRepository(const VZeroLineBuildInput& input, const VZeroLineTraits& used,
                                         bool additional) const;
    // The passport elements on the side of the curve whose middle lies over the samples, as one
    // sorted point list; empty (and logged) unless it has 4 points or more and ends at 0.
    VZeroLineTraits::VPoints GetRepositoryPoints(const VZeroLineTraits::VSamples& initialSamples, int side,
                                                 bool additional) const;
    // Merges the points and tags them, and the line's points they moved, with the DPP counts.
    void AcceptVariant(const VZeroLineTraits::VPoints& points, const VZeroLineTraits::VSamples& dppCounts);

    // The segment points at x: left and right positions, or none when x lies outside.
    struct VSegment
    {
        const point_t* left = nullptr;
        const point_t* right = nullptr;
        bool regular = false;
        // The line through both points of a regular segment.
        const VLineEquation* line = nullptr;
    };
    VSegment FindSegment(double x) const;
    // The place of the first point not left of x: the hint's segment or the next one when x
    // lies there, else a binary search.
    std::size_t FindRight(double x) const;
    std::uint64_t FirstInRange(const VInterval& range) const;
    std::uint64_t FirstInRange(const VInterval& range, VCursor& cursor) const;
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
    // What the lookups read of each point, in one block: the point, and for each point after the
    // first whether its segment joins two points that are not the same and, if so, the line
    // through them, worked out once instead of at every lookup.
    struct VIndexedPoint
    {
        point_t point;
        bool regular = false;
        VLineEquation line;
    };
    std::vector<VIndexedPoint> indexed;
    VHint hint;
    std::wstring status;
};
