#pragma once

// A record list that remembers the record found last.

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// Searches a list of a-priori records (in coordinate order) for the first one a predicate accepts,
// testing the record found last before scanning from the first, so that slowly moving queries cost
// one test each. Searches lock the cache and may come from several threads; setting the records
// is not locked. The mutex is never copied or moved.
template <class T>
class VSituationCache
{
public:
    static constexpr std::uint64_t NotFound = static_cast<std::uint64_t>(-1);

    VSituationCache() = default;
    explicit VSituationCache(std::vector<T> records) : records(std::move(records)), cursor(this->records.size()) {}
    VSituationCache(const VSituationCache& other) : records(other.records), cursor(records.size()) {}
    VSituationCache& operator=(const VSituationCache& other)
    {
        if (this != &other)
            Assign(other.records);
        return *this;
    }
    // Takes the other cache's records; the other is left empty.
    VSituationCache& operator=(VSituationCache&& other)
    {
        if (this != &other)
        {
            records = std::move(other.records);
            other.records.clear();
            other.cursor = 0;
            cursor = records.size();
            empty = T();
        }
        return *this;
    }

    void Assign(std::vector<T> list)
    {
        records = std::move(list);
        cursor = records.size();
        empty = T();
    }

    // The first record the predicate accepts, or a default record. The reference lives until the
    // records are set again; copy what is needed.
    template <class Predicate>
    const T& Find(Predicate&& predicate) const
    {
        std::lock_guard<std::mutex> guard(lock);
        Search(predicate);
        return cursor < records.size() ? records[cursor] : empty;
    }

    // The position of that record, NotFound when none.
    template <class Predicate>
    std::uint64_t FindIndex(Predicate&& predicate) const
    {
        std::lock_guard<std::mutex> guard(lock);
        Search(predicate);
        return cursor < records.size() ? cursor : NotFound;
    }

    const std::vector<T>& GetRecords() const { return records; }

private:
    template <class Predicate>
    void Search(Predicate& predicate) const
    {
        if (cursor < records.size() && predicate(records[cursor]))
            return;
        cursor = 0;
        while (cursor < records.size() && !predicate(records[cursor]))
            ++cursor;
    }

    std::vector<T> records;
    mutable std::size_t cursor = 0;
    T empty{};
    mutable std::mutex lock;
};
