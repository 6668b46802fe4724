#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

class VLiveParameter;

// Integrates the gradient into the longitudinal profile height (cm) of every frame: the first
// frame starts at its GPS altitude, each next one adds the rise over the distance from the frame
// before at the mean of their two gradients. Under PROFILE_TYPE "по нижней нити" a frame is then
// lowered by half its cross level, to the lower rail. A frame waits for the next one.
class VProfileCalculator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // Reads PROFILE_TYPE for the run.
    VProfileCalculator();
    VProfileCalculator(const VProfileCalculator&) = delete;
    VProfileCalculator& operator=(const VProfileCalculator&) = delete;
    // Logs output nobody took.
    ~VProfileCalculator() override;

    void Put(const VFramePtr& frame) override;
    // Lets the waiting frame go.
    void Flush() override;

private:
    // Moves the older frame out, on the lower rail when asked.
    void Release();

    bool lowerRail;
    bool started = false;
    VFramePtr waiting;
};
