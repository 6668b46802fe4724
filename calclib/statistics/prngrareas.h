#pragma once

#include "t6flib/coords/waysection.h"
#include "calclib/parameters/indexlist.h"
#include "calclib/parameters/parameter.h"

#include <array>
#include <cstdint>
#include <string>

class VAprinfo;
class VSidewayList;

// The statistics of one rail-profile channel over a section: smallest, mean and largest value,
// per cent of corrupt frames, and the metres above 100/11 and below 100/61.
struct VPrNgrStatistics
{
    double min = 0;
    double mean = 0;
    double max = 0;
    double corruptPercent = 0;
    double lengthAbove = 0;
    double lengthBelow = 0;
};

// A section of a trip over which the rail type and the rail fastening stay the same, with the
// statistics of the rail underslope and the rail head tilt on it.
struct VPrNgrAreaDescr
{
    // The channels of the statistics blocks, in stored order.
    enum VChannel : std::size_t
    {
        UNDERSLOPE_LEFT = 0,
        UNDERSLOPE_RIGHT = 1,
        TILT_LEFT = 2,
        TILT_RIGHT = 3,
        CHANNEL_COUNT = 4
    };

    // Absolute coordinates of the section, metres.
    double start = 0;
    double end = 0;
    VWaySection section;
    // The value of the rail type record and the index of the fastening record.
    std::int32_t railType = 0;
    std::int32_t fastening = 0;
    std::wstring railTypeText;
    std::wstring fasteningText;
    // Highest set speed of any train category over the section, km/h.
    std::uint32_t speed = 0;
    std::array<VPrNgrStatistics, CHANNEL_COUNT> channels{};
};

// The rail type and fastening sections of a trip with their underslope and tilt statistics,
// computed from the a-priori information and the rail-profile channels.
class VPrNgrAreas : public VIndexList<VPrNgrAreaDescr>
{
public:
    // The edges of the lengths above and below, in the channels' unit (radians x 100).
    static constexpr float UPPER_EDGE = 100.0f / 11.0f;
    static constexpr float LOWER_EDGE = 100.0f / 61.0f;

    // Cuts the trip at the start of the first and the end of every rail type and fastening record
    // and appends each piece that has exactly one described rail type and exactly one described
    // fastening record, with the statistics of the four channels over its frames. Frames on a
    // switch, on a crossover or flagged corrupt in the channel are left out of the extremes, the
    // mean and the lengths; the corrupt percentage counts every frame. A piece within one frame
    // step gets all statistics 0. False with "Необходимый параметр не загружен" when the a-priori
    // information, the coordinate or a channel is not loaded.
    bool Load(const VAprinfo& aprinfo, const VCoordinateParameter& coordinate, const VParameter& underslopeLeft,
              const VParameter& underslopeRight, const VParameter& tiltLeft, const VParameter& tiltRight,
              const VSidewayList& sideways);
};
