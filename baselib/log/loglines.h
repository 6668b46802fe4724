#pragma once

// How a log message becomes lines: the program log and the logs of single operations split the
// same way.

#include "baselib/log/log.h"

#include <vector>

// The record's text split at line feeds, a CR before a line feed dropped and empty lines left
// out; each line keeps the record's level and time, and every line after the first is a
// continuation.
std::vector<VLogRecord> SplitLogLines(const VLogRecord& record);
