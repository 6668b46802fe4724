#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

class VLiveParameter;

// Drops the frames in which none of the six main geometry channels (pits, gauge by
// WIDTH_SOURCE, alignments, cross level) gives a usable sample under the use options; the
// other frames pass unchanged and in order.
class VTrashFilter
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VTrashFilter() = default;
    VTrashFilter(const VTrashFilter&) = delete;
    VTrashFilter& operator=(const VTrashFilter&) = delete;
    ~VTrashFilter() override;

    void Put(const VFramePtr& frame) override;
};
