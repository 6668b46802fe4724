#pragma once

// A record list that remembers the record found last.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// Searches a list of a-priori records for the first one a predicate accepts, testing the record
// found last before scanning from the first, so that slowly moving queries cost one test each.
// The answer is that of the scan whatever an earlier search left: a predicate accepts a record
// only for coordinates within [base, end] and accepts no more when the base is raised, so the
// remembered record is tested with its base moved past the ends of the records before it. At a
// coordinate that an earlier record may share (the end of a speed record is the base of the
// next) the test fails and the scan decides. Searches may come from several threads: each starts
// from the record some search found last and scans on its own, so they need no lock, only an
// atomic cursor, which is never copied or moved. Setting the records is not locked.
template <class T>
class VSituationCache
{
public:
    static constexpr std::uint64_t NotFound = static_cast<std::uint64_t>(-1);

    VSituationCache() = default;
    explicit VSituationCache(std::vector<T> records) { Assign(std::move(records)); }
    // A copy shares the records, which never change once set, and remembers none found.
    VSituationCache(const VSituationCache& other) { Share(other.lists); }
    VSituationCache& operator=(const VSituationCache& other)
    {
        if (this != &other)
            Share(other.lists);
        return *this;
    }
    // Takes the other cache's records; the other is left empty.
    VSituationCache& operator=(VSituationCache&& other)
    {
        if (this != &other)
        {
            Share(std::move(other.lists));
            other.Assign({});
        }
        return *this;
    }

    void Assign(std::vector<T> list)
    {
        auto made = std::make_shared<VLists>();
        made->records = std::move(list);
        made->ownParts = made->records;
        double reach = -std::numeric_limits<double>::infinity();
        for (T& part : made->ownParts)
        {
            const double end = part.end;
            if (reach >= part.base)
                part.base = std::nextafter(reach, std::numeric_limits<double>::infinity());
            if (end > reach)
                reach = end;
        }
        Share(std::move(made));
    }

    // The first record the predicate accepts, or a default record. The reference lives until the
    // records are set again; copy what is needed.
    template <class Predicate>
    const T& Find(Predicate&& predicate) const
    {
        const std::size_t found = Search(predicate);
        return found < lists->records.size() ? lists->records[found] : empty;
    }

    // The position of that record, NotFound when none.
    template <class Predicate>
    std::uint64_t FindIndex(Predicate&& predicate) const
    {
        const std::size_t found = Search(predicate);
        return found < lists->records.size() ? found : NotFound;
    }

    const std::vector<T>& GetRecords() const { return lists->records; }

private:
    struct VLists
    {
        std::vector<T> records;
        // Each record with its base moved past the greatest end of the records before it where
        // that end reaches it: what the record answers for that no earlier record can.
        std::vector<T> ownParts;
    };

    void Share(std::shared_ptr<const VLists> from)
    {
        lists = std::move(from);
        cursor.store(lists->records.size(), std::memory_order_relaxed);
    }

    template <class Predicate>
    std::size_t Search(Predicate& predicate) const
    {
        const std::vector<T>& records = lists->records;
        const std::vector<T>& ownParts = lists->ownParts;
        std::size_t found = cursor.load(std::memory_order_relaxed);
        if (found < ownParts.size() && predicate(ownParts[found]))
            return found;
        found = 0;
        while (found < records.size() && !predicate(records[found]))
            ++found;
        cursor.store(found, std::memory_order_relaxed);
        return found;
    }

    std::shared_ptr<const VLists> lists = std::make_shared<const VLists>();
    mutable std::atomic<std::size_t> cursor = 0;
    T empty{};
};
