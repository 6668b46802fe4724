#pragma once

#include "baselib/core/exception.h"

#include <exception>
#include <string>

// The text of a failure for the log: the full description of one of the system's own (with its
// source location), the text of a standard one. A failure of any other kind is thrown on.
std::wstring DescribeException(const std::exception_ptr& failure);
// The text of a failure for a box: the description of one of the system's own (its message and
// details), the text of a standard one without the source location that ends a located error
// (WithoutSourceLocation); the log keeps the whole text (DescribeException). A failure of any
// other kind is thrown on.
std::wstring DescribeExceptionForUser(const std::exception_ptr& failure);
// The same of a caught standard failure.
std::wstring DescribeExceptionForUser(const std::exception& failure);
// One of the system's own failures as one text where no box holds its details (a list of
// failures, a report line): after a message that ends its sentence (".", "!", "?") the details
// on a line of their own, after one that ends in ":" a blank, else ": ". Never ".:" run
// together, never the location.
std::wstring FailureText(const VException& failure);
