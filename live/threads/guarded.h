#pragma once

// The hand-overs between the threads of the live program: a flag, a small value, a value and a
// value with a changed flag. The flag and the small value are atomics, since the ride thread
// tests and stores several at every batch of frames; each other value is under its own mutex. Nothing here ever holds two locks at once, so these cannot take
// part in a lock-order cycle. Waits are polls with POLL_MS sleeps between tests (a worker's start
// is waited for on the changes its flags report instead); a flag
// set and reset again within one poll can be missed, which every user tolerates (a request stays
// set until its consumer resets it).

#include <atomic>
#include <mutex>
#include <utility>

// The sleep between two tests of a waiting poll.
inline constexpr int POLL_MS = 100;

class VGuardedFlag
{
public:
    VGuardedFlag() = default;
    VGuardedFlag(const VGuardedFlag&) = delete;
    VGuardedFlag& operator=(const VGuardedFlag&) = delete;

    bool Get() const { return value.load(); }
    // Sets the flag, then counts a change on the counter the flag reports to and wakes its
    // waiters.
    void Set()
    {
        value.store(true);
        if (changes)
        {
            changes->fetch_add(1);
            changes->notify_all();
        }
    }
    void Reset() { value.store(false); }
    // The counter that every later Set counts on (null: none); it must outlive the flag's sets.
    void ReportTo(std::atomic<unsigned>* counter) { changes = counter; }

    // 0 as soon as this flag is set, 1 as soon as the other is; this flag is tested first in
    // every poll. Neither flag changes.
    int WaitEither(const VGuardedFlag& other) const;
    // 0, 1 or 2 for the first of this, the second and the third flag found set, in that order.
    int WaitAny(const VGuardedFlag& second, const VGuardedFlag& third) const;
    // One poll of WaitEither without sleeping: 0, 1, or -1 when neither is set.
    int TestEither(const VGuardedFlag& other) const;

private:
    std::atomic<bool> value{false};
    std::atomic<unsigned>* changes = nullptr;
};

// A number or a flag word that one thread stores and others read as a whole, without a lock.
template <class T>
class VAtomicValue
{
public:
    static_assert(std::atomic<T>::is_always_lock_free);

    VAtomicValue() = default;
    explicit VAtomicValue(T value) : value(value) {}
    VAtomicValue(const VAtomicValue&) = delete;
    VAtomicValue& operator=(const VAtomicValue&) = delete;

    T Get() const { return value.load(); }
    void Set(T newValue) { value.store(newValue); }

private:
    std::atomic<T> value{};
};

// A value under its own mutex. Update runs a multi-step change (a map merge, a deque push) under
// the one lock, so that no reader sees it half done.
template <class T>
class VLockedValue
{
public:
    VLockedValue() = default;
    explicit VLockedValue(T value) : value(std::move(value)) {}
    VLockedValue(const VLockedValue&) = delete;
    VLockedValue& operator=(const VLockedValue&) = delete;

    T Get() const
    {
        std::lock_guard lock(mutex);
        return value;
    }
    void Set(T newValue)
    {
        std::lock_guard lock(mutex);
        value = std::move(newValue);
    }
    // Calls change(value) under the mutex and gives back what it returns.
    template <class F>
    decltype(auto) Update(F&& change)
    {
        std::lock_guard lock(mutex);
        return std::forward<F>(change)(value);
    }

private:
    T value{};
    mutable std::mutex mutex;
};

// A locked value whose writer sets "changed" after every store, so that a reader polls the flag
// and copies the value only when it changed.
template <class T>
class VGuardedValue
{
public:
    VGuardedValue() = default;
    explicit VGuardedValue(T value) : value(std::move(value)) {}

    T Get() const { return value.Get(); }
    // Stores, then sets the flag once the value's mutex is released.
    void Set(T newValue)
    {
        value.Set(std::move(newValue));
        changed.Set();
    }
    // A multi-step change under the value's mutex, then the flag.
    template <class F>
    void Update(F&& change)
    {
        value.Update(std::forward<F>(change));
        changed.Set();
    }
    bool IsChanged() const { return changed.Get(); }
    // When the value changed since the last take: copies it into target and gives true. The flag
    // is reset before the copy, so that a store made meanwhile sets it again and is taken by the
    // next call rather than lost.
    bool TakeChanged(T& target)
    {
        if (!changed.Get())
            return false;
        changed.Reset();
        target = value.Get();
        return true;
    }

    VGuardedFlag changed;

private:
    VLockedValue<T> value;
};
