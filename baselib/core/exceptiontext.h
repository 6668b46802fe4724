#pragma once

#include "baselib/core/exception.h"

#include <exception>
#include <string>

// The text of a failure for the log or a box: the full description of one of the system's own,
// the text of a standard one. A failure of any other kind is thrown on.
std::wstring DescribeException(const std::exception_ptr& failure);
