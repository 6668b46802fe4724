// The corrections of one trip file over a 100 km synthetic trip (400,000 frames) with the distance
// counter (DPP), the rail-profile machine's counter (PPR_DPP), both of its code parameters and
// corrupt alignment every 50 m, each command against its floor: loading and saving the same
// parameters of the same file, measured in the same iteration, the two taking turns in going
// first. Run with --benchmark_repetitions=3: the summary lines give the best run of each and the
// median of the ratios command/floor (target: each within 1.5 times its floor).

#include "admin/filecorrections.h"
#include "admin/profilecommands.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/messages/messagebox.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <wx/defs.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;
constexpr std::size_t FRAMES = 400000;

// The times of one command and of its floor, by the command's name.
struct VPairTimes
{
    std::vector<double> command;
    std::vector<double> floor;
};

std::map<std::string, VPairTimes>& Times()
{
    static std::map<std::string, VPairTimes> times;
    return times;
}

// Whether a benchmark was skipped with an error: the run then fails.
bool& Skipped()
{
    static bool skipped = false;
    return skipped;
}

void Skip(benchmark::State& state, const char* error)
{
    Skipped() = true;
    state.SkipWithError(error);
}

double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the command and the floor in the order of the iteration, records both and reports the
// command's time as the iteration's.
void MeasurePair(benchmark::State& state, const std::string& name, const std::function<void()>& command,
                 const std::function<void()>& floor)
{
    VPairTimes& times = Times()[name];
    const bool floorFirst = times.command.size() % 2 == 0;
    const double first = Seconds(floorFirst ? floor : command);
    const double second = Seconds(floorFirst ? command : floor);
    const double commandTime = floorFirst ? second : first;
    const double floorTime = floorFirst ? first : second;
    times.command.push_back(commandTime);
    times.floor.push_back(floorTime);
    state.counters["command_s"] = commandTime;
    state.counters["floor_s"] = floorTime;
    state.counters["command_per_floor"] = commandTime / floorTime;
    state.SetIterationTime(commandTime);
}

// The two trips of the corrections: the source with the machine's codes and the receiver of the
// same ride without them, written once per run into a scratch folder.
struct VCorrectionTrips
{
    VScratchFolder scratch;
    std::wstring source;
    std::wstring receiver;

    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.length = TRIP_LENGTH;
        spec.codes = {ABS_COORD, SPEED, KURS, CURV, RICH_LEFT, RICH_RIGHT, CORRUPT_BLOCK, DPP};
        spec.aprinfoBlocks = {10};
        for (double x = 25; x < TRIP_LENGTH; x += 50)
        {
            const bool left = static_cast<std::int64_t>(x / 50) % 3 != 1;
            const bool right = static_cast<std::int64_t>(x / 50) % 3 != 0;
            if (left)
                spec.corrupt.push_back({RICH_LEFT, spec.startCoordinate + x, 2});
            if (right)
                spec.corrupt.push_back({RICH_RIGHT, spec.startCoordinate + x, 2});
        }
        std::vector<std::uint32_t> counter(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
            counter[i] = static_cast<std::uint32_t>(2000 + 4 * i);
        spec.counterChannels[PPR_DPP] = std::move(counter);
        return spec;
    }

    VCorrectionTrips()
    {
        source = FromFsPath(scratch / "source.t6f");
        receiver = FromFsPath(scratch / "receiver.t6f");
        VSyntheticTripSpec spec = Spec();
        WriteSyntheticTrip(receiver, spec);
        std::vector<std::uint32_t> files(FRAMES);
        std::vector<std::uint32_t> frames(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            files[i] = static_cast<std::uint32_t>(i / 1000);
            frames[i] = static_cast<std::uint32_t>(i % 1000);
        }
        spec.counterChannels[PPR_FILE_CODE] = std::move(files);
        spec.counterChannels[PPR_KADR_CODE] = std::move(frames);
        WriteSyntheticTrip(source, spec);
    }
};

VCorrectionTrips& Trips()
{
    static VCorrectionTrips trips;
    return trips;
}

// Opens the file (mode 1 reading, 2 writing) and loads the codes; throws when it cannot.
boost::shared_ptr<VDataSet> Loaded(const std::wstring& path, int mode, std::initializer_list<std::int32_t> codes)
{
    const auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(path), mode);
    for (const std::int32_t code : codes)
        if (!dataSet->Load(code))
            throw std::runtime_error("the trip does not load");
    return dataSet;
}

// "Загрузить коды файлов ППР из другого проезда" against opening both trips, loading their
// counters and codes and saving the receiver's codes with a history record.
void BM_LoadPprFileCodes(benchmark::State& state)
{
    VCorrectionTrips& trips = Trips();
    // A refusal would end the run with a box nobody answers.
    const VMessageBoxFunction previous = SetMessageBoxFunction([](const VMessageBox& box) -> int {
        throw std::runtime_error("refused: " + WStringToUtf8(box.text));
    });
    const auto command = [&] {
        if (!LoadPprFileCodes(nullptr, VFileName(trips.source), VFileName(trips.receiver), QuietProgressFactory()))
            throw std::runtime_error("the codes were not loaded");
    };
    const auto floor = [&] {
        const auto source = Loaded(trips.source, 1, {DPP, PPR_FILE_CODE, PPR_KADR_CODE});
        const auto receiver = Loaded(trips.receiver, 2, {DPP, PPR_FILE_CODE, PPR_KADR_CODE});
        receiver->MarkChanged(PPR_FILE_CODE);
        receiver->MarkChanged(PPR_KADR_CODE);
        if (!receiver->AddHistoryRecord(L"Загрузка кодов файлов ППР") || !receiver->Save())
            throw std::runtime_error("the receiver was not saved");
    };
    // The receiver holds the codes from the first load on, so that the floor finds them.
    try
    {
        command();
    }
    catch (const std::exception& error)
    {
        Skip(state, error.what());
    }
    for (auto _ : state)
    {
        try
        {
            MeasurePair(state, "LoadPprFileCodes", command, floor);
        }
        catch (const std::exception& error)
        {
            Skip(state, error.what());
            break;
        }
    }
    SetMessageBoxFunction(previous);
}

BENCHMARK(BM_LoadPprFileCodes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// "Заменить сбойные измерения рихтовки" on a fresh copy of the receiver (its alignment corrupt
// every 50 m) against opening another copy, loading the same four parameters and saving the two
// alignments and the corrupt flags.
void BM_ReplaceFaultyAlignment(benchmark::State& state)
{
    VCorrectionTrips& trips = Trips();
    const VMessageBoxFunction previous = SetMessageBoxFunction([](const VMessageBox& box) -> int {
        throw std::runtime_error("refused: " + WStringToUtf8(box.text));
    });
    const std::filesystem::path commandFile = trips.scratch / "alignment-command.t6f";
    const std::filesystem::path floorFile = trips.scratch / "alignment-floor.t6f";
    const auto command = [&] {
        if (!ReplaceFaultyAlignment(VFileName(FromFsPath(commandFile)), nullptr))
            throw std::runtime_error("the alignment was not replaced");
    };
    const auto floor = [&] {
        const auto dataSet = Loaded(FromFsPath(floorFile), 1, {RICH_LEFT, RICH_RIGHT, CURV, CORRUPT});
        for (const std::int32_t code : {RICH_LEFT, RICH_RIGHT, CORRUPT})
            dataSet->MarkChanged(code);
        if (!dataSet->Save())
            throw std::runtime_error("the copy was not saved");
    };
    for (auto _ : state)
    {
        try
        {
            // Untimed: both start from the corrupt alignment.
            for (const std::filesystem::path& copy : {commandFile, floorFile})
                std::filesystem::copy_file(ToFsPath(trips.receiver), copy,
                                           std::filesystem::copy_options::overwrite_existing);
            MeasurePair(state, "ReplaceFaultyAlignment", command, floor);
        }
        catch (const std::exception& error)
        {
            Skip(state, error.what());
            break;
        }
    }
    SetMessageBoxFunction(previous);
}

BENCHMARK(BM_ReplaceFaultyAlignment)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, times] : Times())
    {
        if (times.command.empty())
            continue;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < times.command.size(); ++i)
            ratios.push_back(times.command[i] / times.floor[i]);
        std::cout << name << ": best runs: command " << *std::min_element(times.command.begin(), times.command.end())
                  << " s, floor " << *std::min_element(times.floor.begin(), times.floor.end())
                  << " s; command/floor median " << Median(ratios) << " (target 1.5)\n";
    }
    return Skipped() ? 1 : 0;
}
