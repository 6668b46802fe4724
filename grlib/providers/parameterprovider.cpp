/*
 * Chooses the provider class that fits a parameter code and can build one in advance just to fill
 * the data set. Both paths use the same factory, so a preload reads what the later graph will
 * need.
 */
#include "grlib/providers/parameterprovider.h"

#include "baselib/core/exception.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/providers/currentspeeddata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/raildata.h"
#include "grlib/providers/zazordata.h"

#include <exception>

std::shared_ptr<VDataProvider> CreateParameterProvider(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
{
    switch (code)
    {
    case SPEED:
        return std::make_shared<VCurrentSpeedData>(dataSet);
    case UGON_LEFT:
    case UGON_RIGHT:
    case BEACONS_LEFT:
    case BEACONS_RIGHT:
    case SLEEPERS:
        // Codes that share a class are passed on to it, since the class alone does not tell left
        // from right or one kind from another.
        return std::make_shared<VUgonData>(dataSet, code);
    case ZAZOR_LEFT:
    case ZAZOR_RIGHT:
    case MAG_ZAZOR_LEFT:
    case MAG_ZAZOR_RIGHT:
    case PPR_ZAZOR_LEFT:
    case PPR_ZAZOR_RIGHT:
    case RA_ZAZOR_LEFT:
    case RA_ZAZOR_RIGHT:
    case JOINTS_LEFT:
    case JOINTS_RIGHT:
        return std::make_shared<VZazorData>(dataSet, code);
    case GPS_ALTITUDE:
        return std::make_shared<VGPSAltitudeData>(dataSet);
    case RAIL_LEN_LEFT:
        return std::make_shared<VRailLenLeftData>(dataSet);
    case RAIL_LEN_RIGHT:
        return std::make_shared<VRailLenRightData>(dataSet);
    case RAILS_LEFT:
        return std::make_shared<VRailsLeftData>(dataSet);
    case RAILS_RIGHT:
        return std::make_shared<VRailsRightData>(dataSet);
    default:
        return std::make_shared<VParameterData>(dataSet, code);
    }
}

// The provider is dropped at the end of the try block; what remains is the data loaded into the
// shared data set. Both exception families are swallowed so that one unavailable code does not
// stop the loading of others.
void PreloadParameterProvider(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code)
{
    try
    {
        const auto provider = CreateParameterProvider(dataSet, code);
        provider->GetMinY();
        provider->GetMaxY();
    }
    catch (const VException&)
    {
    }
    catch (const std::exception&)
    {
    }
}
