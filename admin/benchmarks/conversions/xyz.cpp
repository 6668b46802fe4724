// The XYZ coordinates of a 10 km trolley trip (40,000 frames) with 100 reference points: the fit
// of the plan to them (the case's command) against the rest of the command on the same trip
// (dead reckoning, the four chord series, the save and the table), each iteration measuring both
// (target: the fit within 5 times the rest).

#include "admin/benchmarks/conversions/conversiontimes.h"
#include "admin/tests/fixtures/trolleytrip.h"
#include "admin/xyzcoordinates.h"
#include "baselib/log/log.h"
#include "baselib/math/optimization.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 40000;
constexpr std::size_t REFERENCE_POINTS = 100;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_XyzFit(benchmark::State& state)
{
    const VScratchFolder scratch;
    const VFileName trip(FromFsPath(scratch / "trolley.t6f"));
    WriteTrolleyTrip(trip.GetPath(), FRAMES, 100000);

    // The plan as the command reckons it, and reference points beside it along the whole trip,
    // surveyed in a frame turned by 2 mrad and shifted by (1.5, -0.8) m.
    VDataSet dataSet;
    if (!dataSet.OpenFile(trip, 1))
        throw std::runtime_error("trip");
    for (const std::int32_t code : {ABS_COORD, KURS, WIDTH, TANGAGE, KREN})
        dataSet.Load(code);
    const VRailCoordinates rails =
        ReckonRailCoordinates(dataSet.GetAbsCoord(), dataSet.GetParameter(WIDTH), dataSet.GetParameter(KURS),
                              dataSet.GetParameter(TANGAGE), dataSet.GetParameter(KREN));
    dataSet.CloseFile();
    std::vector<VPlanePoint> plan(FRAMES);
    for (std::size_t i = 0; i < FRAMES; ++i)
        plan[i] = {rails.xLeft[i], rails.yLeft[i]};
    VReferencePointFit survey({}, plan, 0, FRAMES, 1, 1000);
    survey.SetShift(1.5, -0.8);
    survey.SetAngle(0.002);
    std::vector<VPlanePoint> references;
    for (std::size_t j = 0; j < REFERENCE_POINTS; ++j)
    {
        const VPlanePoint p = survey.Transform(plan[j * (FRAMES / REFERENCE_POINTS)]);
        references.push_back({p.x + 0.01 * std::sin(double(j)), p.y + 0.01 * std::cos(double(j))});
    }

    const int oldLevel = VLog::Instance().GetLevel();
    VLog::Instance().SetLevel(LOG_LEVEL_ERROR);
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (!CalculateXyzOfTrip(trip, {}).empty())
            throw std::runtime_error("xyz");
        const double rest = Seconds(start);

        start = std::chrono::steady_clock::now();
        VReferencePointFit fit(references, plan, 0, FRAMES, 1, 1000);
        VOptimizer(fit).Minimize(1, 0.1);
        benchmark::DoNotOptimize(fit.FitError());
        const double fitting = Seconds(start);

        RecordConversionTime("xyz fit", false, fitting);
        RecordConversionTime("xyz fit", true, rest);
        state.SetIterationTime(fitting);
    }
    VLog::Instance().SetLevel(oldLevel);
}

} // namespace

BENCHMARK(BM_XyzFit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
