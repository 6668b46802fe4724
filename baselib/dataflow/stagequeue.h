#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>

// An allocator that keeps the last block it freed and hands it out again. Items pass through
// a stage's queue steadily: the deque frees a block at its front about when it takes a new one
// at its back, so with this allocator a warmed-up queue stops allocating. Each instance keeps
// its own block; copies start without one, and any instance may free any block.
template <class T>
class VBlockCachingAllocator
{
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    VBlockCachingAllocator() noexcept = default;
    VBlockCachingAllocator(const VBlockCachingAllocator&) noexcept {}
    template <class U>
    VBlockCachingAllocator(const VBlockCachingAllocator<U>&) noexcept
    {
    }
    VBlockCachingAllocator& operator=(const VBlockCachingAllocator&) noexcept { return *this; }
    ~VBlockCachingAllocator()
    {
        if (cached != nullptr)
            std::allocator<T>().deallocate(cached, cachedCount);
    }

    T* allocate(std::size_t n)
    {
        if (cached != nullptr && cachedCount == n)
        {
            T* block = cached;
            cached = nullptr;
            return block;
        }
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* block, std::size_t n) noexcept
    {
        if (cached == nullptr)
        {
            cached = block;
            cachedCount = n;
        }
        else
        {
            std::allocator<T>().deallocate(block, n);
        }
    }

    template <class U>
    bool operator==(const VBlockCachingAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    T* cached = nullptr;
    std::size_t cachedCount = 0;
};

// The first-in first-out queue of the stages: a deque, so items stay where they are while
// others are added.
template <class T>
using VStageQueue = std::deque<T, VBlockCachingAllocator<T>>;
