#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class VLiveParameter;

// Spreads GPS time stamps that stand still over several frames along the coordinate. Frames
// wait while their GPS time equals the first waiting frame's (at most MAX_GPS_TIME_BUFFER_SIZE
// of them); the next frame closes the group: the frames strictly inside it take the time of the
// straight line through the first and the last frame at their own coordinate, and all but the
// last leave. The last stays as the start of the next group until Flush.
// Where the first and the last frame lie at one coordinate with different times, no line gives
// a time: the frames between keep theirs and the group leaves as usual.
class VGPSTimeInterpolation
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VGPSTimeInterpolation();
    VGPSTimeInterpolation(const VGPSTimeInterpolation&) = delete;
    VGPSTimeInterpolation& operator=(const VGPSTimeInterpolation&) = delete;
    // Logs output nobody took; the waiting frames go without a message.
    ~VGPSTimeInterpolation() override;

    void Put(const VFramePtr& frame) override;
    // Lets the waiting frames go, in order and unchanged.
    void Flush() override;

private:
    // Times the frames strictly between the first and the last waiting one.
    void Interpolate();

    VStageQueue<VFramePtr> pending;
    std::int64_t maxPending;
};
