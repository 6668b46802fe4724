#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A free list of equally sized memory nodes for items that a stage makes and drops at a steady
// rate: a warmed-up stage takes back the nodes of the items it dropped instead of asking the
// heap. The node size is that of the first single item asked for; other requests go to the heap.
// Not for use by two threads at once.
class VNodePool
{
public:
    VNodePool() = default;
    VNodePool(const VNodePool&) = delete;
    VNodePool& operator=(const VNodePool&) = delete;
    ~VNodePool()
    {
        while (freeNodes != nullptr)
        {
            VFreeNode* next = freeNodes->next;
            ::operator delete(freeNodes);
            freeNodes = next;
        }
    }

    void* Take(std::size_t bytes)
    {
        if (nodeSize == 0 && bytes >= sizeof(VFreeNode))
            nodeSize = bytes;
        if (bytes != nodeSize)
            return ::operator new(bytes);
        if (freeNodes == nullptr)
            return ::operator new(nodeSize);
        VFreeNode* node = freeNodes;
        freeNodes = node->next;
        return node;
    }

    void Give(void* node, std::size_t bytes) noexcept
    {
        if (bytes != nodeSize)
        {
            ::operator delete(node);
            return;
        }
        freeNodes = ::new (node) VFreeNode{freeNodes};
    }

private:
    struct VFreeNode
    {
        VFreeNode* next;
    };

    VFreeNode* freeNodes = nullptr;
    std::size_t nodeSize = 0;
};

// An allocator of single items from a shared node pool, for boost::allocate_shared: each item
// keeps the pool alive, so items may outlive the stage that made them.
template <class T>
class VPoolAllocator
{
public:
    using value_type = T;

    explicit VPoolAllocator(std::shared_ptr<VNodePool> pool) noexcept : pool(std::move(pool)) {}
    template <class U>
    VPoolAllocator(const VPoolAllocator<U>& other) noexcept : pool(other.pool)
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(pool->Take(n * sizeof(T))); }
    void deallocate(T* item, std::size_t n) noexcept { pool->Give(item, n * sizeof(T)); }

    template <class U>
    bool operator==(const VPoolAllocator<U>& other) const noexcept
    {
        return pool == other.pool;
    }

private:
    template <class U>
    friend class VPoolAllocator;

    std::shared_ptr<VNodePool> pool;
};
