#pragma once

#include "uilib/tripfiles/filedescription.h"
#include "uilib/tripfiles/stationdescription.h"
#include "uilib/tripfiles/traildescription.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// A list of descriptions held by shared pointers: a copy shares the descriptions, so one that the
// folder list re-reads changes in every copy. The sort state is 0 when unsorted, k + 1 when sorted
// by key k in the key's own direction and -(k + 1) when sorted by key k in reverse.
template <class T>
class VDescriptions
{
public:
    using VItem = std::shared_ptr<T>;
    // True when the left description comes first in the key's own direction.
    using VOrder = bool (*)(const T& left, const T& right);
    static constexpr std::uint64_t NOT_FOUND = std::numeric_limits<std::uint64_t>::max();

    VDescriptions() = default;
    VDescriptions(const std::wstring& folder, const std::wstring& cacheName, const std::wstring& mask)
        : cacheName(cacheName), mask(mask), folder(folder)
    {
    }
    VDescriptions(const VDescriptions&) = default;
    VDescriptions& operator=(const VDescriptions&) = default;
    virtual ~VDescriptions() = default;

    // Marks the entry's trip as stored in the database; an index outside the list changes nothing.
    virtual void SetInBase(std::uint64_t index, bool flag)
    {
        (void)index;
        (void)flag;
    }

    // The first entry whose name (with extension) equals the name part of the given one, letter
    // case included; folders are not compared. NOT_FOUND when there is none.
    std::uint64_t Find(const VFileName& name) const
    {
        for (std::uint64_t i = 0; i < items.size(); ++i)
            if (items[i]->file.GetName() == name.GetName())
                return i;
        return NOT_FOUND;
    }

    void Clear() { items.clear(); }
    void Add(const VItem& item) { items.push_back(item); }
    std::uint64_t Count() const { return items.size(); }
    const VItem& At(std::uint64_t index) const { return items.at(index); }
    std::vector<VItem>& Items() { return items; }
    const std::vector<VItem>& Items() const { return items; }

    // A click on a column sorts by its key, a second one reverses; keep re-sorts in the direction
    // the user chose. A key the list does not know changes neither order nor state.
    void Sort(std::int32_t key, bool keep)
    {
        const VOrder order = GetOrder(key);
        if (order == nullptr)
            return;
        if (sortState == key + 1 && !keep)
        {
            std::reverse(items.begin(), items.end());
            sortState = -(key + 1);
            return;
        }
        std::sort(items.begin(), items.end(), [order](const VItem& a, const VItem& b) { return order(*a, *b); });
        if (sortState == -(key + 1) && keep)
            std::reverse(items.begin(), items.end());
        else
            sortState = key + 1;
    }

    std::int32_t GetSortState() const { return sortState; }
    void SetSortState(std::int32_t state) { sortState = state; }
    bool IsLoaded() const { return loaded; }
    void SetLoaded(bool value) { loaded = value; }
    const std::wstring& GetFolder() const { return folder; }
    void SetFolder(const std::wstring& value) { folder = value; }
    const std::wstring& GetCacheName() const { return cacheName; }
    const std::wstring& GetMask() const { return mask; }

protected:
    virtual VOrder GetOrder(std::int32_t key) const = 0;

    void SetEntryInBase(std::uint64_t index, bool flag)
    {
        if (index < items.size())
            items[index]->inBase = flag;
    }

private:
    std::int32_t sortState = 0;
    std::vector<VItem> items;
    bool loaded = false;
    std::wstring cacheName;
    std::wstring mask;
    std::wstring folder;
};

// The main-way trip files of a folder (sort keys 0 to 17).
class VListFiles : public VDescriptions<VFileDescription>
{
public:
    VListFiles() = default;
    explicit VListFiles(const std::wstring& folder) : VDescriptions(folder, L"_cache_magistrals.tmp", L"*.t6f") {}

    void SetInBase(std::uint64_t index, bool flag) override { SetEntryInBase(index, flag); }

protected:
    VOrder GetOrder(std::int32_t key) const override;
};

// The station-way trip files of a folder (sort keys 0 to 8).
class VListStations : public VDescriptions<VStationDescription>
{
public:
    VListStations() = default;
    explicit VListStations(const std::wstring& folder) : VDescriptions(folder, L"_cache_stations.tmp", L"*.r6f") {}

    void SetInBase(std::uint64_t index, bool flag) override { SetEntryInBase(index, flag); }
    // Stores the operator-mark counts of the entry; a position outside the list is ignored.
    void SetAttachCounts(std::uint64_t index, std::int32_t attachedToKnown, std::int32_t attached);

protected:
    VOrder GetOrder(std::int32_t key) const override;
};

// The trips read from the database, all of one kind (sort keys 0 to 22).
class VListTrails : public VDescriptions<VTrailDescription>
{
public:
    void SetAttachCounts(std::uint64_t index, std::int32_t attachedToKnown, std::int32_t attached);

protected:
    VOrder GetOrder(std::int32_t key) const override;
};

// The bytes of every file of the list; 0 for an empty list.
template <class T>
std::int64_t GetTotalFileSize(const VDescriptions<T>& list)
{
    std::int64_t total = 0;
    for (const auto& item : list.Items())
        total += item->size;
    return total;
}
