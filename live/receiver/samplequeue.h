#pragma once

#include "baselib/dataflow/stagequeue.h"
#include "calclib/frames/liveparameter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

// The decoded samples a receiver hands to the ride thread, under their own mutex: the receiver
// appends at the back, the ride thread takes from the front. Nothing else is locked while the
// mutex is held. The receiver marks where a connection was lost, so that the ride ends what it
// holds of the frames before that point before it takes the frames after it.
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
    // Moves up to max samples from the front to the back of out, passing over the losses; the
    // number moved.
    std::size_t Take(std::deque<VLiveImportedParameter>& out, std::size_t max = SIZE_MAX);
    // Calls append(samples) under the mutex, so that a whole block goes in at once; append only
    // adds at the back.
    template <class F>
    void Append(F&& append)
    {
        std::lock_guard lock(mutex);
        const std::size_t before = samples.size();
        append(samples);
        appended += samples.size() - before;
    }
    // The connection was lost after the samples appended so far; a loss right after another, with
    // no sample between them, marks nothing new.
    void MarkLoss();
    // Hands the samples at the front to put one by one under the mutex, removing each, until the
    // queue is empty, put returns false (the sample it was given is removed all the same) or a
    // loss is reached. True when it stopped at a loss: that mark is then gone, and the next call
    // goes on after it.
    template <class F>
    bool Transfer(F&& put)
    {
        std::lock_guard lock(mutex);
        while (true)
        {
            if (!losses.empty() && losses.front() <= removed)
            {
                losses.pop_front();
                return true;
            }
            if (samples.empty())
                return false;
            const bool more = put(samples.front());
            samples.pop_front();
            ++removed;
            if (!more)
                return false;
        }
    }
    // Empties the queue; the losses marked go with the samples before them.
    void Clear();

private:
    mutable std::mutex mutex;
    VSamples samples;
    // Samples appended and removed since the queue was made, and the appended counts at which a
    // connection was lost, oldest first.
    std::uint64_t appended = 0;
    std::uint64_t removed = 0;
    std::deque<std::uint64_t> losses;
    // The appended count of the last loss marked.
    std::uint64_t markedAt = 0;
};
