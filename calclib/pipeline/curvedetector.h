#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VLiveParameter;

// A run of consecutive frames in arrival order.
using VFrameRun = VStageQueue<boost::shared_ptr<VLiveParameter>>;

// The turn angle of a run, radians: the course of the last frame less that of the first when
// USE_COURSE is on and both courses are valid, else the trapezoidal integral of the measured
// curvature over the coordinate divided by 50000 (corrupt values included); 0 for one frame.
double GetRunTurnAngle(const VFrameRun& run);
// The mean curvature of the first or of the last frame lies above CURVE_HALF_CURVE_THRESHOLD:
// the curve goes on beyond the data, cut by the start or the end of the ride.
bool IsCutCurve(const VLiveParameter& first, const VLiveParameter& last);
// Half the least curve angle of the section's speeds, cut to whole minutes, in radians.
double HalfCurveAngleLimit(bool highSpeed);
// The angle exceeds HalfCurveAngleLimit and the length exceeds MIN_CURVE_LENGTH.
bool PassesHalfAngleAndLength(double angle, double length, bool highSpeed);

// Marks the frames of the plan curves of one side found by the measurement. A run of frames whose
// combined mean curvature lies beyond the threshold on the side (CURVE_DETECTION_RANGE_HIGH with
// speeds, CURVE_DETECTION_RANGE_LOW without) is held until a frame outside it, a marked frame or
// Flush closes it; a run of a large enough turn angle, radius and length, or a run cut by the end
// of the data over half the angle, is a curve: its frames get the side as curve mark, and an
// uncut curve gets the start and end events (2 at the smaller, 3 at the larger coordinate) with
// its signed turn angle in ten-thousandths of a radian. Frames leave in arrival order.
class VCurveDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // Side -1 (left) or +1 (right); reads the current situation.
    explicit VCurveDetector(std::int32_t side);
    VCurveDetector(const VCurveDetector&) = delete;
    VCurveDetector& operator=(const VCurveDetector&) = delete;
    ~VCurveDetector() override;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

private:
    bool IsInside(const VLiveParameter& frame) const;
    // Judges the run, marks it when it is a curve and lets its frames go.
    void CloseRun();

    std::int32_t side;
    double threshold;
    VFrameRun run;
};

// Marks the runs of unmarked frames inside a curve of the passport plan zero line whose turn angle
// and length pass PassesHalfAngleAndLength, with the passport curve sign at the middle of the run.
// Silent: frames left unread go without a message.
class VCurveDetectorPassport
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VCurveDetectorPassport() = default;
    VCurveDetectorPassport(const VCurveDetectorPassport&) = delete;
    VCurveDetectorPassport& operator=(const VCurveDetectorPassport&) = delete;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

private:
    void CloseRun();

    VFrameRun run;
};
