// Every kind of a trip but the curves into the measurement database: the loaders with their commit
// for a synthetic 100 km trip (400,000 frames, 100 a-priori kilometres) with 20,000 stored
// oversteps of mixed types, a tenth of them under high-speed categories, against isql-fb inserting
// the same rows (read back from the first database, with their ids, so that the speed rows refer
// to their oversteps) from a script in one transaction into a database of the same schema. In the
// same transaction follow the statistics (kilometres and pickets), the operator marks (a km post
// and a bridge on every kilometre) with the kilometres they measure and 2,000 sleeper tags, 8,000
// joint gaps with their magnetic ones, the slope changes, the profile elements, the profile
// irregularities, the pulled rails (in the bodies of 20 marked curves), the rail-profile cant
// oversteps, areas and picket statistics, the way markers of the km posts, the body accelerations
// and those caused by irregularities, the picket wear (1,000 pickets), the rails between the gaps
// (25 m each), the complex joint assessment of the 8,000 joints of both rails' gaps (a row per
// rail), 20,000 impulse irregularities, the ballast shoulders, sleeper boxes and equivalent
// conicity, 200 control sections and the exits to side tracks (20 crossovers). The data set is
// opened and its lists
// (oversteps, rating inputs, statistics, marks, gaps, rails, joints, profile, irregularities,
// accelerations, cant evaluation, pulled rails, ballast, impulses, control sections, side tracks)
// loaded before the clock starts (the picket statistics, the picket wear and the conicity figures
// are computed by the timed loaders); the isql time is the whole run of the program. Each
// iteration is one loader run followed by one isql run. Run with --benchmark_repetitions=3: the
// summary line compares the best run of each and gives the ratio of each pair with their median
// (target: at least 3 times the isql rate).

#include "baselib/helpers/opmarkflags.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/ballastloader.h"
#include "calclib/measurements/checksectionloader.h"
#include "calclib/measurements/complexjointloader.h"
#include "calclib/measurements/gaploader.h"
#include "calclib/measurements/jagplanprofileloader.h"
#include "calclib/measurements/impulsejagloader.h"
#include "calclib/measurements/jaguskorloader.h"
#include "calclib/measurements/opmarkloader.h"
#include "calclib/measurements/oversteploader.h"
#include "calclib/measurements/picketwearloader.h"
#include "calclib/measurements/pprloader.h"
#include "calclib/measurements/profileelementloader.h"
#include "calclib/measurements/pulledrailsloader.h"
#include "calclib/measurements/raillengthloader.h"
#include "calclib/measurements/sidewayexitloader.h"
#include "calclib/measurements/statisticsloader.h"
#include "calclib/measurements/trailheader.h"
#include "calclib/measurements/uklonloader.h"
#include "calclib/measurements/uskorloader.h"
#include "calclib/measurements/waymarkerloader.h"
#include "calclib/oversteps/controloversteps.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/triploadtrip.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/isqlscript.h"
#include "t6flib/files/filename.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr double tripStart = TRIP_LOAD_START;
constexpr double tripLength = TRIP_LOAD_LENGTH;

// Removed with its files when the process ends.
const std::string& Folder()
{
    static const VScratchFolder scratch;
    static const std::string folder = scratch.GetPath().string();
    return folder;
}

// The trip file, written once per process: every tenth kilometre under a high-speed train kind.
const std::wstring& TripFile()
{
    static const std::wstring path = [] {
        const std::wstring file = Utf8ToWString(Folder() + "/tripload.t6f");
        WriteTripLoadTrip(file);
        return file;
    }();
    return path;
}

// The trip opened with everything the loader reads, its a-priori information the stored one.
boost::shared_ptr<VDataSet> OpenTrip()
{
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(TripFile()), 1);
    if (!dataSet->IsOpen())
        throw std::runtime_error("the trip cannot be opened");
    dataSet->PrepareAprinfo(nullptr, VTime(), 3);
    for (const std::int32_t code : {ABS_COORD, OVRS3, SIDEWAYS, SPEED, STATISTICS, ZAZOR_LEFT, ZAZOR_RIGHT,
                                    MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT, PROFILE_SLOPE_ELEMENT})
        if (!dataSet->Load(code) && code != SIDEWAYS)
            throw std::runtime_error(WStringToUtf8(dataSet->GetLastError()));
    // The lists of the slope changes, irregularities and accelerations; a list that cannot be
    // computed makes its loader fail in the timed run, which reports it.
    dataSet->GetUklonList().Load(*dataSet);
    dataSet->GetUskorList().Load(*dataSet);
    for (const std::int32_t code : {JAGGY_PROFILE_OVERSTEP, JAGGY_PLAN, JAGGY_PROFILE, ACCELERATION_HORIZONTAL_OVERSTEP,
                                    ACCELERATION_VERTICAL_OVERSTEP, PR_NGR_AREAS, CANTING_LEFT_OVERSTEPS,
                                    CANTING_RIGHT_OVERSTEPS, OP_MARKS, RFID, WAY_MARKERS, RAIL_LEN_LEFT, RAIL_LEN_RIGHT,
                                    TEMP_LEFT, TEMP_RIGHT, RAILS_LEFT, RAILS_RIGHT, CURVE_MARKS, DIFF_WIDTH_OVERSTEP,
                                    BALLAST_ARM_LEFT_OVERSTEPS, BALLAST_ARM_RIGHT_OVERSTEPS, BALLAST_DEPTH_OVERSTEP,
                                    EQUIVALENT_CONICITY_OVERSTEP, SITUATION, COMPLEX_JOINTS})
        dataSet->Load(code);
    // The control sections of the gauge (code 29) and the level (30) on every kilometre, 20 m
    // each: the lists are given, as the trip's a-priori information has no control areas.
    VOverstepList& sections = dataSet->GetOverstepList(CONTROL_SECTION_OVERSTEP);
    sections.Unload();
    for (double x = tripStart + 200; x < tripStart + tripLength; x += 1000)
        for (const auto& [type, parameter, centre] :
             {std::tuple{29u, WIDTH, 1520.0}, std::tuple{30u, LEVEL, 0.0}})
        {
            std::deque<VPoint> points;
            for (int i = 0; i < 20; ++i)
                points.emplace_back(x + (type == 30u ? 400 : 0) + i, centre + (i % 2 == 0 ? 1.0 : -1.0));
            sections.Add(boost::make_shared<VControlSectionOverstep>(VExcess(points, {}), dataSet->GetSituation(),
                                                                     type, parameter));
        }
    sections.SetLoaded();
    dataSet->SetLoaded(CONTROL_SECTION_OVERSTEP);
    // The impulse irregularities of the 1.0 m range, one on each rail every 10 m: the lists are
    // given, as the trip has no short-irregularity channels to find them in.
    for (const std::int32_t side : {-1, 1})
    {
        const std::int32_t code = side < 0 ? IMPULSE_LEFT_OVERSTEP10 : IMPULSE_RIGHT_OVERSTEP10;
        VOverstepList& list = dataSet->GetOverstepList(code);
        list.Unload();
        for (double x = tripStart + 5; x < tripStart + tripLength; x += 10)
        {
            const std::deque<VPoint> points = {VPoint(x, 0.4), VPoint(x + 0.25, 0.8), VPoint(x + 0.5, 0.4)};
            list.Add(boost::make_shared<VImpulseOverstep>(VExcess(points, {}), side, false, 10,
                                                          dataSet->GetAprinfo()));
        }
        list.SetLoaded();
        dataSet->SetLoaded(code);
    }
    return dataSet;
}

std::int64_t WriteTripRow(const std::shared_ptr<VIBDatabase>& database, const boost::shared_ptr<VDataSet>& dataSet)
{
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    if (!AddTrailHeader(database, transaction, dataSet).empty())
        throw std::runtime_error("the trip row cannot be written");
    const std::int64_t id = GetTrailId(database, transaction, dataSet->GetFileName().GetName());
    database->Commit(transaction);
    return id;
}

// The trip's joint rows: the joints come from its own gaps, so a load that wrote none did not
// measure them.
std::size_t CountJointRows(VIBDatabase& database, std::int64_t tripId)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "select count(*) from msr_railgap where msr_trail_id = " + std::to_string(tripId),
                          rows);
    const auto count = static_cast<std::size_t>(rows.GetValue(0, 0).GetInt64());
    database.Commit(transaction);
    return count;
}

struct VRates
{
    double loader = 0;
    double isql = 0;
    std::vector<double> ratios;
    std::size_t rows = 0;
    std::int64_t tripId = 0;
    std::string script;
};

VRates& Rates()
{
    static VRates rates;
    return rates;
}

// The loaders with their commit into a fresh copy of the schema database: the rows per second.
double LoaderRate(benchmark::State& state)
{
    const VAprinfoTestDatabaseCopy copy;
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    const boost::shared_ptr<VDataSet> dataSet = OpenTrip();
    const std::int64_t tripId = WriteTripRow(database, dataSet);
    const auto start = std::chrono::steady_clock::now();
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    std::wstring result = AddOvrs(database, transaction, dataSet, tripId, nullptr);
    for (const auto loader : {AddStat, AddOpMarks, AddZaz, AddUklon, AddProfileElements, AddJagPlanProfile,
                              AddPulledRails, AddPpr, AddWayMarkers, AddUskor, AddJagUskor, AddWearPicket,
                              AddRailLengths, AddComplexJoints, AddImpulseJag, AddBallastData, AddCheckSections,
                              AddSideRailwayExits})
        if (result.empty())
            result = loader(database, transaction, dataSet, tripId, nullptr);
    database->Commit(transaction);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.empty())
    {
        state.SkipWithError(WStringToUtf8(result).c_str());
        return 0;
    }
    const std::size_t rows = CountTripLoadRows(*database, tripId);
    const std::size_t joints = CountJointRows(*database, tripId);
    if (joints == 0)
    {
        state.SkipWithError("no joint rows");
        return 0;
    }
    state.counters["joint_rows"] = static_cast<double>(joints);
    if (Rates().script.empty())
    {
        Rates().script = Folder() + "/tripload.sql";
        Rates().rows = WriteTripLoadScript(*database, tripId, Rates().script);
        Rates().tripId = tripId;
    }
    state.counters["rows"] = static_cast<double>(rows);
    return static_cast<double>(rows) / seconds;
}

// isql-fb running the script of the same rows into a fresh copy: the rows per second, the whole
// run of the program timed.
double IsqlRate(benchmark::State& state)
{
    const VAprinfoTestDatabaseCopy copy;
    const auto start = std::chrono::steady_clock::now();
    RunIsqlScript(copy.GetPath(), Rates().script);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t rows = CountTripLoadRows(*copy.Connect(), Rates().tripId);
    if (rows != Rates().rows)
    {
        state.SkipWithError("rows missing");
        return 0;
    }
    return static_cast<double>(rows) / seconds;
}

// Each iteration a loader run and then an isql run of the same rows, so that the two rates of a
// pair are measured under the same conditions of the machine, whose speed drifts over the
// minutes of a whole run.
void BM_AddOvrsAgainstIsql(benchmark::State& state)
{
    const VNormOptions options(L"ГН-515");
    for (auto _ : state)
    {
        const double loader = LoaderRate(state);
        if (loader == 0)
            break;
        const double isql = IsqlRate(state);
        if (isql == 0)
            break;
        Rates().loader = std::max(Rates().loader, loader);
        Rates().isql = std::max(Rates().isql, isql);
        Rates().ratios.push_back(loader / isql);
        state.counters["loader_rows_per_second"] = loader;
        state.counters["isql_rows_per_second"] = isql;
        state.counters["ratio"] = loader / isql;
        state.SetIterationTime(static_cast<double>(state.counters["rows"]) / loader);
    }
}

BENCHMARK(BM_AddOvrsAgainstIsql)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!Rates().ratios.empty())
    {
        std::vector<double> ratios = Rates().ratios;
        std::sort(ratios.begin(), ratios.end());
        std::cout << "best runs: AddOvrs " << static_cast<long>(Rates().loader) << " rows/s, isql-fb script "
                  << static_cast<long>(Rates().isql) << " rows/s, ratio " << Rates().loader / Rates().isql
                  << "; ratio of each pair:";
        for (const double ratio : Rates().ratios)
            std::cout << ' ' << ratio;
        std::cout << ", median " << ratios[ratios.size() / 2] << " (target 3)\n";
    }
    return 0;
}
