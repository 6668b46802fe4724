#pragma once

// The unnormalised Haar wavelet transform: pairwise half-differences (details) and averages,
// taken again over the averages down to one value. The coefficients of n = 2^k values are the
// n/2 finest details, then the n/4 details of the next level and so on down to the single
// coarsest detail, and last the mean of all values. An odd number of values at a level leaves
// the last one out. The wavelet threshold filter of the processing functions ("DWTF") drops the
// small details of blocks of 1024 values with it.

#include <vector>

// The coefficients of the values, as many for a power-of-two count; empty for no values.
std::vector<double> HaarForward(const std::vector<double>& values);
// The values of the coefficients of that layout; HaarInverse (HaarForward (v)) is v for every v
// of power-of-two length. Empty for no coefficients.
std::vector<double> HaarInverse(const std::vector<double>& coefficients);
