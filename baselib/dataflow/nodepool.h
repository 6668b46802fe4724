#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A free list of equally sized memory nodes for items that a stage makes and drops at a steady
// rate: a warmed-up stage takes back the nodes of the items it dropped instead of asking the
// heap. The node size is that of the first single item asked for; other requests go to the heap.
// Not for use by two threads at once.
class VNodePool : public std::enable_shared_from_this<VNodePool>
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

    template <class T>
    friend class VPoolAllocator;

    VFreeNode* freeNodes = nullptr;
    std::size_t nodeSize = 0;
    // The items the allocators made and have not freed, and the pool's hold on itself while
    // there are any.
    std::size_t liveItems = 0;
    std::shared_ptr<VNodePool> itemsHold;
};

// An allocator of single items from a shared node pool, for boost::allocate_shared: each item
// keeps the pool alive, so items may outlive the stage that made them. The allocator made from
// the pool's pointer holds the pool; its copies (the one in every item's control block among
// them) only point to it, and the pool holds itself while items it made live, so that making and
// dropping an item changes no atomic reference count.
template <class T>
class VPoolAllocator
{
public:
    using value_type = T;

    explicit VPoolAllocator(std::shared_ptr<VNodePool> pool) noexcept : owner(std::move(pool)), pool(owner.get()) {}
    VPoolAllocator(const VPoolAllocator& other) noexcept : pool(other.pool) {}
    template <class U>
    VPoolAllocator(const VPoolAllocator<U>& other) noexcept : pool(other.pool)
    {
    }
    VPoolAllocator& operator=(const VPoolAllocator&) = delete;

    T* allocate(std::size_t n)
    {
        T* item = static_cast<T*>(pool->Take(n * sizeof(T)));
        if (pool->liveItems++ == 0)
            pool->itemsHold = pool->shared_from_this();
        return item;
    }

    void deallocate(T* item, std::size_t n) noexcept
    {
        pool->Give(item, n * sizeof(T));
        if (--pool->liveItems == 0)
        {
            // The last item gone: the pool lives on only while its maker holds it.
            const std::shared_ptr<VNodePool> last = std::move(pool->itemsHold);
        }
    }

    template <class U>
    bool operator==(const VPoolAllocator<U>& other) const noexcept
    {
        return pool == other.pool;
    }

private:
    template <class U>
    friend class VPoolAllocator;

    std::shared_ptr<VNodePool> owner;
    VNodePool* pool;
};
