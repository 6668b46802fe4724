#pragma once

// What the measurement database and the trip report show of each equivalent conicity overstep
// beyond the overstep itself: the largest and mean rail cant of both rails and the largest and
// mean gauge over it, and the satellite position at its centre.

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class VDataSet;

// The data of one overstep; values 0 and flags false unless the trip has them.
struct VEquivalentConicityDescr
{
    // Frames of the overstep's start, end and centre coordinates (found with clamping).
    std::uint64_t startFrame = 0;
    std::uint64_t endFrame = 0;
    std::uint64_t centreFrame = 0;
    // PPR_POD_LEFT and PPR_POD_RIGHT, and the gauge WIDTH_SOURCE chooses, over the non-corrupt
    // frames of [start, end].
    double leftCantMax = 0;
    double leftCantMean = 0;
    double rightCantMax = 0;
    double rightCantMean = 0;
    double gaugeMax = 0;
    double gaugeMean = 0;
    // GPS_ALTITUDE, GPS_LATITUDE and GPS_LONGITUDE at the centre frame.
    double altitude = 0;
    double latitude = 0;
    double longitude = 0;
    // The channel is loaded and a frame of [start, end) is not corrupt in it.
    bool hasLeftCant = false;
    bool hasRightCant = false;
    bool hasGauge = false;
    // The satellite channel is loaded.
    bool hasAltitude = false;
    bool hasLatitude = false;
    bool hasLongitude = false;
};

// The data of the equivalent conicity oversteps (EQUIVALENT_CONICITY_OVERSTEP) of one trip, item
// i belonging to overstep i of the data set's list.
class VEquivalentConicityData
{
public:
    // Keeps the data set and describes its oversteps anew (loading them unless the data set holds
    // them already). False, with no descriptor, when the oversteps cannot be loaded; a missing cant, gauge or satellite channel is a warning in the
    // log ("Не загружена подуклонка левая", "Не загружена ширина колеи (ППР: ШК)" ...) and leaves
    // its values out.
    bool Load(boost::shared_ptr<VDataSet> dataSet);
    // The number of oversteps in the held data set's list (0 before a Load or while the list is
    // not loaded).
    std::size_t GetCount() const;
    // std::out_of_range for an index beyond the descriptors.
    const VEquivalentConicityDescr& GetItem(std::size_t index) const { return items.at(index); }
    // Whether the code is loaded and some frame of [from, to) is not marked corrupt in it.
    bool HasValidFrame(std::int32_t code, std::size_t from, std::size_t to) const;

private:
    boost::shared_ptr<VDataSet> dataSet;
    std::vector<VEquivalentConicityDescr> items;
};
