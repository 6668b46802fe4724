#pragma once

// The trip of the stock-rail wear tests: 1000 m from the absolute 100000 (km 101 of the stored
// kms) with the rail-profile wear channels, an operator mark that moves no switch, and three
// switches whose points lie at 200, 500 and 800 m: a left one, one of unknown side, whose wear
// is never gathered, and a right one.

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "grlib/tests/fixtures/picture.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

class VSwitchWearTripTest : public VSectionTest
{
protected:
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.length = 1000;
        spec.aprinfoBlocks = {10};
        for (std::int32_t code : VSyntheticTripSpec::RailWearCodes())
            spec.codes.push_back(code);
        spec.switchPoints = {100200, 100500, 100800};
        spec.switchSides = {-1, 0, 1};
        // Flag 0 is no point mark.
        spec.listItems[21] = {{100050, 1}};
        return spec;
    }

    boost::shared_ptr<VDataSet> Open(const VSyntheticTripSpec& spec = Spec(), const std::string& name = "trip.t6f")
    {
        const auto dataSet = boost::make_shared<VDataSet>();
        EXPECT_TRUE(dataSet->Open(VFileName(WriteTrip(name, spec)), 1)) << dataSet->GetLastError();
        return dataSet;
    }
};

// The pixels of the rectangle [x0, x1) x [y0, y1) within the channel distance of the colour
// (0xRRGGBB).
inline std::size_t CountColour(const VTestPicture& picture, int x0, int y0, int x1, int y1, std::uint32_t colour,
                               int distance)
{
    std::size_t count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const std::uint32_t pixel = picture.At(x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int((pixel >> shift) & 0xff) - int((colour >> shift) & 0xff)) <= distance;
            count += near ? 1 : 0;
        }
    }
    return count;
}
