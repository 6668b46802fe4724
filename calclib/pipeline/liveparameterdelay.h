#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/slidingbuffer.h"

#include <boost/shared_ptr.hpp>

class VLiveParameter;

// Holds frames back by a fixed distance: a frame leaves once a frame more than the distance
// away from it has arrived. Flush lets the rest go; frames left unread go without a message.
class VLiveParameterDelay
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // The distance in metres.
    explicit VLiveParameterDelay(double distance);
    VLiveParameterDelay(const VLiveParameterDelay&) = delete;
    VLiveParameterDelay& operator=(const VLiveParameterDelay&) = delete;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

private:
    double distance;
    VStageQueue<VFramePtr> buffer;
    // The coordinates of the held frames, side by side: the oldest frame's record lies far back
    // in memory.
    VSlidingBuffer<double> coordinates;
};

// Holds frames back while the track is in a curve: a frame on straight track (curve side 0)
// leaves at once, together with all the curve frames that wait before it. Flush lets the rest
// go; frames left unread go without a message.
class VLiveParameterCurveDelay
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VLiveParameterCurveDelay() = default;
    VLiveParameterCurveDelay(const VLiveParameterCurveDelay&) = delete;
    VLiveParameterCurveDelay& operator=(const VLiveParameterCurveDelay&) = delete;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

private:
    VStageQueue<VFramePtr> buffer;
};
