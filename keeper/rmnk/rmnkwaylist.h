#pragma once

// The ways an РМН-К import can be limited to: the pairs of the package's way table.

#include "keeper/imports/vektonways.h"

#include <string>
#include <vector>

// The (UP_NOM, NOM) pairs of every row of the table "way" through all its parts, each once,
// sorted by direction code, then way code; a field a row lacks reads "NULL". None when the table
// is missing or its header fails.
std::vector<VWayPair> ReadRmnkWayList(const std::wstring& packageFolder);
