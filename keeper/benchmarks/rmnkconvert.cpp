// The conversion of a whole road's РМН-К table exports (the road of WholeRoadDescription: 50
// directions of 2 main ways over 200 km, one row per kilometre and way in the file of every
// converter of the table kinds, the directories and lists the converters read beside them) into an empty
// copy of the test database, every direction and kind, against a bulk insert of the same rows
// (the directions, ways, periods and rows the conversion wrote, read back and inserted by one
// prepared statement per table in one transaction into a fresh copy) measured in the same run
// (target: within 2.5 times), and a second conversion of the same exports into the converted
// copy, which has nothing to change (target: within the first's time). A kind whose converter
// joins the table of kinds is generated and measured too.

#include "keeper/imports/rmnkconversionchoices.h"
#include "keeper/rmnk/conversion/tableconversion.h"
#include "keeper/tests/fixtures/rmnktableexport.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/wholeroad.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/trips/tripprogress.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/benchmarkapp.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

// The warning directory of the test runs: one code of a machine type, one of none.
const std::vector<VRmnkExportRow> WARNINGS = {{{"KOD_PREDUPR", L"7"}, {"Small_Naim", L"обкатка 3"}},
                                              {{"KOD_PREDUPR", L"8"}, {"Small_Naim", L"ограничение"}}};

// Of the boxes' texts, how much is shown.
constexpr std::size_t SUMMARY_SHOWN = 600;

// The PUTGL_ID of a main way of the road.
std::wstring MainWayId(int direction, int way)
{
    return std::to_wstring(100 + direction * 10 + way);
}

// The text of an export column of the file at a kilometre: what the exports of a real road hold
// there.
std::wstring ExportValue(const std::wstring& file, const std::wstring& column, int km)
{
    static const std::map<std::wstring, std::wstring> FIXED = {
        {L"MN", L"1"},          {L"MK", L"500"},     {L"M", L"100"},      {L"MO_S", L"1520.5"},
        {L"MO_U", L"0.5"},      {L"SKO_S", L"1.25"}, {L"SKO_U", L"2"},    {L"DATE_ND", L"2024-06-01"},
        {L"DATE_KD", L"2024-06-30"}, {L"V", L"40"},  {L"VPASS", L"60"},   {L"VGR", L"50"},
        {L"VPOR", L"40"},       {L"NORMA", L"1520"}, {L"ID_NIT", L"1"},   {L"BOOL_KRIV", L"1"},
        {L"L1", L"20"},         {L"L2", L"20"},      {L"R", L"800"},      {L"IZNOS", L"0"},
        {L"SHIR", L"1520"},     {L"LU1", L"20"},     {L"LU2", L"20"},     {L"VOZV", L"50"},
    };
    if (const auto fixed = FIXED.find(column); fixed != FIXED.end())
        return fixed->second;
    if (column == L"GOD")
        return km % 2 == 0 ? L"1" : L"0";
    if (column == L"H_ID_OTB")
        return std::to_wstring(2 + km % 2);
    if (column == L"H_ID_POSH")
        return std::to_wstring(1 + km % 2);
    // The structures take turns along the road.
    if (column == L"TYPE" && file == L"kv_most.xml")
        return std::array<std::wstring, 3>{L"б", L"туннель", L"переезд"}[km % 3];
    if (column == L"TYPE")
        return km % 3 == 0 ? L"Гр.пути" : L"1/11";
    if (column == L"H_ID_VPRED")
        return km % 2 == 0 ? L"7" : L"8";
    // A non-standard kilometre is longer on every other kilometre.
    if (column == L"L")
        return km % 2 == 0 ? L"1100" : L"1000";
    // The kilometres (KM, KMN, KMK), numbers, station codes and other columns.
    return std::to_wstring(km);
}

struct VBench
{
    VScratchFolder folder;
    std::vector<std::string> tables;
    std::size_t exportRows = 0;
    // The rows of the first conversion, for the bulk insert.
    std::vector<VTableRows> converted;
    std::string firstSummary;
    std::string secondSummary;
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> bulks;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

// The exports of the road: the main ways, each converter's file with the columns its converters
// read, and the directories they need.
void WriteRoadExports(VBench& bench, const VWholeRoadDescription& road)
{
    const std::wstring folder = FromFsPath(bench.folder.GetPath());
    std::vector<VRmnkExportRow> mainWays;
    for (int d = 0; d < road.directions; ++d)
        for (int w = 0; w < road.waysPerDirection; ++w)
            mainWays.push_back(RmnkPutglRow(MainWayId(d, w), VWholeRoadDescription::DirectionCode(d),
                                            VWholeRoadDescription::WayCode(w), L"Главный",
                                            L"Направление " + VWholeRoadDescription::DirectionCode(d)));
    WriteRmnkTableExport(folder, WStringToUtf8(RMNK_MAIN_WAYS_FILE), mainWays);

    std::map<std::wstring, std::set<std::wstring>> columns;
    std::set<std::string> tables = {"ADM_DIRECTION", "ADM_WAY"};
    bench.tables = {"ADM_DIRECTION", "ADM_WAY"};
    for (const VRmnkConversionKind& kind : RmnkConversionKinds())
        for (const VRmnkTableConverter* converter : kind.converters)
        {
            for (const VRmnkTargetColumn& column : converter->columns)
                if (!column.source.empty() && column.source != RMNK_RULE_VALUE)
                    columns[converter->file].insert(column.source);
            if (!converter->kindColumn.empty())
                columns[converter->file].insert(converter->kindColumn);
            for (const std::string& table : {converter->periodTable, converter->table})
                if (!table.empty() && tables.insert(table).second)
                    bench.tables.push_back(table);
        }
    // The station of a switch, which the switches' converter does not read.
    columns[L"kv_str.xml"].insert(L"STAN_ID");
    for (const auto& [file, sources] : columns)
    {
        std::vector<VRmnkExportRow> rows;
        for (int d = 0; d < road.directions; ++d)
            for (int w = 0; w < road.waysPerDirection; ++w)
                for (int km = 1; km <= road.kilometres; ++km)
                {
                    VRmnkExportRow row = {{"PUTGL_ID", MainWayId(d, w)}};
                    for (const std::wstring& source : sources)
                        row.emplace_back(WStringToUtf8(source), ExportValue(file, source, km));
                    rows.push_back(row);
                }
        bench.exportRows += rows.size();
        WriteRmnkTableExport(folder, WStringToUtf8(file), rows);
    }
    // The stations the switches place, named by their directory (the copy holds none of those
    // names, so the stations are told and passed over), and a list of nonexistent kilometres
    // that names none.
    std::vector<VRmnkExportRow> stations;
    for (int km = 1; km <= road.kilometres; ++km)
        stations.push_back({{"ST_KOD", std::to_wstring(km)}, {"STAN_ID", std::to_wstring(km)},
                            {"NAME", L"Станция " + std::to_wstring(km)}});
    WriteRmnkTableExport(folder, "kv_stan.xml", stations);
    WriteRmnkTableExport(folder, "kv_nesykm.xml", {});
    WriteRmnkTableExport(folder, "kv_predupr_spr.xml", WARNINGS);
}

// One conversion of the exports, every direction and kind (or the one kind alone), into the copy;
// its time, or a negative one when a conversion of every kind was not committed.
double Convert(const std::shared_ptr<VIBDatabase>& database, const VRmnkMainWays& ways, std::string& summary,
               std::optional<std::size_t> kindAlone = std::nullopt)
{
    VRmnkTablesChoices context;
    context.dataFolder = FromFsPath(Bench().folder.GetPath());
    context.database = database;
    context.direction = RMNK_ALL_DIRECTIONS;
    context.directionIds = ways.ids;
    context.directionNames = ways.names;
    context.entities.assign(RmnkConversionKinds().size(), !kindAlone);
    if (kindAlone)
        context.entities[*kindAlone] = true;
    VRmnkConversionUser user;
    user.newProgress = [] { return std::make_unique<VQuietProgress>(); };
    VMessageBoxRecorder boxes;
    const auto start = std::chrono::steady_clock::now();
    const VRmnkConversionOutcome outcome = ConvertRmnkTables(context, user);
    const double elapsed = SecondsSince(start);
    summary = boxes.Texts();
    // A kind alone may meet the copy's own rows, which refuse some of its inserts: its time still tells.
    return kindAlone || (outcome == VRmnkConversionOutcome::COMMITTED && boxes.GetBoxes().size() == 1) ? elapsed : -1;
}

void BM_RmnkConversion(benchmark::State& state)
{
    VBench& bench = Bench();
    const std::optional<VRmnkMainWays> ways = ReadRmnkMainWays(FromFsPath(bench.folder.GetPath()));
    if (!ways)
    {
        state.SkipWithError("the main ways of the exports could not be read");
        return;
    }
    for (auto _ : state)
    {
        const VAprinfoTestDatabaseCopy copy;
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const std::map<std::string, std::int64_t> lastIds = IdentitiesPastFixture(*database, bench.tables);
        std::string summary;
        const double first = Convert(database, *ways, summary);
        if (first < 0)
        {
            state.SkipWithError(("the first conversion was not committed: " + summary).c_str());
            return;
        }
        state.SetIterationTime(first);
        bench.firsts.push_back(first);
        if (bench.converted.empty())
        {
            bench.converted = ReadBackRows(*database, bench.tables, lastIds);
            bench.firstSummary = summary;
        }
        const double second = Convert(database, *ways, summary);
        if (second < 0)
        {
            state.SkipWithError(("the second conversion was not committed: " + summary).c_str());
            return;
        }
        bench.seconds.push_back(second);
        bench.secondSummary = summary;
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.converted));
}

void BM_BulkInsert(benchmark::State& state)
{
    VBench& bench = Bench();
    if (bench.converted.empty())
    {
        state.SkipWithError("no conversion to read the rows of");
        return;
    }
    for (auto _ : state)
    {
        double elapsed = 0;
        try
        {
            elapsed = TimeBulkInsert(bench.converted);
        }
        catch (const VException& error)
        {
            state.SkipWithError(("the bulk insert failed: " + WStringToUtf8(error.GetFullDescription())).c_str());
            return;
        }
        state.SetIterationTime(elapsed);
        bench.bulks.push_back(elapsed);
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.converted));
}

// Each kind converted alone into an empty copy: where a first run's time goes.
void PrintKindShares()
{
    const std::optional<VRmnkMainWays> ways = ReadRmnkMainWays(FromFsPath(Bench().folder.GetPath()));
    if (!ways)
        return;
    std::cout << "each kind alone, a first run:\n";
    const std::vector<VRmnkConversionKind>& kinds = RmnkConversionKinds();
    for (std::size_t k = 0; k < kinds.size(); ++k)
    {
        const VAprinfoTestDatabaseCopy copy;
        std::string summary;
        const double elapsed = Convert(copy.Connect(), *ways, summary, k);
        std::cout << "  " << WStringToUtf8(kinds[k].progressText) << ": "
                  << elapsed * 1000 << " ms" << '\n';
    }
}

} // namespace

BENCHMARK(BM_RmnkConversion)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BulkInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY") != nullptr && !StartBenchmarkApp(argc, argv))
        return 1;
    VBench& bench = Bench();
    try
    {
        const auto start = std::chrono::steady_clock::now();
        WriteRoadExports(bench, WholeRoadDescription());
        std::cout << "the exports: " << bench.exportRows << " rows written in " << SecondsSince(start) << " s\n";
    }
    catch (const VException& error)
    {
        std::cerr << "the exports could not be written: " << WStringToUtf8(error.GetFullDescription()) << '\n';
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // The boxes' first lines: a line per direction and table follows.
    std::cout << "the first conversion said:\n" << bench.firstSummary.substr(0, SUMMARY_SHOWN)
              << "\n...\nthe second:\n" << bench.secondSummary.substr(0, SUMMARY_SHOWN) << "\n...\n";
    if (!bench.firsts.empty() && !bench.bulks.empty())
    {
        const double first = *std::min_element(bench.firsts.begin(), bench.firsts.end());
        const double second = *std::min_element(bench.seconds.begin(), bench.seconds.end());
        const double bulk = *std::min_element(bench.bulks.begin(), bench.bulks.end());
        std::cout << "best runs: the first conversion " << first * 1000 << " ms, the second " << second * 1000
                  << " ms, the bulk insert of its " << RowCount(bench.converted) << " rows " << bulk * 1000
                  << " ms; first/bulk " << first / bulk << " (target: at most 2.5), second/first " << second / first
                  << " (target: at most 1)\n";
    }
    PrintKindShares();
    bench.converted.clear();
    benchmark::Shutdown();
    if (wxTheApp)
        wxEntryCleanup();
    return 0;
}
