#pragma once

// The heap allocations of a benchmark program: included once, by the program's only source, it
// replaces the global operator new and delete and counts every allocation.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace allocationcount {

inline std::atomic<std::size_t> allocations{0};

// The allocations made since the program started.
inline std::size_t Count()
{
    return allocations.load(std::memory_order_relaxed);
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
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
