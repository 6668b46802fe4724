#include "baselib/math/trackformulas.h"
#include "calclib/norms/detecttables.h"
#include "calclib/pipeline/diffwidthdetector.h"
#include "calclib/pipeline/gaugedetectors.h"
#include "calclib/pipeline/level150detector.h"
#include "calclib/pipeline/leveldetectors.h"
#include "calclib/pipeline/otvodwidthdetectors.h"
#include "calclib/pipeline/passportleveldetectors.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";

VStreamDefect Run(VStreamChannel channel, double from, double to, double amplitude)
{
    return VStreamDefect{channel, (from + to) / 2, to - from, amplitude, VStreamDefect::VShape::RUN};
}

// A gauge run on the three gauge channels.
void AddGaugeRun(std::vector<VStreamDefect>& defects, double from, double to, double millimetres)
{
    for (const VStreamChannel channel : {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
        defects.push_back(Run(channel, from, to, millimetres));
}

// The test way up to the end of its direction, slightly noisy, through the frame stages that give
// the means. Level runs: of each degree, short and long, two close neighbours, one inside a
// distortion, in the curve (120 mm passport level) up to near 150 mm, beyond 150 mm on a straight,
// beyond 75 mm over the switch at 2300 and one open at the end of the data. Gauge runs: narrowings
// and widenings of several sizes on straights and in the curve, one open at the end of the data, a
// gauge ramp, and a stretch of the curve where the back gauge channel alone reads wider.
std::vector<boost::shared_ptr<VLiveParameter>> GoldenTrip()
{
    VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
    spec.length = 2500;
    spec.noise = 0.2;
    std::vector<VStreamDefect>& d = spec.defects;
    using C = VStreamChannel;
    // 120/80, straight.
    d.push_back(Run(C::LEVEL, 144, 156, 20));
    d.push_back(Run(C::LEVEL, 250, 250.5, 30)); // under 1 m
    d.push_back(Run(C::LEVEL, 342, 350, 26)); // two neighbours 4 m apart
    d.push_back(Run(C::LEVEL, 354, 362, 26));
    d.push_back(Run(C::LEVEL, 440, 465, 14));
    d.push_back(Run(C::LEVEL, 542, 557, -35));
    d.push_back(Run(C::LEVEL, 785, 815, 20)); // with a distortion inside
    d.push_back(Run(C::LEVEL, 795, 800, 14));
    d.push_back(Run(C::LEVEL, 800, 805, -14));
    // 160/90, the curve: ramps [1200, 1250] and [1350, 1400].
    d.push_back(Run(C::LEVEL, 1255, 1345, 29)); // about 149 mm over more than the 70 m mean base
    d.push_back(Run(C::LEVEL, 1700, 1710, 40));
    // 60/60, the switch at 2300.
    d.push_back(Run(C::LEVEL, 2100, 2160, 152)); // over more than the 30 m mean base
    d.push_back(Run(C::LEVEL, 2270, 2340, 80)); // over the switch
    d.push_back(Run(C::LEVEL, 2490, 2500, 20));

    AddGaugeRun(d, 115, 125, -8);
    AddGaugeRun(d, 215, 225, 12);
    AddGaugeRun(d, 310, 330, 20);
    AddGaugeRun(d, 420, 423, -14);
    AddGaugeRun(d, 510, 530, 30);
    for (const VStreamChannel channel : {C::WIDTH, C::WIDTH_FRONT, C::WIDTH_BACK})
        d.push_back({channel, 760, 12, 24, VStreamDefect::VShape::HALF_WAVE}); // a gauge ramp up and down
    AddGaugeRun(d, 1300, 1310, 10);
    AddGaugeRun(d, 1900, 1915, -6);
    AddGaugeRun(d, 2200, 2210, 16);
    AddGaugeRun(d, 2492, 2500, 12);
    d.push_back(Run(C::WIDTH_BACK, 1260, 1290, 8));
    return PassFrameStages(MakeFrameStream(spec).frames);
}

// The test way with the working zero lines of its measured curve: the level ramps as the
// passport ones, the plan ones 10 m inside them, so that the ends of the level ramps lie on a
// straight of the plan.
VSituation GoldenWay()
{
    VSituation way(VSituationTestWay::Make());
    way.SetWorkLevelZeroLine({{0, 0}, {1200, 0}, {1250, 120}, {1350, 120}, {1400, 0}, {3000, 0}});
    const double rich = CurvatureToRich(RadiusToCurvature(VSituationTestWay::CurveRadius));
    way.SetWorkPlanZeroLine({{0, 0}, {1210, 0}, {1260, rich}, {1340, rich}, {1390, 0}, {3000, 0}});
    return way;
}

// The kilometre and division boundaries of the test way's direction.
const std::vector<double> BOUNDARIES = {1000, 1500, 2000};

// The level stages the composite builds under the instruction; under "УТН-436/р" with the three
// that the summary curve detector drives, here over the whole trip.
std::vector<VNamedOverstepStage> LevelStages(bool under436)
{
    std::vector<VNamedOverstepStage> stages;
    if (under436)
    {
        stages.emplace_back("level", std::make_unique<VLevelOverstepDetector436>());
        stages.emplace_back("level 75", std::make_unique<VLevel75OverstepDetector>());
    }
    else
        stages.emplace_back("level analyser", std::make_unique<VLevelAnalyser>());
    stages.emplace_back("level on straight", std::make_unique<VLevelOnStraightOverstepDetector>());
    if (under436)
    {
        stages.emplace_back("passport level", std::make_unique<VPassportLevelOverstepDetector>());
        stages.emplace_back("reverse level", std::make_unique<VReverseLevelOverstepDetector>());
        stages.emplace_back("level 150", std::make_unique<VLevel150OverstepDetector>());
    }
    return stages;
}

// The gauge stages likewise; the transition and spread detectors with the summary curve
// detector's settings.
std::vector<VNamedOverstepStage> GaugeStages(bool under436)
{
    std::vector<VNamedOverstepStage> stages;
    if (under436)
    {
        stages.emplace_back("narrowing", std::make_unique<VNarrowOverstepDetector436>());
        stages.emplace_back("widening", std::make_unique<VWidenOverstepDetector436>());
        stages.emplace_back("gauge gradient", std::make_unique<VOtvodWidthOverstepDetector436>());
        stages.emplace_back("gauge transition", std::make_unique<VTransitionWidthOverstepDetector>(25.0));
        stages.emplace_back("gauge spread", std::make_unique<VDiffWidthOverstepDetector>());
    }
    else
    {
        stages.emplace_back("narrowing", std::make_unique<VNarrowOverstepDetector>());
        stages.emplace_back("widening", std::make_unique<VWidenOverstepDetector>());
        stages.emplace_back("gauge gradient", std::make_unique<VOtvodWidthOverstepDetector>(2.0));
    }
    return stages;
}

using VMakeStages = std::function<std::vector<VNamedOverstepStage>(bool)>;

// (instruction, stage family, reviewed file)
class RunDetectorsGoldenTest
    : public testing::TestWithParam<std::tuple<const wchar_t*, VMakeStages, std::string>>
{
protected:
    static void SetUpTestSuite() { InstallDetectTables(); }

    VScopedCurrentSituation situation{GoldenWay()};
};

} // namespace

TEST_P(RunDetectorsGoldenTest, OverstepsAreTheReviewedList)
{
    const auto& [instruction, makeStages, name] = GetParam();
    const VNormOptions options(instruction);
    std::vector<VNamedOverstepStage> stages = makeStages(std::wstring(instruction) == UTN436);
    const std::string actual = PrintOversteps(stages, GoldenTrip(), BOUNDARIES);
    if (actual != ReadGoldenList(name))
        ADD_FAILURE() << name << " differs; the list of this run: " << WriteActualList(name, actual);
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, RunDetectorsGoldenTest,
    testing::Values(std::make_tuple(UTN436, VMakeStages(LevelStages), std::string("leveldetectors_utn436.txt")),
                    std::make_tuple(L"ГН-617", VMakeStages(LevelStages), std::string("leveldetectors_gn617.txt")),
                    std::make_tuple(L"ГН-515", VMakeStages(LevelStages), std::string("leveldetectors_gn515.txt")),
                    std::make_tuple(UTN436, VMakeStages(GaugeStages), std::string("gaugedetectors_utn436.txt")),
                    std::make_tuple(L"ГН-617", VMakeStages(GaugeStages), std::string("gaugedetectors_gn617.txt")),
                    std::make_tuple(L"ГН-515", VMakeStages(GaugeStages), std::string("gaugedetectors_gn515.txt"))),
    [](const auto& info) {
        const std::string& name = std::get<2>(info.param);
        return name.substr(0, name.find('.')); // "leveldetectors_utn436"
    });
