#pragma once

// The ride thread of the live program: one whole ride from the receiver's start to the last
// frame processed. It orders and binds the frames (collector, binder), locates each on the
// track, sends the coordinate packets to the car's receivers, refreshes the coordinate server,
// hands every frame to the processing ride, follows the route from fragment to fragment and
// reports to the ride control. Handed to VLiveRideControl as its ride thread. While no new sample
// comes (the car stands), the frames held for the path after them go on to the recording after
// STANDSTILL_RELEASE, and again after each such span, so that a power cut at a station loses none
// that came before. The frames the binder holds for a fragment's start point, perhaps for
// kilometres, go provisionally bound into the recording's held frames: at each such release, at
// each batch the collector releases while the car moves, and before the operator is asked to
// confirm the start point. When the measuring computer's connection is lost the registration
// restarts at the last frame before the loss, as an operator's restart does: the kilometres of the
// fragment, the one the car was in too, are rated at once, and the frames of the next connection
// go on in the new fragment with the coordinate continued.
//
// The ride runs on its own copies of the situation and of the option sets, installed on the ride
// thread: an option changed during a ride is taken at the next route fragment.

#include "live/receiver/livereceiver.h"
#include "live/ridethread/liveride.h"

#include <chrono>
#include <functional>

class VLiveCoordServer;
class VLiveRideControl;

struct VLiveRideThreadLinks
{
    // Makes the processing ride of each ride.
    VLiveRideFactory makeRide;
    // The program's coordinate server; none leaves it out.
    VLiveCoordServer* coordServer = nullptr;
    // The measuring computer and the receiver's bounds.
    VLiveReceiverSettings receiver;
    // The clock by which the ride sees that no new sample came; none is the steady clock.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

class VLiveRideThread
{
public:
    static constexpr std::chrono::seconds STANDSTILL_RELEASE{1};

    explicit VLiveRideThread(VLiveRideThreadLinks links);

    // Runs the ride the control holds. Sets "started" once the ride is set up; a failure is logged
    // "RideControl: …" and sets "finished".
    void operator()(VLiveRideControl& control) const;

private:
    VLiveRideThreadLinks links;
};
