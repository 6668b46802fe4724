#pragma once

// The trips of the rating section tests: a ride over the rating way (ratingway.h: km 12 to 14,
// distance ПЧ-5 with its division over [0, 1400), ПЧ-6 without divisions after it) from its
// absolute 0, its a-priori block written into the trip file, with stored oversteps.

#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/situation/ratingway.h"
#include "calclib/tests/tripreport/sectiontest.h"
#include "t6flib/datafile/basedatafile.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// A stored overstep of the code and degree at x on the way's kilometres, set speeds 120/80.
inline VKmTestOverstep RatedOverstep(std::uint32_t code, std::uint64_t degree, double x)
{
    VKmTestOverstep overstep(code, degree, x);
    const double km = std::floor(x / 1000);
    overstep.Way(VWayCoord(static_cast<std::int32_t>(12 + km), static_cast<float>(x - km * 1000)));
    return overstep;
}

class VRatingTripTest : public VSectionTest
{
protected:
    struct VTrip
    {
        double length = 3000;                      // m from the absolute 0
        VAprinfo aprinfo = ratingway::Make();
        std::vector<VKmTestOverstep> oversteps;
        const wchar_t* instruction = L"УТН-436/р";
        std::vector<VSideway> sideways;            // frames: 4 a metre
        // Changes the stored list before it is written (repeated rows).
        std::function<void(VOverstepAnalysisList&)> edit;
    };

    // Writes the trip and opens it into the data set; the sections load what they need. Without
    // oversteps the instruction is that of the option in force when the section runs.
    void OpenTrip(const VTrip& trip)
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = 0;
        spec.length = trip.length;
        spec.codes = {ABS_COORD};
        if (!trip.sideways.empty())
            spec.recordBlocks[131] = SidewayBlock(trip.sideways);
        const std::wstring tripFile = WriteTrip("trip" + std::to_string(++trips) + ".t6f", spec);
        {
            VAprinfo aprinfo = trip.aprinfo;
            VBaseDataFile file;
            file.Open(tripFile, VMappedFile::MODE_READ_WRITE);
            ASSERT_TRUE(aprinfo.WriteToFile(file, 10)) << aprinfo.message;
        }
        if (!trip.oversteps.empty())
        {
            const VNormOptions options(trip.instruction);
            std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
            for (const VKmTestOverstep& overstep : trip.oversteps)
                oversteps.push_back(overstep.Share());
            VOverstepAnalysisList list;
            list.Assign(oversteps);
            if (trip.edit)
                trip.edit(list);
            SaveStoredOversteps(tripFile, list);
        }
        dataSet = std::make_unique<VDataSet>();
        ASSERT_TRUE(dataSet->Open(VFileName(tripFile), 1)) << dataSet->GetLastError();
        if (trip.oversteps.empty())
        {
            // An empty list is stored as no block: the list is loaded as the recalculation
            // leaves it.
            dataSet->GetOverstepAnalysis().Assign({});
            dataSet->SetLoaded(OVRS3);
        }
    }

    std::unique_ptr<VDataSet> dataSet;
    int trips = 0;
};

// A copy of the list's first entry of the code as a later member of its row of repeated
// oversteps.
inline void RepeatFirstOfCode(VOverstepAnalysisList& list, std::uint32_t code)
{
    for (const VOverstepAnalysisList::VEntry& entry : list.GetEntries())
        if (entry->GetCode() == code)
        {
            auto repeated = boost::make_shared<VOverstepAnalysis>(*entry);
            repeated->SetNumberInRow(-1);
            list.Add(repeated);
            return;
        }
}
