#pragma once

// How many records the program log keeps in memory for its pane (the file keeps every line).
// A setting of the installation: the environment variable SLEDIX_LOG_RECORD_LIMIT overrides the
// default of VLog::DEFAULT_RECORD_LIMIT, and the programs apply it when they open their log.

#include <cstddef>

// Name of the environment variable that holds the limit.
extern const char* const LOG_RECORD_LIMIT_VARIABLE;

// The limit the environment gives (a decimal number of at least 1), else the default. Throws
// VSimpleException, naming the variable and its value, for anything else.
std::size_t LogRecordLimitFromEnvironment();
