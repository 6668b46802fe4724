#pragma once

// A synthetic trip written to a scratch folder and opened as a data set, for the tests of the
// providers that read a trip.

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class VTripDataSetTest : public ::testing::Test
{
public:
    // A noise-free way trip with its a-priori information (1000 m kilometres) of the length from 100 km with the default codes and those given.
    static VSyntheticTripSpec Spec(double length = 300, const std::vector<std::int32_t>& moreCodes = {})
    {
        VSyntheticTripSpec spec;
        spec.length = length;
        spec.noiseScale = 0;
        // A way trip opens only with its stored a-priori information.
        spec.aprinfoBlocks = {10};
        spec.codes.insert(spec.codes.end(), moreCodes.begin(), moreCodes.end());
        return spec;
    }

protected:
    void Open(const VSyntheticTripSpec& spec)
    {
        trip = WriteSyntheticTrip((folder / "trip.t6f").wstring(), spec);
        dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
        ASSERT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
    }

    // The loaded parameter with value(frame) in every frame, its corrupt marks as they were.
    VParameter& Fill(std::int32_t code, const std::function<double(std::size_t)>& value)
    {
        EXPECT_TRUE(dataSet->Load(code)) << code;
        VParameter& parameter = dataSet->GetParameter(code);
        std::vector<float> values(parameter.GetCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(value(i));
        parameter.SetValues(values);
        return parameter;
    }

    VScratchFolder folder;
    VSyntheticTrip trip;
    boost::shared_ptr<VDataSet> dataSet;
};
