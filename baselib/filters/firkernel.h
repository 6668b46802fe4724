#pragma once

#include <complex>
#include <cstddef>
#include <deque>
#include <vector>

// The taps of a FIR kernel, tap 0 first.
using VFIRKernel = std::deque<double>;

// Kernels of n + 1 taps centred on tap n / 2, windowed (Blackman) and normalised to the sum 1.
// n must be even; an odd n throws std::runtime_error "Odd value expected".
// Gaussian: sigma = (n + 1) / (2 * k), k the shape factor.
VFIRKernel MakeGaussKernel(std::size_t n, double k);
// Windowed sinc of the cut-off x (cycles per sample).
VFIRKernel MakeSincKernel(std::size_t n, double x);
// A single 1 at tap k, the other taps 0; k beyond the kernel throws std::out_of_range.
// A kernel that the window wipes out (a single tap) throws "Kernel cannot be normalised".
VFIRKernel MakeImpulseKernel(std::size_t n, std::size_t k);

void ApplyBlackmanWindow(VFIRKernel& kernel);
// Spectral inversion around the centre tap: the complement of a low-pass is a high-pass.
void InvertKernel(VFIRKernel& kernel);

// Unnormalised forward DFT of the kernel padded with zeros to the block length
// L = (N - 1) + (N - 1) div 4 (at least N) that the FFT filter works with.
std::vector<std::complex<double>> ComputeSpectrum(const VFIRKernel& kernel);
