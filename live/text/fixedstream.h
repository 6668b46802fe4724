#pragma once

#include <sstream>

// A wide text stream for the numbers of the live program's texts: with a precision of 0 or more
// numbers are written in fixed notation with that many decimals, otherwise in the default one.
std::wostringstream MakeFixedStream(int precision);
