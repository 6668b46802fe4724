#pragma once

#include <ibase.h>

#include <string>

// True when a client call reported a failure in its status vector.
bool IsStatusFailure(const ISC_STATUS* status);
// True when a failure of the status vector carries the error code anywhere in its chain.
bool StatusContainsCode(const ISC_STATUS* status, ISC_STATUS code);
// True when a failure of the status vector carries the operating system's error number
// (isc_arg_unix) anywhere in its chain.
bool StatusContainsSystemError(const ISC_STATUS* status, int error);

// The server's messages of a status vector as one text (UTF-8), each message followed by a
// blank, with every known constraint name replaced by its message; "Success!" when the vector
// reports no failure.
std::string FormatStatusVector(const ISC_STATUS* status);

// Replaces the first whole-word, case-insensitive occurrence of every known constraint name.
std::wstring ReplaceConstraintNames(const std::wstring& text);
