// The point queries every frame of a trip asks the a-priori information, one call at a time over
// the 400,000 frames of a trip spread along the way. The container is laid out as a real way is:
// kms with pickets, speed zones, stations with their switches between stages, a passport curve
// with zero lines and norms every km or so. Each query runs over ways of 10, 100 and 1000 km: a
// halving search costs a few steps more per tenfold, a walk ten times more. The baseline is the
// plain halving search of the km list in the same run; for contrast, the walk of the switch list
// that HasSwitch would be without its search.

#include "calclib/aprinfo/aprinfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;
constexpr double KM = 1000;


VAprinfoIndexRecord Index(double base, double end, std::int32_t value)
{
    VAprinfoIndexRecord record = MakeRecord<VAprinfoIndexRecord>(base, end);
    record.value = value;
    return record;
}

// A passport curve over [base, base + 400): transitions of 80 m around one circular part, with
// its zero lines, gauge norm and thread; the straight after it up to `next` gets the norms on
// straights.
void AddCurve(VAprinfo& aprinfo, double base, double next, double radius)
{
    const double marks[] = {base, base + 80, base + 320, base + 400};
    VAprinfoPlanCurve curve = MakeRecord<VAprinfoPlanCurve>(marks[0], marks[3]);
    curve.isThere = 1;
    curve.id = static_cast<std::int64_t>(base);
    curve.orientation = 1;
    for (double mark : marks)
        curve.label.emplace_back().coord = mark;
    curve.radius.emplace_back().radius = radius;
    aprinfo.crvPassport.curvePlanList.Add(curve);

    const double plan = 50000 / radius;
    const double values[] = {0, plan, plan, 0};
    for (std::size_t i = 0; i < 3; ++i)
    {
        VAprinfoZLRecord zeroLine = MakeRecord<VAprinfoZLRecord>(marks[i], marks[i + 1]);
        zeroLine.value_base = values[i];
        zeroLine.value_end = values[i + 1];
        zeroLine.zlType = i == 1 ? 3 : 2;
        aprinfo.crvPassport.zlPlanList.Add(zeroLine);
        aprinfo.crvPassport.zlLevelList.Add(zeroLine);
    }
    VAprinfoZLRecord straight = MakeRecord<VAprinfoZLRecord>(marks[3], next);
    straight.zlType = 1;
    aprinfo.crvPassport.zlPlanList.Add(straight);
    aprinfo.crvPassport.zlLevelList.Add(straight);

    VAprinfoWidthRecord width = MakeRecord<VAprinfoWidthRecord>(marks[0], marks[3]);
    width.width_begin = 1520;
    width.width_end = 1530;
    aprinfo.crvPassport.widthList.Add(width);
    aprinfo.crvPassport.threadList.Add(Index(marks[0], marks[3], -1));
    aprinfo.nwidthStraightList.Add(Index(marks[3], next, 1520));
    aprinfo.nlevelStraightList.Add(Index(marks[3], next, 0));
    aprinfo.threadStraightList.Add(Index(marks[3], next, 1));
}

// A way of `kms` kms: every 10th km a station of 2 km with 12 switches, stages between them,
// a new speed zone every 2 km, a way category every 5 km, a distance every 50 km, a curve in
// most kms.
VAprinfo MakeWay(std::int32_t kms)
{
    VAprinfo aprinfo;
    std::vector<VAprinfoKmRecord> kmRecords;
    for (std::int32_t i = 0; i < kms; ++i)
    {
        const double base = i * KM;
        VAprinfoKmRecord& km = kmRecords.emplace_back(100 + i, base, base + KM);
        km.FillPk();

        if (i % 10 == 0)
        {
            VAprinfoPntRecord station = MakeRecord<VAprinfoPntRecord>(base, base + 2 * KM);
            station.isThere = 1;
            station.name = L"Станция";
            aprinfo.pntList.Add(station);
            VAprinfoPntRecord stage = MakeRecord<VAprinfoPntRecord>(base + 2 * KM, base + 10 * KM);
            stage.name = L"Перегон";
            stage.nameReverse = L"Перегон обратно";
            aprinfo.pntList.Add(stage);
            for (std::int32_t s = 0; s < 12; ++s)
            {
                VAprinfoSwitchRecord sw = MakeRecord<VAprinfoSwitchRecord>(base + 100 + s * 150, base + 130 + s * 150);
                sw.isThere = 1;
                aprinfo.switchList.Add(sw);
            }
        }
        if (i % 2 == 0)
        {
            const std::int32_t zone = (i / 2) % 4;
            VSpeeds speeds(zone == 3 ? 80 : 120 + 20 * zone, 80 - 10 * (zone % 2), 90, zone == 2 ? 200 : NoSpeed);
            VAprinfoSpeedRecord speed = MakeRecord<VAprinfoSpeedRecord>(base, base + 2 * KM);
            speed.spd = speeds;
            aprinfo.speedList.Add(speed);
        }
        if (i % 5 == 0)
            aprinfo.wayCatList.Add(Index(base, base + 5 * KM, 1 + (i / 5) % 3));
        if (i % 50 == 0)
        {
            VAprinfoDistRecord pch = MakeRecord<VAprinfoDistRecord>(base, base + 50 * KM);
            pch.pchCode = std::to_wstring(i / 50 + 1);
            aprinfo.pchList.Add(pch);
        }
        if (i % 7 != 6)
            AddCurve(aprinfo, base + 200, base + KM + 200, 600 + 100 * (i % 5));
    }
    aprinfo.SetKmList(kmRecords);
    return aprinfo;
}

const VAprinfo& Way(std::int64_t kms)
{
    static std::map<std::int64_t, std::unique_ptr<VAprinfo>> ways;
    std::unique_ptr<VAprinfo>& way = ways[kms];
    if (!way)
        way = std::make_unique<VAprinfo>(MakeWay(static_cast<std::int32_t>(kms)));
    return *way;
}

// Frame coordinates spread over the whole way, so a longer way is searched over its whole length.
std::vector<double> Frames(const VAprinfo& aprinfo)
{
    std::vector<double> frames(FRAMES);
    const double span = aprinfo.absCoordEnd - aprinfo.absCoordBase;
    for (std::size_t frame = 0; frame < FRAMES; ++frame)
        frames[frame] = aprinfo.absCoordBase + static_cast<double>(frame) * span / FRAMES;
    return frames;
}

template <class Query>
void BM_Query(benchmark::State& state, Query query)
{
    const VAprinfo& aprinfo = Way(state.range(0));
    const std::vector<double> frames = Frames(aprinfo);
    std::size_t frame = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(query(aprinfo, frames[frame]));
        frame = frame + 1 == FRAMES ? 0 : frame + 1;
    }
    state.SetComplexityN(state.range(0));
}

#define QUERY(name, ...)                                                                                    \
    BENCHMARK_CAPTURE(BM_Query, name, [](const VAprinfo& a, double x) { return __VA_ARGS__; })               \
        ->RangeMultiplier(10)                                                                                \
        ->Range(10, 1000)                                                                                    \
        ->Complexity(benchmark::oLogN)

QUERY(Baseline_KmFindIndex, a.kmList.FindIndex(x));
QUERY(Reference_WalkOfSwitchList, std::any_of(a.switchList.GetItems().begin(), a.switchList.GetItems().end(),
                                              [x](const VAprinfoSwitchRecord& r) { return r.base <= x && x < r.end; }));
QUERY(GetSpeed, a.GetSpeed(SPEED_PASSENGER, x));
QUERY(GetSpeedWithTransitions, a.GetSpeedWithTransitions(SPEED_PASSENGER, x));
QUERY(GetNormWidth, a.GetNormWidth(x));
QUERY(GetThread, a.GetThread(x));
QUERY(HasSwitch, a.HasSwitch(x));
QUERY(GetPchShortName, a.GetPchShortName(x));
QUERY(GetPntName, a.GetPntName(x, 1, false));
QUERY(GetPassportRadius, a.GetPassportRadius(x));
QUERY(GetPassportPlanZeroLine, a.GetPassportPlanZeroLine(x));
QUERY(GetPassportWidthNorm, a.GetPassportWidthNorm(x));
QUERY(GetMaxSpeed25m, a.GetMaxSpeed(SPEED_PASSENGER, x - 25, x + 25));
QUERY(GetWayCategory25m, a.GetWayCategory(x - 25, x + 25));

} // namespace

BENCHMARK_MAIN();
