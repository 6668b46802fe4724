#include "live/receiver/samplequeue.h"

std::size_t VLiveSampleQueue::Take(std::deque<VLiveImportedParameter>& out, std::size_t max)
{
    std::lock_guard lock(mutex);
    std::size_t moved = 0;
    for (; moved < max && !samples.empty(); ++moved)
    {
        out.push_back(samples.front());
        samples.pop_front();
        ++removed;
    }
    while (!losses.empty() && losses.front() <= removed)
        losses.pop_front();
    return moved;
}

void VLiveSampleQueue::Clear()
{
    std::lock_guard lock(mutex);
    removed += samples.size();
    samples.clear();
    losses.clear();
}

void VLiveSampleQueue::MarkLoss()
{
    std::lock_guard lock(mutex);
    if (appended == markedAt)
        return;
    losses.push_back(appended);
    markedAt = appended;
}
