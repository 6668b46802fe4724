#pragma once

// The processing tests' trip with helpers for the derived track channels: measured channels of
// chosen values and hand-marked curves.

#include "calclib/tests/processing/processingfixture.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

class VTrackChannelsTest : public VProcessingTest
{
protected:
    // A channel as the car would have measured it: the value everywhere, flagged at the frames.
    VParameter& Channel(std::int32_t code, float value, const std::set<std::size_t>& corrupt = {})
    {
        VParameter& parameter = dataSet->GetParameter(code);
        parameter.Create(trip.frameCount, 1, value);
        for (std::size_t frame : corrupt)
            parameter.GetCorrupt()->Set(frame, true);
        parameter.ResetCaches();
        dataSet->SetLoaded(code);
        return parameter;
    }

    // The marked curves (CURVE_MARKS), each over frames [first, last] with plan marks 0, v, v, 0
    // at first, first + 20, last - 20 and last, v = orientation · 50000 / radius.
    void MarkCurves(const std::vector<std::tuple<std::size_t, std::size_t, int, double>>& curves)
    {
        std::vector<VCurve> marked;
        for (const auto& [first, last, orientation, radius] : curves)
        {
            VCurve curve;
            const double value = orientation * 50000 / radius;
            curve.AddPlanMark(first, 0);
            curve.AddPlanMark(first + 20, value);
            curve.AddPlanMark(last - 20, value);
            curve.AddPlanMark(last, 0);
            marked.push_back(curve);
        }
        dataSet->GetCurveList(CURVE_MARKS).Assign(marked, trip.frameCount);
        dataSet->SetLoaded(CURVE_MARKS);
    }

    // Loads the derived parameter, expecting success.
    const VParameter& Derived(std::int32_t code)
    {
        EXPECT_TRUE(dataSet->Load(code)) << code << " " << dataSet->GetLastError();
        return dataSet->GetParameter(code);
    }
};
