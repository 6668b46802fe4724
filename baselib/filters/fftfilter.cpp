#include "baselib/filters/fftfilter.h"

#include "baselib/core/exception.h"

#include <utility>

VFFTFilter::VFFTFilter(boost::shared_ptr<VFIRFilter> filter)
    : filter(filter ? std::move(filter) : throw NULL_POINTER_ERROR),
      kernelSize(this->filter->GetKernelSize()),
      blockLength(this->filter->GetSpectrumSize()),
      realInput(blockLength),
      complexBuffer(blockLength / 2 + 1),
      realOutput(blockLength),
      forwardPlan(VFftwPlan::RealToComplex(blockLength, realInput.Get(), complexBuffer.Get())),
      backwardPlan(VFftwPlan::ComplexToReal(blockLength, complexBuffer.Get(), realOutput.Get()))
{
    for (std::size_t i = 0; i <= blockLength / 2; ++i)
        conjugateSpectrum.push_back(std::conj(this->filter->GetSpectrumValue(i)));
}

void VFFTFilter::Put(const VPoint& sample)
{
    inputBuffer.push_back(sample);
    // Equality, not at-least: with L = N the buffer passes L and no block is ever made.
    if (inputBuffer.size() == blockLength && blockLength > kernelSize)
        ProcessBlock();
}

void VFFTFilter::ProcessBlock()
{
    bool corrupt = false;
    double* input = realInput.Get();
    for (std::size_t i = 0; i < blockLength; ++i)
    {
        input[i] = inputBuffer[i].value;
        corrupt = corrupt || inputBuffer[i].corrupt;
    }
    forwardPlan.Execute();

    // Multiplying by the conjugate spectrum correlates the block with the kernel. The real
    // backward transform reads only the first L / 2 + 1 values.
    std::complex<double>* spectrum = AsComplex(complexBuffer.Get());
    for (std::size_t i = 0; i <= blockLength / 2; ++i)
        spectrum[i] *= conjugateSpectrum[i];
    backwardPlan.Execute();

    const double* output = realOutput.Get();
    const double scale = static_cast<double>(blockLength);
    const std::size_t centre = kernelSize / 2;
    for (std::size_t k = 0; k < blockLength - kernelSize; ++k)
        outputQueue.emplace_back(inputBuffer[k + centre].coordinate, output[k] / scale, corrupt);

    inputBuffer.erase(inputBuffer.begin(), inputBuffer.begin() + static_cast<std::ptrdiff_t>(blockLength - kernelSize));
    emittedOverlap = centre;
}

void VFFTFilter::Flush()
{
    // The first N div 2 overlap samples went out filtered with the last block.
    inputBuffer.erase(inputBuffer.begin(), inputBuffer.begin() + static_cast<std::ptrdiff_t>(emittedOverlap));
    outputQueue.insert(outputQueue.end(), inputBuffer.begin(), inputBuffer.end());
    inputBuffer.clear();
    emittedOverlap = 0;
}
