#pragma once

#include "grlib/paramdrawing/waysectionentry.h"

#include <cstdint>
#include <string>
#include <vector>

// The way sections the user chose in a tree or as a route, with the direction type they belong
// to. Entries are kept in ascending order of direction code, way code, start km and start metres.
class VWaySelection
{
public:
    const std::wstring& GetName() const { return name; }
    void SetName(const std::wstring& value) { name = value; }

    // Appends a copy and sorts again; entries equal in all four keys keep no particular order.
    void Add(const VWaySectionEntry& entry);
    // Removes every entry and forgets the kind; the name stays.
    void Clear();
    std::uint64_t Count() const { return entries.size(); }
    // Throws std::out_of_range for an index not below Count.
    const VWaySectionEntry& At(std::uint64_t index) const;
    // Removes the entry, the later ones moving down by one; std::out_of_range past the end.
    void RemoveSection(std::uint64_t index);
    // Overwrites the entry without sorting again: an edited selection may stand out of order until
    // the next Add. std::out_of_range past the end.
    void ReplaceSection(std::uint64_t index, const VWaySectionEntry& entry);

    // Below 1 means main ways, above 0 station ways; -1 while nothing is chosen.
    std::int32_t GetKind() const { return kind; }
    void SetKind(std::int32_t value) { kind = value; }

private:
    std::wstring name;
    std::vector<VWaySectionEntry> entries;
    std::int32_t kind = -1;
};
