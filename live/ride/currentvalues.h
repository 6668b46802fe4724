#pragma once

// The values of the latest frame that the main frame's panels show: copied once per batch of
// frames by the ride thread, kept by the ride control under a mutex with a changed flag, read by
// the GUI timer.

#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"

#include <array>
#include <cstdint>
#include <set>

class VLiveParameter;
struct VPositionFrame;

// Radians to degrees as the panels show angles.
inline constexpr double DEGREES_PER_RADIAN = 57.2958;

struct VLiveCurrentValues
{
    // Every number 0, the sets empty, the gaps and rail lengths -1, the GNSS status 0xFFFF.
    VLiveCurrentValues();

    // The slots' current values of the frame. A gap below 0 (none measured) keeps the value
    // before; the rail lengths are copied as they are, -1 included. Satellite and inertial
    // latitude and longitude and the heading are written in degrees.
    void Fill(const VLiveParameter& frame);
    // The a-priori values of the place the frame lies at, as the position analyser found them.
    void FillPlace(const VPositionFrame& place);

    VWayCoord wayCoord;
    float speed = 0;
    std::array<std::set<std::int32_t>, 3> sets;
    // The processing steps' state in the frame's reserved block: the gauge word (1520 in a new
    // frame), the word before it, and the sixth value after them (-1 in a new frame).
    float blockGauge = 0;
    float blockWord = 0;
    std::int32_t blockValue = 0;
    std::uint32_t dpp = 0;
    double path = 0;
    // 1 when the way-marker correction moved the coordinate at the binding.
    std::uint8_t coordCorrected = 0;
    std::uint32_t rideTime = 0;
    float pitLeft = 0, pitRight = 0;
    float richLeft = 0, richRight = 0;
    float tempLeft = 0, tempRight = 0;
    float wearLeft = 0, wearRight = 0;
    float zazorLeft = -1, zazorRight = -1;
    float magZazorLeft = -1, magZazorRight = -1;
    // Degrees, degrees, m.
    double gpsLatitude = 0, gpsLongitude = 0, gpsAltitude = 0;
    std::uint16_t gnssStatus = 0xFFFF;
    float uskVert = 0, uskHor = 0, uskLinear = 0;
    float widthFront = 0, width = 0, widthBack = 0;
    // Degrees.
    double latitude = 0, longitude = 0;
    float level = 0, gradient = 0, curv = 0;
    // Degrees.
    float kurs = 0;
    float kren = 0, tangage = 0;
    float pprWidth = 0;
    float pprIznLeft = 0, pprIznRight = 0;
    float pprIznIntLeft = 0, pprIznIntRight = 0;
    float pprIznExtLeft = 0, pprIznExtRight = 0;
    float pprIznVertLeft = 0, pprIznVertRight = 0;
    float pprPodLeft = 0, pprPodRight = 0;
    float pprNakLeft = 0, pprNakRight = 0;
    // Left 0.2 m, right 0.2 m, left 0.7 m, right 0.7 m, left 1.5 m, right 1.5 m.
    std::array<float, 6> shortIrregularities{};
    float railLenLeft = -1, railLenRight = -1;
    float buksXLeft = 0, buksYLeft = 0, buksZLeft = 0;
    float buksXRight = 0, buksYRight = 0, buksZRight = 0;
    std::uint32_t raCoord = 0;
    // The set, temporary and running-in speeds, the straight-track norms and the sleeper type code.
    VSpeeds speeds;
    VSpeeds tempSpeeds;
    VSpeeds testRunSpeeds;
    float gaugeNorm = 0;
    float levelNorm = 0;
    std::int32_t sleeperType = 0;
};
