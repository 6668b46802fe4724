#pragma once

#include "baselib/dataflow/dataflow.h"
#include "live/processing/sectiontail.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

class VLiveParameter;
class VRideRecorder;

// The chain stage before the first stage that holds frames: every frame passes on unchanged and
// joins the section's provisional tail; when the car stands (HandHeld) the frames not yet on
// disk are written as the newest section's tail, once for as long as they stay the same (the
// release comes every second of a standstill). Every use of the recorder holds the lock: the
// stage runs on a worker of the chain.
class VTailKeeper : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    // Neither is owned.
    VTailKeeper(VRideRecorder& recorder, std::mutex& lock) : recorder(recorder), lock(lock) {}
    VTailKeeper(const VTailKeeper&) = delete;
    VTailKeeper& operator=(const VTailKeeper&) = delete;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void HandHeld() override;

    // Frames between two forgettings of those on disk.
    static constexpr int DROP_FRAMES = 100;

private:
    // Forgets the frames on disk; the lock held.
    void DropWritten();

    VRideRecorder& recorder;
    std::mutex& lock;
    VSectionTail tail;
    int sinceDrop = 0;
    // The first and last frame numbers of the tail last written; none while none is on disk.
    std::optional<std::pair<std::int64_t, std::int64_t>> written;
};
