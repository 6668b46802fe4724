#pragma once

// The status and registration broadcasts of a ride go out from a thread of their own: each takes
// at least 400 ms (three copies 200 ms apart), which must never hold the frame loop.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class VBroadcastQueue
{
public:
    // Broadcasts to the numeric IPv4 address and UDP port.
    VBroadcastQueue(std::wstring address, std::uint16_t port);
    // Sends what is still queued, in order, then ends the thread.
    ~VBroadcastQueue();
    VBroadcastQueue(const VBroadcastQueue&) = delete;
    VBroadcastQueue& operator=(const VBroadcastQueue&) = delete;

    // Queues the text; returns at once.
    void Send(std::wstring text);

private:
    void Run();

    const std::wstring address;
    const std::uint16_t port;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::wstring> texts;
    bool ending = false;
    std::thread thread;
};
