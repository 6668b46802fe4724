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
// (25 m each), 20,000 impulse irregularities, the ballast shoulders, sleeper boxes and equivalent
// conicity, 200 control sections and the exits to side tracks (20 crossovers). The data set is
// opened and its lists
// (oversteps, rating inputs, statistics, marks, gaps, rails, profile, irregularities,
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

constexpr double tripStart = 100000;
constexpr double tripLength = 100000;
constexpr int overstepCount = 20000;
// A joint gap on each rail every 25 m (8,000), a magnetic one every 250 m, a profile mark every
// 500 m.
constexpr std::size_t gapFrames = 100;
constexpr std::size_t magneticGapFrames = 1000;
constexpr double profileMarkStep = 500;
// A sleeper tag every 50 m, a curve and a crossover to a side track every 5 km.
constexpr double sleeperTagStep = 50;
constexpr double crossoverStep = 5000;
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
    {"msr_sssp_km", "msr_trail_id = %1%"},
    {"msr_sssp_picket", "msr_trail_id = %1%"},
    {"msr_zaz", "msr_trail_id = %1%"},
    {"msr_zaz_magn", "msr_trail_id = %1%"},
    {"msr_profile_elem", "msr_trail_id = %1%"},
    {"msr_uklon", "msr_trail_id = %1%"},
    {"msr_jag_plan_profile", "msr_trail_id = %1%"},
    {"msr_uskor", "msr_trail_id = %1%"},
    {"msr_jag_uskor", "msr_trail_id = %1%"},
    {"msr_ovr_canting", "msr_trail_id = %1%"},
    {"msr_sections_canting", "msr_trail_id = %1%"},
    {"msr_ppr_stat_picket", "msr_trail_id = %1%"},
    {"msr_impulse_jag", "msr_trail_id = %1%"},
    {"msr_short_jag", "msr_trail_id = %1%"},
    {"msr_opmark", "msr_trail_id = %1%"},
    {"msr_nst_km", "msr_trail_id = %1%"},
    {"msr_spala_marker", "msr_trail_id = %1%"},
    {"msr_way_marker", "msr_trail_id = %1%"},
    {"msr_cutting", "msr_trail_id = %1%"},
    {"msr_pulled_rails", "msr_trail_id = %1%"},
    {"msr_wear_picket", "msr_trail_id = %1%"},
    {"msr_ballast_prism", "msr_trail_id = %1%"},
    {"msr_crosstie_box_fill", "msr_trail_id = %1%"},
    {"msr_equiv_taper", "msr_trail_id = %1%"},
    {"msr_check_sections", "msr_trail_id = %1%"},
    {"msr_exit_side_railway", "msr_trail_id = %1%"},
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
        // The geometry channels feed the statistics, the gradient the profile elements.
        spec.codes = VSyntheticTripSpec::SupportedCodes();
        spec.aprinfoBlocks = {10};
        // The statistics sum up the pickets of the kilometres.
        spec.kmPickets = true;
        // A real way's kilometres all lie in rated sections.
        spec.distanceOverKms = true;
        for (int km = 0; km < 100; ++km)
            spec.speedZones.push_back({tripStart + 1000.0 * km, tripStart + 1000.0 * (km + 1), 140, 90,
                                       km % 10 == 0 ? 200 : 0});
        const auto frames = static_cast<std::size_t>(tripLength / syntheticFrameStep);
        for (const std::uint32_t block : {113u, 117u, 205u, 206u})
        {
            const std::size_t step = block < 200 ? gapFrames : magneticGapFrames;
            std::vector<float> gaps(frames, -1.0f);
            for (std::size_t frame = step / 2; frame < frames; frame += step)
                gaps[frame] = static_cast<float>(frame / step % 20);
            spec.channelBlocks[block] = gaps;
        }
        // The reported rail lengths (blocks 233, 234) at every optical gap but the first: 25 m
        // rails; the rail temperatures go with them.
        for (const std::uint32_t block : {233u, 234u})
        {
            std::vector<float> lengths(frames, -1.0f);
            for (std::size_t frame = gapFrames / 2 + gapFrames; frame < frames; frame += gapFrames)
                lengths[frame] = 25.0f;
            spec.channelBlocks[block] = lengths;
        }
        // A km post at the start and a bridge in the middle of every kilometre (block 21), a sleeper
        // tag every 50 m (block 159).
        VOpMarkFlags post;
        post.Set(6, true);
        VOpMarkFlags bridge;
        bridge.Set(1, true);
        for (int km = 0; km < 100; ++km)
        {
            spec.listItems[21].push_back({tripStart + 1000.0 * km + 1, post.ToFileWord()});
            spec.listItems[21].push_back({tripStart + 1000.0 * km + 500, bridge.ToFileWord()});
        }
        for (double x = tripStart + 10; x < tripStart + tripLength; x += sleeperTagStep)
            spec.listItems[159].push_back({x, 0x10000u + static_cast<std::uint32_t>(spec.listItems[159].size())});
        // The ballast shoulders (blocks 267, 268) narrow over 10 m, the sleeper boxes (269, 270)
        // filled too little over 10 m on every kilometre, the equivalent conicity (281) high over
        // 15 m every second kilometre.
        std::vector<float> leftArm(frames, 500.0f);
        std::vector<float> rightArm(frames, 500.0f);
        std::vector<float> depth(frames, 100.0f);
        std::vector<float> conicity(frames, 0.2f);
        for (std::size_t km = 0; km < 100; ++km)
        {
            const std::size_t base = km * 4000;
            std::fill(leftArm.begin() + base + 2400, leftArm.begin() + base + 2441, 250.0f);
            std::fill(rightArm.begin() + base + 2800, rightArm.begin() + base + 2841, 250.0f);
            std::fill(depth.begin() + base + 3200, depth.begin() + base + 3241, 1000.0f);
            if (km % 2 == 0)
                std::fill(conicity.begin() + base + 3600, conicity.begin() + base + 3661, 0.6f);
        }
        spec.channelBlocks[267] = leftArm;
        spec.channelBlocks[268] = rightArm;
        spec.channelBlocks[269] = depth;
        spec.channelBlocks[270] = depth;
        spec.channelBlocks[281] = conicity;
        // A marked curve of 600 m every 5 km (block 15), alternating sides, with the front gauge
        // pulled out against the back one in its body.
        for (double x = tripStart + 2000; x < tripStart + tripLength; x += crossoverStep)
        {
            const double side = std::fmod(x - tripStart, 2 * crossoverStep) < crossoverStep ? 1 : -1;
            spec.curves.push_back({x, 100, 400, 100, side * 600, 80, 0});
            spec.defects.push_back({WIDTH_FRONT, x + 300, 30, 15});
        }
        spec.curveMarkBlocks = {15};
        // A 60 m crossover to a side track every 5 km (block 131 of frame ranges and kinds).
        for (double x = tripStart + 4900; x < tripStart + tripLength; x += crossoverStep)
        {
            const std::uint32_t record[3] = {static_cast<std::uint32_t>((x - tripStart) / syntheticFrameStep),
                                             static_cast<std::uint32_t>((x + 60 - tripStart) / syntheticFrameStep),
                                             1};
            std::string bytes(sizeof(record), '\0');
            std::memcpy(bytes.data(), record, sizeof(record));
            spec.recordBlocks[131].recordSize = sizeof(record);
            spec.recordBlocks[131].bytes += bytes;
        }
        for (double x = tripStart; x < tripStart + tripLength; x += profileMarkStep)
            spec.profileMarks.push_back({x, static_cast<float>(spec.ProfileHeight(x)), false});
        spec.profileMarks.push_back({tripStart + tripLength - 1,
                                     static_cast<float>(spec.ProfileHeight(tripStart + tripLength - 1)), false});
        // A bump of the gradient every kilometre gives slope changes, a pulse of both body
        // accelerations every 500 m acceleration runs of two threshold pairs each.
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        // Both gauges (pulled rails), the wear sensors and the rail-profile wear (picket wear) and
        // the rail temperatures (rails).
        for (const std::int32_t code : {WIDTH_FRONT, WIDTH_BACK, WEAR_LEFT, WEAR_RIGHT, TEMP_LEFT, TEMP_RIGHT})
            spec.codes.push_back(code);
        for (const std::int32_t code : VSyntheticTripSpec::RailWearCodes())
            spec.codes.push_back(code);
        for (double x = tripStart + 250; x < tripStart + tripLength; x += 500)
        {
            if (std::fmod(x - tripStart, 1000) < 500)
                spec.defects.push_back({GRADIENT, x, 20, 8});
            spec.defects.push_back({USK_VERT, x, 10, 1.2});
            spec.defects.push_back({USK_HOR, x, 10, 0.8});
        }
        // The cant and inclination channels (1/20) with a cant steeper than 1/11 on each rail every
        // kilometre, over one rail type and one fastening.
        for (std::int32_t code : VSyntheticTripSpec::RailProfileCodes())
            spec.codes.push_back(code);
        for (double x = tripStart + 400; x < tripStart + tripLength; x += 1000)
        {
            spec.defects.push_back({PPR_POD_LEFT, x, 6, 6});
            spec.defects.push_back({PPR_POD_RIGHT, x + 100, 6, 6});
        }
        spec.railTypes = {{tripStart, tripStart + tripLength, 2, L"Р65"}};
        spec.fastenings = {{tripStart, tripStart + tripLength, 1, L"КБ"}};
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
                                    EQUIVALENT_CONICITY_OVERSTEP, SITUATION})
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
                              AddRailLengths, AddImpulseJag, AddBallastData, AddCheckSections, AddSideRailwayExits})
        if (result.empty())
            result = loader(database, transaction, dataSet, tripId, nullptr);
    database->Commit(transaction);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.empty())
    {
        state.SkipWithError(WStringToUtf8(result).c_str());
        return 0;
    }
    const std::size_t rows = CountRows(*database, tripId);
    if (Rates().script.empty())
    {
        Rates().script = Folder() + "/tripload.sql";
        Rates().rows = WriteScript(*database, tripId, Rates().script);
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
    const std::size_t rows = CountRows(*copy.Connect(), Rates().tripId);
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
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
