/*
 * Hands texts from callers to one worker thread, which sends them in order with the mutex
 * released.
 */
#include "live/ridethread/broadcastqueue.h"

#include "live/broadcast/broadcast.h"

// The thread member is declared last, so Run starts with the mutex, deque and flag already
// constructed.
VBroadcastQueue::VBroadcastQueue(std::wstring address, std::uint16_t port)
    : address(std::move(address)), port(port), thread([this] { Run(); })
{
}

VBroadcastQueue::~VBroadcastQueue()
{
    {
        std::lock_guard lock(mutex);
        ending = true;
    }
    wake.notify_one();
    thread.join();
}

void VBroadcastQueue::Send(std::wstring text)
{
    {
        std::lock_guard lock(mutex);
        texts.push_back(std::move(text));
    }
    wake.notify_one();
}

void VBroadcastQueue::Run()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return ending || !texts.empty(); });
        // An empty deque here means ending is set; texts queued before that still go out first.
        if (texts.empty())
            return;
        const std::wstring text = std::move(texts.front());
        texts.pop_front();
        lock.unlock();
        // SendUdpBroadcast logs its own failures and never throws.
        SendUdpBroadcast(port, text, address);
        lock.lock();
    }
}
