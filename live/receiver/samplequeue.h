#pragma once

#include "baselib/dataflow/stagequeue.h"
#include "calclib/frames/liveparameter.h"

#include <cstddef>
#include <deque>
#include <mutex>

// The decoded samples a receiver hands to the ride thread, under their own mutex: the receiver
// appends at the back, the ride thread takes from the front. Nothing else is locked while the
// mutex is held.
class VLiveSampleQueue
{
public:
    // A sample fills a block of the deque by itself: the queue reuses the block its front freed,
    // so that a steady stream of samples allocates nothing.
    using VSamples = VStageQueue<VLiveImportedParameter>;

    std::size_t Size() const
    {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    // Moves up to max samples from the front to the back of out; the number moved.
    std::size_t Take(std::deque<VLiveImportedParameter>& out, std::size_t max = SIZE_MAX);
    // Calls append(samples) under the mutex, so that a whole block goes in at once; gives back
    // what it returns.
    template <class F>
    decltype(auto) Append(F&& append)
    {
        std::lock_guard lock(mutex);
        return append(samples);
    }
    // Hands the samples at the front to put one by one under the mutex, removing each, until the
    // queue is empty or put returns false (the sample it was given is removed all the same).
    template <class F>
    void Transfer(F&& put)
    {
        std::lock_guard lock(mutex);
        while (!samples.empty())
        {
            const bool more = put(samples.front());
            samples.pop_front();
            if (!more)
                return;
        }
    }
    void Clear();

private:
    mutable std::mutex mutex;
    VSamples samples;
};
