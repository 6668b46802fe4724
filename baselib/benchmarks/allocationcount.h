#pragma once

// The heap allocations of a benchmark program: included once, by the program's only source, it
// replaces the global operator new and delete, counts every allocation and follows the bytes in
// use and their peak.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace allocationcount {

inline std::atomic<std::size_t> allocations{0};
inline std::atomic<std::size_t> bytesInUse{0};
inline std::atomic<std::size_t> peakBytes{0};

// The allocations made since the program started.
inline std::size_t Count()
{
    return allocations.load(std::memory_order_relaxed);
}

// The heap bytes in use now (as the allocator gives them, at least the sizes asked for).
inline std::size_t BytesInUse()
{
    return bytesInUse.load(std::memory_order_relaxed);
}

// The most bytes in use at once since the last ResetPeak; starts a new peak at the bytes in use.
inline std::size_t PeakBytes()
{
    return peakBytes.load(std::memory_order_relaxed);
}

inline void ResetPeak()
{
    peakBytes.store(BytesInUse(), std::memory_order_relaxed);
}

// Reports the items the loop just measured handled and its heap allocations per item, under
// "allocs/<item>", counted from the allocations made before the loop.
inline void CountPerItem(benchmark::State& state, std::int64_t items, std::size_t before, const std::string& item)
{
    state.SetItemsProcessed(items);
    state.counters["allocs/" + item] = static_cast<double>(Count() - before) / static_cast<double>(items);
}

} // namespace allocationcount

// Kept out of line so that the compiler pairs it with the delete below.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    allocationcount::allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    const std::size_t bytes = ::malloc_usable_size(p);
    const std::size_t inUse = allocationcount::bytesInUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = allocationcount::peakBytes.load(std::memory_order_relaxed);
    while (inUse > peak && !allocationcount::peakBytes.compare_exchange_weak(peak, inUse, std::memory_order_relaxed))
    {
    }
    return p;
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    if (p != nullptr)
        allocationcount::bytesInUse.fetch_sub(::malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
