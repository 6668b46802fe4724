#pragma once

// The trip the coordinate, mark-list and saving actions edit: a noise-free 300 m way trip from
// 100 km (frame f at 100000 + f / 4 m) with both curve lists stored (one curve, 600 m, over
// 100060 to 100240 m) and three profile marks (frames 40, 600 with a vertical curve, 1160),
// opened as a data set; beside it the view scene, whose top axes shows the trip at 5 m/cm.

#include "calclib/history/history.h"
#include "grlib/tests/actions/viewscene.h"
#include "grlib/tests/providers/tripdataset.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class VCoordinateTripTest : public VTripDataSetTest
{
protected:
    static VSyntheticTripSpec CoordinateSpec()
    {
        VSyntheticTripSpec spec = Spec();
        spec.curves = {{100060, 30, 120, 30, 600, 100, 0}};
        spec.curveMarkBlocks = {15, 154};
        spec.profileMarks = {{100010, 500.4f, false}, {100150, 612.6f, true}, {100290, 700, false}};
        return spec;
    }

    void SetUp() override { Open(CoordinateSpec()); }

    static std::vector<double> Coordinates(VDataSet& trip)
    {
        const VTemplateParameter<double>& coordinates = trip.GetAbsCoord();
        std::vector<double> values(coordinates.GetCount());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = coordinates.GetItem(i);
        return values;
    }

    static std::wstring LastHistoryText(VDataSet& trip)
    {
        VHistory& history = trip.GetHistory();
        return history.GetCount() == 0 ? L"" : history.GetItem(history.GetCount() - 1).GetText();
    }

    // The trip file as saved, read by a data set of its own.
    boost::shared_ptr<VDataSet> Reopened() const
    {
        auto reopened = boost::make_shared<VDataSet>();
        EXPECT_TRUE(reopened->Open(VFileName(trip.fileName), 1));
        EXPECT_TRUE(reopened->Load(ABS_COORD));
        return reopened;
    }

    // The codes a coordinate edit marks on this trip: the coordinate and every list tied to frames.
    static std::set<std::int32_t> CoordinateCodes() { return {ABS_COORD, CURVE_MARKS, MODEL_CURVES, PROF_MARKS}; }

    VViewScene scene;
};
