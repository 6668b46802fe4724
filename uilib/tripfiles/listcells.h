#pragma once

#include "uilib/tripfiles/descriptions.h"

#include <cstdint>
#include <string>
#include <vector>

// The columns of the trip list controls and the text of each cell, without a window: the
// controls ask for one cell at a time.
struct VListColumn
{
    std::wstring title;
    bool alignRight = false;
    int width = 0;
    // The sort key a click on the column applies; -1 when the click only repaints.
    std::int32_t sortKey = -1;
};

const std::vector<VListColumn>& FileListColumns();
const std::vector<VListColumn>& StationListColumns();
// The main-way trip list, or with station set the station-way one.
const std::vector<VListColumn>& TrailListColumns(bool station);

// An unknown column gives an empty text.
std::wstring FileCellText(const VFileDescription& file, std::int32_t column);
std::wstring StationCellText(const VStationDescription& station, std::int32_t column);
std::wstring TrailCellText(const VTrailDescription& trail, std::int32_t column, bool station);
