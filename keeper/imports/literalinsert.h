#pragma once

// An insert of plain literals, INSERT INTO ... VALUES (<integer or quoted text>, ...), as the same
// insert with parameters: the server prepares each text anew, and a command file of such inserts
// then shares one prepared text. The part before VALUES may hold names only; an integer has at
// most nine digits (it always fits an INTEGER); '' in a text is one quote; nothing may follow
// the closing bracket. Any other statement gives none and runs as written.

#include "dblib/values/field.h"

#include <optional>
#include <string>
#include <vector>

struct VParameterizedInsert
{
    std::wstring sql;
    std::vector<VIBField> params;
};

std::optional<VParameterizedInsert> ParameterizeLiteralInsert(const std::wstring& sql);
