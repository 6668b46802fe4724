// A ВЕКТОН package of a whole road (50 directions of 2 main ways over 200 km of road "17": its
// directions and ways with their ВЕКТОН codes; one expansion device, one sleeper stretch, one
// bolt-hole stretch, one set speed (with two of the five train kinds on every fifth), one way
// category, one way class, one line class, one repair, one engineering structure (a bridge, a
// tunnel and a level crossing in turn), one insulated joint and one temporary restriction per
// kilometre and way (the restrictions under three date pairs a way: a year, a day and a half year
// of the day's start, so that each row looks its dated period up); and two a kilometre and way of
// each of the subgrade deformations, GNSS points, straight sides, long rails, RFID tags, fastenings
// and rail types; a station every 10 km of each direction, named in UP.xml, with its axis in
// STANKM.xml, 10 switches on each of its ways in STR.xml, two parks in UP.xml and four station ways
// in each of them and in its fictitious park in WAY.xml) imported through the run and its steps
// into a copy of the test database, then the same package as an update that changes every row,
// against a bulk insert of the same rows (the directions, ways, periods and rows the full import
// wrote, read back and inserted by one prepared statement per table in one transaction into a
// fresh copy) measured in the same run. Targets: the full import within 1.5 times the bulk insert,
// the replacing update
// within 3 times. The index statistics are left out of both imports: they are the server's work
// and the same for any way of writing the rows.
// Third target: the reader streams, so the peak resident set of a full import of the whole road
// is at most 1.5 times that of a tenth of it (a tenth of the directions). Each is measured in a
// fresh process of this program (--import-peak=<folder>), so that neither run inherits the heap
// of the runs before it, as the rise of the peak over the resident set just before the import.

#include "keeper/imports/vektonimportcontext.h"
#include "keeper/tests/fixtures/tablereadback.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/fixtures/wholeroad.h"
#include "keeper/vekton/vektonrun.h"

#include "baselib/benchmarks/residentset.h"
#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/scratchfolder.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// The tables the import writes, in the order their rows refer to each other.
const std::vector<std::string> TABLES = {
    "adm_direction",           "adm_way",
    "adm_vekton_code",         "apr_cham_joint_period",
    "apr_cham_joint",          "apr_speed_period",
    "apr_speed",               "apr_speed_tr_period",
    "apr_speed_tr",            "apr_crosstie_period",
    "apr_crosstie",            "apr_boltslot_period",
    "apr_boltslot",            "apr_deform_subgrade_period",
    "apr_deform_subgrade",     "apr_gnss_period",
    "apr_gnss",                "apr_straight_side_period",
    "apr_straight_side",       "apr_long_rails_period",
    "apr_long_rails",          "apr_rfid_period",
    "apr_rfid",                "apr_rails_brace_period",
    "apr_rails_brace",         "apr_rails_sections_period",
    "apr_rails_sections",      "apr_waycat_period",
    "apr_waycat",              "apr_wayclass_period",
    "apr_wayclass",            "apr_lineclass",
    "repair_project",          "adm_station",
    "tpl_station_section_period", "tpl_station_section",
    "tpl_switch_period",       "tpl_switch",
    "bld_bridge_section_period", "bld_bridge_section",
    "bld_tunnel_section_period", "bld_tunnel_section",
    "apr_crossings_period",    "apr_crossings",
    "apr_insulated_joint_period", "apr_insulated_joint",
    "apr_tempspeed_period",    "apr_tempspeed",
    "stw_park",                "stw_way"};
// The stations are made under the road's default НОД, which the package's administrative
// structure would bring.
const std::vector<std::string> DEFAULT_NOD = {
    "insert into adm_nod (adm_road_id, code, name) values (1001, '4', 'По умолчанию')"};
// The kinds of the package the run imports; a kind whose step the run does not have yet is passed
// over, its tables read back empty.
const std::vector<VVektonEntity> ENTITIES = {
    VVektonEntity::CHAMFERED_JOINTS, VVektonEntity::SPEEDS,         VVektonEntity::CROSSTIE,
    VVektonEntity::LSIDE,            VVektonEntity::SUBGRADE,       VVektonEntity::RAILS_BRACE,
    VVektonEntity::BOLTSLOT,         VVektonEntity::LONG_RAILS,     VVektonEntity::RAILS_SECTIONS,
    VVektonEntity::RFID,             VVektonEntity::GNSS,           VVektonEntity::VEKTON_CODE,
    VVektonEntity::WAY_CAT,          VVektonEntity::WAY_CLASS,      VVektonEntity::LINE_CLASS,
    VVektonEntity::REPAIRS,          VVektonEntity::STATIONS,       VVektonEntity::SWITCHES,
    VVektonEntity::ISSO,             VVektonEntity::INS_JOINTS,     VVektonEntity::TEMP_SPEED,
    VVektonEntity::PARK};
const std::wstring PACKAGE_NAME = L"bpd_17_20240105";
// The station ways of each park of a station.
constexpr int STATION_WAYS = 4;
const std::wstring UPDATE_DATE = L"2030-01-01 00:00:00";

// The stations of a direction, one every 10 km from km 5 on, into UP.xml, STANKM.xml, STR.xml and
// WAY.xml: each with its axis at its metre 500 and 10 switches on each way, from metre 100 to 900
// (an update moves the outermost ones by 10 m), its parks "01" (renamed by the update) and "02",
// and its ways in them and in its fictitious park.
void AddRoadStations(const VWholeRoadDescription& road, int direction, bool update, VVektonPackageTable& directions,
                     VVektonPackageTable& stations, VVektonPackageTable& switches, VVektonPackageTable& ways,
                     int& stationWayId)
{
    const std::wstring directionCode = VWholeRoadDescription::DirectionCode(direction);
    const auto changed = [update](VVektonPackageRow row) {
        return update ? VektonChangedRow(std::move(row), L"0", UPDATE_DATE) : row;
    };
    for (int km = 5, station = 0; km <= road.kilometres; km += 10, ++station)
    {
        const int number = 300000 + 100 * direction + station;
        const std::wstring code = std::to_wstring(number);
        const std::wstring kmText = std::to_wstring(km);
        directions.rows.push_back(changed(VektonDirectionRow(code, L"Станция " + code, L"Станция")));
        stations.rows.push_back(changed(VektonStationRow(code, directionCode, kmText, L"500", code)));
        for (int w = 0; w < road.waysPerDirection; ++w)
            for (int s = 0; s < 10; ++s)
            {
                const int metre = 100 + 800 * s / 9 + (update && (s == 0 || s == 9) ? 10 : 0);
                switches.rows.push_back(changed(VektonStationSwitchRow(
                    code, directionCode, VWholeRoadDescription::WayCode(w), kmText, std::to_wstring(metre),
                    std::to_wstring(number * 100 + w * 10 + s))));
            }
        directions.rows.push_back(changed(VektonParkRow(code + L"01", (update ? L"Парк Б " : L"Парк А ") + code, code)));
        directions.rows.push_back(changed(VektonParkRow(code + L"02", L"Парк В " + code, code)));
        // Each with its ВЕКТОН identifier, as the main ways have theirs.
        for (const std::wstring park : {L"", L"01", L"02"})
            for (int n = 1; n <= STATION_WAYS; ++n)
            {
                VVektonPackageRow way = VektonStationWayRow(code + park, std::to_wstring(n),
                                                            (n + update) % 2 ? L"Приемо-отп." : L"Прочий", code);
                const std::wstring id = std::to_wstring(++stationWayId);
                way.emplace_back("WAYID", id);
                way.emplace_back("ASSETNUM", (update ? L"SB-" : L"SA-") + id);
                ways.rows.push_back(changed(std::move(way)));
            }
    }
}

// The engineering structure of a kilometre of a way (ISSOEXT.xml): a bridge, a tunnel and a level
// crossing in turn, moved by 10 m in the update.
VVektonPackageRow StructureRow(const std::wstring& direction, const std::wstring& way, int km, const std::wstring& id,
                               bool update)
{
    static const wchar_t* const KINDS[] = {L"0", L"3", L"5"};
    const std::wstring kmText = std::to_wstring(km);
    return VektonStructureRow(direction, way, id, KINDS[km % 3], kmText, update ? L"110" : L"100", kmText,
                              update ? L"310" : L"300", id);
}

// The insulated joint of a kilometre of a way (ISO.xml), moved by 10 m in the update.
VVektonPackageRow InsulatedJointRow(const std::wstring& direction, const std::wstring& way, int km,
                                    const std::wstring& id, bool update)
{
    return VektonInsulatedJointRow(direction, way, id, std::to_wstring(km), update ? L"510" : L"500", id);
}

// The road's package; as an update, every row changed after the full package's date.
std::vector<VVektonPackageTable> RoadPackage(const VWholeRoadDescription& road, bool update)
{
    VVektonPackageTable directions{"UP", {}};
    VVektonPackageTable ways{"WAY", {}};
    VVektonPackageTable joints{"UPSEXT", {}};
    VVektonPackageTable speeds{"VUS", {}};
    VVektonPackageTable sleepers{"GB", {}};
    // The bolt holes and the long rails share their file, told apart by TYPE.
    VVektonPackageTable holes{"NAKL", {}};
    VVektonPackageTable categories{"CAT", {}};
    VVektonPackageTable classes{"FRAGS", {}};
    VVektonPackageTable lineClasses{"CLASS_LINE", {}};
    VVektonPackageTable repairs{"REM", {}};
    VVektonPackageTable restrictions{"WRN", {}};
    VVektonPackageTable subgrade{"DZP", {}};
    VVektonPackageTable gnss{"GNSS", {}};
    VVektonPackageTable straightSides{"LRR", {}};
    VVektonPackageTable rfid{"RFID", {}};
    VVektonPackageTable fastenings{"SCR", {}};
    VVektonPackageTable railTypes{"RLT", {}};
    VVektonPackageTable stations{"STANKM", {}};
    VVektonPackageTable switches{"STR", {}};
    VVektonPackageTable structures{"ISSOEXT", {}};
    VVektonPackageTable insulatedJoints{"ISO", {}};
    const auto changed = [update](VVektonPackageRow row) {
        if (update)
        {
            row.emplace_back("ISDELETE", L"0");
            row.emplace_back("HRONODATE", UPDATE_DATE);
        }
        return row;
    };
    int wayId = 0;
    // Past the main ways' identifiers.
    int stationWayId = 1000000;
    int rowId = 0;
    for (int d = 0; d < road.directions; ++d)
    {
        const std::wstring direction = VWholeRoadDescription::DirectionCode(d);
        directions.rows.push_back(changed({{"SITEID", L"17"}, {"UP_NOM", direction},
                                           {"NAME", L"Направление " + direction}, {"TYPE", L"Направление"}}));
        AddRoadStations(road, d, update, directions, stations, switches, ways, stationWayId);
        for (int w = 0; w < road.waysPerDirection; ++w)
        {
            const std::wstring way = VWholeRoadDescription::WayCode(w);
            ++wayId;
            ways.rows.push_back(changed({{"SITEID", L"17"}, {"UP_NOM", direction}, {"NOM", way},
                                         {"WAYID", std::to_wstring(wayId)},
                                         {"ASSETNUM", (update ? L"B-" : L"A-") + std::to_wstring(wayId)},
                                         {"ROWSTAMP", std::to_wstring(wayId)}}));
            for (int km = 1; km <= road.kilometres; ++km)
            {
                const std::wstring id = std::to_wstring(++rowId);
                const auto section = [&](const char* idField, const char* field, const std::wstring& value) {
                    return changed({{"SITEID", L"17"},
                                    {"UP_NOM", direction},
                                    {"PUT_NOM", way},
                                    {idField, id},
                                    {field, value},
                                    {"BEGIN_KM", std::to_wstring(km)},
                                    {"BEGIN_M", update ? L"10" : L"0"},
                                    {"END_KM", std::to_wstring(km)},
                                    {"END_M", L"999"},
                                    {"ROWSTAMP", id}});
                };
                joints.rows.push_back(section("UPSEXTID", "TYPE", L""));
                speeds.rows.push_back(section("VUSID", "VPASS", update ? L"100" : L"120"));
                speeds.rows.back().insert(speeds.rows.back().end(), {{"VGR", L"80"}, {"VPOR", L"60"}});
                if (rowId % 5 == 0)
                    speeds.rows.back().insert(speeds.rows.back().end(),
                                              {{"VTARV", update ? L"190" : L"200"}, {"VNORIDA", L"180"}});
                sleepers.rows.push_back(section("GBID", "TYPE", std::to_wstring(km % 2)));
                holes.rows.push_back(section("NAKLID", "TYPE", std::to_wstring(km % 2)));
                categories.rows.push_back(section("CATID", "CAT", std::to_wstring(km % 4 + 1)));
                classes.rows.push_back(section("FRAGSID", "CLASS", std::to_wstring(km % 5 + 1)));
                lineClasses.rows.push_back(section("CLASS_LINEID", "CLASS", std::to_wstring(km % 5 + 1)));
                lineClasses.rows.back().emplace_back("GROUP_CODE", km % 2 ? L"в" : L"П");
                repairs.rows.push_back(section("REMID", "TYPE", std::to_wstring(km % 14)));
                repairs.rows.back().emplace_back("DATEREM", L"2023-06-01T00:00:00");
                structures.rows.push_back(changed(StructureRow(direction, way, km, id, update)));
                insulatedJoints.rows.push_back(changed(InsulatedJointRow(direction, way, km, id, update)));
                static const std::pair<const wchar_t*, const wchar_t*> DATE_PAIRS[] = {
                    {L"2024-01-01T00:00:00", L"2024-12-31T00:00:00"},
                    {L"2024-03-01T00:00:00", L"2024-03-01T00:00:00"},
                    {L"2024-03-01T00:00:00", L"2024-08-31T00:00:00"}};
                const auto& [start, end] = DATE_PAIRS[km % 3];
                restrictions.rows.push_back(section("WRNID", "KOD", km % 2 ? L"440" : L"562"));
                restrictions.rows.back().insert(restrictions.rows.back().end(),
                                                {{"B_DATE", start}, {"E_DATE", end}, {"SPEED", update ? L"40" : L"60"}});
                // Two rows a kilometre of the kinds that follow, in its halves.
                for (int half = 0; half < 2; ++half)
                {
                    const int pair = 2 * rowId - 1 + half;
                    const std::wstring pairId = std::to_wstring(pair);
                    const auto stretch = [&](const char* idField, const std::wstring& rowIdText,
                                             VVektonPackageRow more) {
                        VVektonPackageRow row{{"SITEID", L"17"},
                                              {"UP_NOM", direction},
                                              {"PUT_NOM", way},
                                              {idField, rowIdText},
                                              {"BEGIN_KM", std::to_wstring(km)},
                                              {"BEGIN_M", std::to_wstring(500 * half + (update ? 10 : 0))},
                                              {"END_KM", std::to_wstring(km)},
                                              {"END_M", std::to_wstring(500 * half + 499)},
                                              {"ROWSTAMP", pairId}};
                        row.insert(row.end(), more.begin(), more.end());
                        return changed(std::move(row));
                    };
                    const auto point = [&](const char* idField, VVektonPackageRow more) {
                        VVektonPackageRow row{{"SITEID", L"17"},
                                              {"UP_NOM", direction},
                                              {"PUT_NOM", way},
                                              {idField, pairId},
                                              {"KM", std::to_wstring(km)},
                                              {"M", std::to_wstring(500 * half + 100 + (update ? 10 : 0)) + L",25"},
                                              {"ROWSTAMP", pairId}};
                        row.insert(row.end(), more.begin(), more.end());
                        return changed(std::move(row));
                    };
                    // Past the bolt holes' ids, which share the file.
                    holes.rows.push_back(stretch("NAKLID", std::to_wstring(10000000 + pair), {{"TYPE", L"2"}}));
                    subgrade.rows.push_back(
                        stretch("DZPID", pairId, {{"NAME", (update ? L"Просадка " : L"Пучина ") + pairId}}));
                    straightSides.rows.push_back(stretch("LRRID", pairId, {}));
                    fastenings.rows.push_back(stretch("SCRID", pairId, {{"TYPE", std::to_wstring((km + half) % 11)}}));
                    railTypes.rows.push_back(stretch("RLTID", pairId, {{"TYPE", std::to_wstring((km + half) % 4)}}));
                    gnss.rows.push_back(point("GNSSID", {{"LAT", L"55," + std::to_wstring(100000 + pair)},
                                                         {"LON", L"37." + std::to_wstring(200000 + pair)},
                                                         {"HGT", update ? L"151.5" : L"150"}}));
                    rfid.rows.push_back(point("RFIDID", {{"ID", (update ? L"B-" : L"A-") + pairId}}));
                }
            }
        }
    }
    std::vector<VVektonPackageTable> tables = {directions, ways,          joints,      speeds,     sleepers,
                                               holes,      categories,    classes,     lineClasses, repairs,
                                               subgrade,   gnss,          straightSides, rfid,      fastenings,
                                               railTypes,  stations,      switches,    structures,  insulatedJoints,
                                               restrictions};
    for (VVektonPackageTable& table : tables)
        if (update)
            table.versionDate = UPDATE_DATE;
    return tables;
}

struct VBench
{
    VScratchFolder folder;
    std::filesystem::path fullFolder = folder / PACKAGE_NAME;
    std::filesystem::path updateFolder = folder / "update" / PACKAGE_NAME;
    std::filesystem::path tenthFolder = folder / "tenth" / PACKAGE_NAME;
    std::size_t packageRows = 0;
    // The rows of the first full import, for the bulk insert.
    std::vector<VTableRows> imported;
    std::wstring summary;
    std::vector<double> imports;
    std::vector<double> updates;
    std::vector<double> bulks;
};

VBench& Bench()
{
    static VBench bench;
    return bench;
}

// Runs the package of the folder as a full import or an update; the seconds it took, or a
// negative number when it was not committed (the boxes then say why).
double Import(const std::shared_ptr<VIBDatabase>& database, const std::filesystem::path& folder, bool update,
              std::wstring& summary, std::string& boxesText)
{
    VVektonImportContext context(database, std::make_shared<VIBTransaction>(), FromFsPath(folder), PACKAGE_NAME);
    context.checked.fill(false);
    for (VVektonEntity entity : ENTITIES)
        context.checked[static_cast<std::size_t>(entity)] = true;
    context.updateMode = update;
    std::vector<VProgressCall> progress;
    VVektonRunUser user;
    user.newProgress = [&progress] { return std::make_unique<VKeptRecordingProgress>(progress); };
    user.updateIndexStatistics = [](const std::shared_ptr<VIBDatabase>&) {};
    const VMessageBoxRecorder boxes;
    const auto start = std::chrono::steady_clock::now();
    const VVektonRunOutcome outcome = RunVektonImport(context, user);
    const double elapsed = SecondsSince(start);
    summary = context.GetResultsText();
    boxesText = boxes.Texts();
    return outcome == VVektonRunOutcome::COMMITTED ? elapsed : -1;
}

void BM_VektonImport(benchmark::State& state)
{
    VBench& bench = Bench();
    for (auto _ : state)
    {
        const VAprinfoTestDatabaseCopy copy;
        copy.Run(DEFAULT_NOD);
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        const std::map<std::string, std::int64_t> lastIds = IdentitiesPastFixture(*database, TABLES);
        std::wstring summary;
        std::string boxes;
        const double full = Import(database, bench.fullFolder, false, summary, boxes);
        if (full < 0)
        {
            state.SkipWithError(("the full import was not committed: " + boxes).c_str());
            return;
        }
        state.SetIterationTime(full);
        bench.imports.push_back(full);
        if (bench.imported.empty())
        {
            bench.imported = ReadBackRows(*database, TABLES, lastIds);
            bench.summary = summary;
        }
        const double update = Import(database, bench.updateFolder, true, summary, boxes);
        if (update < 0)
        {
            state.SkipWithError(("the update was not committed: " + boxes).c_str());
            return;
        }
        bench.updates.push_back(update);
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.imported));
}

void BM_BulkInsert(benchmark::State& state)
{
    VBench& bench = Bench();
    if (bench.imported.empty())
    {
        state.SkipWithError("no import to read the rows of");
        return;
    }
    for (auto _ : state)
    {
        double elapsed = 0;
        try
        {
            elapsed = TimeBulkInsert(bench.imported, DEFAULT_NOD);
        }
        catch (const VException& error)
        {
            state.SkipWithError(("the bulk insert failed: " + WStringToUtf8(error.GetFullDescription())).c_str());
            return;
        }
        state.SetIterationTime(elapsed);
        bench.bulks.push_back(elapsed);
    }
    state.counters["rows"] = static_cast<double>(RowCount(bench.imported));
}

const std::string_view PEAK_ARGUMENT = "--import-peak=";

// The child's part: the full import of the folder's package into a fresh copy; prints the
// kilobytes the peak resident set rose over the set before the import, and the peak itself.
int ReportImportPeak(const std::filesystem::path& folder)
{
    const VAprinfoTestDatabaseCopy copy;
    copy.Run(DEFAULT_NOD);
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    // The ways the import makes for the stations and parks take ids past the fixture's.
    IdentitiesPastFixture(*database, TABLES);
    ResetPeakResidentSet();
    const std::size_t startKb = StatusKb("VmRSS:");
    std::wstring summary;
    std::string boxes;
    if (Import(database, folder, false, summary, boxes) < 0)
    {
        std::cerr << "the full import was not committed: " << boxes << '\n';
        return 1;
    }
    const std::size_t peakKb = StatusKb("VmHWM:");
    std::cout << peakKb - std::min(startKb, peakKb) << ' ' << peakKb << '\n';
    return 0;
}

struct VPeak
{
    std::size_t riseKb = 0;
    std::size_t peakKb = 0;
};

// The peak of the package's import, in a process of its own.
VPeak MeasureImportPeak(const std::filesystem::path& folder)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::istringstream figures(RunProgram({self, std::string(PEAK_ARGUMENT) + folder.string()}, std::chrono::minutes(5)));
    VPeak peak;
    if (!(figures >> peak.riseKb >> peak.peakKb))
        throw std::runtime_error("the import's process printed no figures");
    return peak;
}

// A tenth of the road: a tenth of its directions.
VWholeRoadDescription TenthOf(VWholeRoadDescription road)
{
    road.directions = std::max(1, road.directions / 10);
    return road;
}

} // namespace

BENCHMARK(BM_VektonImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BulkInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]).starts_with(PEAK_ARGUMENT))
        return ReportImportPeak(std::string_view(argv[1]).substr(PEAK_ARGUMENT.size()));
    benchmark::Initialize(&argc, argv);
    VBench& bench = Bench();
    std::size_t tenthRows = 0;
    try
    {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [folder, update, road] :
             {std::tuple(bench.fullFolder, false, WholeRoadDescription()),
              std::tuple(bench.updateFolder, true, WholeRoadDescription()),
              std::tuple(bench.tenthFolder, false, TenthOf(WholeRoadDescription()))})
        {
            std::filesystem::create_directories(folder);
            const VVektonPackageBuilder builder(FromFsPath(folder));
            for (const VVektonPackageTable& table : RoadPackage(road, update))
            {
                builder.Write(table);
                (folder == bench.tenthFolder ? tenthRows : bench.packageRows) += update ? 0 : table.rows.size();
            }
        }
        std::cout << "the package: " << bench.packageRows << " rows, written as a full import and an update, and "
                  << tenthRows << " rows of a tenth of the road, in " << SecondsSince(start) << " s\n";
    }
    catch (const VException& error)
    {
        std::cerr << "the package could not be written: " << WStringToUtf8(error.GetFullDescription()) << '\n';
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (!bench.summary.empty())
        std::cout << "the import's steps:\n" << WStringToUtf8(bench.summary);
    if (!bench.imports.empty() && !bench.updates.empty() && !bench.bulks.empty())
    {
        const double importBest = *std::min_element(bench.imports.begin(), bench.imports.end());
        const double updateBest = *std::min_element(bench.updates.begin(), bench.updates.end());
        const double bulkBest = *std::min_element(bench.bulks.begin(), bench.bulks.end());
        std::cout << "best runs: the full import " << importBest * 1000 << " ms, the replacing update "
                  << updateBest * 1000 << " ms, the bulk insert of the import's " << RowCount(bench.imported)
                  << " rows " << bulkBest * 1000 << " ms; ratios " << importBest / bulkBest
                  << " (target: at most 1.5) and " << updateBest / bulkBest << " (target: at most 3)\n";
    }
    bench.imported.clear();
    try
    {
        const VPeak tenth = MeasureImportPeak(bench.tenthFolder);
        const VPeak whole = MeasureImportPeak(bench.fullFolder);
        std::cout << "peak resident set of the full import over its start: a tenth of the road (" << tenthRows
                  << " rows) " << tenth.riseKb / 1024.0 << " MiB (" << tenth.peakKb / 1024.0
                  << " MiB in all), the whole road (" << bench.packageRows << " rows) " << whole.riseKb / 1024.0
                  << " MiB (" << whole.peakKb / 1024.0 << " MiB in all); ratio "
                  << static_cast<double>(whole.riseKb) / static_cast<double>(std::max<std::size_t>(tenth.riseKb, 1))
                  << " (target: at most 1.5)\n";
    }
    catch (const std::exception& error)
    {
        std::cerr << "the peak memory could not be measured: " << error.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
