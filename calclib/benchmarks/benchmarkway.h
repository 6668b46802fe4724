#pragma once

// The a-priori information of a way as the benchmarks of the track queries search it, laid out as
// a real way is: kms with pickets, speed zones, stations with their switches between stages, a
// passport curve with zero lines and norms every km or so.

#include "calclib/aprinfo/aprinfo.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr double BENCHMARK_KM = 1000;

inline VAprinfoIndexRecord BenchmarkIndex(double base, double end, std::int32_t value)
{
    VAprinfoIndexRecord record = MakeRecord<VAprinfoIndexRecord>(base, end);
    record.value = value;
    return record;
}

// A passport curve over [base, base + 400): transitions of 80 m around one circular part, with
// its zero lines, gauge norm and thread; the straight after it up to `next` gets the norms on
// straights.
inline void AddBenchmarkCurve(VAprinfo& aprinfo, double base, double next, double radius)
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
    aprinfo.crvPassport.threadList.Add(BenchmarkIndex(marks[0], marks[3], -1));
    aprinfo.nwidthStraightList.Add(BenchmarkIndex(marks[3], next, 1520));
    aprinfo.nlevelStraightList.Add(BenchmarkIndex(marks[3], next, 0));
    aprinfo.threadStraightList.Add(BenchmarkIndex(marks[3], next, 1));
}

// A way of `kms` kms: every 10th km a station of 2 km with 12 switches, stages between them,
// a new speed zone every 2 km, a way category every 5 km, a distance every 50 km, a curve in
// most kms.
inline VAprinfo MakeBenchmarkWay(std::int32_t kms)
{
    VAprinfo aprinfo;
    std::vector<VAprinfoKmRecord> kmRecords;
    for (std::int32_t i = 0; i < kms; ++i)
    {
        const double base = i * BENCHMARK_KM;
        VAprinfoKmRecord& km = kmRecords.emplace_back(100 + i, base, base + BENCHMARK_KM);
        km.FillPk();

        if (i % 10 == 0)
        {
            VAprinfoPntRecord station = MakeRecord<VAprinfoPntRecord>(base, base + 2 * BENCHMARK_KM);
            station.isThere = 1;
            station.name = L"Станция";
            aprinfo.pntList.Add(station);
            VAprinfoPntRecord stage = MakeRecord<VAprinfoPntRecord>(base + 2 * BENCHMARK_KM, base + 10 * BENCHMARK_KM);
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
            VAprinfoSpeedRecord speed = MakeRecord<VAprinfoSpeedRecord>(base, base + 2 * BENCHMARK_KM);
            speed.spd = speeds;
            aprinfo.speedList.Add(speed);
        }
        if (i % 5 == 0)
            aprinfo.wayCatList.Add(BenchmarkIndex(base, base + 5 * BENCHMARK_KM, 1 + (i / 5) % 3));
        if (i % 50 == 0)
        {
            VAprinfoDistRecord pch = MakeRecord<VAprinfoDistRecord>(base, base + 50 * BENCHMARK_KM);
            pch.pchCode = std::to_wstring(i / 50 + 1);
            aprinfo.pchList.Add(pch);
        }
        if (i % 7 != 6)
            AddBenchmarkCurve(aprinfo, base + 200, base + BENCHMARK_KM + 200, 600 + 100 * (i % 5));
    }
    aprinfo.SetKmList(kmRecords);
    return aprinfo;
}
