#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

class VLiveParameter;

// Reports to the current situation a rail joint on each side whose measured gap is valid and not
// negative (a frame without a gap holds a negative value). Frames pass at once and unchanged.
class VJointDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VJointDetector() = default;
    VJointDetector(const VJointDetector&) = delete;
    VJointDetector& operator=(const VJointDetector&) = delete;
    ~VJointDetector() override;

    void Put(const VFramePtr& frame) override;
};
