#pragma once

// The live settings that the ride control and its ride read, as a plain record: the program's
// settings class fills it at start-up and after the settings dialog, and the ride takes a copy at
// its set-up and on a reload request, so that nothing read during a ride changes under it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t LIVE_RECEIVER_COUNT = 6;

struct VLiveRideSettings
{
    // Recv1 ... Recv6: the addresses the coordinate packets go to, numeric IPv4 texts; an empty
    // one is not used.
    std::array<std::wstring, LIVE_RECEIVER_COUNT> receivers;
    // PacketFormat: 0 the short packet, any other value the long one.
    std::int32_t packetFormat = 0;
    // ImmediateChroute: a pending exit is taken at once instead of at the fragment's end.
    bool immediateChroute = false;
    // ExtraChrouteKeepGoing: an unscheduled exit continues the coordinate instead of waiting for
    // a start point bound by a marker.
    bool extraChrouteKeepGoing = false;
    // ChrouteButton: the marker kind that changes the fragment; 5 lets no marker change it.
    std::int32_t chrouteButton = 0;
    // ConfirmCoord: the operator confirms every start point the binder finds.
    bool confirmCoord = false;
    // AutoStartConfirmCoord: a ride a control message started asks for the confirmation only
    // when this is on as well.
    bool autoStartConfirmCoord = true;
    // StartFromButton: the binding of a new start point waits for the operator's button.
    bool startFromButton = true;
    // SensorCoord: the coordinate is taken from the measuring computer instead of being bound to
    // a start point.
    bool sensorCoord = true;
    // StartKMS, StartStation, StartSwitch, StartPicket, StartBridge: the kinds of track object
    // (buttons 0 to 4) at which the binding button binds.
    bool startKms = true;
    bool startStation = false;
    bool startSwitch = false;
    bool startPicket = false;
    bool startBridge = false;
    // StartedByControl: set in the copy of a ride a control message starts; never stored.
    bool startedByControl = false;
    // ControlMessages: the outside ride-control system may start, redirect and stop rides.
    bool controlMessages = false;
    // IndicateOptSwitches: the switch and joint-bar marks of the optical sensors are reported
    // with the ride's other marks.
    bool indicateOptSwitches = true;

    // The UDP port of the receivers' coordinate packets.
    std::uint16_t receiverPort = 15998;
    // The TCP port the coordinate server listens on.
    std::uint16_t coordServerPort = 12500;
    // The UDP port of the status and registration broadcasts, and where they go.
    std::uint16_t broadcastPort = 2423;
    std::wstring broadcastAddress = L"255.255.255.255";
    // The UDP port the control messages come in on.
    std::uint16_t controlPort = 2424;
    // How far behind the current coordinate the GPS points of the ride are kept, m: wider than
    // the distance of any overstep from the frame that reports it.
    double gpsWindow = 20000;
    // The path the binder may hold frames for a start point beyond the fragment's length, m;
    // beyond it the frames are bound at the fragment's start.
    double heldPathMargin = 1000;
    // How long a candidate database of a controlled ride may take to open, ms; one that takes
    // longer counts as not matching.
    int databaseConnectTimeoutMs = 5000;

    // The receivers' addresses as the sender takes them: each non-empty entry that is a numeric
    // IPv4 text, in order. Any other entry is left out with a level-1 line naming it, so that a
    // typo costs one receiver rather than the ride.
    std::vector<std::string> GetReceiverAddresses() const;
};
