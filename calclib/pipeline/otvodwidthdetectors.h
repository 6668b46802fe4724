#pragma once

// The gauge slope detectors: gauge gradient oversteps and steep gauge changes inside the
// transition between two gauge norms. Each turns the gauge of every frame into a slope signal,
// cuts the runs over which the slope exceeds its norm and keeps the runs its filter accepts.
// Flush hands over what the slope stages still give, ends the open run and judges it, so the last
// run of the data (or of a curve section) is not lost.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/point.h"
#include "baselib/signal/slopewindow.h"
#include "baselib/signal/symmetricbasecalculator.h"

#include <boost/shared_ptr.hpp>

#include <string>

class VBasicOverstep;
class VLiveParameter;

// The run finder and the output the three detectors share; a kind gives the slope stage, the
// condition of each slope sample and the overstep of a run.
class VGaugeSlopeDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    VGaugeSlopeDetector(const VGaugeSlopeDetector&) = delete;
    VGaugeSlopeDetector& operator=(const VGaugeSlopeDetector&) = delete;
    // Oversteps nobody took are reported as lost under the detector's class name.
    ~VGaugeSlopeDetector() override;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

protected:
    explicit VGaugeSlopeDetector(std::wstring className);

    // Takes the gauge sample of a frame; the slope samples it makes go on to Examine.
    virtual void PutGauge(const VPoint& gauge) = 0;
    // Moves what the slope stages hold into Examine.
    virtual void FlushSlope() = 0;
    // Feeds the finder with a slope sample under the kind's condition.
    virtual void Feed(VFindExcess& finder, const VPoint& slope) const = 0;
    // The overstep of a finished run, null when the run is filtered out.
    virtual VOverstepPtr MakeOverstep(const boost::shared_ptr<VExcess>& run) const = 0;

    void Examine(const VPoint& slope);

private:
    void DrainFinder();

    std::wstring className;
    VFindExcess finder;
};

// Gauge gradients under "УТН-436/р": the gradient over a 2 m symmetric base, then its smallest
// magnitude within 1 m either side (no such smoothing when the detector is built under another
// instruction). A run longer than 0 of valid samples away from every switch frog gives an overstep.
class VOtvodWidthOverstepDetector436 : public VGaugeSlopeDetector
{
public:
    VOtvodWidthOverstepDetector436();

protected:
    void PutGauge(const VPoint& gauge) override;
    void FlushSlope() override;
    void Feed(VFindExcess& finder, const VPoint& slope) const override;
    VOverstepPtr MakeOverstep(const boost::shared_ptr<VExcess>& run) const override;

private:
    VSymmetricBaseCalculator<VPoint, VPoint, VOtvodCalculator> gradient;
    VSymmetricBaseCalculator<VPoint, VPoint, VAbsMinCalculator> absMin;
};

// Gauge gradients as the ramp over a window of `base` metres. A run of valid samples gives an
// overstep when it is longer than 2 m under "УТН-436/р" (read when the run ends), longer than 0
// otherwise.
class VOtvodWidthOverstepDetector : public VGaugeSlopeDetector
{
public:
    explicit VOtvodWidthOverstepDetector(double base);

protected:
    void PutGauge(const VPoint& gauge) override;
    void FlushSlope() override;
    void Feed(VFindExcess& finder, const VPoint& slope) const override;
    VOverstepPtr MakeOverstep(const boost::shared_ptr<VExcess>& run) const override;

private:
    VFindOtvod slope;
};

// Steep gauge changes: the least-squares slope over a window of `window` metres above 1 mm/m.
// A run of valid samples longer than 5 m whose middle lies where the gauge norm ramps between
// two non-zero values gives an overstep.
class VTransitionWidthOverstepDetector : public VGaugeSlopeDetector
{
public:
    explicit VTransitionWidthOverstepDetector(double window);

protected:
    void PutGauge(const VPoint& gauge) override;
    void FlushSlope() override;
    void Feed(VFindExcess& finder, const VPoint& slope) const override;
    VOverstepPtr MakeOverstep(const boost::shared_ptr<VExcess>& run) const override;

private:
    VFindLSQ slope;
};
