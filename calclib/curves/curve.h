#pragma once

#include "baselib/math/angle.h"
#include "baselib/math/planepoint.h"
#include "baselib/stats/histogram.h"
#include "calclib/curves/curvecache.h"
#include "calclib/curves/curvewear.h"
#include "calclib/curves/curvewearspan.h"
#include "calclib/curves/fpoarea.h"
#include "calclib/curves/picketspeedrecord.h"
#include "calclib/curves/zerolinetraits.h"
#include "t6flib/coords/interval.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/coords/waysection.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VBasicOverstep;
class VCurveList;
class VDataSet;
class VMultiData;
class VParameter;
template <class T>
class VTemplateParameter;

// The elevation (mm) that balances a circular part best and the "ср взв" mean anp there.
struct VCurveBalancedLevel
{
    double anp = 0;
    double level = 0;
    bool found = false;
};

// A mark of a curve: the frame it lies at and its value (curvature 50000 / R for a plan mark,
// elevation in millimetres for a level mark).
struct VCurveMark
{
    std::uint64_t index = 0;
    double value = 0;

    // The entries "index" (integer) and "value" (double) of mark j under the key of its list.
    void Save(VMultiData& store, std::uint64_t j, const std::wstring& listKey) const;
    // False, the mark unchanged, unless both entries are there with their types and the index is
    // not negative.
    bool Load(const VMultiData& store, std::uint64_t j, const std::wstring& listKey);

    bool operator==(const VCurveMark& other) const = default;
};

// Which marks a mark frame is taken from: the plan marks, the level marks, or both (the outer
// of the two frames of a mark number).
enum VCurveMarkKind : int
{
    CURVE_MARK_PLAN = 0,
    CURVE_MARK_LEVEL = 1,
    CURVE_MARK_BOTH = 2
};

// The four marks that bound a circular part: the start of its entry transition, its own start
// and end, and the end of its exit transition.
enum VCurveMarkPosition : int
{
    CURVE_ENTRY_START = 0,
    CURVE_ARC_START = 1,
    CURVE_ARC_END = 2,
    CURVE_EXIT_END = 3
};

// Element kinds of GetElementKind.
enum VCurveElementKind : int
{
    CURVE_ELEMENT_END_TRANSITION = 2,
    CURVE_ELEMENT_ARC = 3,
    CURVE_ELEMENT_INNER_TRANSITION = 4
};

// Radius number of the whole curve in the radius queries.
inline constexpr int WHOLE_CURVE = -1;

// One curve of the track plan as marked on a trip: its plan and level marks, each list in frame
// order, and what the evaluation decided about it.
class VCurve
{
public:
    // Status 0, no comment, speeds 100/80/60 for passenger, freight and average freight trains,
    // the instruction of the detection option INSTRUCTION, plan traits without rich values.
    VCurve();
    // A copy takes the attributes, the marks and the computation cache; its plan traits have
    // rich values (the curves of a list are copies), and it starts without an undo history.
    VCurve(const VCurve& other);
    VCurve& operator=(const VCurve& other);
    // A move (a list growing) keeps everything, the history too.
    VCurve(VCurve&& other) noexcept = default;
    VCurve& operator=(VCurve&& other) noexcept = default;

    // A mark at a frame that has one already changes nothing; otherwise the list stays sorted.
    void AddPlanMark(std::uint64_t index, double value);
    void AddLevelMark(std::uint64_t index, double value);
    // Both throw std::out_of_range for an index outside the list.
    const VCurveMark& GetPlanMark(std::size_t i) const { return planMarks.at(i); }
    const VCurveMark& GetLevelMark(std::size_t i) const { return levelMarks.at(i); }
    std::size_t GetPlanMarkCount() const { return planMarks.size(); }
    std::size_t GetLevelMarkCount() const { return levelMarks.size(); }
    // Whether every mark of either list lies on a frame of a trip of the frame count.
    bool HasMarksWithin(std::uint64_t frames) const;
    // Whether no state of either mark list is saved for undoing.
    bool IsHistoryEmpty() const { return planHistory.states.empty() && levelHistory.states.empty(); }

    // -1 for a frame before the first mark, +1 after the last, 0 within or without marks.
    int ComparePlanRange(std::uint64_t frame) const { return CompareRange(planMarks, frame); }
    int CompareLevelRange(std::uint64_t frame) const { return CompareRange(levelMarks, frame); }

    // The same curve with every mark's frame mapped by translate(frame) -> bool, false when a
    // frame has no image; the marks keep their values.
    template <class Translate>
    bool TranslateMarks(VCurve& result, Translate translate) const
    {
        result = *this;
        result.planMarks.clear();
        result.levelMarks.clear();
        for (const VCurveMark& mark : planMarks)
        {
            std::uint64_t frame = mark.index;
            if (!translate(frame))
                return false;
            result.AddPlanMark(frame, mark.value);
        }
        for (const VCurveMark& mark : levelMarks)
        {
            std::uint64_t frame = mark.index;
            if (!translate(frame))
                return false;
            result.AddLevelMark(frame, mark.value);
        }
        return true;
    }

    // Fits the plan marks to the course after the coordinates changed under them: the inner
    // marks (all but the first and the last) are scaled so that the turn of the marks, the
    // trapezoid sum of curvature / 50000 over the coordinates of their frames, equals the change
    // of the course between the first and the last mark. A curve of fewer than three plan marks,
    // with a mark beyond either array, whose inner marks give no turn or whose course does not turn
    // between its ends stays as it is.
    void FitPlanMarksToCourse(const VTemplateParameter<double>& coordinates, const VParameter& course);

    // A list passes when it is empty, or holds an even number of at least four marks at strictly
    // increasing frames; with signs, no two neighbouring marks also have strictly opposite signs
    // (a zero value goes with either).
    bool CheckPlanMarks(bool withSigns) const { return CheckList(planMarks, withSigns); }
    bool CheckLevelMarks(bool withSigns) const { return CheckList(levelMarks, withSigns); }
    // Both lists pass and hold the same number of marks, at least one; every inner level mark
    // is 0 or has the sign of the plan mark of its number, and is at most 150 mm either way.
    bool CheckMarks(bool withSigns) const;

    // The marks interpolated at the frame: the first (last) mark's value before (after) the
    // marks, linear by coordinate between the two marks around it, their mean where both share a
    // coordinate; 0 with fewer than four marks or a frame or mark past the coordinates.
    double GetModelCurvatureAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const;
    double GetModelLevelAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const;
    // The radius (m) of the plan mark that rules the frame: the first or last mark outside the
    // marks, else the sharper of the two around it (the earlier on a tie); 50000 for a curvature
    // of at most 1, fewer than four plan marks or a frame past the coordinates.
    double GetModelRadiusAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const;
    // The sign of the sum of the plan mark values: -1, 0 or +1; 0 without plan marks.
    int GetOrientation() const;
    // The unbalanced acceleration at every mark, by frame (a plan and a level mark on one frame
    // give two entries, the plan one first), at the curve's speed of the category: each mark
    // with the other list interpolated at its frame. Empty when the category has no speed.
    std::vector<std::pair<std::uint64_t, double>> GetMarkAnp(const VTemplateParameter<double>& coordinates,
                                                             VSpeedCategory category) const;

    // Elements run from plan mark i to plan mark i + 1; an element outside the marks throws
    // std::out_of_range. Coordinates come from the data set's absolute coordinates (loaded when
    // they are not).
    double GetElementStartCoord(VDataSet& dataSet, std::size_t i) const;
    double GetElementEndCoord(VDataSet& dataSet, std::size_t i) const;
    double GetElementLength(VDataSet& dataSet, std::size_t i) const;
    // The smaller radius of the element's two plan marks.
    double GetElementRadius(std::size_t i) const;
    // The absolute mean of the element's two level marks.
    double GetElementLevel(std::size_t i) const;
    // Odd elements are circular parts.
    static bool IsRadiusElement(std::size_t i) { return i % 2 == 1; }
    // CURVE_ELEMENT_END_TRANSITION for the first and the last element, else CURVE_ELEMENT_ARC
    // for a circular part and CURVE_ELEMENT_INNER_TRANSITION between two of them.
    int GetElementKind(std::size_t i) const;
    // The number of circular parts by the plan marks, 0 for fewer than four.
    std::size_t GetRadiusCount() const;
    // The number of plan elements: one less than the plan marks, -1 without any.
    std::int32_t GetElementCount() const { return static_cast<std::int32_t>(planMarks.size()) - 1; }

    // The number of the plan mark at a position (VCurveMarkPosition) of radius r (WHOLE_CURVE
    // for the whole curve, which a curve of one circular part answers for every r): a transition
    // between two circular parts goes with the sharper one, neighbouring radii sharing the
    // boundary mark. Another position gives 0.
    std::size_t GetMarkIndex(int r, int position) const;
    // The frame of that mark in the marks of the kind (VCurveMarkKind); std::out_of_range for a
    // mark outside the list or another kind.
    std::uint64_t GetMarkFrame(int kind, int position, int r) const;
    double GetMarkAbsCoord(VDataSet& dataSet, int kind, int position, int r) const;
    // The middle of the plan marks' span in absolute coordinates.
    double GetMiddleCoord(VDataSet& dataSet) const;
    // The way section from the start of the entry to the end of the exit of radius r.
    VWaySection GetRangeText(VDataSet& dataSet, int kind, int r) const;
    // The course change over radius r, from its entry start to its exit end (single precision).
    VAngle GetTurnAngle(VDataSet& dataSet, int r) const;

    // Whether the middle coordinate lies in the section of the a-priori information (end
    // excluded).
    bool IsInsideSection(VDataSet& dataSet) const;
    // Whether the middle coordinate lies in a crossover section of the side-track list.
    bool IntersectsSideway(VDataSet& dataSet) const;
    // The lowest way category of the a-priori information over the curve's marks, 7 when none;
    // the cache's frame range is set first.
    std::int32_t GetWayCategory(VDataSet& dataSet) const;
    // Whether the speeds of the cache (computed first when they are not) have the category.
    bool HasSpeedCategory(VDataSet& dataSet, VSpeedCategory category) const;

    // The frames the neighbours of the active curve of this curve's list (marked or model, by
    // isModel) leave to its level and plan marks: from the last mark of the curve before (0 for
    // the first curve) to the first mark of the curve after (the last frame of the trip for the
    // last curve). A neighbour without marks of the kind throws std::out_of_range.
    std::uint64_t GetLevelMarkLowerBound(VDataSet& dataSet) const;
    std::uint64_t GetLevelMarkUpperBound(VDataSet& dataSet) const;
    std::uint64_t GetPlanMarkLowerBound(VDataSet& dataSet) const;
    std::uint64_t GetPlanMarkUpperBound(VDataSet& dataSet) const;
    // The same bounds over a list of a trip of the frame count.
    static std::uint64_t GetMarkLowerBound(const VCurveList& list, int kind);
    static std::uint64_t GetMarkUpperBound(const VCurveList& list, std::uint64_t frames, int kind);

    // The text of the status; that of status 0 for a status outside 0..4.
    std::wstring GetStatusText() const;

    // Transition geometry, comfort and wear, straight from the marks. Transition t runs from mark
    // 2t to mark 2t + 1 of a list (t = 0 the entry); a mark outside its list throws
    // std::out_of_range. Coordinates are the data set's absolute coordinates, loaded when needed.
    // |coord(plan mark i) - coord(level mark i)| in whole metres, for mark i and for marks i, i + 1.
    std::int64_t GetMarkMismatch(VDataSet& dataSet, std::size_t i) const;
    std::pair<std::int64_t, std::int64_t> GetMarkMismatchPair(VDataSet& dataSet, std::size_t i) const;
    // The larger distance between the plan and the level mark at the two ends of the transition.
    double GetTransitionMismatch(VDataSet& dataSet, std::size_t t) const;
    // From the earlier start to the later end of the plan and level transitions, m; and the way
    // coordinate of the middle of that extent.
    double GetTransitionLength(VDataSet& dataSet, std::size_t t) const;
    VWayCoord GetTransitionMiddle(VDataSet& dataSet, std::size_t t) const;
    // |elevation at level mark 2t - elevation at level mark 2t + 1| of the cache (by isModel).
    double GetLevelChange(VDataSet& dataSet, std::size_t t) const;
    // The ramp of level element i, |value change| / length in mm/m to 0.01; 0 for an element of
    // no length. The length of level element i, m, whichever way the coordinates run.
    double GetModelLevelOtvod(VDataSet& dataSet, std::size_t i) const;
    double GetLevelElementLength(VDataSet& dataSet, std::size_t i) const;
    // Where the tangents of the plan (PLAN) at the first and the last plan mark, along the course
    // (COURSE) there, meet; (0, 0) for parallel tangents, and for plan marks that are missing or
    // fail CheckPlanMarks(true) or a plan or course that does not load. The tangent lengths are
    // the distances from the plan points of the first and the last mark to that point (so from
    // the origin for parallel tangents); 0 in the other cases of (0, 0).
    VPlanePoint GetTangentPoint(VDataSet& dataSet) const;
    double GetTangent1(VDataSet& dataSet) const;
    double GetTangent2(VDataSet& dataSet) const;
    // The passenger comfort index of plan element i, over the frames of its two marks (both
    // included) and the 1 s window of each: 100 ((3.64 c)^2.283 + max(0, 0.2069 a + 0.2854 b -
    // 0.111)) with b the largest |mean| and a the largest |slope per metre| of the lateral
    // acceleration (USK_HOR), c the largest |slope| of the roll (KREN, else TILT). A speed,
    // acceleration or roll that does not load throws the runtime error "Не загружен параметр: ..."
    double GetComfortIndex(VDataSet& dataSet, std::size_t i) const;
    // Metres of the valid frames (UNI_WEAR) from the frame before the first plan mark to the frame
    // after the last one, by whole millimetre (k - 1, k]; empty without plan marks.
    VHistogramBins GetWearHistogram(VDataSet& dataSet) const;
    // The outer rail's code of the non-working edge wear: PPR_IZN_EXT_RIGHT when the plan mark
    // values sum below 0, else PPR_IZN_EXT_LEFT.
    std::int32_t GetExtWearCode() const;
    // The status when it is 0 to 4, else 0.
    std::int32_t GetStatus() const;
    // The curve's own speed of the category; NoSpeed when not set.
    std::int32_t GetSetSpeed(VSpeedCategory category) const;
    const std::vector<VCurveMark>& GetLevelMarks() const { return levelMarks; }
    // The speed categories of the cache (by isModel).
    VSpeedCategorySet GetSpeedCategories(VDataSet& dataSet) const;
    // [coord of position CURVE_ENTRY_START, coord of position CURVE_EXIT_END) of radius r.
    lix::interval<double> GetMarkRange(VDataSet& dataSet, int kind, int r) const;

    const VZeroLineTraitsPlan& GetPlanTraits() const { return planTraits; }
    const VZeroLineTraitsLevel& GetLevelTraits() const { return levelTraits; }

    // The entries of curve "index" in a key/value store under the prefix: the attributes under
    // "model" (status, comment, speeds), the model flag, the instruction and both mark lists
    // with their counts. Save always succeeds. Load reads into this curve and refuses with false,
    // the curve unchanged, a mark count or a mark the store does not hold; an absent or negative
    // count reads as no marks, absent speeds as no speeds at all.
    bool Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const;
    bool Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix);
    void SaveAttributes(VMultiData& store, const std::wstring& key) const;
    void LoadAttributes(const VMultiData& store, const std::wstring& key);

    // The computation cache of the curve, bound to this curve; it fills itself on request, and
    // every change of the marks empties it.
    VCurveCache& GetCache() const;
    // The modelled unbalanced acceleration of the category per frame of the cache's range (the
    // curve's model flag chooses the sources); empty for a category without speeds.
    std::vector<double> GetModelAnpArray(VDataSet& dataSet, VSpeedCategory category) const;
    // The first frame of the cache's range; throws for a curve without marks.
    std::uint64_t GetFirstFrame(VDataSet& dataSet) const;
    // Remove mark i and empty the cache; false, changing nothing, for an index past the list.
    bool DeletePlanMark(std::size_t i);
    bool DeleteLevelMark(std::size_t i);
    // Undo history of the marks, one stack per list. StoreMarks pushes each list that passes its
    // check with signs and differs from the top of its stack; RestoreMarks makes each list with a
    // saved state that state again and drops it from its stack. A copied curve has no history.
    void StoreMarks();
    void RestoreMarks();

    // Level editing (millimetres). Increase and decrease shift every inner level mark; the marks
    // are stored first, and a result that fails the level check with signs is undone.
    void IncreaseLevel(double delta);
    void DecreaseLevel(double delta);
    // With both lists of one length, level mark i takes the frame of plan mark i where a level
    // mark may lie: every mark with all, else the inner marks 2 .. n-3 of a curve of more than
    // four. Stored first; undone when the curve then fails its mark check with signs.
    void SyncLevelMarkFrames(class VDataSet& dataSet, bool all);
    // With both lists of one length, a level mark whose sign (0 counts positive) differs from its
    // plan mark's becomes 0; when every level value is then 0, the frames are synced.
    void FixLevelMarkSigns(VDataSet& dataSet);
    // Each circular part's two level marks take the standard elevation nearest to the mean
    // measured level (LEVEL) between them; nothing with fewer than four level marks.
    void RoundLevelToStandard(VDataSet& dataSet);
    // The elevation close to the measured one: sync, round and fix the signs, when both lists
    // pass their checks with signs.
    void CreateLevelFact(VDataSet& dataSet);
    // The 57 standard elevations, ascending: -150 .. -15 and 15 .. 150 in steps of 5, and 0.
    static const std::vector<double>& GetStandardLevels();
    // The standard elevation nearest to the value; the lower one on a tie.
    static double RoundToStandardLevel(double level);

    // Elevation modelling and wear spans. The modelling needs both mark lists to pass their
    // checks with signs and no more level marks than plan marks; it puts the level marks on the
    // frames of the plan marks (SyncLevelMarkFrames, all, when both lists are of one length) and
    // gives both level marks of each circular part a standard elevation signed like the curve
    // (-1 when its plan mark values sum below 0, else +1), for the design radius of the part's
    // first plan mark (GetDesignRadius) and the curve's own speeds. A part without an
    // acceptable elevation throws std::runtime_error "Невозможно подобрать оптимальное
    // (рациональное) возвышение. Кривая с координатами km:m - km:m" with the way coordinates of
    // its level marks; the parts before it keep their new values.
    // The optimal elevation (FindOptimalElevation, checked); returns the last one written
    // (signed), 0 when the marks are not valid.
    double CreateLevelOptimal(VDataSet& dataSet);
    // The rational elevation: after CreateLevelFact, the standard elevation nearest to the part's
    // present one (the lower on a tie) at which neither the passenger nor the "ср взв" speed of
    // the curve exceeds its average acceleration norm (VModelAnpCondition).
    void CreateLevelRational(VDataSet& dataSet);
    // Every inner level mark takes the standard elevation nearest to the measured mean elevation
    // of the whole curve (GetAvgMeasuredLevel, signed like the curve; the first in order on a
    // tie); the end marks keep theirs. The marks are not checked.
    void EqualizeLevel(VDataSet& dataSet);
    // The cache's frame range cut at the joints of the rail on the turning side (the left one for
    // orientation -1, else the right one; a joint within 5 m of the boundary before it is
    // passed over), every piece longer than 50 m cut into 25 m pieces from its start; pieces
    // shorter than 5 m are dropped. In ascending order; empty for a curve without marks and when
    // UNI_WEAR, UNI_WEAR_UNLOADED, the active gauge or the corrupt flags (CORRUPT) do not load.
    std::vector<VCurveWearSpan> GetWearSpans(VDataSet& dataSet) const;

    // Level marks from the plan marks: the inner marks rebuilt with five level marks or more,
    // else every mark from the plan.
    void RebuildLevelMarks(VDataSet& dataSet);
    // One level mark per plan mark, in plan order: a frame where no level mark may lie moves
    // frame by frame towards the middle of the plan marks (the middle taken untested); the value
    // is the weighted level (WEIGHTED_LEVEL) there when its sign is the plan mark's, else 0.
    void BuildLevelMarksFromPlan(VDataSet& dataSet);
    // The first two and the last two level marks kept; between them a mark at each inner plan
    // mark 2 .. n-3 whose frame may hold one, valued by LEVEL there when its sign is the plan
    // mark's, else 0; the list sorted by frame.
    void BuildInnerLevelMarks(VDataSet& dataSet);

    // Scales the inner plan marks so that the marked curvature turns by the change of the course
    // (COURSE) between the first and the last plan mark; a course that does not turn, or marks
    // that give no turn, leave the marks.
    void FitPlanMarksToTurnAngle(VDataSet& dataSet);
    // A curve marked by its two end marks becomes a curve of one radius: its marks 20 m inside
    // the ends take the mean curvature from the course (CURV_FROM_KURS) between them, the ends 0,
    // and the level marks the same frames with 0. Only with exactly two plan marks.
    void MarkAsBigRadius(VDataSet& dataSet);
    // On a list of an even number of at least four marks at increasing frames: the end marks 0
    // and both marks of each circular part their mean; plan marks are then fitted to the turn,
    // level means of at most MIN_LEVEL (debug option, mm) become 0.
    void NormalizePlanMarks(VDataSet& dataSet);
    void NormalizeLevelMarks();
    // Normalises the plan marks, fits them to the measured curvature, rebuilds the level marks
    // when the counts differ, normalises and fits the level marks.
    void Normalize(VDataSet& dataSet);
    // A new curve from the measured signals over the frames [from, to] of the list isModel
    // chooses: plan marks where the zero line of the curvature from the course (CURV_FROM_KURS)
    // breaks, level marks where that of the weighted level (WEIGHTED_LEVEL, 0 where its sign is
    // not the curvature's) does. Nothing without the curvature from the course.
    void AutoMark(VDataSet& dataSet, std::uint64_t from, std::uint64_t to, bool model);

    // Moves the plan marks (and, with more than four, the curvature of each circular part) so
    // that the ideal plan keeps closest to the measured one, with elements long enough and
    // plausible transitions; with wanted radii (m), one per circular part from the first on,
    // the parts also keep close to them. The marks are stored once before, so that one
    // RestoreMarks undoes the whole optimisation. Fewer than four plan marks fail with
    // "Оптимизация невозможна. Меток на кривой меньше 4-х"; a failure leaves the marks and the
    // history as they were.
    void Optimize(VDataSet& dataSet);
    void OptimizeWithRadii(VDataSet& dataSet, const std::vector<double>& radii);
    // OptimizeWithRadii kept only when the marks then pass CheckMarks with signs; otherwise the
    // marks and the history are exactly as they were before, whatever the marks were. True when
    // kept.
    bool TryOptimizeWithRadii(VDataSet& dataSet, const std::vector<double>& radii);
    // Fits the plan marks, as a line, to the curvature from the course (CURV_FROM_KURS) within
    // 50 m around them; with refine, the plan traits then simplify the line between refits and
    // clear what is not a curve. Nothing without that curvature or with fewer than four marks.
    void FitPlanMarks(VDataSet& dataSet, bool refine);
    // Fits level marks that are not all 0 to the weighted level (WEIGHTED_LEVEL), which must
    // load; then, unless it did not, rounds the circular parts to standard elevations and
    // clears level values against the plan's sign.
    void FitLevelMarks(VDataSet& dataSet);
    // The frames mark i may take: not closer to its neighbours than the shortest element
    // (debug options MIN_LENGTH_TRANS, MIN_LENGTH_CIRC, m); the first (last) mark not past the
    // first refused frame before (after) it, nor past the trip.
    std::uint64_t GetPlanMarkMinFrame(VDataSet& dataSet, std::size_t i) const;
    std::uint64_t GetPlanMarkMaxFrame(VDataSet& dataSet, std::size_t i) const;
    std::uint64_t GetLevelMarkMinFrame(VDataSet& dataSet, std::size_t i) const;
    std::uint64_t GetLevelMarkMaxFrame(VDataSet& dataSet, std::size_t i) const;

    // Side wear of the thrust rail (UNI_WEAR) and of the other one (UNI_WEAR_UNLOADED), each
    // value taken rounded to whole millimetres; r is a radius number (WHOLE_CURVE the whole curve).
    // The side-wear oversteps over the frames of the marks, computed on the first call and kept
    // while the marks span the same frames; a copy of the kept list.
    std::deque<boost::shared_ptr<VBasicOverstep>> GetWearOversteps(VDataSet& dataSet) const;
    // The wear runs of degree 1 to 4 from plan mark 0 to the last plan mark, those of UNI_WEAR
    // first; a corrupt value ends a run. Runs and sections are found along the coordinate, so
    // that a ride against the kilometres gives the same ones (start below end). Empty, with an
    // error logged, without coordinates.
    std::deque<VCurveWearSection> GetPicketWear(VDataSet& dataSet) const;
    // The wear figures of each a-priori picket over the plan marks. The data set's situation is
    // left as it was.
    std::vector<VCurvePicketWear> GetWearSections(VDataSet& dataSet) const;
    // Sections longer than 20 m (a section open at the last frame from 20 m) above the level of
    // EXT_WEAR_THRESHOLD, or above every whole millimetre (0, 1, ..., at most 100) with allLevels;
    // by start, then level. Empty, with a warning logged, when the parameter does not load.
    std::vector<VCurveExtWearSection> GetExtWearSections(VDataSet& dataSet, std::int32_t code,
                                                         bool allLevels) const;
    // Metres of valid UNI_WEAR frames of radius r whose rounded wear lies in the range (above t).
    double GetWearLenInRange(VDataSet& dataSet, const VInterval& range, int r) const;
    double GetWearLenOver(VDataSet& dataSet, float threshold, int r) const;
    // Metres of valid UNI_WEAR_UNLOADED frames strictly inside radius r of wear t or more.
    double GetWearUnloadedLenOver(VDataSet& dataSet, float threshold, int r) const;
    // The largest side-wear overstep value with its centre from the lower of coord(from) and
    // coord(to) up to (not including) the higher, else the largest rounded valid UNI_WEAR of
    // [from, to); 0 without data.
    double GetMaxWearBetween(VDataSet& dataSet, std::size_t from, std::size_t to) const;

    // Curve statistics: the figures of the reports, the curve rows and the exports for radius r
    // (WHOLE_CURVE the whole curve). The circular range of r runs from its arc start to its arc
    // end mark, the element range from its entry start to its exit end mark, both half-open
    // unless said closed, by the plan marks unless said by the level marks. A parameter that
    // does not load gives the query's fixed "missing" value and an empty range its "empty" one;
    // nothing throws for missing data and no query returns NaN. Wear and gauge in mm.
    // UNI_WEAR (thrust rail): mean, smallest over the circular range of the valid frames, rounded
    // whole; the largest over the element range (GetMaxWearBetween); the population deviation
    // over the closed circular range; 0 when missing or empty.
    double GetAvgWear(VDataSet& dataSet, int r) const;
    double GetMinWear(VDataSet& dataSet, int r) const;
    double GetMaxWear(VDataSet& dataSet, int r) const;
    double GetSKOWear(VDataSet& dataSet, int r) const;
    // UNI_WEAR_UNLOADED: the same, the largest of the element range's valid values rounded
    // first, the deviation the sample one about the mean, rounded whole.
    double GetAvgWearUnloaded(VDataSet& dataSet, int r) const;
    double GetMinWearUnloaded(VDataSet& dataSet, int r) const;
    double GetMaxWearUnloaded(VDataSet& dataSet, int r) const;
    double GetSKOWearUnloaded(VDataSet& dataSet, int r) const;
    // WIDTH_CORRECTION_WEAR: mean + 1.5 deviations of the valid frames of the closed circular
    // range; its corrupt share (100 when missing or empty).
    double GetCorrWear(VDataSet& dataSet, int r) const;
    double GetCorrWearCorruptPercent(VDataSet& dataSet, int r) const;
    // Corrupt shares of the element range, 100 when missing or empty.
    double GetWearCorruptPercent(VDataSet& dataSet, int r) const;
    double GetWearUnloadedCorruptPercent(VDataSet& dataSet, int r) const;
    // The largest rounded valid wear of the non-working face of the outer rail (GetExtWearCode).
    double GetMaxExtWear(VDataSet& dataSet, int r) const;
    // The frame of the largest |UNI_WEAR| of the element range; its start when empty, -1 when
    // missing.
    std::int64_t GetMaxWearFrame(VDataSet& dataSet, int r) const;
    // The active gauge (GetWidthSourceCode) over the circular range: mean and smallest of the
    // valid frames (1520 when none), the largest of all frames rounded as an overstep value, the
    // sample deviation about the mean, the corrupt share; 0 (the share 100) when missing.
    double GetAvgWidth(VDataSet& dataSet, int r) const;
    double GetMinWidth(VDataSet& dataSet, int r) const;
    double GetMaxWidth(VDataSet& dataSet, int r) const;
    double GetWidthSKO(VDataSet& dataSet, int r) const;
    double GetWidthCorruptPercent(VDataSet& dataSet, int r) const;
    // |active gauge - front (back) gauge| over the valid active frames of the element range:
    // mean and largest; 0 when either is missing. The shares of frames where either is corrupt
    // are 100 when either gauge or the trip's corrupt flags (CORRUPT, not loaded here) are
    // missing: flags never checked are no evidence of good data.
    double GetAvgWidthIncrease(VDataSet& dataSet, int r) const;
    double GetMaxWidthIncrease(VDataSet& dataSet, int r) const;
    double GetAvgWidthDecrease(VDataSet& dataSet, int r) const;
    double GetMaxWidthDecrease(VDataSet& dataSet, int r) const;
    double GetWidthFrontCorruptPercent(VDataSet& dataSet, int r) const;
    double GetWidthBackCorruptPercent(VDataSet& dataSet, int r) const;
    // The gauge difference (DIFF_WIDTH) of the element range: valid mean and largest, rounded.
    double GetAvgDiffWidth(VDataSet& dataSet, int r) const;
    double GetMaxDiffWidth(VDataSet& dataSet, int r) const;
    // |PLAN_OFFSET| (MODEL_PLAN_OFFSET for a model curve) of the element range: the mean over it
    // closed, the largest over it (the smallest normal float when empty).
    double GetAvgPlanOffset(VDataSet& dataSet, int r) const;
    double GetMaxPlanOffset(VDataSet& dataSet, int r) const;
    // The mean measured LEVEL times the orientation over the closed circular range by level marks.
    double GetAvgMeasuredLevel(VDataSet& dataSet, int r) const;
    // The mean radius: a circular part's element radius; for the whole curve (and any r that is
    // no circular part) the length of the circular extent over its total turn, an inner
    // transition turning by its length times the mean curvature of its neighbours; 50000 for
    // no turn.
    double GetAvgRadius(VDataSet& dataSet, int r) const;
    // The cache's per-frame radius over the circular range: its extremes scaled by the mean
    // radius over the per-frame mean (a result above 1000000 m is logged at debug level), and
    // its deviation about its mean; 0 for an empty range or one outside the cache.
    double GetMaxRadius(VDataSet& dataSet, int r) const;
    double GetMinRadius(VDataSet& dataSet, int r) const;
    double GetRadiusSKO(VDataSet& dataSet, int r) const;
    // The cache's elevation over the circular range by level marks: the mean (a model curve's
    // circular part from its level marks), largest, smallest and the deviation about the mean.
    double GetAvgLevel(VDataSet& dataSet, int r) const;
    double GetMaxLevel(VDataSet& dataSet, int r) const;
    double GetMinLevel(VDataSet& dataSet, int r) const;
    double GetLevelSKO(VDataSet& dataSet, int r) const;
    // The cache's |modelled - measured elevation| over the element range by level marks: mean
    // and largest; 0 without LEVEL.
    double GetAvgLevelOffset(VDataSet& dataSet, int r) const;
    double GetMaxLevelOffset(VDataSet& dataSet, int r) const;
    // Ramps of transition t (marks 2t, 2t + 1) to 0.01: the mean ramp between the marks (mm/m for
    // the elevation, per metre for the curvature), and the largest per-frame ramp, which for a
    // transition shorter than the ramp base is at least the mean one.
    double GetAvgLevelOtvod(VDataSet& dataSet, std::size_t t) const;
    double GetMaxLevelOtvod(VDataSet& dataSet, std::size_t t) const;
    double GetAvgCurvatureOtvod(VDataSet& dataSet, std::size_t t) const;
    double GetMaxCurvatureOtvod(VDataSet& dataSet, std::size_t t) const;

    // Permitted speeds: speed lists per category over the range of element e (a radius number,
    // WHOLE_CURVE the whole curve) from the set speeds (Vpz), the unbalanced acceleration (Vkr),
    // its rate of change (Viz) and the elevation ramp (Vpr, with rpr by VTapRprCondition); a
    // measured curve cuts the cache's per-frame speeds along its speed zones, a model curve gives
    // one segment from its marks. HasVpz: some segment has a set speed.
    std::vector<VCurveSpeedSegment> GetVpz(VDataSet& dataSet, VSpeedCategory category, int e) const;
    bool HasVpz(VDataSet& dataSet, VSpeedCategory category, int e) const;
    std::vector<VCurveSpeedSegment> GetVkr(VDataSet& dataSet, VSpeedCategory category, int e) const;
    std::vector<VCurveSpeedSegment> GetViz(VDataSet& dataSet, VSpeedCategory category, int e) const;
    std::vector<VCurveSpeedSegment> GetVpr(VDataSet& dataSet, VSpeedCategory category, bool rpr, int e) const;
    // The permitted speeds of plan element i from its marks, the searches of a model curve's
    // lists: from MaxSpeed down in steps of 5 km/h, 0 when even 5 km/h fails. Vkr: the element's
    // model anp stays within the average anp norm of the category and the element's radius; Vpr:
    // VTapCondition of the category no longer fires for the element's level ramp; Viz: the
    // element's model psi is at most 0.6, whatever the category.
    std::int32_t GetElementVkr(VDataSet& dataSet, VSpeedCategory category, std::size_t i) const;
    std::int32_t GetElementVpr(VDataSet& dataSet, VSpeedCategory category, std::size_t i) const;
    std::int32_t GetElementViz(VDataSet& dataSet, std::size_t i) const;
    // Whether the mean anp of circular part r limits its speeds: not when a switch lies at its
    // start, middle or end, it is shorter than 30 m and its mean radius is below 350 m.
    bool IsAnpAveraged(VDataSet& dataSet, int r) const;
    // Whether a set speed over level transition t (both marks included) exceeds the speed its
    // rounded ramp permits; frames past the cache's arrays are skipped.
    bool IsTapLimited(VDataSet& dataSet, bool rpr, std::size_t t) const;

    // Acceleration norms and model accelerations of plan element i (WHOLE_CURVE: the smallest
    // norm over the elements). The model points are (frame, anp at V) of plan marks i, i + 1 with
    // the level interpolated there and of level marks i, i + 1 with the curvature interpolated,
    // by frame; none for NoSpeed. GetModelAnp: the point of largest |anp| (the first on a tie),
    // GetModelPsi: the largest |psi| between consecutive points apart, both to 0.01, 0 without.
    double GetAnpNorm(VSpeedCategory category, int i) const;
    double GetAnpAverageNorm(VSpeedCategory category, int i) const;
    std::vector<std::pair<std::uint64_t, double>> GetModelAnpPoints(VDataSet& dataSet, std::size_t i,
                                                                    std::int32_t speed) const;
    double GetModelAnp(VDataSet& dataSet, std::size_t i, std::int32_t speed) const;
    double GetModelPsi(VDataSet& dataSet, std::size_t i, std::int32_t speed) const;

    // Acceleration statistics of a speed category over radius r (WHOLE_CURVE the whole curve),
    // to 0.01, from the cache's modelled anp and |psi| over the frames where the category has a
    // set speed; 0 when no frame counts or the category is not in the cache. A model curve's
    // circular parts take their mean anp and the largest psi from the marks. The coordinate
    // output (may be null) receives the absolute coordinate of the chosen frame. The in-range
    // queries take offsets [from, to) into the cache's arrays; the extreme keeps its sign, the
    // earliest frame wins a tie.
    double GetAvgAnp(VDataSet& dataSet, VSpeedCategory category, int r) const;
    double GetMaxAnp(VDataSet& dataSet, double* coordinate, VSpeedCategory category, int r) const;
    double GetMaxAnpInRange(VDataSet& dataSet, double* coordinate, VSpeedCategory category, std::size_t from,
                            std::size_t to) const;
    double GetMaxPsi(VDataSet& dataSet, double* coordinate, VSpeedCategory category, int r) const;
    double GetMaxPsiInRange(VDataSet& dataSet, double* coordinate, VSpeedCategory category, std::size_t from,
                            std::size_t to) const;
    // anp at plan mark i minus anp at level mark i, to 0.01; 0 without anp of the category.
    double GetAnpDiff(VDataSet& dataSet, VSpeedCategory category, std::size_t i) const;
    double GetPsiNorm(VSpeedCategory category) const;
    // The highest speed from 300 km/h down in steps of 5 (0 below 5) at which the mean anp of the
    // circular range of r at the cache's curvature and elevation is within the value.
    std::int32_t GetSpeedForAnp(VDataSet& dataSet, float value, int r) const;
    // The mean anp of the category over the closed circular range of part r at elevation level
    // (mm), for the radius of the part, frames without a set speed left out; 0 when none counts.
    double GetAvgAnpAtLevel(VDataSet& dataSet, int r, VSpeedCategory category, double level) const;
    // The standard elevation of circular part r whose "ср взв" mean anp lies nearest to 0 (the
    // lower on a tie), with check only among those where no checked category exceeds its
    // average anp norm; found false when none is left. r = WHOLE_CURVE throws std::out_of_range.
    VCurveBalancedLevel GetBalancedLevel(VDataSet& dataSet, int r, bool check) const;
    // Model anp and psi at mark i with the curve's own speed of the category (0 when not set);
    // the mismatch of the anp at plan mark i and at level mark i at speed V, for i and i + 1.
    double GetModelAnpForCategory(VDataSet& dataSet, std::size_t i, VSpeedCategory category) const;
    double GetModelPsiForCategory(VDataSet& dataSet, std::size_t i, VSpeedCategory category) const;
    double GetModelAnpMismatch(VDataSet& dataSet, std::size_t i, std::int32_t speed) const;
    std::pair<double, double> GetModelAnpMismatchPair(VDataSet& dataSet, std::size_t i,
                                                      VSpeedCategory category) const;
    // Quality indices (single precision) and their degrees 0 to 3 by the curve's instruction:
    // acceleration ("Panp"), plan ("Ppl"), elevation ("Plev"), mark mismatch ("Pdlt"), integral.
    float GetPanp(VDataSet& dataSet) const;
    float GetPpl(VDataSet& dataSet) const;
    float GetPlev(VDataSet& dataSet) const;
    float GetPdlt(VDataSet& dataSet) const;
    double GetPint(VDataSet& dataSet) const;
    std::int32_t GetSanp(VDataSet& dataSet) const;
    std::int32_t GetSpl(VDataSet& dataSet) const;
    std::int32_t GetSlev(VDataSet& dataSet) const;
    std::int32_t GetSdlt(VDataSet& dataSet) const;
    // The degree of an index over thresholds t1 < t2 < t3, strictly above each: under "ГН-617"
    // 0 to 3, under any other instruction 0 to 2 (t1 unused).
    static std::int32_t GetIndexDegree(float index, float t1, float t2, float t3, std::int32_t instruction);

    // Speed figures, default speeds, FPO areas and picket speeds; r is a radius number (WHOLE_CURVE
    // the whole curve). GetVMinus03, GetVPlus03: the speeds (km/h, rounded) at which the anp of
    // the mean radius and elevation of r reaches -0.3 and +0.3 m/s²; -1 when there is none.
    std::int32_t GetVMinus03(VDataSet& dataSet, int r) const;
    std::int32_t GetVPlus03(VDataSet& dataSet, int r) const;
    // One segment per speed zone of the cache overlapping the range of r, over the zone's own
    // bounds, of the highest set speed of any category in the zone.
    std::vector<VCurveSpeedSegment> GetMaxSpeedList(VDataSet& dataSet, int r) const;
    // GetMaxSpeedList, respectively GetVpz, with each segment that holds the centre of side-wear
    // oversteps with a restriction taking the lowest highest speed of those restrictions.
    std::vector<VCurveSpeedSegment> GetMaxVizn(VDataSet& dataSet, int r) const;
    std::vector<VCurveSpeedSegment> GetVizn(VDataSet& dataSet, VSpeedCategory category, int r) const;
    // The category of the set (of the passenger-like set 0, 4 to 10, 13) with the highest set
    // speed over the curve, the lower category on a tie; 0 when none has one.
    VSpeedCategory GetFastestCategory(VDataSet& dataSet, const VSpeedCategorySet& categories) const;
    VSpeedCategory GetFastestPassengerCategory(VDataSet& dataSet) const;
    // The curve's own speeds from the a-priori speeds over its circular range (plan marks 1 and
    // n - 2): the lowest or, with INITIAL_SPEEDS "максимальная на кривой", the highest of each
    // category, "ср взв" 0.75 of that of the freight set to 5 km/h; a category without one is
    // removed.
    void InitSpeeds(VDataSet& dataSet);
    // The pieces of the curve of one speed zone within one kilometre, in the way's kilometre
    // order, each evaluated for the fastest passenger-like category (measured arrays).
    std::vector<FPOArea> GetFPOAreas(VDataSet& dataSet) const;
    // One record per a-priori picket over the marks (clipped to them), per category with a set
    // speed the pair of the speed zone with the largest margin of set over permitted speed.
    std::vector<VPicketSpeedRecord> GetPicketSpeedRecords(VDataSet& dataSet) const;

    std::int32_t status = 0;
    std::wstring comment;
    VSpeeds speeds;
    bool isModel = false;
    std::int32_t instruction = 0;
    // The text of the model that made the curve (model curves of older trips); not stored in
    // the key/value form.
    std::wstring modelText;

private:
    // Computed on request, also for a constant curve.
    mutable VCurveCache cache;
    // The side-wear oversteps with the frames [from, end) they were found over, set by
    // GetWearOversteps and found anew when the marks move; a copy starts without them.
    struct VKeptWearOversteps
    {
        std::uint64_t from;
        std::uint64_t end;
        std::deque<boost::shared_ptr<VBasicOverstep>> oversteps;
    };
    mutable std::optional<VKeptWearOversteps> wearOversteps;
    // Saved states of one mark list. A copy starts empty, as a copied curve has no history;
    // a move keeps it.
    class VMarkHistory
    {
    public:
        VMarkHistory() = default;
        VMarkHistory(const VMarkHistory&) {}
        VMarkHistory(VMarkHistory&&) noexcept = default;
        VMarkHistory& operator=(const VMarkHistory&)
        {
            states.clear();
            return *this;
        }
        VMarkHistory& operator=(VMarkHistory&&) noexcept = default;

        std::vector<std::vector<VCurveMark>> states;
    };
    friend class VCurvePlanFit;
    // Runs an edit as one undoable step: the marks are stored first, and when check() fails
    // afterwards, or the edit throws, the marks and the history are put back as they were.
    template <class Edit, class Check>
    void EditMarks(Edit edit, Check check)
    {
        const std::vector<VCurveMark> plan = planMarks;
        const std::vector<VCurveMark> level = levelMarks;
        const std::size_t planDepth = planHistory.states.size();
        const std::size_t levelDepth = levelHistory.states.size();
        const auto undo = [&] {
            planMarks = plan;
            levelMarks = level;
            planHistory.states.resize(planDepth);
            levelHistory.states.resize(levelDepth);
        };
        StoreMarks();
        try
        {
            edit();
        }
        catch (...)
        {
            undo();
            throw;
        }
        if (!check())
            undo();
    }
    // The curve list this curve belongs to: the model curves or the marked ones.
    std::int32_t GetListCode() const;
    // The frame limits of mark i of a list: the first and last marks walk over the frames the
    // test allows, the others keep the shortest element from their neighbours.
    std::uint64_t GetMarkMinFrame(VDataSet& dataSet, const std::vector<VCurveMark>& marks, std::size_t i,
                                  bool level) const;
    std::uint64_t GetMarkMaxFrame(VDataSet& dataSet, const std::vector<VCurveMark>& marks, std::size_t i,
                                  bool level) const;

    VMarkHistory planHistory;
    VMarkHistory levelHistory;
    static int CompareRange(const std::vector<VCurveMark>& marks, std::uint64_t frame);
    static bool CheckList(const std::vector<VCurveMark>& marks, bool withSigns);
    const std::vector<VCurveMark>& GetMarks(int kind) const;

    std::vector<VCurveMark> planMarks;
    std::vector<VCurveMark> levelMarks;
    VZeroLineTraitsPlan planTraits{false};
    VZeroLineTraitsLevel levelTraits;
};
