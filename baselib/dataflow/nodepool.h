#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

// The lock of a node pool that only one thread uses: it costs nothing.
struct VNoLock
{
    void lock() noexcept {}
    void unlock() noexcept {}
};

// A free list of equally sized memory nodes for items that a stage makes and drops at a steady
// rate: a warmed-up stage takes back the nodes of the items it dropped instead of asking the
// heap. The node size is that of the first single item asked for; other requests go to the heap.
// With VNoLock (VNodePool) not for use by two threads at once; with std::mutex (VSharedNodePool)
// items may be made on one thread and dropped on any other, as the frames handed between the
// threads of a pipeline are.
template <class Lock>
class VBasicNodePool : public std::enable_shared_from_this<VBasicNodePool<Lock>>
{
public:
    VBasicNodePool() = default;
    VBasicNodePool(const VBasicNodePool&) = delete;
    VBasicNodePool& operator=(const VBasicNodePool&) = delete;
    ~VBasicNodePool()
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
        const std::lock_guard guard(lock);
        return TakeLocked(bytes);
    }

    void Give(void* node, std::size_t bytes) noexcept
    {
        const std::lock_guard guard(lock);
        GiveLocked(node, bytes);
    }

private:
    struct VFreeNode
    {
        VFreeNode* next;
    };

    template <class T, class Pool>
    friend class VPoolAllocator;

    void* TakeLocked(std::size_t bytes)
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

    void GiveLocked(void* node, std::size_t bytes) noexcept
    {
        if (bytes != nodeSize)
        {
            ::operator delete(node);
            return;
        }
        freeNodes = ::new (node) VFreeNode{freeNodes};
    }

    // A node for an item of the allocators, and the pool's hold on itself from the first item.
    void* TakeItem(std::size_t bytes)
    {
        const std::lock_guard guard(lock);
        void* node = TakeLocked(bytes);
        if (liveItems++ == 0)
            itemsHold = this->shared_from_this();
        return node;
    }

    // The node of an item back; with the last item gone the pool lives on only while its maker
    // holds it, so the hold is let go outside the lock.
    void GiveItem(void* node, std::size_t bytes) noexcept
    {
        std::shared_ptr<VBasicNodePool> last;
        {
            const std::lock_guard guard(lock);
            GiveLocked(node, bytes);
            if (--liveItems == 0)
                last = std::move(itemsHold);
        }
    }

    [[no_unique_address]] Lock lock;
    VFreeNode* freeNodes = nullptr;
    std::size_t nodeSize = 0;
    // The items the allocators made and have not freed, and the pool's hold on itself while
    // there are any.
    std::size_t liveItems = 0;
    std::shared_ptr<VBasicNodePool> itemsHold;
};

using VNodePool = VBasicNodePool<VNoLock>;
using VSharedNodePool = VBasicNodePool<std::mutex>;

// An allocator of single items from a shared node pool, for boost::allocate_shared: each item
// keeps the pool alive, so items may outlive the stage that made them. The allocator made from
// the pool's pointer holds the pool; its copies (the one in every item's control block among
// them) only point to it, and the pool holds itself while items it made live, so that making and
// dropping an item changes no atomic reference count.
template <class T, class Pool = VNodePool>
class VPoolAllocator
{
public:
    using value_type = T;

    explicit VPoolAllocator(std::shared_ptr<Pool> pool) noexcept : owner(std::move(pool)), pool(owner.get()) {}
    VPoolAllocator(const VPoolAllocator& other) noexcept : pool(other.pool) {}
    template <class U>
    VPoolAllocator(const VPoolAllocator<U, Pool>& other) noexcept : pool(other.pool)
    {
    }
    VPoolAllocator& operator=(const VPoolAllocator&) = delete;

    T* allocate(std::size_t n) { return static_cast<T*>(pool->TakeItem(n * sizeof(T))); }

    void deallocate(T* item, std::size_t n) noexcept { pool->GiveItem(item, n * sizeof(T)); }

    template <class U>
    bool operator==(const VPoolAllocator<U, Pool>& other) const noexcept
    {
        return pool == other.pool;
    }

private:
    template <class U, class P>
    friend class VPoolAllocator;

    std::shared_ptr<Pool> owner;
    Pool* pool;
};
