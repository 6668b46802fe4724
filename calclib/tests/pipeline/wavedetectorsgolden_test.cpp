#include "calclib/norms/detecttables.h"
#include "calclib/pipeline/wavedetectors.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

VStreamDefect HalfWave(VStreamChannel channel, double centre, double length, double amplitude)
{
    return VStreamDefect{channel, centre, length, amplitude, VStreamDefect::VShape::HALF_WAVE};
}

// A crest and a trough of equal size: one half-wave of the given length between them.
void AddPeriod(std::vector<VStreamDefect>& defects, VStreamChannel channel, double centre, double halfWave,
               double amplitude)
{
    defects.push_back(HalfWave(channel, centre - halfWave / 2, halfWave, amplitude));
    defects.push_back(HalfWave(channel, centre + halfWave / 2, halfWave, -amplitude));
}

// The test way up to the end of its direction (120/80 km/h straight with two bridges, 160/90 with
// the curve, 60/60 with the switch), slightly noisy, with pits, alignment deviations and
// distortions of each degree on straights, bridges, ramps, the circular curve, by the switch and
// at the end of the data. A pit half-wave is half the planted length.
VFrameStreamSpec GoldenTrip()
{
    VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
    spec.length = 2500;
    spec.noise = 0.2;
    std::vector<VStreamDefect>& d = spec.defects;
    using C = VStreamChannel;
    // 120/80, straight.
    d.push_back(HalfWave(C::PIT_LEFT, 100, 8, -16));
    d.push_back(HalfWave(C::PIT_RIGHT, 160, 8, -23));
    AddPeriod(d, C::RICH_LEFT, 220, 10, 10);
    AddPeriod(d, C::LEVEL, 300, 10, 7);
    d.push_back(HalfWave(C::PIT_LEFT, 400, 16, -20)); // a covered 8 m half-wave
    d.push_back(HalfWave(C::PIT_RIGHT, 480, 24, -25)); // a 12 m half-wave
    d.push_back(HalfWave(C::PIT_LEFT, 612, 6, -18)); // on the long bridge
    AddPeriod(d, C::RICH_RIGHT, 710, 10, 15); // on the short bridge
    for (const double x : {850.0, 860.0, 870.0})
        d.push_back(HalfWave(C::PIT_LEFT, x, 6, x == 860 ? -19 : -13)); // further apart than the pit selector's 4 m
    AddPeriod(d, C::LEVEL, 950, 10, 12);
    // 160/90, the curve: ramps [1200, 1250] and [1350, 1400].
    d.push_back(HalfWave(C::PIT_RIGHT, 1100, 8, -14));
    AddPeriod(d, C::RICH_RIGHT, 1150, 20, 8);
    AddPeriod(d, C::LEVEL, 1225, 10, 10);
    d.push_back(HalfWave(C::PIT_LEFT, 1280, 8, -15));
    AddPeriod(d, C::RICH_LEFT, 1300, 10, 12);
    AddPeriod(d, C::LEVEL, 1325, 10, 8);
    AddPeriod(d, C::RICH_LEFT, 1500, 20, 20);
    d.push_back(HalfWave(C::PIT_LEFT, 1700, 8, -30));
    AddPeriod(d, C::LEVEL, 1850, 20, 16);
    // 60/60, the switch at 2300.
    d.push_back(HalfWave(C::PIT_RIGHT, 2100, 8, -20));
    AddPeriod(d, C::RICH_RIGHT, 2290, 10, 10);
    AddPeriod(d, C::LEVEL, 2350, 10, 9);
    d.push_back(HalfWave(C::PIT_LEFT, 2420, 8, -11));
    d.push_back(HalfWave(C::PIT_RIGHT, 2492, 8, -16)); // released only at the end
    return spec;
}

std::vector<VNamedOverstepStage> WaveStages()
{
    std::vector<VNamedOverstepStage> stages;
    stages.emplace_back("pits, left", std::make_unique<VPitOverstepDetector>(-1));
    stages.emplace_back("pits, right", std::make_unique<VPitOverstepDetector>(1));
    stages.emplace_back("alignment, left", std::make_unique<VRichOverstepDetector>(-1));
    stages.emplace_back("alignment, right", std::make_unique<VRichOverstepDetector>(1));
    stages.emplace_back("distortions", std::make_unique<VDistortionOverstepDetector>());
    return stages;
}

class WaveDetectorsGoldenTest : public testing::TestWithParam<std::pair<const wchar_t*, std::string>>
{
protected:
    static void SetUpTestSuite() { InstallDetectTables(); }

    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

} // namespace

TEST_P(WaveDetectorsGoldenTest, OverstepsAreTheReviewedList)
{
    const VNormOptions options(GetParam().first);
    std::vector<VNamedOverstepStage> stages = WaveStages();
    const std::string actual = PrintOversteps(stages, MakeFrameStream(GoldenTrip()).frames);
    const std::string& name = GetParam().second;
    if (actual != ReadGoldenList(name))
        ADD_FAILURE() << name << " differs; the list of this run: " << WriteActualList(name, actual);
}

INSTANTIATE_TEST_SUITE_P(Instructions, WaveDetectorsGoldenTest,
                         testing::Values(std::make_pair(L"УТН-436/р", std::string("wavedetectors_utn436.txt")),
                                         std::make_pair(L"ГН-617", std::string("wavedetectors_gn617.txt")),
                                         std::make_pair(L"ГН-515", std::string("wavedetectors_gn515.txt"))),
                         [](const auto& info) { return info.param.second.substr(14, info.param.second.size() - 18); });
