// "Загрузка ускорений (Аксиома)": a table of 100,000 rows, one a metre, read and placed onto a
// 100 km trip of the fixture way (400,000 frames) with the a-priori information of the test
// database, against its floor: opening the trip, loading its coordinates and the seven Аксиома
// parameters, and saving them with a history record. The two take turns in going first (target:
// the command within 2 times its floor).

#include "admin/accelerations.h"
#include "admin/benchmarks/conversions/conversiontimes.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

constexpr double TRIP_LENGTH = 100000;
constexpr int TABLE_ROWS = 100000;

struct VAccelerationBench
{
    VScratchFolder scratch;
    VMeasurementDatabase database;
    std::wstring trip = FromFsPath(scratch / "trip.t6f");
    std::wstring table = FromFsPath(scratch / "axiom.csv");

    VAccelerationBench()
    {
        WriteMeasurementTrip(trip, MeasurementTripSpec(TRIP_LENGTH));
        // The trip starts at km 10, 500 m of the database's kms of 1000 m; a row each metre from there.
        std::ofstream out(ToFsPath(table), std::ios::binary);
        out << "n,time,km,m,ax,ay,az,sdax,sday,sdaz,speed\n";
        for (int i = 0; i < TABLE_ROWS; ++i)
        {
            const int x = 10500 + i;
            out << i << ",12:00:00," << x / 1000 << ',' << x % 1000 << ',' << (i % 17) * 0.125 << ','
                << (i % 5) * 0.5 << ",-9.81," << (i % 3) * 0.01 << ",0.02,0.03," << 60 + i % 40 << '\n';
        }
    }
};

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadAccelerations(benchmark::State& state)
{
    // Made per run, not at the exit: the database connection ends before the process does.
    VAccelerationBench bench;
    std::size_t placed = 0;
    const std::function<void()> command = [&] {
        std::wstring error;
        const auto table = ReadAccelerationTable(bench.table, error);
        if (!table)
            throw std::runtime_error("the table was not read");
        const VAccelerationResult result =
            ImportAccelerations(*table, L"axiom.csv", VFileName(bench.trip), bench.database.GetDatabase());
        if (!result.saved)
            throw std::runtime_error("the accelerations were not saved");
        placed = result.placed;
    };
    const std::function<void()> floor = [&] {
        VDataSet dataSet;
        dataSet.Open(VFileName(bench.trip), 1);
        if (!dataSet.Load(ABS_COORD))
            throw std::runtime_error("the trip does not load");
        for (const std::int32_t code : ACCELERATION_CODES)
        {
            if (!dataSet.Load(code))
                throw std::runtime_error("the trip lacks the accelerations");
            dataSet.MarkChanged(code);
        }
        if (!dataSet.AddHistoryRecord(L"Загрузка ускорений") || !dataSet.Save())
            throw std::runtime_error("the trip was not saved");
    };
    try
    {
        // The trip holds the seven parameters from the first import on, so that the floor finds them.
        command();
        bool floorFirst = true;
        for (auto _ : state)
        {
            const double first = Seconds(floorFirst ? floor : command);
            const double second = Seconds(floorFirst ? command : floor);
            const double commandTime = floorFirst ? second : first;
            const double floorTime = floorFirst ? first : second;
            floorFirst = !floorFirst;
            RecordConversionTime("Accelerations", false, commandTime);
            RecordConversionTime("Accelerations", true, floorTime);
            state.counters["command_per_floor"] = commandTime / floorTime;
            state.counters["placed"] = static_cast<double>(placed);
            state.SetIterationTime(commandTime);
        }
    }
    catch (const std::exception& error)
    {
        state.SkipWithError(error.what());
    }
}

} // namespace

BENCHMARK(BM_LoadAccelerations)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
