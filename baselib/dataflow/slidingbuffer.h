#pragma once

#include <cstddef>
#include <vector>

// A first-in first-out buffer kept in one piece of memory, for the windows that stages search
// by position: items are added at the back and dropped at the front, and its iterators are plain
// pointers, so that a binary search over it costs no deque arithmetic. Dropped items stay in
// place until they make up half of the storage, then the rest moves to the front; adding or
// dropping an item costs constant time on average. Adding invalidates pointers and references.
template <class T>
class VSlidingBuffer
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    bool empty() const { return first == items.size(); }
    std::size_t size() const { return items.size() - first; }

    T& operator[](std::size_t i) { return items[first + i]; }
    const T& operator[](std::size_t i) const { return items[first + i]; }
    T& front() { return items[first]; }
    const T& front() const { return items[first]; }
    T& back() { return items.back(); }
    const T& back() const { return items.back(); }

    iterator begin() { return items.data() + first; }
    iterator end() { return items.data() + items.size(); }
    const_iterator begin() const { return items.data() + first; }
    const_iterator end() const { return items.data() + items.size(); }

    void push_back(const T& item)
    {
        Compact();
        items.push_back(item);
    }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        Compact();
        return items.emplace_back(static_cast<Args&&>(args)...);
    }

    void pop_front()
    {
        ++first;
        if (first == items.size())
            clear();
    }

    // Keeps the first count items and drops the ones after them.
    void truncate(std::size_t count) { items.erase(items.begin() + static_cast<std::ptrdiff_t>(first + count), items.end()); }

    // Keeps the storage.
    void clear()
    {
        items.clear();
        first = 0;
    }

private:
    // Before the storage would grow, the dropped items give their room back.
    void Compact()
    {
        if (first == 0 || items.size() < items.capacity() || 2 * first < items.size())
            return;
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(first));
        first = 0;
    }

    std::vector<T> items;
    std::size_t first = 0;
};
