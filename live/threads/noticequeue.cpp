/*
 * Passes notices between threads through one locked deque, which each take empties whole.
 */
#include "live/threads/noticequeue.h"

#include <iterator>
#include <utility>

void VNoticeQueue::Push(VNotice notice)
{
    notices.Update([&](std::deque<VNotice>& queue) { queue.push_back(std::move(notice)); });
}

std::vector<VNotice> VNoticeQueue::TakeAll()
{
    std::deque<VNotice> taken;
    // The swap keeps the lock short: building the vector happens after its release.
    notices.Update([&](std::deque<VNotice>& queue) { taken.swap(queue); });
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

VNoticeQueue& LiveNotices()
{
    static VNoticeQueue queue;
    return queue;
}
