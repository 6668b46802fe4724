#pragma once

#include "keeper/imports/vektoncomparator.h"

#include <chrono>
#include <thread>

// Sets the hardware thread count the comparator sees while it lives.
class VThreadCount
{
public:
    explicit VThreadCount(unsigned count)
        : saved(VVEKTON_Comparator::SetThreadCountSource([count] { return count; }))
    {
    }
    ~VThreadCount() { VVEKTON_Comparator::SetThreadCountSource(saved); }
    VThreadCount(const VThreadCount&) = delete;
    VThreadCount& operator=(const VThreadCount&) = delete;

private:
    VVEKTON_Comparator::VThreadCountSource saved;
};

// Waits, without windows, until the comparator has finished; false after 20 seconds.
inline bool WaitFinished(const VVEKTON_Comparator& comparator)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!comparator.IsFinished())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
