#pragma once

// The marker detector of the ride's frame chain: what a frame reports (a km post passed, an RFID
// tag read, a change of the satellite position's whole minutes) becomes a measured mark of the
// frame, which the coordinate correction binds to the a-priori information.

#include "baselib/dataflow/dataflow.h"
#include "calclib/frames/liveparameter.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>

// Puts the marks into each frame's events and hands every frame on at once. Reads the track
// situation through CurrentSituation on the calling thread and the coordinate correction without
// its lock: it runs on the corrector's thread.
class VMarkerDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VMarkerDetector() = default;
    VMarkerDetector(const VMarkerDetector&) = delete;
    VMarkerDetector& operator=(const VMarkerDetector&) = delete;
    ~VMarkerDetector() override;

    void Put(const VFramePtr& frame) override;

private:
    // The whole minutes of one angle over the last two frames.
    class VMinuteHistory
    {
    public:
        // Appends the angle's whole minutes; true when two are held and they differ (a value that
        // is not a number differs from every other).
        bool Put(double radians);
        bool Changed() const;

    private:
        std::array<double, 2> minutes{};
        std::size_t count = 0;
    };

    // Adds the km post's mark (kind 1) by the satellite position or the coordinate, as the
    // identification options say.
    static void IdentifyKm(VLiveParameter& frame);

    VMinuteHistory latitudeMinutes;
    VMinuteHistory longitudeMinutes;
};
