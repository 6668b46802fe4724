#pragma once

#include <utility>
#include <vector>

// The amplitude spectrum of N evenly spaced samples (x, y): N div 2 + 1 pairs (frequency,
// amplitude), frequency i / (x_last - x_first) and amplitude |DFT_i| / N, so pair 0 holds
// the absolute mean. Fewer than two samples, or equal first and last x, throw VSimpleException.
std::vector<std::pair<double, double>> CalcAmplitudeSpectrum(std::vector<std::pair<double, double>> series);
