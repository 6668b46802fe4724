/*
 * Holds the section entries of a way selection in a vector that Add sorts by direction code, way
 * code and section start. Callers address entries by index, so an index taken before Add,
 * RemoveSection or Clear may afterwards mean another entry or none.
 */
#include "uilib/tripfiles/wayselection.h"

#include "baselib/text/strlib.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <tuple>

namespace
{

// Codes compare as the stored texts do: by UTF-16 code units, which differs from comparing
// wide characters for characters beyond the basic plane.
bool EntryBefore(const VWaySectionEntry& left, const VWaySectionEntry& right)
{
    // The section end is not in the key, so entries differing only there have no fixed order.
    const auto leftKey = std::make_tuple(WStringToUtf16(left.dirCode), WStringToUtf16(left.wayCode),
                                         left.section.start.km, left.section.start.m);
    const auto rightKey = std::make_tuple(WStringToUtf16(right.dirCode), WStringToUtf16(right.wayCode),
                                          right.section.start.km, right.section.start.m);
    return leftKey < rightKey;
}

} // namespace

void VWaySelection::Add(const VWaySectionEntry& entry)
{
    entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), EntryBefore);
}

void VWaySelection::Clear()
{
    entries.clear();
    // Being below 1, this kind falls in the same group as 0 in the way filter.
    kind = -1;
}

const VWaySectionEntry& VWaySelection::At(std::uint64_t index) const
{
    return entries.at(index);
}

void VWaySelection::RemoveSection(std::uint64_t index)
{
    // Erasing past the end would be undefined, so the index is checked first.
    if (index >= entries.size())
        throw std::out_of_range("VWaySelection::RemoveSection");
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void VWaySelection::ReplaceSection(std::uint64_t index, const VWaySectionEntry& entry)
{
    entries.at(index) = entry;
}
