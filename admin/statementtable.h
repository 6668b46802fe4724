#pragma once

// The trip statements of the folder and station popups: the command identifier of each item, the
// statement type the trip report job builds for it and the file name the save dialog proposes.

#include <cstdint>
#include <vector>

struct VStatementItem
{
    int id;
    std::int32_t type;
    // As VTripReport::GetDefaultFileName gives it for the type.
    const wchar_t* defaultName;
};

// Every statement item, in menu order.
const std::vector<VStatementItem>& StatementItems();

// The item of the command identifier; null when it is no statement item.
const VStatementItem* FindStatementItem(int id);
