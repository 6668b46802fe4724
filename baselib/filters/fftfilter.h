#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/filters/fftwplan.h"
#include "baselib/filters/firfilter.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <complex>
#include <cstddef>
#include <deque>
#include <vector>

// A pipeline stage that filters a stream of samples by FFT block correlation with a FIR kernel.
//
// With N kernel taps and the filter's block length L, every L buffered samples make one block
// that yields L - N outputs; the last N samples stay buffered as the overlap of the next block.
// Output k of a block is sum_j tap_j * sample_(k + j) and carries the coordinate of sample
// k + N div 2, so the first output belongs to the stream's sample N div 2 and every output to
// the sample at the kernel's centre. An output is corrupt when any sample of its block is.
// A kernel of 7 taps or fewer has L = N and never yields a block.
//
// Flush hands over, unchanged, the buffered samples whose coordinates have not come out yet,
// so the coordinates of the whole output rise strictly with those of the input.
class VFFTFilter : public VDataProcessor<VPoint, VPoint>
{
public:
    explicit VFFTFilter(boost::shared_ptr<VFIRFilter> filter);

    void Put(const VPoint& sample) override;
    void Flush() override;

private:
    void ProcessBlock();

    boost::shared_ptr<VFIRFilter> filter;
    std::size_t kernelSize;
    std::size_t blockLength;
    // The conjugate of the kernel's spectrum, bins 0 .. L / 2; the filter never changes.
    std::vector<std::complex<double>> conjugateSpectrum;
    std::deque<VPoint> inputBuffer;
    // The leading buffered samples whose coordinates the last block has already put out.
    std::size_t emittedOverlap = 0;
    VFftwRealBuffer realInput;
    VFftwComplexBuffer complexBuffer;
    VFftwRealBuffer realOutput;
    VFftwPlan forwardPlan;
    VFftwPlan backwardPlan;
};
