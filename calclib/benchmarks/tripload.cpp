// The oversteps kind of a trip into the measurement database: AddOvrs with its commit for a
// synthetic 100 km trip (400,000 frames, 100 a-priori kilometres) with 20,000 stored oversteps of
// mixed types, a tenth of them under high-speed categories, against isql-fb inserting the same
// rows (read back from the first database, with their ids, so that the speed rows refer to their
// oversteps) from a script in one transaction into a database of the same schema. The data set is
// opened and its oversteps and rating inputs loaded before the clock starts; the isql time is the
// whole run of the program. Run with --benchmark_repetitions=3 on a busy machine: the summary
// line compares the best run of each (target: at least 3 times the isql rate).

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/oversteploader.h"
#include "calclib/measurements/trailheader.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "calclib/tests/fixtures/synthetictrip.h"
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
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr double tripStart = 100000;
constexpr double tripLength = 100000;
constexpr int overstepCount = 20000;
// The tables of the kind, parents first, and how their rows belong to the trip.
const struct
{
    const char* table;
    const char* condition;
} kindTables[] = {
    {"msr_oversteps", "msr_trail_id = %1%"},
    {"msr_speedlim_ovrst", "msr_oversteps_id in (select id from msr_oversteps where msr_trail_id = %1%)"},
    {"msr_count_oversteps", "msr_trail_id = %1%"},
    {"msr_speedlim_count_ovrst",
     "msr_count_oversteps_id in (select id from msr_count_oversteps where msr_trail_id = %1%)"},
};
// Overstep types of the database's list, of the main geometry and of other kinds.
constexpr std::uint32_t overstepTypes[] = {1, 2, 3, 5, 6, 9, 11, 13, 14, 21, 22, 56, 57, 58, 59, 84, 85, 90, 92};

std::string Condition(const char* condition, std::int64_t tripId)
{
    std::string text = condition;
    return text.replace(text.find("%1%"), 3, std::to_string(tripId));
}

// The stored oversteps: one every 5 m, of the types in turn, degrees 1 to 4; every tenth under a
// high-speed train kind, every seventh restricting speed.
VOverstepAnalysisList MakeOversteps()
{
    std::vector<VStoredOverstepSpec> specs;
    for (int i = 0; i < overstepCount; ++i)
    {
        VStoredOverstepSpec spec;
        spec.type = overstepTypes[static_cast<std::size_t>(i) % std::size(overstepTypes)];
        spec.coordinate = tripStart + 2.5 + 5.0 * i;
        const double km = std::floor(spec.coordinate / 1000);
        spec.way = VWayCoord(static_cast<std::int32_t>(km) + 1, static_cast<float>(spec.coordinate - 1000 * km));
        spec.degree = 1 + static_cast<std::uint64_t>(i % 4);
        spec.value = 5 + (i % 97) * 0.5;
        spec.length = 3 + i % 13;
        spec.speeds = i % 10 == 0 ? VSpeeds(160, 90, 80, 200) : VSpeeds(120, 80, 90);
        if (i % 7 == 0)
        {
            spec.restriction = i % 10 == 0 ? VSpeeds(100, 60, 60, 120) : VSpeeds(60, 60, 60);
            spec.restricts = true;
        }
        if (i % 4 == 0)
            spec.comments = {L"ограничение скорости"};
        spec.passportRadius = i % 3 == 0 ? 650 : 0;
        spec.time = 1718446830.0 + i;
        specs.push_back(spec);
    }
    return MakeStoredOverstepList(specs);
}

std::string MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sledix-tripload-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

const std::string& Folder()
{
    static const std::string folder = MakeFolder();
    return folder;
}

// The trip file, written once per process: every tenth kilometre under a high-speed train kind.
const std::wstring& TripFile()
{
    static const std::wstring path = [] {
        const std::wstring file = Utf8ToWString(Folder() + "/tripload.t6f");
        VSyntheticTripSpec spec;
        spec.startCoordinate = tripStart;
        spec.length = tripLength;
        spec.codes = {ABS_COORD, SPEED};
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        // A real way's kilometres all lie in rated sections.
        spec.distanceOverKms = true;
        for (int km = 0; km < 100; ++km)
            spec.speedZones.push_back({tripStart + 1000.0 * km, tripStart + 1000.0 * (km + 1), 140, 90,
                                       km % 10 == 0 ? 200 : 0});
        WriteSyntheticTrip(file, spec);
        SaveStoredOversteps(file, MakeOversteps());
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
    for (const std::int32_t code : {ABS_COORD, OVRS3, SIDEWAYS, SPEED})
        if (!dataSet->Load(code) && code != SIDEWAYS)
            throw std::runtime_error(WStringToUtf8(dataSet->GetLastError()));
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

// A cell as an SQL literal.
std::string Literal(const VIBField& cell)
{
    if (cell.IsNull())
        return "NULL";
    switch (cell.GetType() & ~1)
    {
    case SQL_DOUBLE:
    case SQL_FLOAT:
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), cell.GetDouble());
        return std::string(buffer, result.ptr);
    }
    case SQL_TIMESTAMP:
        return "'" + VTime(cell.GetTimestamp()).ToString(2) + "'";
    case SQL_TEXT:
    case SQL_VARYING:
    {
        std::string text = WStringToUtf8(cell.ToString(std::locale::classic()));
        text.erase(text.find_last_not_of(' ') + 1);
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    }
    default:
        return WStringToUtf8(cell.ToString(std::locale::classic()));
    }
}

// The kind's rows of the trip as INSERT statements with their ids, after the trip row, in one
// transaction; returns the number of rows of the kind.
std::size_t WriteScript(VIBDatabase& database, std::int64_t tripId, const std::string& path)
{
    std::ofstream script(path, std::ios::binary);
    script << "SET AUTODDL OFF;\n";
    script << "INSERT INTO msr_trail (id, filename) VALUES (" << tripId << ", 'tripload.t6f');\n";
    std::size_t count = 0;
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    for (const auto& kind : kindTables)
    {
        VIBDataHandlerParameter rows;
        const std::string sql = std::string("select * from ") + kind.table + " where " + Condition(kind.condition, tripId);
        database.ExecuteQuery(transaction, sql, rows);
        std::string columns;
        for (std::size_t c = 0; c < rows.GetColumnCount() && rows.GetRowCount() > 0; ++c)
            columns += (c ? ", " : "") + WStringToUtf8(rows.GetValue(0, c).GetName());
        for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
        {
            script << "INSERT INTO " << kind.table << " (" << columns << ") VALUES (";
            for (std::size_t c = 0; c < rows.GetColumnCount(); ++c)
                script << (c ? ", " : "") << Literal(rows.GetValue(r, c));
            script << ");\n";
        }
        count += rows.GetRowCount();
    }
    database.Commit(transaction);
    script << "COMMIT;\n";
    return count;
}

std::size_t CountRows(VIBDatabase& database, std::int64_t tripId)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    std::size_t count = 0;
    for (const auto& kind : kindTables)
    {
        VIBDataHandlerParameter rows;
        database.ExecuteQuery(transaction,
                              std::string("select count(*) from ") + kind.table + " where " +
                                  Condition(kind.condition, tripId),
                              rows);
        count += static_cast<std::size_t>(rows.GetValue(0, 0).GetInt64());
    }
    database.Commit(transaction);
    return count;
}

struct VRates
{
    double loader = 0;
    double isql = 0;
    std::size_t rows = 0;
    std::int64_t tripId = 0;
    std::string script;
};

VRates& Rates()
{
    static VRates rates;
    return rates;
}

void BM_AddOvrs(benchmark::State& state)
{
    const VNormOptions options(L"ГН-515");
    for (auto _ : state)
    {
        state.PauseTiming();
        const VAprinfoTestDatabaseCopy copy;
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const boost::shared_ptr<VDataSet> dataSet = OpenTrip();
        const std::int64_t tripId = WriteTripRow(database, dataSet);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        const std::wstring result = AddOvrs(database, transaction, dataSet, tripId, nullptr);
        database->Commit(transaction);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (!result.empty())
        {
            state.SkipWithError(WStringToUtf8(result).c_str());
            break;
        }
        const std::size_t rows = CountRows(*database, tripId);
        Rates().loader = std::max(Rates().loader, static_cast<double>(rows) / seconds);
        if (Rates().script.empty())
        {
            Rates().script = Folder() + "/tripload.sql";
            Rates().rows = WriteScript(*database, tripId, Rates().script);
            Rates().tripId = tripId;
        }
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["rows_per_second"] = static_cast<double>(rows) / seconds;
        state.ResumeTiming();
    }
}

void BM_IsqlScript(benchmark::State& state)
{
    if (Rates().script.empty())
    {
        state.SkipWithError("the loader did not run");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        const VAprinfoTestDatabaseCopy copy;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        RunIsqlScript(copy.GetPath(), Rates().script);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const std::size_t rows = CountRows(*copy.Connect(), Rates().tripId);
        if (rows != Rates().rows)
            state.SkipWithError("rows missing");
        Rates().isql = std::max(Rates().isql, static_cast<double>(rows) / seconds);
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["rows_per_second"] = static_cast<double>(rows) / seconds;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_AddOvrs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IsqlScript)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Rates().loader > 0 && Rates().isql > 0)
        std::cout << "best runs: AddOvrs " << static_cast<long>(Rates().loader) << " rows/s, isql-fb script "
                  << static_cast<long>(Rates().isql) << " rows/s, ratio " << Rates().loader / Rates().isql
                  << " (target 3)\n";
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
