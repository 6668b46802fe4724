#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

class VLiveParameter;

// Reports to the current situation the switch points and frogs that the operator or the sensors
// marked on the frames (flags 4, 7 to 12 under the switch use options), at most one per frame,
// with the frame's course in ten-thousandths of a radian. Frames are held back 60 m, so a frame
// moves on only once the switches marked up to 60 m beyond it have been reported; one frame
// leaves per Put, the rest at Flush. Frames are not changed.
class VSwitchDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VSwitchDetector() = default;
    VSwitchDetector(const VSwitchDetector&) = delete;
    VSwitchDetector& operator=(const VSwitchDetector&) = delete;
    ~VSwitchDetector() override;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

private:
    VStageQueue<VFramePtr> held;
};
