/*
 * Turns the gauge samples of frames into narrowing and widening oversteps. Put looks up the norms
 * at the sample's coordinate and feeds run finders, one per degree, with finder 0 kept for
 * widenings near the limit. Flush ends the open runs, and Process takes ended runs out of the
 * finders, makes oversteps and joins neighbours of the same degree. The general detectors process
 * after each sample they feed and filter runs by length before joining. The 436 detectors leave
 * runs in the finders until a Flush, then sort, join and filter the whole stretch together.
 */
#include "calclib/pipeline/gaugedetectors.h"

#include "baselib/math/numeric.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/normlookups.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// Curves up to this radius take the side wear norm into the widening ranges.
constexpr double WEAR_RADIUS = 1200.0;
// The raw gauge from which a near-limit widening of "УТН-436/р" is shown.
constexpr double NEAR_LIMIT_GAUGE = 1543.0;

// Given to the detector constructors as the maker of their oversteps. The situation is the one
// current when the run is processed, not when its samples were fed.
template <class Kind>
VGaugeOverstepDetector::VOverstepPtr MakeKind(const VGaugeOverstepDetector::VRunPtr& run, std::uint64_t degree)
{
    return boost::make_shared<Kind>(run, degree, CheckedCurrentSituation());
}

// Appends the other overstep's run to the overstep's run and evaluates it again; both are of the
// kind the detector makes.
void Grow(VBasicOverstep& overstep, const VExcess& other)
{
    // The pointer cast lets a mismatch fall through to the widening; the reference cast after it
    // throws std::bad_cast if the overstep is neither kind.
    if (auto* narrow = dynamic_cast<VNarrowOverstep*>(&overstep))
        narrow->AppendRun(other, CheckedCurrentSituation());
    else
        dynamic_cast<VWidenOverstep&>(overstep).AppendRun(other, CheckedCurrentSituation());
}

const VExcess& RunOf(const VBasicOverstep& overstep)
{
    if (const auto* narrow = dynamic_cast<const VNarrowOverstep*>(&overstep))
        return narrow->GetRun();
    return dynamic_cast<const VWidenOverstep&>(overstep).GetRun();
}

// What a frame's widening conditions are made from.
struct VWidenContext
{
    double normWidth;
    VConditionSpeeds speeds;
    double radius;
    // Must stay declared after radius: members are initialised in the order of declaration, and
    // the radius decides this value. At 1200 m the side wear norm is looked up, at 1201 m it is 0.
    double wearNorm;

    VWidenContext(const VSituation& situation, double x) : VWidenContext(situation, x, situation.GetNormWidthMax(x))
    {
    }
    // With the norm gauge at x already looked up.
    VWidenContext(const VSituation& situation, double x, double normWidth)
        : normWidth(normWidth), speeds(situation.GetSpeeds(x)), radius(situation.GetRadius(x)),
          wearNorm(radius <= WEAR_RADIUS ? situation.GetNormWear(x) : 0.0)
    {
    }

    VWidenCondition Condition(std::int64_t degree, double wear) const
    {
        return VWidenCondition(degree, speeds, normWidth, normWidth, radius, wear);
    }
    VWidenCondition Condition(std::int64_t degree) const { return Condition(degree, wearNorm); }

    // A widening of the degree only when the wear allowance is left out.
    VAllOfCondition<VNotCondition<VWidenCondition>, VWidenCondition> NearLimit(std::int64_t degree) const
    {
        // The first part rejects samples that are already widenings of this degree with the wear
        // allowance, so the finder for near-limit runs does not collect them as well.
        return VAllOfCondition<VNotCondition<VWidenCondition>, VWidenCondition>(
            VNotCondition<VWidenCondition>(Condition(degree)), Condition(degree, 0.0));
    }
};

// What a narrowing is judged by at a coordinate whose norm gauge is already known: looked up only
// for samples below that norm, which most frames are not.
struct VNarrowContext
{
    double normWidth;
    VConditionSpeeds speeds;
    double radius;
    bool oldConcrete;

    VNarrowContext(const VSituation& situation, double x, double normWidth)
        : normWidth(normWidth), speeds(situation.GetSpeeds(x)), radius(situation.GetRadius(x)),
          oldConcrete(situation.IsStandardGauge(x))
    {
    }

    VNarrowCondition Condition(std::int64_t degree) const
    {
        return VNarrowCondition(degree, speeds, normWidth, normWidth, radius, oldConcrete);
    }
};

} // namespace

// The flush order lists indexes into finders, each of the five once.
VGaugeOverstepDetector::VGaugeOverstepDetector(std::wstring className, VMakeOverstep makeOverstep,
                                               std::array<std::size_t, 5> flushOrder)
    : makeOverstep(makeOverstep), className(std::move(className)), flushOrder(flushOrder)
{
}

VGaugeOverstepDetector::~VGaugeOverstepDetector() { ReportUnprocessedData(className); }

void VGaugeOverstepDetector::Flush()
{
    // The open runs must be ended before Process, which sees only ended ones; the other way round
    // the last runs would stay behind in the finders.
    for (const std::size_t finder : flushOrder)
        finders[finder].Flush();
    Process();
}

// In metres. It serves both as the least length of a run and, in the general detectors, as the
// greatest gap for joining.
double VGaugeOverstepDetector::GetTolerance() { return DetectOptions().IsInstruction436() ? 2.0 : 1.0; }

template <class MakeCondition>
void VGaugeOverstepDetector::FeedDegrees(const VPoint& sample, std::int64_t lowest, const MakeCondition& condition)
{
    // Each degree has its own finder, so runs of different degrees grow and end independently. The
    // condition is made anew for each sample, which lets the norms change along a run.
    for (std::int64_t degree = 4; degree >= lowest; --degree)
        finders[static_cast<std::size_t>(degree)].Put(sample, condition(degree));
}

VGeneralGaugeOverstepDetector::VGeneralGaugeOverstepDetector(std::wstring className, VMakeOverstep makeOverstep,
                                                             std::array<std::size_t, 5> flushOrder,
                                                             std::size_t lastFinder, double minDegree4Length)
    : VGaugeOverstepDetector(std::move(className), makeOverstep, flushOrder), lastFinder(lastFinder),
      minDegree4Length(minDegree4Length)
{
}

// The newest overstep is held back because Process may still append the next run to it. With one
// in the queue nothing is ready; with two the first can go.
bool VGeneralGaugeOverstepDetector::Ready() { return outputQueue.size() > 1; }

void VGeneralGaugeOverstepDetector::Process()
{
    // Most frames end no run: the options are read only when one has ended.
    const auto ended = [](VFindExcess& finder) { return !finder.Empty(); };
    if (std::none_of(finders.begin(), finders.end(), ended))
        return;
    const double tolerance = GetTolerance();
    const bool merging = DetectOptions().IsInstruction436();
    // Higher degrees enter the queue first, so within one call the order is by degree, not by
    // coordinate. The last finder is 1 for narrowings and 0 for widenings.
    for (const std::size_t degree : {std::size_t{4}, std::size_t{3}, std::size_t{2}, lastFinder})
    {
        VFindExcess& finder = finders[degree];
        for (; !finder.Empty(); finder.Pop())
        {
            const VRunPtr run = finder.Front();
            const double minLength = degree == 4 ? minDegree4Length : tolerance;
            // Degree 4 must be strictly longer than its own minimum, while the others may equal
            // the tolerance. A skipped run is still popped by the loop.
            const bool longEnough = degree == 4 ? run->GetLength() > minLength : run->GetLength() >= minLength;
            if (!longEnough || !run->IsAllValid())
                continue;
            // Only the newest overstep can grow, and only by a run of its own degree, 3 or 2. With
            // a tolerance of 2, a rounded end of 100 and a run starting at 101.5 are joined, but a
            // start at 102 makes a new overstep. The absolute difference serves both directions of
            // travel.
            if (merging && (degree == 3 || degree == 2) && !outputQueue.empty() &&
                outputQueue.back()->GetDegree() == degree &&
                std::fabs(RoundMetres(outputQueue.back()->GetEnd()) - run->GetPoints().front().coordinate) <
                    tolerance)
                Grow(*outputQueue.back(), *run);
            else
                outputQueue.push_back(makeOverstep(run, degree));
        }
    }
}

void VGaugeOverstepDetector436::Process()
{
    // No length is tested yet, since short pieces may still be joined into a long enough one.
    // Finder 0 is not read here.
    for (std::size_t degree = 1; degree <= 4; ++degree)
        for (VFindExcess& finder = finders[degree]; !finder.Empty(); finder.Pop())
            outputQueue.push_back(makeOverstep(finder.Front(), degree));
    // MergeSameDegree looks for neighbours in the queue, so the oversteps of all degrees must
    // first stand in order of coordinate.
    std::sort(outputQueue.begin(), outputQueue.end(), [](const VOverstepPtr& a, const VOverstepPtr& b) {
        return a->GetAbsCoord() < b->GetAbsCoord();
    });
    const double tolerance = GetTolerance();
    // The steps must go from the highest degree down. For degrees 2, 3, 2 where the 3 is 1 m long
    // and the tolerance is 2, the first step drops the 3, and the second finds the two 2s side by
    // side and joins them. The minimum of 0 means that degree 4 is not dropped for its length.
    MergeSameDegree(4, 3, 0, tolerance);
    MergeSameDegree(3, 2, tolerance, tolerance);
    MergeSameDegree(2, 1, tolerance, tolerance);
}

// Drops the short oversteps of degree a, joins those of degree b that have become neighbours, and
// only then drops the short ones of b. Two touching pieces of 1.5 m would both be lost at a
// tolerance of 2 if their lengths were tested before joining.
void VGaugeOverstepDetector436::MergeSameDegree(std::uint64_t a, std::uint64_t b, double minA, double minB)
{
    const auto removeShort = [this](std::uint64_t degree, double minLength) {
        outputQueue.erase(std::remove_if(outputQueue.begin(), outputQueue.end(),
                                         [degree, minLength](const VOverstepPtr& overstep) {
                                             return overstep->GetDegree() == degree &&
                                                    overstep->GetLength() < minLength;
                                         }),
                          outputQueue.end());
    };
    removeShort(a, minA);
    const auto sameDegree = [b](const VOverstepPtr& first, const VOverstepPtr& second) {
        return first->GetDegree() == b && second->GetDegree() == b;
    };
    // The search starts afresh after each join because erasing invalidates the iterators. It also
    // lets a grown overstep take in the next one, so three in a row become one.
    for (auto pair = std::adjacent_find(outputQueue.begin(), outputQueue.end(), sameDegree);
         pair != outputQueue.end(); pair = std::adjacent_find(outputQueue.begin(), outputQueue.end(), sameDegree))
    {
        // The second run is appended before its overstep is erased, as it is read from there.
        Grow(**pair, RunOf(**std::next(pair)));
        outputQueue.erase(std::next(pair));
    }
    removeShort(b, minB);
}

// The deviation is counted as positive away from the norm, for narrowings and widenings alike. A
// sample that fails makes the callers flush, so the runs gathered between flushes belong to one
// stretch beyond the degree 1 limit.
bool VGaugeOverstepDetector436::PassesGate(const VPoint& sample, double deviation, double degree1Lower) const
{
    const VRangeCondition gate(VInterval(degree1Lower, DBL_MAX, false, true), VInterval(0, DBL_MAX, true, true));
    return sample.IsValid() && gate.Test(deviation, 1) && CheckedCurrentSituation().IsAwayFromFrogs(sample.coordinate);
}

// Finder 1 is the last one processed, and a degree 4 run must be longer than 0.25 m. Finder 0 is
// never fed here.
VNarrowOverstepDetector::VNarrowOverstepDetector()
    : VGeneralGaugeOverstepDetector(L"VNarrowOverstepDetector", MakeKind<VNarrowOverstep>, {4, 3, 2, 1, 0}, 1,
                                    0.25)
{
}

void VNarrowOverstepDetector::Put(const VFramePtr& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const VPoint sample = VWidthExtractor{}(*frame);
    const double x = sample.coordinate;
    const double normWidth = situation.GetNormWidthMin(x);
    // A gauge above the norm is no narrowing of any degree, so it ends the open runs and spares
    // the other lookups. A gauge equal to the norm goes on.
    if (sample.value > normWidth)
        return Flush();
    const VNarrowContext context(situation, x, normWidth);
    if (!sample.IsValid())
        return Flush();
    // Degree 1 is gathered only under Instruction 436; otherwise finder 1 stays empty and Process
    // finds nothing in it.
    FeedDegrees(sample, DetectOptions().IsInstruction436() ? 1 : 2,
                [&context](std::int64_t degree) { return context.Condition(degree); });
    Process();
}

// Finder 0 comes last, so near-limit runs become oversteps of degree 0. A degree 4 run needs only
// a length above 0.
VWidenOverstepDetector::VWidenOverstepDetector()
    : VGeneralGaugeOverstepDetector(L"VWidenOverstepDetector", MakeKind<VWidenOverstep>, {0, 2, 3, 4, 1}, 0, 0)
{
}

void VWidenOverstepDetector::Put(const VFramePtr& frame)
{
    const VPoint sample = VWidthExtractor{}(*frame);
    const VWidenContext context(CheckedCurrentSituation(), sample.coordinate);
    // An invalid sample splits a run instead of being skipped over.
    if (!sample.IsValid())
        return Flush();
    FeedDegrees(sample, 2, [&context](std::int64_t degree) { return context.Condition(degree); });
    // Without Instruction 617 finder 0 gets no samples, and no overstep of degree 0 arises.
    if (DetectOptions().IsInstruction617())
        finders[0].Put(sample, context.NearLimit(3));
    Process();
}

VNarrowOverstepDetector436::VNarrowOverstepDetector436()
    : VGaugeOverstepDetector436(L"VNarrowOverstepDetector436", MakeKind<VNarrowOverstep>, {4, 3, 2, 1, 0})
{
}

void VNarrowOverstepDetector436::Put(const VFramePtr& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const VPoint sample = VWidthExtractor{}(*frame);
    const double x = sample.coordinate;
    const double normWidth = situation.GetNormWidthMin(x);
    if (sample.value > normWidth)
        return Flush();
    const VNarrowContext context(situation, x, normWidth);
    const double degree1Lower = FindNarrowNormRow(1, context.speeds.key, normWidth, context.speeds.tables).lower;
    // With a norm of 1520 and a gauge of 1512 the deviation is 8, which is compared with the lower
    // limit of degree 1.
    if (!PassesGate(sample, normWidth - sample.value, degree1Lower))
        return Flush();
    // Process is not called here: joining needs all the runs of the stretch, so they wait in the
    // finders for the next Flush.
    FeedDegrees(sample, 1, [&context](std::int64_t degree) { return context.Condition(degree); });
}

VWidenOverstepDetector436::VWidenOverstepDetector436()
    : VGaugeOverstepDetector436(L"VWidenOverstepDetector436", MakeKind<VWidenOverstep>, {4, 3, 2, 1, 0})
{
}

void VWidenOverstepDetector436::Put(const VFramePtr& frame)
{
    const VSituation& situation = CheckedCurrentSituation();
    const VPoint sample = VWidthExtractor{}(*frame);
    const double normWidth = situation.GetNormWidthMax(sample.coordinate);
    // The mirror of the narrowing test: a gauge below the norm ends the stretch before the
    // costlier context is made.
    if (normWidth > sample.value)
        return Flush();
    const VWidenContext context(situation, sample.coordinate, normWidth);
    const double degree1Lower =
        FindWidenNormRow(1, context.speeds.key, normWidth, context.radius, context.speeds.tables).lower;
    // Here the deviation is the gauge less the norm: 1530 on a norm of 1520 gives 10.
    if (!PassesGate(sample, sample.value - normWidth, degree1Lower))
        return Flush();
    if (DebugOptionValue<debugtags::SHOW_EXCLUDED_WIDENS>())
    {
        const VRangeCondition atLimit(VInterval(NEAR_LIMIT_GAUGE, DBL_MAX, true, false),
                                      VInterval(0, DBL_MAX, true, true));
        using VNearLimit = VAllOfCondition<VNotCondition<VWidenCondition>, VWidenCondition, VRangeCondition>;
        // Unlike NearLimit of the context, this also asks for the raw gauge to reach the
        // near-limit value.
        const auto nearLimit = [&](std::int64_t degree) {
            return VNearLimit(VNotCondition<VWidenCondition>(context.Condition(degree)),
                              context.Condition(degree, 0.0), atLimit);
        };
        // Either degree will do, and both feed the one finder, so a run may pass from one to the
        // other without a break.
        finders[0].Put(sample, VAnyOfCondition<VNearLimit, VNearLimit>(nearLimit(3), nearLimit(2)));
    }
    FeedDegrees(sample, 1, [&context](std::int64_t degree) { return context.Condition(degree); });
}

void VWidenOverstepDetector436::Process()
{
    const double tolerance = GetTolerance();
    // This must come before the base Process so that the degree 0 oversteps are sorted in with the
    // rest. There they are neither joined nor dropped for length, but one standing between two
    // oversteps of equal degree keeps those apart. The comparison is strict: at a tolerance of 2 a
    // rounded length of 2 is dropped and 3 is kept.
    for (VFindExcess& finder = finders[0]; !finder.Empty(); finder.Pop())
        if (std::max(Round(finder.Front()->GetLength()), 1.0) > tolerance)
            outputQueue.push_back(makeOverstep(finder.Front(), 0));
    VGaugeOverstepDetector436::Process();
}
