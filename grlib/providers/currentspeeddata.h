#pragma once

#include "grlib/providers/framedata.h"

// The car's speed at every frame of SPEED.
class VCurrentSpeedData : public VFrameDataProvider
{
public:
    // Loads SPEED; "Null pointer" for an empty data set.
    explicit VCurrentSpeedData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
};

// The satellite altitude of every frame, × 100 (metres on the centimetre scale of the profile).
class VGPSAltitudeData : public VFrameDataProvider
{
public:
    // Loads GPS_ALTITUDE; "Null pointer" for an empty data set.
    explicit VGPSAltitudeData(const boost::shared_ptr<VDataSet>& dataSet);

    std::size_t GetCount() const override;
    double GetY(std::size_t i) const override;
    // Over every value; +∞ and −∞ without values, so that an empty altitude never widens an
    // autoscale.
    double GetMinY() const override;
    double GetMaxY() const override;
};
