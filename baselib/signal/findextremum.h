#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/extremum.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <optional>

// Finds local maxima and minima of a stream of samples. A sample is examined once the input
// reaches more than `delay` metres beyond the oldest buffered sample, against its neighbours
// within `base` metres on either side; the buffer keeps about 2·delay metres of input.
class VFindExtremum : public VDataProcessor<VPoint, boost::shared_ptr<VExtremum>>
{
public:
    VFindExtremum(double base, double delay) : base(base), delay(delay) {}
    // Logs an error for each queue still holding items: the finder was not finished.
    ~VFindExtremum() override;

    // A sample whose coordinate is not a number is left out.
    void Put(const VPoint& sample) override;
    // Examines what the buffer still holds and empties it.
    void End() override;

private:
    void Examine();
    // +1 maximum, −1 minimum, 0 neither, for the buffered sample at index i.
    int Classify(std::size_t i) const;
    bool IsExamined(double coordinate) const;
    double BufferSpan() const;
    void DropOldest();

    double base;
    double delay;
    VStageQueue<VPoint> input;
    // The smallest and the largest coordinate examined so far.
    std::optional<double> examinedLower;
    std::optional<double> examinedUpper;
    // The leading buffered samples known to lie in the examined range (the range only grows).
    std::size_t examinedPrefix = 0;
};
