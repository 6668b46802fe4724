#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

class VLiveParameter;

// Drops, silently, the frames whose coordinate lies outside the direction of the process-wide
// situation (in no administrative division record); each frame is judged on its own. The
// situation must have been installed: a frame before that fails with the situation's error.
class VInvalidCoordFilter
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VInvalidCoordFilter() = default;
    VInvalidCoordFilter(const VInvalidCoordFilter&) = delete;
    VInvalidCoordFilter& operator=(const VInvalidCoordFilter&) = delete;
    ~VInvalidCoordFilter() override;

    void Put(const VFramePtr& frame) override;
};
