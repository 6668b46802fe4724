#pragma once

// Trips for the phasing verification's dialog and report: the four gauge and the four plan
// channels of a synthetic trip, the three car gauges measuring one track and the plan channels
// the curvature's (the channels agree), the front gauge recorded a number of frames late, as a
// misplaced sensor leaves it. Under the default WIDTH_SOURCE "авто" a car running forwards takes
// the back gauge as the reference: the second check, the front gauge against it, then finds the
// delay as a negative shift.

#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct VVerifyTripSpec
{
    double length = 1000; // m: 4000 frames
    int delay = 7;        // frames the front gauge lags behind
    std::int8_t moveDirection = 1;
    // The car runs backwards: every speed value negative.
    bool backwards = false;
    // Without it the trip lacks the rail-profile unit's gauge.
    bool pprGauge = true;
};

// Rewrites one float channel of a written trip in place.
inline void RewriteTripChannel(const std::wstring& path, std::int32_t code,
                               const std::function<void(VParameter&)>& edit)
{
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    VParameter channel;
    ASSERT_TRUE(channel.Load(file, GetParameterBlockType(code))) << code;
    edit(channel);
    ASSERT_TRUE(channel.Save(file, GetParameterBlockType(code))) << code;
}

// The front gauge of the trip as measured, before the delay, comes back in original.
inline VSyntheticTrip WriteVerifyTrip(const std::wstring& path, const VVerifyTripSpec& verify = {},
                                      std::vector<float>* original = nullptr)
{
    VSyntheticTripSpec spec;
    spec.length = verify.length;
    spec.gaugeChannelsAgree = true;
    spec.planChannelsAgree = true;
    spec.header.moveDirection = verify.moveDirection;
    // A trip as the car leaves it, with its stored a-priori block.
    spec.aprinfoBlocks = {10};
    spec.codes = VSyntheticTripSpec::SupportedCodes();
    spec.codes.insert(spec.codes.end(), {WIDTH_FRONT, WIDTH_BACK});
    if (verify.pprGauge)
        spec.codes.push_back(PPR_WIDTH);
    if (original != nullptr)
    {
        // The values do not depend on the delay: the same trip in step gives them.
        const std::wstring inStep = path + L".in-step.t6f";
        WriteSyntheticTrip(inStep, spec);
        RewriteTripChannel(inStep, WIDTH_FRONT, [original](VParameter& front) {
            original->assign(front.GetCount(), 0);
            for (std::size_t i = 0; i < front.GetCount(); ++i)
                (*original)[i] = front.GetItem(i);
        });
        std::filesystem::remove(VFileName(inStep).GetFsPath());
    }
    spec.channelDelays[WIDTH_FRONT] = verify.delay;
    const VSyntheticTrip trip = WriteSyntheticTrip(path, spec);
    if (verify.backwards)
        RewriteTripChannel(path, SPEED, [](VParameter& speed) { speed.Scale(-1); });
    return trip;
}
