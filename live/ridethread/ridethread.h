#pragma once

// The ride thread of the live program: one whole ride from the receiver's start to the last
// frame processed. It orders and binds the frames (collector, binder), locates each on the
// track, sends the coordinate packets to the car's receivers, refreshes the coordinate server,
// hands every frame to the processing ride, follows the route from fragment to fragment and
// reports to the ride control. Handed to VLiveRideControl as its ride thread.
//
// The ride runs on its own copies of the situation and of the option sets, installed on the ride
// thread: an option changed during a ride is taken at the next route fragment.

#include "live/receiver/livereceiver.h"
#include "live/ridethread/liveride.h"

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
};

class VLiveRideThread
{
public:
    explicit VLiveRideThread(VLiveRideThreadLinks links);

    // Runs the ride the control holds. Sets "started" once the ride is set up; a failure is logged
    // "RideControl: …" and sets "finished".
    void operator()(VLiveRideControl& control) const;

private:
    VLiveRideThreadLinks links;
};
