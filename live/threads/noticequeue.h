#pragma once

// The notices the ride thread has for the operator (a side-track change, an error of the
// processing chain): the ride thread only queues them and goes on, the user-interface thread
// takes them in order on its timer tick and shows them. The ride thread never waits for a box
// the operator has to close, since the user-interface thread joins it when the ride stops.

#include "live/threads/guarded.h"

#include <deque>
#include <string>
#include <vector>

// The icon of the message box a notice is shown in.
enum class VNoticeIcon
{
    INFORMATION,
    WARNING,
    ERROR
};

struct VNotice
{
    std::wstring caption;
    std::wstring text;
    VNoticeIcon icon = VNoticeIcon::INFORMATION;

    bool operator==(const VNotice&) const = default;
};

// A first-in first-out queue of notices for any number of threads; no call waits for more than
// the queue's own lock.
class VNoticeQueue
{
public:
    VNoticeQueue() = default;
    VNoticeQueue(const VNoticeQueue&) = delete;
    VNoticeQueue& operator=(const VNoticeQueue&) = delete;

    void Push(VNotice notice);
    // Everything queued so far, oldest first; the queue is left empty.
    std::vector<VNotice> TakeAll();

private:
    VLockedValue<std::deque<VNotice>> notices;
};

// The program's queue: the ride's stages fill it, the main frame drains it.
VNoticeQueue& LiveNotices();
