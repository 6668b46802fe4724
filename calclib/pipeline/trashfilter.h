#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>

class VLiveParameter;

// What a ride is told of the frames the filter drops, so that its crew sees the loss and not only
// the log: the first frame of each run of dropped frames, and the first frame that passes after a
// run with the number of frames the run dropped.
struct VTrashWatch
{
    std::function<void(const VLiveParameter& first)> dropping;
    std::function<void(const VLiveParameter& passed, std::uint64_t dropped)> passing;
};

// Drops the frames in which none of the six main geometry channels (pits, gauge by
// WIDTH_SOURCE, alignments, cross level) gives a usable sample under the use options; the
// other frames pass unchanged and in order.
class VTrashFilter
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VTrashFilter() = default;
    explicit VTrashFilter(VTrashWatch watch);
    VTrashFilter(const VTrashFilter&) = delete;
    VTrashFilter& operator=(const VTrashFilter&) = delete;
    ~VTrashFilter() override;

    void Put(const VFramePtr& frame) override;

private:
    VTrashWatch watch;
    std::uint64_t dropped = 0;
};

// The six channels of a dropped frame for the user, each with why it is unusable: "константа"
// for a value the constant-value check rejected, "сбой" for one the car flagged, "не
// используется" for one the use options switch off; for example "Просадка левая: константа, …".
std::wstring TrashChannelsText(const VLiveParameter& frame);
