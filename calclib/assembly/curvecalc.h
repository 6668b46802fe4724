#pragma once

// One zone of a curve as the curve checks judge it: the curve points of consecutive frames in
// travel order, with the running mean of their raw curvature. The summary curve detector keeps
// one per circular part, ramp and for the whole curve, the curve model one over a curve's frames;
// the unbalanced-acceleration, ramp and service overstep kinds are built from it.

#include "calclib/curves/curvesample.h"

#include "baselib/core/exception.h"
#include "baselib/signal/excess.h"
#include "t6flib/coords/speeds.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class VBasicOverstep;
class VLiveParameter;
class VSituation;

class VCurveCalc
{
public:
    using VExcessList = std::deque<boost::shared_ptr<VExcess>>;
    using VOverstepList = std::deque<boost::shared_ptr<VBasicOverstep>>;
    // Contiguous: a curve's checks walk its samples several times when the car leaves it, and a
    // deque's small blocks lie scattered among the records made meanwhile.
    using VSamples = std::vector<VCurveSample>;
    using const_iterator = VSamples::const_iterator;

    VCurveCalc() = default;
    // The zone of count consecutive samples of a shared list from the first: the zones of one
    // curve section read the section's samples in place instead of copies of them.
    VCurveCalc(std::shared_ptr<const VSamples> samples, std::size_t first, std::size_t count);

    // Appends the curve sample of the frame (as the anp window builds it).
    void Push(const VLiveParameter& frame);
    // Appends a copy of the point (a zone over a shared list takes its own copy of it first).
    void PushPoint(const VCurveSample& point);
    void Clear();
    // Hands the samples over to a shared list that this zone then reads in place, for the zones
    // cut out of it.
    std::shared_ptr<const VSamples> Share();

    bool Empty() const { return Size() == 0; }
    std::size_t Size() const { return shared ? count : owned.size(); }
    // Checked access: "Out of bounds" past the end, also for Front and Back of an empty zone.
    const VCurveSample& At(std::size_t i) const
    {
        if (i >= Size())
            throw OUT_OF_BOUNDS_ERROR;
        return shared ? (*shared)[first + i] : owned[i];
    }
    const VCurveSample& Front() const { return At(0); }
    const VCurveSample& Back() const { return At(Empty() ? 0 : Size() - 1); }
    const_iterator begin() const { return shared ? shared->begin() + static_cast<std::ptrdiff_t>(first) : owned.begin(); }
    const_iterator end() const { return begin() + static_cast<std::ptrdiff_t>(Size()); }

    // The mean raw curvature of the points, 0 for an empty zone.
    double GetMeanCurvature() const;
    // |first - last coordinate|, 0 for an empty zone.
    double GetLength() const;
    // The coordinate of the point at Size() / 2; "Out of bounds" for an empty zone.
    double GetMiddleCoord() const { return At(Size() / 2).GetCoordinate(); }

    // A zone shorter than 30 m whose ends, widened by 10 m, touch a switch. Kept until the next
    // push.
    bool IsOnSwitch(const VSituation& situation) const;

    // The set speed of the category at x that rates its unbalanced acceleration (GetAnpSpeed);
    // -1 when there is none.
    static std::int32_t GetSpeed(double x, VSpeedCategory category, const VSituation& situation);
    // The spread (max - min, rounded to 0.01) of the unbalanced acceleration that the working
    // plan and elevation zero lines give at the category's lowest speed over the zone's usable
    // points; 0 when none is usable or the category has no speed there. "Out of bounds" for an
    // empty zone.
    double GetModelAnpRange(VSpeedCategory category, const VSituation& situation) const;

    // Runs of at least 10 m of the local unbalanced acceleration above its norm for the radius of
    // the working zero line, signed so that the outward acceleration of the curve is positive.
    // Corrupt points are skipped without ending a run; a run open at the last point is reported.
    VExcessList FindAnpHorizontalExcesses(VSpeedCategory category, const VSituation& situation) const;
    // Runs of at least 10 m of the rate of change of the unbalanced acceleration above its norm,
    // each point rated over the psi base of its speed centred on it; points less than half a base
    // from either end of the zone give no sample.
    VExcessList FindPsiExcesses(VSpeedCategory category, const VSituation& situation) const;
    // Both searches for each of the categories, in their order, all in one walk over the points.
    struct VAnpRuns
    {
        VExcessList horizontal;
        VExcessList psi;
    };
    std::vector<VAnpRuns> FindAnpAndPsiExcesses(const std::vector<VSpeedCategory>& categories,
                                                const VSituation& situation) const;

    // Runs of the rounded side wear (of the second, summary wear) above the wear norm of the degree
    // at each place; a corrupt point ends a run. Every run, whatever its length.
    VExcessList FindWearExcesses(const VSituation& situation, std::int64_t degree) const;
    VExcessList FindSummaryWearExcesses(const VSituation& situation, std::int64_t degree) const;
    // Runs of rounded side wear above 15 mm; a corrupt point ends a run.
    VExcessList FindWearOver15Excesses(const VSituation& situation) const;
    // The worst non-overlapping side-wear oversteps of the zone, most severe first, then one
    // summary per kilometre of those that restrict speed, in kilometre order.
    VOverstepList GetWearOversteps(const VSituation& situation) const;

private:
    // The searches asked for (horizontal, psi) of FindAnpHorizontalExcesses and FindPsiExcesses, for
    // each of the categories.
    std::vector<VAnpRuns> FindAnpRuns(const std::vector<VSpeedCategory>& categories, const VSituation& situation,
                                      bool horizontal, bool psi) const;
    // One search of wear runs: of the side or (summary) the summary wear, against the wear norm of
    // the degree at each place, or above 15 mm without a degree.
    struct VWearSearch
    {
        bool summary;
        std::optional<std::int64_t> degree;
    };
    // The runs of each search in order, all found in one walk over the points.
    std::vector<VExcessList> FindWearRuns(const VSituation& situation, const std::vector<VWearSearch>& searches) const;
    // The sum of the points' raw curvature in order. A zone cut out of a shared list works it out
    // when first asked: most zones of a curve section never are, and a walk over a long curve's
    // samples is not free.
    double GetCurvatureTotal() const;

    // The zone's own samples, or (shared set) its range [first, first + count) of a shared list.
    VSamples owned;
    std::shared_ptr<const VSamples> shared;
    std::size_t first = 0;
    std::size_t count = 0;
    // The sum of the points' raw curvature in order (GetCurvatureTotal).
    mutable double curvatureTotal = 0;
    mutable bool curvatureTotalValid = true;
    mutable bool onSwitch = false;
    mutable bool onSwitchValid = false;
};
