#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

// The link between two stages on threads of their own: one thread puts items, the other takes
// them in the same order. At most `capacity` items wait (0 for no bound), so that a fast producer
// waits for a slow consumer instead of filling the memory. Either side may stop the link: from
// then on nothing waits, Put drops its item and answers false and Take answers nothing, so that
// a stage that fails or is abandoned releases the threads on both sides of it.
template <class T>
class VBlockQueue
{
public:
    explicit VBlockQueue(std::size_t capacity = 0) : capacity(capacity) {}
    VBlockQueue(const VBlockQueue&) = delete;
    VBlockQueue& operator=(const VBlockQueue&) = delete;

    // Waits for room; false, with the item dropped, once the link is stopped.
    bool Put(T item)
    {
        std::unique_lock lock(mutex);
        roomOrStop.wait(lock, [this] { return stopped || capacity == 0 || items.size() < capacity; });
        if (stopped)
            return false;
        items.push_back(std::move(item));
        lock.unlock();
        itemOrStop.notify_one();
        return true;
    }

    // The oldest item, waiting for one; nothing once the link is stopped.
    std::optional<T> Take()
    {
        std::unique_lock lock(mutex);
        itemOrStop.wait(lock, [this] { return stopped || !items.empty(); });
        return PopLocked(lock);
    }

    // The oldest item if one waits now, without waiting.
    std::optional<T> TryTake()
    {
        std::unique_lock lock(mutex);
        return PopLocked(lock);
    }

    // Ends the link for both sides; the items still waiting are dropped.
    void Stop()
    {
        std::deque<T> dropped;
        {
            const std::lock_guard lock(mutex);
            stopped = true;
            dropped.swap(items);
        }
        roomOrStop.notify_all();
        itemOrStop.notify_all();
    }

private:
    std::optional<T> PopLocked(std::unique_lock<std::mutex>& lock)
    {
        if (stopped || items.empty())
            return std::nullopt;
        std::optional<T> item(std::move(items.front()));
        items.pop_front();
        lock.unlock();
        roomOrStop.notify_one();
        return item;
    }

    const std::size_t capacity;
    std::mutex mutex;
    std::condition_variable roomOrStop;
    std::condition_variable itemOrStop;
    std::deque<T> items;
    bool stopped = false;
};
