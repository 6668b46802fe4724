#pragma once

#include <string>

// The best times of the conversion benchmarks: each case records its command and the floor it is
// measured against, both in the same run; the program prints every case's best pair and ratio
// when the benchmarks end.
void RecordConversionTime(const std::string& caseName, bool floor, double seconds);
