#pragma once

// The coordinate channels the overstep editor places an overstep by, over frames 0 to last:
// the absolute coordinate is the frame number, the DPP count 5000 on, the GPS position drifting
// by a thousandth of a degree and a tenth of a metre a frame.

#include "calclib/parameters/templateparameter.h"

#include <vector>

struct VPlacingChannels
{
    explicit VPlacingChannels(int last)
    {
        std::vector<double> coords, lats, lons, alts;
        std::vector<unsigned int> counts;
        for (int i = 0; i <= last; ++i)
        {
            coords.push_back(i);
            counts.push_back(5000 + i);
            lats.push_back(55 + i / 1000.0);
            lons.push_back(37 + i / 1000.0);
            alts.push_back(i / 10.0);
        }
        absCoord.Create(std::move(coords), 1);
        dpp.Create(std::move(counts), 1);
        latitude.Create(std::move(lats), 1);
        longitude.Create(std::move(lons), 1);
        altitude.Create(std::move(alts), 1);
    }

    VTemplateParameter<double> absCoord;
    VTemplateParameter<unsigned int> dpp;
    VTemplateParameter<double> latitude;
    VTemplateParameter<double> longitude;
    VTemplateParameter<double> altitude;
};
