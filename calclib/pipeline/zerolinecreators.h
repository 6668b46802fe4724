#pragma once

#include "baselib/dataflow/dataflow.h"
#include "calclib/pipeline/curvedetector.h"

#include <boost/shared_ptr.hpp>

#include <cfloat>
#include <cstdint>

class VLiveParameter;

// Turns the curves found during a ride into working zero lines of the current situation. Frames
// that qualify for a side in a row form that side's open run; a run is judged when the first frame
// that does not qualify arrives (before that frame is held) or at Flush (the right run first), and
// an accepted run goes to the situation, which builds the zero line over it. Every frame inside
// the span of an open run is held until the run is judged; the others leave at once, never ahead
// of an earlier frame. Frames are marked in place.
class VZeroLineCreator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VZeroLineCreator(const VZeroLineCreator&) = delete;
    VZeroLineCreator& operator=(const VZeroLineCreator&) = delete;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

protected:
    // The frames of one side's open run with the smallest and largest coordinate among them.
    struct VRunBuffer
    {
        VFrameRun frames;
        double lower = DBL_MAX;
        double upper = -DBL_MAX;

        void Add(const VFramePtr& frame);
        void Clear();
        bool Covers(double x) const { return x >= lower && x <= upper; }
    };

    VZeroLineCreator() = default;

    // The frame belongs to the run of the side (-1 left, +1 right).
    virtual bool Qualifies(const VLiveParameter& frame, std::int32_t side) const = 0;
    // Judges a closed run of the side and hands it to the situation when it is accepted.
    virtual void EvaluateRun(const VRunBuffer& run, std::int32_t side) = 0;
    // 1 when the run begins at the ride's first frame, else 2 when it ends at the last frame held
    // at Flush, else 0.
    std::int32_t PositionCode(const VFrameRun& run) const;

private:
    void CloseRun(VRunBuffer& run, std::int32_t side);
    void ReleaseUncovered();

    VRunBuffer left;
    VRunBuffer right;
    VFrameRun held;
    double rideFirst = DBL_MAX;
    double rideLast = DBL_MAX;
};

// The working plan zero line from the runs of frames that the curve detectors marked for a side.
// A run of at least two frames is accepted when it turns by more than half the least curve angle
// over more than MIN_CURVE_LENGTH, or, cut by the ride, turns that far at any length; its frames
// then take the sign of the new zero line as curve mark (0 where the line is straight).
class VZeroLineCreatorPlan : public VZeroLineCreator
{
public:
    VZeroLineCreatorPlan() = default;
    ~VZeroLineCreatorPlan() override;

private:
    bool Qualifies(const VLiveParameter& frame, std::int32_t side) const override;
    void EvaluateRun(const VRunBuffer& run, std::int32_t side) override;
};

// The working level zero line from the runs of frames whose weighted mean level lies beyond 1 mm
// on a side. A run is accepted when more than 50 of its frames lie in a plan curve of that side
// and its frames whose mean level reaches MIN_LEVEL in size vote for that side by their signs.
class VZeroLineCreatorLevel : public VZeroLineCreator
{
public:
    VZeroLineCreatorLevel() = default;
    ~VZeroLineCreatorLevel() override;

private:
    bool Qualifies(const VLiveParameter& frame, std::int32_t side) const override;
    void EvaluateRun(const VRunBuffer& run, std::int32_t side) override;
};
