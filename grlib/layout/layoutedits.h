#pragma once

// The edits of a chart layout's area and graph lists that the layout tree of the graph setup
// makes: a tree item carries the position of its entry, so each edit says where the entry went or
// which one went, and the tree renumbers its items from that. A position outside its list is
// ignored. Areas are measured in percent of the page height.

#include "grlib/layout/chartlayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>

inline const wchar_t* const NEW_AREA_NAME = L"Область";
inline const wchar_t* const NEW_GRAPH_NAME = L"График";
// The whole page height.
constexpr std::uint32_t TOTAL_AREA_HEIGHT = 100;

// rel_pos + rel_size of the last area; 0 without areas.
std::uint64_t GetAreasEnd(const VChartLayout& layout);

// A new area "Область" (its axes named alike) of the whole height, starting where the area before
// it ends. After the area of that position, or at the end without one. Gives the new area's
// position; nothing when after is outside the list.
std::optional<std::size_t> InsertNewArea(VChartLayout& layout, std::optional<std::size_t> after = std::nullopt);

// count new areas at the end, sharing the height left below the last area (cut to whole
// percents, the same for each): every one shows the Y scale, only the last the X scale and the
// X coordinates. Gives the position of the first; nothing, and no change, when count is not
// positive or exceeds the whole percents left (areas of no height would be of no use, and a count
// typed by mistake in the billions would exhaust the memory).
std::optional<std::size_t> AppendEmptyAreas(VChartLayout& layout, int count);
// Whether count areas of at least one percent fit below the last area.
bool EmptyAreasFit(const VChartLayout& layout, int count);

// A new graph "График" at the end of the area's graphs; gives its position in them.
std::optional<std::size_t> AppendNewGraph(VChartLayout& layout, std::size_t area);

// Removes the area; the later ones move up. False when there is no such area.
bool RemoveArea(VChartLayout& layout, std::size_t area);
// Removes a graph (graph true) or a tool entry of the area's axes; the later ones of that list
// move up. False when there is no such entry.
bool RemoveAxesEntry(VChartLayout& layout, std::size_t area, std::size_t entry, bool graph);
