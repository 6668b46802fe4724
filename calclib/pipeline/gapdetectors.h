#pragma once

// The joint detectors of one rail. The gap detector judges every measured joint gap by itself
// against the set speeds at it. The closed-joint detector gathers series of closed joints (gap
// exactly 0) at rail temperatures below 50 °C and reports a series of four or more, or one with
// joints more than 24 m apart. A series spans frames; End evaluates the one still open, Flush
// leaves it alone so that a kilometre or division boundary does not split it.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>

class VBasicOverstep;
class VLiveParameter;

// "Заз.лв" / "Заз.пр" oversteps from the gap channel of the side (-1 left, +1 right).
class VZazorOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    explicit VZazorOverstepDetector(std::int32_t side);
    VZazorOverstepDetector(const VZazorOverstepDetector&) = delete;
    VZazorOverstepDetector& operator=(const VZazorOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost.
    ~VZazorOverstepDetector() override;

    // A valid gap wider than its norm (speeds, bolt holes and a frog of the side within
    // SWITCH_X_TOLERANCE, by the process-wide situation) becomes an overstep at once.
    void Put(const VFramePtr& frame) override;

private:
    std::int32_t side;
};

// "СЗ.лв" / "СЗ.пр" oversteps from the gap and rail temperature channels of the side.
class VZeroZazorOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    explicit VZeroZazorOverstepDetector(std::int32_t side);
    VZeroZazorOverstepDetector(const VZeroZazorOverstepDetector&) = delete;
    VZeroZazorOverstepDetector& operator=(const VZeroZazorOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost.
    ~VZeroZazorOverstepDetector() override;

    // An open gap, or a frame more than 26 m beyond the last closed joint, ends the series; the
    // overstep carries the rail temperature of that frame. A valid closed joint below 50 °C joins
    // the series.
    void Put(const VFramePtr& frame) override;
    // No further frames: the open series is evaluated with the temperature of the last frame.
    void End() override;

private:
    void EndSeries(double temperature);

    std::int32_t side;
    std::deque<VPoint> series;
    // The rail temperature of the last frame, for the series still open at the end.
    double lastTemperature = 0;
};
