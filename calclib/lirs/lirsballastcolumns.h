#pragma once

// The column lists of the scanning package's tables in header order, each ending with "Lat",
// "Lon", "Alt". Only balastwsbp.csv carries data; the others go to the receiver as their header.

#include <string>
#include <vector>

const std::vector<std::wstring>& BalastWsbpColumns();
const std::vector<std::wstring>& BalastHgColumns();
const std::vector<std::wstring>& BalastWbpColumns();
const std::vector<std::wstring>& BalastWsColumns();
const std::vector<std::wstring>& NotGbrPlColumns();
const std::vector<std::wstring>& PereezdColumns();
