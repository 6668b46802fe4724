// Building the complex joints of a trip with a gap every 12.5 m on each rail (about 16,000 gaps
// over 100 km), 2,000 stored oversteps, pictures at a tenth of the joints and a stored record for
// every joint and an inspector's defects record for every rail of every joint: the build and the
// applying of the defects against loading the inputs from the file in the same run, and the
// 200 km trip against the 100 km one (both grow with the trip, not with its square).

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedtable.h"
#include "calclib/joints/jointdefects.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "calclib/tests/fixtures/jointtrip.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double GAP_STEP = 12.5;
constexpr std::size_t STORED_OVERSTEPS = 2000;

// The left gaps at 5 m + 12.5 m k, the right ones half a metre further: frames 20 + 50 k and
// 22 + 50 k, the joint between them at 21 + 50 k, its DPP count the left gap's.
std::size_t JointCount(double length)
{
    return static_cast<std::size_t>((length - 10) / GAP_STEP);
}

std::wstring WriteTrip(double length)
{
    std::vector<double> lefts;
    std::vector<double> rights;
    for (std::size_t k = 0; k < JointCount(length); ++k)
    {
        lefts.push_back(5 + GAP_STEP * double(k));
        rights.push_back(5.5 + GAP_STEP * double(k));
    }
    VSyntheticTripSpec spec = JointTripSpec(length, lefts, rights);
    spec.noiseScale = 1;
    for (std::int32_t code : VSyntheticTripSpec::StepCodes())
        spec.codes.push_back(code);
    spec.codes.push_back(WEAR_LEFT);
    spec.codes.push_back(WEAR_RIGHT);
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    const std::string image(64, 'p');
    std::vector<VPicture>& pictures = spec.pictureBlocks[228];
    for (std::size_t k = 0; k < lefts.size(); k += 10)
    {
        VPicture picture;
        const std::int32_t frame = static_cast<std::int32_t>(21 + 50 * k);
        picture.Set(reinterpret_cast<const std::uint8_t*>(image.data()), image.size(), L"image/png", frame,
                    static_cast<std::int32_t>(VSyntheticTripSpec::DppAt(20 + 50 * k)), VTime(), 1);
        pictures.push_back(picture);
    }
    const std::wstring name =
        FromFsPath(BenchmarkFolder() / ("joints" + std::to_string(static_cast<int>(length / 1000)) + "km.t6f"));
    const VSyntheticTrip trip = WriteSyntheticTrip(name, spec);

    // Half the oversteps are left pits over a joint, half left gaps of a joint, spread evenly.
    std::vector<VStoredOverstepSpec> oversteps;
    const std::size_t every = lefts.size() / (STORED_OVERSTEPS / 2);
    for (std::size_t n = 0; n < STORED_OVERSTEPS / 2; ++n)
    {
        const std::size_t k = n * every;
        const std::uint32_t dpp = VSyntheticTripSpec::DppAt(20 + 50 * k);
        VStoredOverstepSpec pit;
        pit.type = 5;
        pit.coordinate = jointTripStart + lefts[k];
        pit.startDpp = dpp - 8;
        pit.endDpp = dpp + 8;
        oversteps.push_back(pit);
        VStoredOverstepSpec gap;
        gap.type = 21;
        gap.coordinate = jointTripStart + lefts[k] + 1;
        gap.dpp = dpp;
        oversteps.push_back(gap);
    }
    SaveStoredOversteps(name, MakeStoredOverstepList(oversteps));

    std::vector<VComplexJointRecord> records;
    for (std::size_t k = 0; k < lefts.size(); ++k)
    {
        VComplexJointRecord record;
        record.dpp = VSyntheticTripSpec::DppAt(20 + 50 * k);
        record.crosstieType = 2;
        record.leftGapType = 0;
        record.rightGapType = 0;
        records.push_back(record);
    }
    WriteJointRecords(name, records);

    std::vector<VJointDefects> defects;
    for (std::size_t k = 0; k < lefts.size(); ++k)
        for (std::int32_t side : {-1, 1})
        {
            VJointDefects rail;
            rail.frameIndex = static_cast<std::int64_t>((side == -1 ? 20 : 22) + 50 * k);
            rail.side = side;
            rail.lostBolts = 2 + static_cast<std::int32_t>(k % 4);
            defects.push_back(rail);
        }
    VJointDefectsList list;
    list.Assign(std::move(defects), trip.frameCount);
    VBaseDataFile file;
    file.Open(name, VMappedFile::MODE_READ_WRITE);
    if (!list.Save(file, GetParameterBlockType(JOINT_DEFECTS)))
        throw std::runtime_error("defects not written");
    return name;
}

// The trips, written once, by length in km.
const std::wstring& TripPath(std::int64_t km)
{
    static std::map<std::int64_t, std::wstring> paths;
    auto found = paths.find(km);
    if (found == paths.end())
        found = paths.emplace(km, WriteTrip(1000.0 * double(km))).first;
    return found->second;
}

void LoadInputs(VDataSet& dataSet)
{
    for (const VDerivedInput& input : FindDerivedRow(COMPLEX_JOINTS)->inputs)
        dataSet.Load(input.code);
}

// The baseline: opening the trip and loading the nineteen inputs of the joints.
void BM_LoadJointInputs(benchmark::State& state)
{
    const std::wstring& path = TripPath(state.range(0));
    for (auto _ : state)
    {
        auto dataSet = OpenJointTrip(path);
        LoadInputs(*dataSet);
        if (!dataSet->IsLoaded(ZAZOR_LEFT) || !dataSet->IsLoaded(OVRS3))
            throw std::runtime_error("inputs not loaded");
        benchmark::DoNotOptimize(dataSet->GetFrameCount());
    }
}
BENCHMARK(BM_LoadJointInputs)->Arg(100)->ArgName("km")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The build over loaded inputs and read records, with the stored defects applied, as each load
// of the joints does.
void BM_BuildJoints(benchmark::State& state)
{
    auto dataSet = OpenJointTrip(TripPath(state.range(0)));
    LoadInputs(*dataSet);
    VComplexJointList list;
    if (!dataSet->IsLoaded(JOINT_DEFECTS) || !list.ReadBlock(dataSet->GetFile()) || !list.Build(*dataSet))
        throw std::runtime_error("build failed");
    for (auto _ : state)
    {
        list.Build(*dataSet);
        list.ApplyDefects(dataSet->GetJointDefects());
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["joints"] = double(list.GetCount());
    state.counters["records"] = double(list.GetRecords().size());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(list.GetCount()));
}
BENCHMARK(BM_BuildJoints)->Arg(100)->Arg(200)->ArgName("km")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The stored defects of every rail given to the built joints alone.
void BM_ApplyJointDefects(benchmark::State& state)
{
    auto dataSet = OpenJointTrip(TripPath(state.range(0)));
    LoadInputs(*dataSet);
    VComplexJointList list;
    if (!dataSet->IsLoaded(JOINT_DEFECTS) || !list.ReadBlock(dataSet->GetFile()) || !list.Build(*dataSet))
        throw std::runtime_error("build failed");
    const VJointDefectsList& defects = dataSet->GetJointDefects();
    for (auto _ : state)
    {
        list.ApplyDefects(defects);
        benchmark::DoNotOptimize(list.GetItem(0).GetLeftInfo().lostBolts);
    }
    if (list.GetItem(1).GetRightInfo().lostBolts != 3)
        throw std::runtime_error("defects not applied");
    state.counters["joints"] = double(list.GetCount());
    state.counters["defects"] = double(defects.GetCount());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(list.GetCount()));
}
BENCHMARK(BM_ApplyJointDefects)->Arg(100)->Arg(200)->ArgName("km")->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The trips are written before any timing.
    TripPath(100);
    TripPath(200);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
