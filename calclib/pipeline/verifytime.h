#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>

class VLiveParameter;

// Counts the frames whose time stamps cannot be right and lets every frame through unchanged.
// A measuring-computer time is wrong before the trip start or after the present moment; a GPS
// time is wrong when the receiver's status is not all ones or when the time since the first
// frame's GPS time, added to the trip start, lies after the present moment. The present moment
// comes from the clock given at construction, so that a check can be repeated. At its end the
// stage writes the share of each kind of error that occurred as a warning.
class VVerifyTime
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    // Seconds since 1970.
    using VClock = std::function<std::uint32_t()>;

    // The system clock.
    VVerifyTime();
    explicit VVerifyTime(VClock clock);
    VVerifyTime(const VVerifyTime&) = delete;
    VVerifyTime& operator=(const VVerifyTime&) = delete;
    // "Ошибки отметок времени ПЭВМ-1: N%" and "Ошибки отметок времени GPS: N%" for the kinds
    // that occurred.
    ~VVerifyTime() override;

    void Put(const VFramePtr& frame) override;

private:
    VClock clock;
    double firstGpsTime = 0;
    bool started = false;
    std::uint64_t frameCount = 0;
    std::uint64_t pcTimeErrors = 0;
    std::uint64_t gpsTimeErrors = 0;
};
