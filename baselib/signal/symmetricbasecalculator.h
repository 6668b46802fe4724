#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/point.h"

#include <algorithm>
#include <cmath>

// The calculators a symmetric-base stage applies around each centre sample. `ahead` holds the
// samples from the centre forwards (the centre first), `behind` those up to the centre (the
// centre last); both look about base/2 away from the centre. Each call appends exactly one
// result sample with the centre's coordinate and frame data; `ahead` must hold the centre
// (out-of-bounds error otherwise).

// The value of smallest magnitude within base/2 on either side of the centre.
class VAbsMinCalculator
{
public:
    void Calculate(double base, const VStageQueue<VPoint>& ahead, const VStageQueue<VPoint>& behind,
                   VStageQueue<VPoint>& output) const;
};

// The slope between the samples about base/2 behind and ahead of the centre; 0 without samples behind.
class VOtvodCalculator
{
public:
    void Calculate(double base, const VStageQueue<VPoint>& ahead, const VStageQueue<VPoint>& behind,
                   VStageQueue<VPoint>& output) const;
};

// Applies a calculator around every sample that has more than max(b1, b2) metres of track both
// ahead and behind it; the samples of the last and the first such stretch of the data produce
// no output. With uneven spacing a centre sample may be handed over more than once, each time
// with a shorter behind window.
template <class In, class Out, class Calculator>
class VSymmetricBaseCalculator : public VDataProcessor<In, Out>
{
public:
    VSymmetricBaseCalculator(double b1, double b2) : b1(b1), b2(b2) {}

    // A sample whose coordinate is not a number is left out: it would never leave the front of
    // the ahead window, which would then grow without bound.
    void Put(const In& sample) override
    {
        if (std::isnan(sample.coordinate))
            return;
        const double m = std::max(b1, b2);
        ahead.push_back(sample);
        // A single sample spans nothing; the size tests keep a negative base from emptying a window.
        while (ahead.size() > 1 && Span(ahead) > m)
        {
            behind.push_back(ahead.front());
            while (behind.size() > 1 && Span(behind) > m)
            {
                calculator.Calculate(b1, ahead, behind, this->outputQueue);
                behind.pop_front();
            }
            ahead.pop_front();
        }
    }

private:
    static double Span(const VStageQueue<In>& window)
    {
        return std::fabs(window.front().coordinate - window.back().coordinate);
    }

    double b1;
    double b2;
    // The samples from the next centre forwards, and those up to the last centre.
    VStageQueue<In> ahead;
    VStageQueue<In> behind;
    Calculator calculator;
};
