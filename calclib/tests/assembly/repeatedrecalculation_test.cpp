#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Long enough for two curves, a switch and some fifty planted defects.
constexpr double TRIP_LENGTH = 5000;

// Every overstep of the rated kilometres, one line each, in the order the rater releases them.
std::string Recalculated(VDataSet& dataSet, bool reverse = false)
{
    std::string list;
    RunRecalculationChain(dataSet, dataSet.GetAprinfo(),
                          [&list](const boost::shared_ptr<VLiveKmData>& record) {
                              for (const auto& overstep : record->GetOversteps())
                                  list += PrintOverstep(*overstep) + "\n";
                          },
                          reverse);
    return list;
}

// Two rides of one way: the same curves, switches, speeds and planted defects under one a-priori
// information, with other noise.
enum class VRide
{
    FIRST,
    SECOND
};

// What runs over the installed situation before the first ride is recalculated again.
struct VEarlierRun
{
    const char* name;
    const wchar_t* instruction;
    VRide ride;
    bool reverse;
};

void PrintTo(const VEarlierRun& run, std::ostream* out) { *out << run.name; }

class RepeatedRecalculationTest : public testing::TestWithParam<VEarlierRun>
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("calclib_repeatedrecalculation_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const VRide ride : {VRide::FIRST, VRide::SECOND})
            WriteSyntheticTrip(Path(ride), Spec(ride));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    static VSyntheticTripSpec Spec(VRide ride)
    {
        return RecalculationTripSpec(TRIP_LENGTH, ride == VRide::FIRST ? 1 : 2);
    }
    static std::wstring Path(VRide ride)
    {
        return FromFsPath(folder / (ride == VRide::FIRST ? "first.t6f" : "second.t6f"));
    }
    static std::unique_ptr<VDataSet> Open(VRide ride) { return OpenRecalculationTrip(Path(ride), Spec(ride)); }

    // The first ride alone: its own data set and a situation installed for it, per instruction.
    static const std::string& Alone(const wchar_t* instruction)
    {
        static std::map<std::wstring, std::string> lists;
        auto found = lists.find(instruction);
        if (found == lists.end())
        {
            const std::unique_ptr<VDataSet> dataSet = Open(VRide::FIRST);
            const VScopedCurrentSituation situation{RecalculationSituation(*dataSet)};
            found = lists.emplace(instruction, Recalculated(*dataSet)).first;
        }
        return found->second;
    }

    static inline std::filesystem::path folder;
};

} // namespace

// A run's oversteps depend only on its trip, its a-priori information and its options: the first
// ride recalculated again, over the data set and the situation that an earlier run has used, gives
// the list it gives alone.
TEST_P(RepeatedRecalculationTest, TheFirstRideAfterAnEarlierRunGivesTheListItGivesAlone)
{
    const VEarlierRun& earlier = GetParam();
    const VNormOptions options(earlier.instruction);
    const std::string& alone = Alone(earlier.instruction);
    ASSERT_GT(std::count(alone.begin(), alone.end(), '\n'), 40);

    const std::unique_ptr<VDataSet> first = Open(VRide::FIRST);
    const VScopedCurrentSituation situation{RecalculationSituation(*first)};
    if (earlier.ride == VRide::FIRST)
        Recalculated(*first, earlier.reverse);
    else
        Recalculated(*Open(VRide::SECOND), earlier.reverse);
    const std::string again = Recalculated(*first);
    if (again != alone)
        ADD_FAILURE() << "the list after " << earlier.name << " differs from the list alone ("
                      << WriteActualList(std::string("repeated_alone_") + earlier.name, alone) << "): "
                      << WriteActualList(std::string("repeated_after_") + earlier.name, again);
}

INSTANTIATE_TEST_SUITE_P(
    EarlierRuns, RepeatedRecalculationTest,
    testing::Values(VEarlierRun{"itself_utn436", L"УТН-436/р", VRide::FIRST, false},
                    VEarlierRun{"itself_gn515", L"ГН-515", VRide::FIRST, false},
                    VEarlierRun{"itself_gn617", L"ГН-617", VRide::FIRST, false},
                    VEarlierRun{"itself_reversed_utn436", L"УТН-436/р", VRide::FIRST, true},
                    VEarlierRun{"another_ride_utn436", L"УТН-436/р", VRide::SECOND, false}),
    [](const auto& info) { return std::string(info.param.name); });
