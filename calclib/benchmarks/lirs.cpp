// The ЛИРС export tables of a 100 km trip (400,000 frames of 0.25 m with GPS, the seventeen
// tape channels, the ride-comfort channels, rail temperatures, a profile mark every kilometre and
// stored oversteps every 50 m), each against reading what it uses from the trip file into a fresh
// data set in the same run: the geometry tape with tapeinfo.csv against reading its channels, the
// deviation table against reading the stored oversteps, the ride-comfort data files with
// ikarinfo.csv against reading the speed and the accelerations, the main parameters per metre and
// the profile tapes against reading (and computing) their channels.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lirs/lirsprocessor.h"
#include "calclib/lirs/lirstapefields.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/lirstrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 100000;
constexpr double OVERSTEP_SPACING = 50;

// The channels of the tape with the back gauge and the wear of WEAR_LEFT / WEAR_RIGHT; the
// reduced wear is made from the vertical and the side wear of the rail profile.
const std::vector<std::int32_t>& TapeCodes()
{
    static const std::vector<std::int32_t> codes = {
        LEVEL,        RICH_LEFT,     RICH_RIGHT,        WIDTH_BACK,         PIT_LEFT,          PIT_RIGHT,
        PPR_POD_LEFT, PPR_POD_RIGHT, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT, WEAR_LEFT,         WEAR_RIGHT,
        REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT, SPEED};
    return codes;
}

// The channels of the ride-comfort data files.
const std::vector<std::int32_t>& ComfortCodes()
{
    static const std::vector<std::int32_t> codes = {SPEED, USK_HOR, USK_VERT, USK_LINEAR};
    return codes;
}

// The hand-made way of the export tests stretched to 101 kilometres of 1000 m.
VAprinfo LongWay()
{
    VAprinfo aprinfo = VSituationTestWay::MakeWithTrackObjects();
    std::vector<VAprinfoKmRecord> kms;
    for (std::int32_t km = 0; km <= 100; ++km)
        kms.emplace_back(km, km * 1000.0, (km + 1) * 1000.0);
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    aprinfo.SetKmList(kms);
    return aprinfo;
}

// The trip, written once.
const std::wstring& TripPath()
{
    static const std::wstring path = [] {
        VLirsTripSpec spec;
        spec.trip.startCoordinate = 0;
        spec.trip.length = TRIP_LENGTH;
        for (const std::int32_t code : {WIDTH_FRONT, WIDTH_BACK, WEAR_LEFT, WEAR_RIGHT})
            spec.trip.codes.push_back(code);
        for (const std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
            spec.trip.codes.push_back(code);
        for (const std::int32_t code : VSyntheticTripSpec::RailWearCodes())
            spec.trip.codes.push_back(code);
        for (const std::int32_t code : ComfortCodes())
            if (code != SPEED)
                spec.trip.codes.push_back(code);
        // The rail temperatures of the main parameters and the designed profile of the profile
        // tapes, a mark every kilometre.
        for (const std::int32_t code : {TEMP_LEFT, TEMP_RIGHT})
            spec.trip.codes.push_back(code);
        for (double x = 500; x < TRIP_LENGTH; x += 1000)
            spec.trip.profileMarks.push_back(VSyntheticProfileMark{x, static_cast<float>(10000 + x / 100), false});
        spec.aprinfo = LongWay();
        const std::wstring file = FromFsPath(BenchmarkFolder() / "lirs100km.t6f");
        WriteLirsTrip(file, spec);
        // Gauge, level, alignment and pit oversteps of degrees 2 to 4.
        static const std::uint32_t TYPES[] = {1, 2, 5, 6, 11, 9, 13, 14, 7, 8};
        std::vector<VStoredOverstepSpec> oversteps;
        for (double x = OVERSTEP_SPACING / 2; x < TRIP_LENGTH; x += OVERSTEP_SPACING)
        {
            VStoredOverstepSpec overstep;
            overstep.type = TYPES[oversteps.size() % std::size(TYPES)];
            overstep.coordinate = x;
            overstep.way = VWayCoord(static_cast<std::int32_t>(x / 1000), static_cast<float>(std::fmod(x, 1000)));
            overstep.degree = 2 + oversteps.size() % 3;
            oversteps.push_back(overstep);
        }
        SaveStoredOversteps(file, MakeStoredOverstepList(oversteps));
        return file;
    }();
    return path;
}

// A processor of the trip with its package folder in the benchmark's folder.
std::unique_ptr<VLIRS_Processor> MakeProcessor()
{
    const std::filesystem::path exportFolder = BenchmarkFolder() / "export";
    std::filesystem::create_directories(exportFolder);
    auto processor = std::make_unique<VLIRS_Processor>(TripPath(), FromFsPath(exportFolder));
    processor->workRoot = (BenchmarkFolder() / "work").string() + "/";
    processor->workFolder = processor->workRoot;
    std::filesystem::create_directories(processor->workFolder);
    return processor;
}

void StartPackage(VLIRS_Processor& processor)
{
    processor.packageFiles.clear();
    processor.ClearPackageInfo();
}

// A fresh data set reads the coordinates and the codes.
void ReadIntoFreshDataSet(const std::vector<std::int32_t>& codes)
{
    VDataSet dataSet;
    dataSet.Open(VFileName(TripPath()), 1);
    for (const std::int32_t code : {std::int32_t(ABS_COORD), std::int32_t(APRINFO), std::int32_t(SIDEWAYS)})
        dataSet.Load(code);
    for (const std::int32_t code : codes)
        if (!dataSet.Load(code))
            throw std::runtime_error("channel missing");
    benchmark::DoNotOptimize(dataSet.GetFrameCount());
}

void LoadInto(VLIRS_Processor& processor, const std::vector<std::int32_t>& codes)
{
    for (const std::int32_t code : codes)
        if (!processor.dataSet->Load(code))
            throw std::runtime_error("channel missing");
}

// The baseline of the tape: a fresh data set reads the tape's channels and the coordinates.
void BM_TapeChannelsRead(benchmark::State& state)
{
    for (auto _ : state)
        ReadIntoFreshDataSet(TapeCodes());
}
BENCHMARK(BM_TapeChannelsRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ProcessTape(benchmark::State& state)
{
    const auto processor = MakeProcessor();
    LoadInto(*processor, TapeCodes());
    processor->wearCodeLeft = WEAR_LEFT;
    processor->wearCodeRight = WEAR_RIGHT;
    processor->extraTapeLoaded = true;
    for (auto _ : state)
    {
        StartPackage(*processor);
        processor->ProcessTape(WIDTH_BACK);
    }
    state.counters["files"] = double(processor->packageFiles.size());
    state.counters["frames"] = double(processor->dataSet->GetFrameCount());
}
BENCHMARK(BM_ProcessTape)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline of the deviation table: a fresh data set reads the stored oversteps.
void BM_StoredOverstepsRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        VDataSet dataSet;
        dataSet.Open(VFileName(TripPath()), 1);
        for (const std::int32_t code : {std::int32_t(ABS_COORD), std::int32_t(APRINFO), std::int32_t(SIDEWAYS)})
            dataSet.Load(code);
        if (!dataSet.Load(OVRS3))
            throw std::runtime_error("stored oversteps missing");
        benchmark::DoNotOptimize(dataSet.GetOverstepAnalysis().GetEntries().size());
    }
}
BENCHMARK(BM_StoredOverstepsRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteDeviations(benchmark::State& state)
{
    const auto processor = MakeProcessor();
    if (!processor->dataSet->Load(OVRS3))
        throw std::runtime_error("stored oversteps missing");
    for (auto _ : state)
    {
        StartPackage(*processor);
        processor->WriteDeviations();
    }
    state.counters["oversteps"] = double(processor->dataSet->GetOverstepAnalysis().GetEntries().size());
}
BENCHMARK(BM_WriteDeviations)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The codes the main parameters per metre read besides the coordinates, and those of the profile
// tapes; derived ones are computed by their load.
const std::vector<std::int32_t>& MainParameterCodes()
{
    static const std::vector<std::int32_t> codes = {RICH_LEFT,  RICH_RIGHT, TEMP_LEFT,     TEMP_RIGHT,   DIFF_WIDTH,
                                                    SPEED,      GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE};
    return codes;
}

const std::vector<std::int32_t>& ProfileTapeCodes()
{
    static const std::vector<std::int32_t> codes = {PROFILE, DIFF_PROFILE, JAGGY_PROFILE, GRADIENT,
                                                    CURV,    PLAN_OFFSET,  JAGGY_PLAN};
    return codes;
}

// The baseline of the ride-comfort data: a fresh data set reads the speed and the accelerations.
void BM_ComfortChannelsRead(benchmark::State& state)
{
    for (auto _ : state)
        ReadIntoFreshDataSet(ComfortCodes());
}
BENCHMARK(BM_ComfortChannelsRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The spread fields of the data files that differ from those of the direct formula
// (GetDeviationAround over the whole 100 m window of every frame).
std::size_t CountSpreadDifferences(VLIRS_Processor& processor)
{
    std::string records;
    for (const std::wstring& name : processor.packageFiles)
        if (name.ends_with(L".dat"))
        {
            std::ifstream file(processor.workFolder + WStringToUtf8(name), std::ios::binary);
            records.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    const std::size_t frames = processor.dataSet->GetFrameCount();
    if (records.size() != frames * 16)
        throw std::runtime_error("the data files do not hold every frame");
    const std::int32_t codes[] = {USK_LINEAR, USK_HOR, USK_VERT};
    std::size_t differences = 0;
    for (std::size_t k = 0; k < 3; ++k)
    {
        const VParameter& parameter = processor.dataSet->GetParameter(codes[k]);
        VLIRS_FieldEncoder direct(L"direct");
        for (std::size_t i = 0; i < frames; ++i)
        {
            char expected[2];
            PutLirsField(expected, parameter.IsCorrupt(i) ? LIRS_NO_VALUE
                                                          : direct.Encode(processor.GetDeviationAround(codes[k], i)));
            differences += records.compare(i * 16 + 8 + 2 * k, 2, expected, 2) != 0;
        }
    }
    return differences;
}

void BM_WriteComfortData(benchmark::State& state)
{
    const auto processor = MakeProcessor();
    LoadInto(*processor, ComfortCodes());
    StartPackage(*processor);
    processor->WriteComfortData();
    const std::size_t differences = CountSpreadDifferences(*processor);
    if (differences != 0)
    {
        state.SkipWithError((std::to_string(differences) + " spread fields differ from the direct formula").c_str());
        return;
    }
    for (auto _ : state)
    {
        StartPackage(*processor);
        processor->WriteComfortData();
    }
    state.counters["files"] = double(processor->packageFiles.size());
}
BENCHMARK(BM_WriteComfortData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline of the main parameters per metre.
void BM_MainParametersRead(benchmark::State& state)
{
    for (auto _ : state)
        ReadIntoFreshDataSet(MainParameterCodes());
}
BENCHMARK(BM_MainParametersRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteMainParameters(benchmark::State& state)
{
    const auto processor = MakeProcessor();
    LoadInto(*processor, MainParameterCodes());
    for (auto _ : state)
    {
        StartPackage(*processor);
        processor->WriteMainParameters();
    }
    state.counters["frames"] = double(processor->dataSet->GetFrameCount());
}
BENCHMARK(BM_WriteMainParameters)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The baseline of the profile tapes.
void BM_ProfileTapeChannelsRead(benchmark::State& state)
{
    for (auto _ : state)
        ReadIntoFreshDataSet(ProfileTapeCodes());
}
BENCHMARK(BM_ProfileTapeChannelsRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteProfileTapes(benchmark::State& state)
{
    const auto processor = MakeProcessor();
    LoadInto(*processor, ProfileTapeCodes());
    for (auto _ : state)
    {
        StartPackage(*processor);
        processor->WriteProfileTapes();
    }
    state.counters["frames"] = double(processor->dataSet->GetFrameCount());
}
BENCHMARK(BM_WriteProfileTapes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The trip is written before any timing.
    TripPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
