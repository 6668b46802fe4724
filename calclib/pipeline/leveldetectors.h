#pragma once

// The detectors of the cross level (the height of one rail over the other): deviations from the
// working level norm by degree, under "УТН-436/р" with merging of neighbours; a level on
// straight track; a level beyond 75 mm at switches. Each cuts its samples into runs over which
// the norm condition holds and turns the finished runs into oversteps. Flush ends the open runs;
// End does nothing more, except for the analyser, which also ends its distortion detector.

#include "calclib/pipeline/liveparameterdelay.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

class VBasicOverstep;
class VDistortionOverstepDetector;
class VLiveParameter;

// Level deviations from the working norm, degrees 2 to 4; runs shorter than 1 m (10 m under
// "УТН-436/р") or with an invalid sample give nothing. Oversteps put in as input pass through
// unchanged.
class VLevelOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>,
      public VDataIn<boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    VLevelOverstepDetector() = default;
    VLevelOverstepDetector(const VLevelOverstepDetector&) = delete;
    VLevelOverstepDetector& operator=(const VLevelOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost.
    ~VLevelOverstepDetector() override;

    // An invalid sample ends the runs.
    void Put(const VFramePtr& frame) override;
    void Put(const VOverstepPtr& overstep) override;
    void Flush() override;

    void CollectOversteps();

private:
    // Degree 4, 3 and 2.
    std::array<VFindExcess, 3> finders;
};

// Level deviations under "УТН-436/р", degrees 1 to 4, on the level over the unbalanced
// acceleration base. At Flush the runs become oversteps in coordinate order; neighbours of one
// degree merge and short ones go (MergePass).
class VLevelOverstepDetector436
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VLevelOverstepDetector436() = default;
    VLevelOverstepDetector436(const VLevelOverstepDetector436&) = delete;
    VLevelOverstepDetector436& operator=(const VLevelOverstepDetector436&) = delete;
    ~VLevelOverstepDetector436() override;

    // A sample that is invalid or within the degree-1 bound ends all runs.
    void Put(const VFramePtr& frame) override;
    void Flush() override;

    void CollectOversteps();
    // Over the output queue: removes degree degA shorter than lenA, joins each two neighbours of
    // degree degB into the first (evaluated again on the joined run), then removes degree degB
    // shorter than lenB.
    void MergePass(std::uint64_t degA, std::uint64_t degB, double lenA, double lenB);

private:
    // Degree 4, 3, 2 and 1.
    std::array<VFindExcess, 4> finders;
};

// A non-zero norm level where the working plan zero line is a straight at zero; elsewhere the
// run ends.
class VLevelOnStraightOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VLevelOnStraightOverstepDetector() = default;
    VLevelOnStraightOverstepDetector(const VLevelOnStraightOverstepDetector&) = delete;
    VLevelOnStraightOverstepDetector& operator=(const VLevelOnStraightOverstepDetector&) = delete;
    ~VLevelOnStraightOverstepDetector() override;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

    void CollectOversteps();

private:
    VFindExcess finder;
};

// A level of 75 mm or more over more than 5 m on a switch without measured positions. Samples
// below 75 mm or invalid ones are skipped and leave the run open.
class VLevel75OverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VLevel75OverstepDetector() = default;
    VLevel75OverstepDetector(const VLevel75OverstepDetector&) = delete;
    VLevel75OverstepDetector& operator=(const VLevel75OverstepDetector&) = delete;
    ~VLevel75OverstepDetector() override;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

private:
    void CollectOversteps();

    VFindExcess finder;
};

// The level detection outside "УТН-436/р": distortions, passed on at once, and level deviations
// of the frames held back by 250 m, which are examined at Flush and kept away from the
// distortions of degree 2 and more. Distortions lying wholly behind the frames still held back
// can catch no frame any more and are dropped.
class VLevelAnalyser
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    VLevelAnalyser();
    VLevelAnalyser(const VLevelAnalyser&) = delete;
    VLevelAnalyser& operator=(const VLevelAnalyser&) = delete;
    ~VLevelAnalyser() override;

    void Put(const VFramePtr& frame) override;
    void Flush() override;
    void End() override;

    // x lies in [start, end] of a kept distortion.
    bool IsInDistortion(double x) const;

private:
    // Passes on what the distortion detector offers, keeping those of degree 2 and more.
    void TakeDistortions();
    // Gives the frames the delay released to the level detector, then takes its oversteps.
    void ExamineHeldFrames();
    // Drops the distortions wholly behind the oldest held frame, seen from the frame at x.
    void DropPassedDistortions(double x);

    std::deque<VOverstepPtr> distortions;
    boost::shared_ptr<VDistortionOverstepDetector> distortionDetector;
    boost::shared_ptr<VLevelOverstepDetector> levelDetector;
    VLiveParameterDelay delay;
    // The coordinate of the oldest frame the delay holds.
    std::optional<double> oldestHeld;
    // Whether the coordinates grow, unknown until a frame lies apart from the oldest held one.
    std::optional<bool> ascendingTravel;
};
