#pragma once

// The trip statements of the folder and station popups: the command identifier of each item and
// the statement type the trip report job builds for it (whose default file name the save dialog
// proposes, VTripReport::GetDefaultFileName).

#include <cstdint>
#include <vector>

struct VStatementItem
{
    int id;
    std::int32_t type;
};

// Every statement item, in menu order.
const std::vector<VStatementItem>& StatementItems();

// The item of the command identifier; null when it is no statement item.
const VStatementItem* FindStatementItem(int id);
