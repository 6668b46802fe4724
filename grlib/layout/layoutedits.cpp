/*
 * Inserts, appends and removes layout entries by position, checking each given position before
 * changing a list. AppendEmptyAreas combines the fit test with repeated insertion, so both ways of
 * adding areas share one placement rule.
 */
#include "grlib/layout/layoutedits.h"

#include <iterator>

std::uint64_t GetAreasEnd(const VChartLayout& layout)
{
    if (layout.areas.empty())
        return 0;
    // Both are read from files unchecked: the sum must not wrap.
    return std::uint64_t{layout.areas.back().relPos} + layout.areas.back().relSize;
}

std::optional<std::size_t> InsertNewArea(VChartLayout& layout, std::optional<std::size_t> after)
{
    // After this check *after + 1 is at most the list size, which is still a valid insertion
    // point.
    if (after && *after >= layout.areas.size())
        return std::nullopt;
    VAreaLayout area(NEW_AREA_NAME);
    area.axes.name = NEW_AREA_NAME;
    const std::size_t position = after ? *after + 1 : layout.areas.size();
    if (position > 0)
    {
        // This reference points into the vector and must not be used after the insert, which may
        // reallocate.
        const VAreaLayout& before = layout.areas[position - 1];
        area.relPos = before.relPos + before.relSize;
    }
    layout.areas.insert(layout.areas.begin() + static_cast<std::ptrdiff_t>(position), std::move(area));
    return position;
}

bool EmptyAreasFit(const VChartLayout& layout, int count)
{
    const std::uint64_t used = GetAreasEnd(layout);
    // The order matters: a negative count must not reach the cast, nor a used height above 100 the
    // subtraction. With 70 used, 30 areas fit and 31 do not.
    return count > 0 && used < TOTAL_AREA_HEIGHT && static_cast<std::uint64_t>(count) <= TOTAL_AREA_HEIGHT - used;
}

std::optional<std::size_t> AppendEmptyAreas(VChartLayout& layout, int count)
{
    if (!EmptyAreasFit(layout, count))
        return std::nullopt;
    const std::uint64_t used = GetAreasEnd(layout);
    // With 40 used and seven areas, 60 / 7 gives 8 each and leaves 4 percent free.
    const auto size = static_cast<std::uint32_t>((TOTAL_AREA_HEIGHT - used) / static_cast<std::uint64_t>(count));
    const std::size_t first = layout.areas.size();
    for (int i = 0; i < count; ++i)
    {
        const std::size_t position = *InsertNewArea(layout);
        VAreaLayout& area = layout.areas[position];
        // Must be set before the next pass, because the next area starts where this one ends.
        area.relSize = size;
        area.axes.showYScale = true;
        const bool last = i == count - 1;
        area.axes.showXScale = last;
        area.axes.showXCoord = last;
    }
    return first;
}

std::optional<std::size_t> AppendNewGraph(VChartLayout& layout, std::size_t area)
{
    if (area >= layout.areas.size())
        return std::nullopt;
    auto& graphs = layout.areas[area].axes.graphs;
    graphs.emplace_back(NEW_GRAPH_NAME);
    return graphs.size() - 1;
}

// The remaining areas keep relPos and relSize, so the removed area's height stays empty on the
// page.
bool RemoveArea(VChartLayout& layout, std::size_t area)
{
    if (area >= layout.areas.size())
        return false;
    layout.areas.erase(layout.areas.begin() + static_cast<std::ptrdiff_t>(area));
    return true;
}

namespace {

template <typename List>
bool EraseAt(List& list, std::size_t index)
{
    if (index >= list.size())
        return false;
    list.erase(std::next(list.begin(), static_cast<std::ptrdiff_t>(index)));
    return true;
}

} // namespace

// The entry counts within its own list: 0 is the first graph or the first tool, depending on the
// flag.
bool RemoveAxesEntry(VChartLayout& layout, std::size_t area, std::size_t entry, bool graph)
{
    if (area >= layout.areas.size())
        return false;
    VAxesLayout& axes = layout.areas[area].axes;
    return graph ? EraseAt(axes.graphs, entry) : EraseAt(axes.tools, entry);
}
