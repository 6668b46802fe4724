// The whole trip load end to end: one trip file that holds the data of every kind, entered with
// every kind through the driver and the bound loaders, entered again, deleted whole and kind by
// kind, and failing in its first, a middle and its last kind and at the commit.

#include "baselib/helpers/opmarkflags.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curvelist.h"
#include "calclib/measurements/checksectionloader.h"
#include "calclib/measurements/pprloader.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/measurements/kindloadtest.h"
#include "calclib/tests/measurements/measurementloadtest.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripdeletion.h"
#include "calclib/trips/triploading.h"
#include "t6flib/datafile/basedatafile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// The tables that hold a kind's rows of the trip: those the kind writes and those below them.
struct VKindTables
{
    int kind;
    std::vector<std::string> tables;
};

const std::vector<VKindTables> KIND_TABLES = {
    {0, {"msr_oversteps", "msr_count_oversteps", "msr_speedlim_count_ovrst"}},
    {1, {"msr_plan_elem", "msr_curve", "msr_curve_mark", "msr_curve_anp_tr", "msr_curve_spdarea_prk",
         "msr_curve_spdarea_tr", "msr_curve_picket_spd_prk", "msr_curve_picket_wear", "msr_elcurve",
         "msr_elcurve_anp_tr", "msr_elcurve_spdarea_prk", "msr_elcurve_spdarea_tr", "msr_wear_oversteps",
         "msr_wear_unload_oversteps", "msr_ext_wear_oversteps", "msr_wear_density", "msr_wear_len",
         "msr_rails_length"}},
    {2, {"msr_plan_elem_model", "msr_curve_model", "msr_curve_mark_model", "msr_curve_model_spdarea",
         "msr_elcurve_model", "msr_elcurve_model_spdarea"}},
    {3, {"msr_sssp_km", "msr_sssp_picket"}},
    {4, {"msr_opmark", "msr_nst_km", "msr_spala_marker"}},
    {5, {"msr_zaz", "msr_zaz_magn"}},
    {6, {"msr_cutting"}},
    {7, {"msr_uklon"}},
    {9, {"msr_profile_elem"}},
    {10, {"msr_jag_plan_profile"}},
    {11, {"msr_pulled_rails"}},
    {12, {"msr_sections_canting", "msr_ovr_canting", "msr_ppr_stat_picket"}},
    {13, {"msr_way_marker"}},
    {14, {"msr_uskor"}},
    {15, {"msr_jag_uskor"}},
    {16, {"msr_wear_picket"}},
    {17, {"speed_sections", "speed_km_estim", "speed_curve_estim", "speed_curve_mark", "speed_curve_spdarea",
          "speed_elcurve_estim", "speed_elcurve_spdarea"}},
    {18, {"msr_railgap"}},
    {19, {"msr_impulse_jag", "msr_short_jag"}},
    {20, {"msr_ballast_prism", "msr_crosstie_box_fill", "msr_equiv_taper"}},
    {21, {"msr_check_sections"}},
    {TRIP_SIDE_EXITS_STEP, {"msr_exit_side_railway"}},
};

// The tables whose rows of the trip each counter pair of msr_trail counts after a load; the pairs
// of kind 8, which has no loading step, count nothing.
const std::map<std::string, std::vector<std::string>> COUNTED_TABLES = {
    {"otst", {"msr_oversteps"}},
    {"crv", {"msr_curve"}},
    {"pasp", {"msr_curve_model"}},
    {"stat", {"msr_sssp_km"}},
    {"zaz", {"msr_zaz"}},
    {"prof", {"msr_profile_elem"}},
    {"planspd", {"speed_sections"}},
    {"jag", {"msr_jag_plan_profile"}},
    {"opmark", {"msr_opmark"}},
    {"spala_marker", {"msr_spala_marker"}},
    {"per_kuz", {}},
    {"per_tel", {}},
    {"uklon", {"msr_uklon"}},
    {"pulled", {"msr_pulled_rails"}},
    // The rail profile counts its cant oversteps and its sections.
    {"pr_ngr", {"msr_ovr_canting", "msr_sections_canting"}},
    {"marker", {"msr_way_marker"}},
};

const std::string TRIP_NAME = "every.t6f";

class VWholeTripLoadTest : public VKindLoadTest
{
public:
    // The trip file is written once for the program: a 5000 m trip of the fixture way from 10500
    // with the data of every kind.
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("calclib_wholetripload_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::wstring path = TripPath();
        try
        {
            WriteSyntheticTrip(path, Spec());
            const VNormOptions instruction(L"ГН-515");
            // Kind 0: stored oversteps, rated per kilometre too.
            SaveStoredOversteps(path, MakeStoredOverstepList({At(1, 11100), At(2, 11500, 3), At(1, 13300)}));
        }
        catch (const VException& failure)
        {
            ADD_FAILURE() << WStringToUtf8(failure.GetFullDescription());
        }
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

protected:
    static std::wstring TripPath() { return FromFsPath(folder / TRIP_NAME); }

    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(5000);
        const auto frames = static_cast<std::size_t>(spec.length / syntheticFrameStep);
        const VSyntheticTripSpec wear = MeasurementWearTripSpec();
        // The wear and both gauges (kinds 11, 16), the rail profile (12), the pitch and altitude
        // (7, 10), rail temperatures (5, 6), accelerations (14, 15) and the position.
        spec.codes = wear.codes;
        for (const auto& codes : {VSyntheticTripSpec::RailProfileCodes(), VSyntheticTripSpec::ProfileCodes(),
                                  VSyntheticTripSpec::PositionCodes()})
            spec.codes.insert(spec.codes.end(), codes.begin(), codes.end());
        // The distance counter places the joints of the gaps (18).
        for (std::int32_t code : {TEMP_LEFT, TEMP_RIGHT, USK_VERT, USK_HOR, DPP})
            spec.codes.push_back(code);
        // Marked and model curves (kinds 1, 2, 11, 17), one of them on the km of the experimental
        // trains' set speed.
        spec.curves = wear.curves;
        spec.curveMarkBlocks = {15, VCurveList::MODEL_CURVES_BLOCK};
        spec.defects = wear.defects;
        // A slope change (7) and body accelerations (14).
        spec.defects.push_back({GRADIENT, 11500, 10, 20});
        spec.defects.push_back({USK_VERT, 12000, 10, 2});
        spec.defects.push_back({USK_HOR, 12500, 10, 1});
        // The designed profile (9, 10): a vertical curve from 400 to 800 m.
        for (double x : {0.0, 400.0, 800.0, 1200.0, 2500.0, 4999.0})
        {
            const double coordinate = spec.startCoordinate + x;
            spec.profileMarks.push_back({coordinate, static_cast<float>(spec.ProfileHeight(coordinate)), x == 400.0});
        }
        // Operator marks: a bridge and two km posts (4, 13); sleeper marks (4).
        VOpMarkFlags post;
        post.Set(6, true);
        VOpMarkFlags bridge;
        bridge.Set(1, true);
        spec.listItems[21] = {{10700, bridge.ToFileWord()}, {11100, post.ToFileWord()}, {12050, post.ToFileWord()}};
        spec.listItems[159] = {{10600, 0x1a2b}, {10800, 0x2b3c}};
        // Optical and magnetic joint gaps (5), two rails between three gaps (6) and the joints of the
        // optical gaps (18).
        spec.channelBlocks[113] = GapChannel(frames, {{400, 8}, {500, 6}, {600, 6}, {800, 12.5f}});
        spec.channelBlocks[117] = GapChannel(frames, {{1200, 20}});
        spec.channelBlocks[205] = GapChannel(frames, {{1600, 4}});
        spec.channelBlocks[206] = GapChannel(frames, {{2000, 6}});
        spec.channelBlocks[233] = GapChannel(frames, {{500, 25}, {600, 25}});
        // A narrow ballast shoulder (20).
        std::vector<float> arm(frames, 500);
        std::fill(arm.begin() + 1000, arm.begin() + 1041, 250.0f);
        spec.channelBlocks[267] = arm;
        // Sleeper boxes filled too little over 10 m (20) and a high equivalent conicity over 15 m (20).
        std::vector<float> depth(frames, 100);
        std::fill(depth.begin() + 1200, depth.begin() + 1241, 1000.0f);
        spec.channelBlocks[269] = depth;
        spec.channelBlocks[270] = depth;
        std::vector<float> conicity(frames, 0.2f);
        std::fill(conicity.begin() + 1600, conicity.begin() + 1661, 0.6f);
        spec.channelBlocks[281] = conicity;
        // Rolling-surface irregularities of the rail profile (19): inside the bands of every base
        // at the set speeds, with an impulse above them all on both rails.
        std::vector<float> surface(frames, 0.2f);
        std::fill(surface.begin() + 2000, surface.begin() + 2003, 2.5f);
        for (std::uint32_t block = 251; block <= 256; ++block)
            spec.channelBlocks[block] = surface;
        // The front gauge pulled out against the back one on the curve of 600 m (11), the left rail
        // canted too steeply (12), and a hump of the profile on the straight of km 14, where
        // the experimental trains' set speed makes it an irregularity (10, 15).
        spec.defects.push_back({WIDTH_FRONT, 11340, 30, 15});
        spec.defects.push_back({PPR_POD_LEFT, 12200, 20, 8});
        spec.defects.push_back({GRADIENT, 14800, 20, 15});
        spec.defects.push_back({GRADIENT, 14820, 20, -15});
        // An exit to a side track.
        AddCrossover(spec, 12700, 12760);
        return spec;
    }

    VWholeTripLoadTest()
    {
        // The planned speeds of the trip's way (17).
        db.Run({"insert into speed_project (adm_way_id, var_name, start_km, start_m, end_km, end_m) values ((select "
                "w.id from adm_way w join adm_direction d on w.adm_direction_id = d.id where d.code = '90001' and "
                "w.code = '1'), 'Проект', 11, 1, 14, 1)",
                "insert into speed_speeds (speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) values "
                "((select max(id) from speed_project), 11, 1, 14, 1, 100, 70)"});
    }

    // The driver's report of entering the trip with every kind.
    std::wstring LoadAll() { return Load(TripPath(), GetAllTrailDataKinds()); }

    // A copy of the trip file with the block of the code damaged, under the trip's file name in a
    // folder of its own, so that it enters as the same trip.
    static std::wstring DamagedTrip(std::int32_t code, VBlockDamage damage)
    {
        const std::filesystem::path damaged = folder / "damaged" / TRIP_NAME;
        std::filesystem::create_directories(damaged.parent_path());
        std::filesystem::copy_file(folder / TRIP_NAME, damaged, std::filesystem::copy_options::overwrite_existing);
        const std::wstring path = FromFsPath(damaged);
        DamageTripBlock(path, static_cast<std::uint32_t>(GetParameterBlockType(code)), damage);
        return path;
    }

    // The driver's report of entering the file with the kinds; the trip's id is taken afterwards.
    std::wstring Load(const std::wstring& path, const VTripDataKinds& kinds)
    {
        std::vector<VFileName> loaded;
        const std::wstring report =
            LoadTrailsToDatabase(db.GetDatabase(), {VFileName(path)}, false, false, kinds, loaded, windows.Factory());
        entered = loaded.size() == 1;
        tripId = std::stoll(db.SelectOne("select coalesce(max(id), 0) from msr_trail where filename = '" + TRIP_NAME +
                                         "'"));
        return report;
    }

    // The trip's rows without its msr_trail row, whose dates tell the load time.
    VMeasurementSnapshot TripTables() const
    {
        VMeasurementSnapshot snapshot = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
        snapshot.erase("msr_trail");
        return snapshot;
    }

    // The trip's counter pair: count and date.
    std::vector<std::string> Counter(const VTripCounterPair& pair) const
    {
        const VRows rows = db.Select("select " + pair.CountColumn() + ", " + pair.DateColumn() +
                                     " from msr_trail where id = " + std::to_string(tripId));
        return rows.empty() ? std::vector<std::string>() : rows.front();
    }

    // The count columns of the trip's row, in the order of the pairs.
    std::vector<std::string> Counts() const
    {
        std::vector<std::string> counts;
        for (const VTripCounterPair& pair : GetTripCounterPairs())
            counts.push_back(Counter(pair).at(0));
        return counts;
    }

    // What the database holds of every trip but the msr_trail rows, whose dates tell the load time.
    VMeasurementSnapshot AllButTrips() const
    {
        VMeasurementSnapshot snapshot = TakeMeasurementSnapshot(*db.GetDatabase());
        snapshot.erase("msr_trail");
        return snapshot;
    }

    static inline std::filesystem::path folder;
    VRecordingWindows windows;
    bool entered = false;
};

// The driver's report of the trip: every kind is entered without a failure.
std::wstring EveryKindReport()
{
    return std::wstring();
}

TEST_F(VWholeTripLoadTest, EveryKindLoadsInOneTransaction)
{
    // The trip is not committed while its last kind runs.
    std::string committedDuringLastKind;
    std::size_t openDuringLastKind = 0;
    const VScopedTripLoader last(21, [&](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                         boost::shared_ptr<VDataSet> dataSet, std::int64_t trip, VProgressBox* box) {
        committedDuringLastKind = db.SelectOne("select count(*) from msr_trail where filename = '" + TRIP_NAME + "'");
        openDuringLastKind = database->GetOpenTransactionCount();
        return AddCheckSections(database, transaction, dataSet, trip, box);
    });
    EXPECT_EQ(LoadAll(), EveryKindReport());
    EXPECT_TRUE(entered);
    EXPECT_EQ(committedDuringLastKind, "0");
    EXPECT_EQ(openDuringLastKind, 1u);

    const VMeasurementSnapshot rows = TripTables();
    std::set<std::string> claimed;
    for (const VKindTables& kind : KIND_TABLES)
        for (const std::string& table : kind.tables)
        {
            claimed.insert(table);
            EXPECT_TRUE(rows.count(table)) << "kind " << kind.kind << ": no rows in " << table;
        }
    for (const auto& [table, tableRows] : rows)
        EXPECT_TRUE(claimed.count(table)) << table << " holds rows of no kind";

    for (const VTripCounterPair& pair : GetTripCounterPairs())
    {
        SCOPED_TRACE(pair.stem);
        std::size_t count = 0;
        for (const std::string& table : COUNTED_TABLES.at(pair.stem))
            count += rows.count(table) ? rows.at(table).size() : 0;
        const std::vector<std::string> counter = Counter(pair);
        ASSERT_EQ(counter.size(), 2u);
        EXPECT_EQ(counter[0], std::to_string(count));
        if (pair.kind != 8)
        {
            EXPECT_NE(counter[1], "NULL");
        }
    }
}

TEST_F(VWholeTripLoadTest, SecondLoadLeavesTheSameRows)
{
    ASSERT_EQ(LoadAll(), EveryKindReport());
    const VMeasurementSnapshot first = AllButTrips();
    const std::vector<std::string> counts = Counts();
    ASSERT_EQ(LoadAll(), EveryKindReport());
    EXPECT_TRUE(entered);
    EXPECT_EQ(AllButTrips(), first);
    EXPECT_EQ(Counts(), counts);
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where filename = '" + TRIP_NAME + "'"), "1");
}

TEST_F(VWholeTripLoadTest, DeletingTheTripLeavesNoRowOfIt)
{
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    ASSERT_EQ(LoadAll(), EveryKindReport());
    ASSERT_EQ(DeleteTrailFromDatabase(db.GetDatabase(), VFileName(TripPath())), L"");
    EXPECT_TRUE(TakeMeasurementSnapshot(*db.GetDatabase(), tripId).empty());
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

// The kinds deleted one after another: each deletion takes exactly the tables and counter pairs of
// its kind.
TEST_F(VWholeTripLoadTest, PartialDeletionEmptiesExactlyTheKindsTables)
{
    ASSERT_EQ(LoadAll(), EveryKindReport());
    VMeasurementSnapshot expected = TripTables();
    std::map<std::string, std::vector<std::string>> counters;
    for (const VTripCounterPair& pair : GetTripCounterPairs())
        counters[pair.stem] = Counter(pair);
    for (const VKindTables& kind : KIND_TABLES)
    {
        if (kind.kind == TRIP_SIDE_EXITS_STEP)
            continue;
        SCOPED_TRACE(kind.kind);
        ASSERT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {VFileName(TripPath())}, {kind.kind}, windows.Factory()),
                  L"");
        for (const std::string& table : kind.tables)
            expected.erase(table);
        for (const VTripCounterPair& pair : GetTripCounterPairs(kind.kind))
            counters[pair.stem] = {"0", "NULL"};
        const VMeasurementSnapshot rows = TripTables();
        for (const auto& [table, tableRows] : expected)
            EXPECT_EQ(rows.count(table) ? rows.at(table) : std::vector<std::string>(), tableRows) << table;
        for (const auto& [table, tableRows] : rows)
            EXPECT_TRUE(expected.count(table)) << table << " is not deleted";
        for (const VTripCounterPair& pair : GetTripCounterPairs())
            EXPECT_EQ(Counter(pair), counters.at(pair.stem)) << pair.stem;
    }
}

// A failure in the first, a middle and the last kind, and at the commit, of a trip that is in the
// database: every row is still there as the load before left it. Kind 0 is refused its kilometre
// rows after its oversteps are written, kind 12 throws after writing, kind 21 is refused its rows.
struct VFailureCase
{
    const char* name;
    // The kind that fails; TRIP_SIDE_EXITS_STEP for the commit.
    int kind;
    // The table whose inserts are refused; none for a kind: its loader throws after it wrote.
    std::string table;
    std::wstring words;
};

TEST_F(VWholeTripLoadTest, FailuresLeaveTheRowsOfThePreviousLoad)
{
    const std::vector<VFailureCase> cases = {
        {"first kind", 0, "msr_count_oversteps", L"Отказ теста"},
        {"middle kind", 12, "", L"Занесение полного профиля рельса: Сбой теста (после записи)"},
        {"last kind", 21, "msr_check_sections", L"Отказ теста"},
        {"commit", TRIP_SIDE_EXITS_STEP, "", L"Подтверждение запрещено тестом"},
    };
    ASSERT_EQ(LoadAll(), EveryKindReport());
    db.Run({"create exception test_refused 'Отказ теста'",
            "create exception test_commit_refused 'Подтверждение запрещено тестом'"});
    for (const VFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
        const std::vector<VTripCounterPair> pairs = GetTripCounterPairs(c.kind);
        std::vector<std::vector<std::string>> counters;
        for (const VTripCounterPair& pair : pairs)
            counters.push_back(Counter(pair));
        const std::string trigger = c.table.empty() ? "test_refuse_commit" : "test_refuse_" + c.table.substr(4);
        if (!c.table.empty())
            db.Run({"create trigger " + trigger + " for " + c.table +
                    " before insert as begin exception test_refused; end"});
        else if (c.kind == TRIP_SIDE_EXITS_STEP)
            // Only the load's transaction sees oversteps newer than those committed now.
            db.Run({"create trigger " + trigger + " on transaction commit as begin if (exists(select 1 from "
                    "msr_oversteps where id > " + db.SelectOne("select max(id) from msr_oversteps") +
                    ")) then exception test_commit_refused; end"});
        std::unique_ptr<VScopedTripLoader> throwing;
        if (c.table.empty() && c.kind != TRIP_SIDE_EXITS_STEP)
            throwing = std::make_unique<VScopedTripLoader>(
                c.kind, [](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trip, VProgressBox* box) -> std::wstring {
                    EXPECT_EQ(AddPpr(database, transaction, dataSet, trip, box), L"");
                    throw VSimpleException(L"Сбой теста", L"после записи");
                });

        const std::wstring report = LoadAll();
        throwing.reset();
        EXPECT_NE(report.find(c.words), std::wstring::npos) << WStringToUtf8(report);
        if (!c.table.empty())
        {
            EXPECT_NE(report.find(Utf8ToWString(c.table)), std::wstring::npos) << WStringToUtf8(report);
        }
        EXPECT_EQ(report.rfind(L"1: " + Utf8ToWString(TRIP_NAME) + L"\n", 0), 0u) << WStringToUtf8(report);
        EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
        if (c.kind == TRIP_SIDE_EXITS_STEP)
        {
            EXPECT_FALSE(entered);
            EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
        }
        else
        {
            EXPECT_TRUE(entered) << "entered with errors";
            VMeasurementSnapshot rows = TakeMeasurementSnapshot(*db.GetDatabase());
            VMeasurementSnapshot expected = before;
            rows.erase("msr_trail");
            expected.erase("msr_trail");
            EXPECT_EQ(rows, expected);
            for (std::size_t i = 0; i < pairs.size(); ++i)
                EXPECT_EQ(Counter(pairs[i]), counters[i]) << pairs[i].stem;
        }
        if (!c.table.empty() || c.kind == TRIP_SIDE_EXITS_STEP)
            db.Run({"drop trigger " + trigger});
    }
}

// A trip that is in the database entered again from a file in which the data of one kind cannot
// be read: the kind keeps the rows and counters of the earlier load, the report says so in the
// kind's line, and the log names the parameter that did not load.
struct VDamagedKindCase
{
    const char* name;
    int kind;
    // The parameter whose block is damaged.
    std::int32_t code;
    VBlockDamage damage;
    // The parameter named: the damaged one, or the list computed from it; 0 for a block that a
    // cut removed.
    std::int32_t named;
    // The loader fails with the data set's text, which the report gives; otherwise the loader
    // writes what it read, the driver keeps the rows with the kind's line, and the log names it.
    bool loaderFails;
};

TEST_F(VWholeTripLoadTest, AKindThatCannotBeReadAgainKeepsTheRowsOfThePreviousLoad)
{
    const std::vector<VDamagedKindCase> cases = {
        // The blocks after the cut are missing: one of them, asked before the kind, keeps it.
        {"stored oversteps cut", 0, OVRS3, VBlockDamage::Cut, 0, false},
        {"stored oversteps", 0, OVRS3, VBlockDamage::Checksum, OVRS3, true},
        {"short irregularities", 19, NER_SHORT_LEFT, VBlockDamage::Checksum, NER_SHORT_LEFT, false},
        {"long irregularities", 19, NER_LONG_RIGHT, VBlockDamage::Checksum, NER_LONG_RIGHT, false},
        {"profile marks", 9, PROF_MARKS, VBlockDamage::Checksum, PROF_MARKS, true},
        {"gradient of the slopes", 7, GRADIENT, VBlockDamage::Checksum, GRADIENT, true},
        {"gradient of the profile irregularities", 10, GRADIENT, VBlockDamage::Checksum, JAGGY_PROFILE, true},
        {"rail-profile wear", 16, PPR_IZN_VERT_LEFT, VBlockDamage::Checksum, PPR_IZN_VERT_LEFT, false},
        {"front gauge", 11, WIDTH_FRONT, VBlockDamage::Checksum, WIDTH_FRONT, false},
        {"reported rail lengths", 6, RAIL_LEN_LEFT, VBlockDamage::Checksum, RAIL_LEN_LEFT, true},
        {"gaps of the rails", 6, ZAZOR_LEFT, VBlockDamage::Checksum, ZAZOR_LEFT, false},
        {"gauge of the planned speeds", 17, WIDTH, VBlockDamage::Checksum, WIDTH, true},
        {"curve marks of the planned speeds", 17, CURVE_MARKS, VBlockDamage::Checksum, CURVE_MARKS, false},
    };
    ASSERT_EQ(LoadAll(), EveryKindReport());
    for (const VDamagedKindCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VMeasurementSnapshot before = TripTables();
        std::vector<std::vector<std::string>> counters;
        for (const VTripCounterPair& pair : GetTripCounterPairs(c.kind))
            counters.push_back(Counter(pair));
        const VDebugLogCapture log;
        const std::wstring report = Load(DamagedTrip(c.code, c.damage), {c.kind});
        EXPECT_TRUE(entered) << "entered with errors";
        const std::wstring kept = GetTripStepName(c.kind) + L": " + DAMAGED_SOURCE_KEPT_TEXT;
        if (c.loaderFails)
        {
            EXPECT_NE(report.find(NotLoadedMessage(c.named)), std::wstring::npos) << WStringToUtf8(report);
            EXPECT_EQ(report.find(kept), std::wstring::npos) << WStringToUtf8(report);
        }
        else
        {
            EXPECT_NE(report.find(kept), std::wstring::npos) << WStringToUtf8(report);
            const std::wstring words = c.named != 0 ? NotLoadedMessage(c.named) : L"(блок не найден в поврежденном файле)";
            bool named = false;
            for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
                named = named || line.find(words) != std::wstring::npos;
            EXPECT_TRUE(named) << WStringToUtf8(words);
        }
        EXPECT_EQ(TripTables(), before);
        std::size_t i = 0;
        for (const VTripCounterPair& pair : GetTripCounterPairs(c.kind))
            EXPECT_EQ(Counter(pair), counters[i++]) << pair.stem;
    }
}

// Entered for the first time, the kind writes what it can read and reports nothing: the
// kilometre records need every channel, the impulse lists only those of their base.
TEST_F(VWholeTripLoadTest, AKindThatCannotBeReadOnTheFirstLoadWritesWhatThereIs)
{
    EXPECT_EQ(Load(DamagedTrip(NER_SHORT_LEFT, VBlockDamage::Checksum), {19}), L"");
    EXPECT_TRUE(entered);
    EXPECT_EQ(db.SelectOne("select count(*) from msr_short_jag"), "0");
}

// The sweep of damaged files: the trip file cut at every block boundary, cut inside every block
// (its stored size then runs past the end), and every block failing its checksum, each
// entered with every kind over the whole load. A file that opens leaves every table and counter
// as the whole load left them, or, cut exactly at a block boundary (a whole file with fewer
// blocks), as a first load of that file writes them; one that does not open changes nothing.
enum class VDamageForm
{
    BoundaryCut,
    HeaderCut,
    DataCut,
    Checksum,
};

struct VDamagedFile
{
    VDamageForm form;
    std::uint32_t type;
    // The size the file is cut to, or the byte changed.
    std::uint64_t position;
};

// The listed blocks of the file: its walk's entries, header copies included.
std::vector<VBlockInfo> ListedBlocks(const std::wstring& path)
{
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    std::vector<VBlockInfo> blocks;
    for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
        blocks.push_back(*file.GetBlockInfo(n));
    return blocks;
}

// Every damaged form of the file that its blocks allow: a checksum only where the block carries
// one (or is packed) and has data.
std::vector<VDamagedFile> DamagedForms(const std::wstring& path)
{
    std::vector<VDamagedFile> forms;
    for (const VBlockInfo& block : ListedBlocks(path))
    {
        const VBlockHeader& header = block.headerCopy;
        const std::uint64_t data = block.offset + BLOCK_HEADER_SIZE;
        forms.push_back({VDamageForm::BoundaryCut, header.blockType, block.offset});
        // One cut inside each block: in the middle of its data, or of its header when it has
        // none to cut; the walk treats both alike (the block is listed cut short, or not at all).
        if (header.storedSize > 1)
            forms.push_back({VDamageForm::DataCut, header.blockType, data + header.storedSize / 2});
        else
            forms.push_back({VDamageForm::HeaderCut, header.blockType, block.offset + BLOCK_HEADER_SIZE / 2});
        if (header.storedSize > 0 && (header.crc != 0 || header.packed != 0))
            forms.push_back({VDamageForm::Checksum, header.blockType, data + header.storedSize / 2});
    }
    return forms;
}

const char* FormName(VDamageForm form)
{
    switch (form)
    {
    case VDamageForm::BoundaryCut:
        return "cut before the block";
    case VDamageForm::HeaderCut:
        return "cut inside the header";
    case VDamageForm::DataCut:
        return "cut inside the data";
    case VDamageForm::Checksum:
        return "checksum";
    }
    return "";
}

void WriteDamagedFile(const std::filesystem::path& whole, const std::filesystem::path& target, const VDamagedFile& form)
{
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(whole, target, std::filesystem::copy_options::overwrite_existing);
    if (form.form == VDamageForm::BoundaryCut || form.form == VDamageForm::HeaderCut ||
        form.form == VDamageForm::DataCut)
    {
        std::filesystem::resize_file(target, form.position);
        return;
    }
    std::fstream stream(target, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekg(static_cast<std::streamoff>(form.position));
    char byte = 0;
    stream.get(byte);
    stream.seekp(static_cast<std::streamoff>(form.position));
    stream.put(static_cast<char>(byte ^ 0x5a));
    ASSERT_TRUE(stream.good());
}

std::size_t Occurrences(const std::wstring& text, const std::wstring& words)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(words); at != std::wstring::npos; at = text.find(words, at + words.size()))
        ++count;
    return count;
}

// The sweep over the damaged forms is long, so it runs in shares: share n takes every
// RELOAD_SHARES-th form from the n-th, and the shares together take every form once. Each share
// is a case of its own, which CTest runs beside the others.
constexpr std::size_t RELOAD_SHARES = 8;

class VWholeTripReloadTest : public VWholeTripLoadTest, public ::testing::WithParamInterface<std::size_t>
{
};

TEST_P(VWholeTripReloadTest, AReloadOfACutOrDamagedFileNeverLosesRows)
{
    ASSERT_EQ(LoadAll(), EveryKindReport());
    const VMeasurementSnapshot whole = TripTables();
    const std::vector<std::string> wholeCounts = Counts();
    const std::vector<VDamagedFile> every = DamagedForms(TripPath());
    std::vector<VDamagedFile> forms;
    for (std::size_t n = GetParam(); n < every.size(); n += RELOAD_SHARES)
        forms.push_back(every[n]);
    const std::filesystem::path damaged = folder / "sweep" / TRIP_NAME;
    std::map<std::string, std::size_t> tally;
    for (const VDamagedFile& form : forms)
    {
        SCOPED_TRACE(std::string(FormName(form.form)) + " of block " + std::to_string(form.type) + " at " +
                     std::to_string(form.position));
        WriteDamagedFile(folder / TRIP_NAME, damaged, form);
        const std::wstring report = Load(FromFsPath(damaged), GetAllTrailDataKinds());
        const std::size_t kept = Occurrences(report, DAMAGED_SOURCE_KEPT_TEXT);
        ++tally[!entered ? "refused" : kept > 0 ? "kept with a line" : "unchanged"];
        tally["lines"] += kept;
        const VMeasurementSnapshot rows = TripTables();
        if (rows == whole && Counts() == wholeCounts)
            continue;
        if (form.form == VDamageForm::BoundaryCut && entered)
        {
            // No damage shows: the kinds whose data lie beyond the cut follow the file, as its
            // first load does.
            ++tally["a whole file with fewer blocks"];
            const std::vector<std::string> counts = Counts();
            ASSERT_EQ(DeleteTrailFromDatabase(db.GetDatabase(), VFileName(FromFsPath(damaged))), L"");
            Load(FromFsPath(damaged), GetAllTrailDataKinds());
            EXPECT_EQ(rows, TripTables());
            EXPECT_EQ(counts, Counts());
        }
        else
        {
            ADD_FAILURE() << "rows or counters changed; the report: " << WStringToUtf8(report);
            for (const auto& [table, tableRows] : whole)
                if (!rows.count(table) || rows.at(table) != tableRows)
                    ADD_FAILURE() << table << ": " << tableRows.size() << " rows, now "
                                  << (rows.count(table) ? rows.at(table).size() : 0);
        }
        // The next form goes over the whole load again.
        ASSERT_EQ(LoadAll(), EveryKindReport());
        ASSERT_EQ(TripTables(), whole);
    }
    std::string summary = std::to_string(forms.size()) + " of " + std::to_string(every.size()) + " forms:";
    for (const auto& [outcome, count] : tally)
        summary += " " + outcome + " " + std::to_string(count) + ";";
    RecordProperty("sweep", summary);
    std::cout << summary << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Shares, VWholeTripReloadTest, ::testing::Range<std::size_t>(0, RELOAD_SHARES));

} // namespace
