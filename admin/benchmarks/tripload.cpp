// "Занесение или обновление поездки в БД" over the 100 km trip of the loading benchmarks with
// every kind chosen, no windows, its check and its list updates, against the loading service
// alone (LoadTrailsToDatabase) on the same file, each into a fresh copy of the schema database,
// and against isql-fb entering the rows that the command wrote from a script. Each iteration
// runs the service and the command (taking turns in going first) and then isql-fb, so that the
// three times of an iteration are measured under the same conditions of the machine. Run with
// --benchmark_repetitions=3: the summary line gives the best time of each and the ratio of each
// pair with their median (target: the command within 1.1 times the service), and how long the
// command took after the service had returned (what it adds to it).

#include "admin/triploading.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/triploadtrip.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/triploading.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/isqlscript.h"
#include "uilib/messages/messagebox.h"

#include <benchmark/benchmark.h>

#include <wx/defs.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Removed with its files when the process ends.
const std::string& Folder()
{
    static const VScratchFolder scratch;
    static const std::string folder = scratch.GetPath().string();
    return folder;
}

const VFileName& TripFile()
{
    static const VFileName file = [] {
        const std::wstring path = Utf8ToWString(Folder() + "/tripload.t6f");
        WriteTripLoadTrip(path);
        return VFileName(path);
    }();
    return file;
}

// The way of the trip (direction "12345", way "1", km 101 to km 200) beside the fixture way.
void AddTripWay(const VAprinfoTestDatabaseCopy& copy)
{
    copy.Run({"insert into adm_direction (id, code, name, enu_dir_type_id) values (2001, '12345', 'Сто км', 0)",
              "insert into adm_way (id, adm_direction_id, code) values (2001, 2001, '1')",
              "insert into tpl_dist_section_period (id, adm_way_id, start_date, end_date) "
              "values (2001, 2001, '2000-01-01', '9999-12-31')",
              "insert into tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
              "end_km, end_m) values (2001, 2001, 1001, 101, 0, 200, 1000)"});
}

std::unique_ptr<VProgressInterface> NoWindow(unsigned, const std::wstring&, bool)
{
    return nullptr;
}

std::int64_t TripId(VIBDatabase& database)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "select id from msr_trail where filename = 'tripload.t6f'", rows);
    database.Commit(transaction);
    if (rows.GetRowCount() != 1)
        throw std::runtime_error("the trip was not entered");
    return rows.GetValue(0, 0).GetInt64();
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct VTimes
{
    std::vector<double> service;
    std::vector<double> command;
    std::vector<double> isql;
    // The part of the command after the service returned: its check, list updates and report.
    std::vector<double> afterService;
    std::size_t rows = 0;
    std::int64_t tripId = 0;
    std::string script;
    std::wstring report;
};

VTimes& Times()
{
    static VTimes times;
    return times;
}

double ServiceSeconds()
{
    const VAprinfoTestDatabaseCopy copy;
    AddTripWay(copy);
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    std::vector<VFileName> loaded;
    const auto start = std::chrono::steady_clock::now();
    const std::wstring errors =
        LoadTrailsToDatabase(database, {TripFile()}, false, true, GetAllTrailDataKinds(), loaded, NoWindow);
    const double seconds = Seconds(start);
    if (loaded.size() != 1)
        throw std::runtime_error("the service entered nothing: " + WStringToUtf8(errors));
    return seconds;
}

double CommandSeconds()
{
    const VAprinfoTestDatabaseCopy copy;
    AddTripWay(copy);
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    VListFiles files;
    VListStations stations;
    VListTrails trails;
    VListTrails stationTrails;
    files.Add(std::make_shared<VFileDescription>(TripFile(), true));
    VListFiles selected = files;
    VTripCommandContext context{database, false, files, stations, trails, stationTrails};
    // The check's window opens when the service has returned.
    std::chrono::steady_clock::time_point checked;
    context.newProgress = [&checked](unsigned, const std::wstring& title, bool) {
        if (title == L"Проверка занесения файлов")
            checked = std::chrono::steady_clock::now();
        return std::unique_ptr<VProgressInterface>();
    };
    context.chooseKinds = [](wxWindow*, const std::wstring&, bool) { return GetAllTrailDataKinds(); };
    const auto start = std::chrono::steady_clock::now();
    EnterOrUpdateTrails(context, selected);
    const double seconds = Seconds(start);
    Times().afterService.push_back(Seconds(checked));
    if (trails.Count() != 1 || !files.At(0)->inBase)
        throw std::runtime_error("the command did not list the trip");
    if (Times().script.empty())
    {
        Times().tripId = TripId(*database);
        Times().script = Folder() + "/tripload.sql";
        Times().rows = WriteTripLoadScript(*database, Times().tripId, Times().script);
    }
    return seconds;
}

double IsqlSeconds()
{
    const VAprinfoTestDatabaseCopy copy;
    AddTripWay(copy);
    const auto start = std::chrono::steady_clock::now();
    RunIsqlScript(copy.GetPath(), Times().script);
    const double seconds = Seconds(start);
    if (CountTripLoadRows(*copy.Connect(), Times().tripId) != Times().rows)
        throw std::runtime_error("isql-fb left rows out");
    return seconds;
}

void BM_EnterCommandAgainstService(benchmark::State& state)
{
    const VNormOptions options(L"ГН-515");
    // The report of the kinds that the trip gives nothing for is answered No, and kept.
    const VMessageBoxFunction previous = SetMessageBoxFunction([](const VMessageBox& box) {
        if (box.caption == L"Операция завершена с ошибками" && Times().report.empty())
            Times().report = box.text;
        return wxNO;
    });
    TripFile();
    for (auto _ : state)
    {
        try
        {
            // The two take turns in going first, so that neither is the only one to meet a cold
            // cache.
            const bool serviceFirst = Times().command.size() % 2 == 0;
            const double first = serviceFirst ? ServiceSeconds() : CommandSeconds();
            const double second = serviceFirst ? CommandSeconds() : ServiceSeconds();
            const double service = serviceFirst ? first : second;
            const double command = serviceFirst ? second : first;
            const double isql = IsqlSeconds();
            Times().service.push_back(service);
            Times().command.push_back(command);
            Times().isql.push_back(isql);
            state.counters["service_s"] = service;
            state.counters["command_s"] = command;
            state.counters["isql_s"] = isql;
            state.counters["command_per_service"] = command / service;
            state.counters["rows"] = static_cast<double>(Times().rows);
            state.SetIterationTime(command);
        }
        catch (const std::exception& error)
        {
            state.SkipWithError(error.what());
            break;
        }
    }
    SetMessageBoxFunction(previous);
}

BENCHMARK(BM_EnterCommandAgainstService)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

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
    const VTimes& times = Times();
    if (!times.command.empty())
    {
        std::vector<double> ratios;
        std::vector<double> isqlRatios;
        for (std::size_t i = 0; i < times.command.size(); ++i)
        {
            ratios.push_back(times.command[i] / times.service[i]);
            isqlRatios.push_back(times.isql[i] / times.command[i]);
        }
        std::cout << "best runs: command " << *std::min_element(times.command.begin(), times.command.end())
                  << " s, LoadTrailsToDatabase " << *std::min_element(times.service.begin(), times.service.end())
                  << " s, isql-fb script " << *std::min_element(times.isql.begin(), times.isql.end()) << " s ("
                  << times.rows << " rows); command/service of each run:";
        for (const double ratio : ratios)
            std::cout << ' ' << ratio;
        std::cout << ", median " << Median(ratios) << " (target 1.1); isql/command median " << Median(isqlRatios)
                  << "; the command after the service returned: median " << Median(times.afterService) * 1000
                  << " ms, longest " << *std::max_element(times.afterService.begin(), times.afterService.end()) * 1000
                  << " ms\n";
        if (!times.report.empty())
            std::cout << "reported by the command:\n" << WStringToUtf8(times.report) << '\n';
    }
    return 0;
}
