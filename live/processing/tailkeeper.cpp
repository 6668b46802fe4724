/*
 * Copies each passing frame into the tail, drops what the recorder has flushed, and at a
 * standstill has the recorder keep the rest.
 */
#include "live/processing/tailkeeper.h"

#include "calclib/frames/liveparameter.h"
#include "live/processing/riderecorder.h"

void VTailKeeper::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    tail.Add(*frame);
    outputQueue.push_back(frame);
    if (++sinceDrop >= DROP_FRAMES)
    {
        const std::lock_guard held(lock);
        DropWritten();
    }
}

void VTailKeeper::HandHeld()
{
    const std::lock_guard held(lock);
    DropWritten();
    if (tail.IsEmpty())
        return;
    const std::pair<std::int64_t, std::int64_t> frames{tail.GetFrameNumber(0), tail.GetLastFrame()};
    // A failed write resets written, so the next standstill release tries again.
    if (written != frames)
        written = recorder.KeepTail(tail) ? std::optional(frames) : std::nullopt;
}

void VTailKeeper::DropWritten()
{
    sinceDrop = 0;
    tail.DropThrough(recorder.GetFlushedFrame());
}
