#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/point.h"

#include <cstddef>

// A signal's slope over a sliding window of `base` metres. Once the input reaches more than
// base beyond the window's first sample, a result sample goes out at the window's middle sample
// and the first sample leaves the window. Samples still in the window at the end of the data
// produce no output. A sample whose coordinate is not a number is left out.
class VSlopeWindow : public VDataProcessor<VPoint, VPoint>
{
public:
    explicit VSlopeWindow(double base) : base(base) {}

    void Put(const VPoint& sample) override;

protected:
    virtual double Slope(const VStageQueue<VPoint>& window) const = 0;
    // Logs an error when result samples were left unread; the window is freed silently.
    void ReportUnread(const wchar_t* className) const;

private:
    double base;
    VStageQueue<VPoint> window;
    // Window samples flagged corrupt and on a crossover, kept as they enter and leave.
    std::size_t corruptCount = 0;
    std::size_t crossoverCount = 0;
};

// The least-squares slope of value over coordinate (0 for a window of one sample).
class VFindLSQ : public VSlopeWindow
{
public:
    using VSlopeWindow::VSlopeWindow;
    ~VFindLSQ() override { ReportUnread(L"VFindLSQ"); }

protected:
    double Slope(const VStageQueue<VPoint>& window) const override;
};

// The ramp: the slope from the window's first to its last sample.
class VFindOtvod : public VSlopeWindow
{
public:
    using VSlopeWindow::VSlopeWindow;
    ~VFindOtvod() override { ReportUnread(L"VFindOtvod"); }

protected:
    double Slope(const VStageQueue<VPoint>& window) const override;
};
