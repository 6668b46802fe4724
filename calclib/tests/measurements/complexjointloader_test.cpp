/*
 * Checks how AddComplexJoints turns the rail joints of a trip into rows of msr_railgap, one row
 * for each rail it writes. Most tests open a synthetic trip, build joints from rail observations,
 * put them into the data set as its loaded assessment, run the loader and compare the rows read
 * back as text. Other tests go through the driver as kind 18; the driver works on a data set of
 * its own, so hand-made joints reach it through a wrapping loader. Tests of clearing and refusal
 * load good joints first, because only rows already present show whether they were removed or
 * kept.
 */
#include "calclib/measurements/complexjointloader.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/measurements/drivenloadtest.h"
#include "calclib/tests/measurements/measurementloadtest.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/tripdeletion.h"
#include "dblib/values/blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

const char* const TABLE = "msr_railgap";
// The side is selected by its name, so the expected rows do not depend on the ids of enu_side. The
// expected rows list their values in this order, so a column added or moved here must be added or
// moved there too.
const char* const COLUMNS =
    "(select s_name from enu_side s where s.id = enu_side_id), temp, km, m, gap_id, enu_gaptype_id, "
    "enu_nakltype_id, enu_brace_type_id, k_pros, len_pros, st_pros, k_zaz, has_ovrst_zaz, k_vs, has_ovrst_vs, "
    "k_gs, has_ovrst_gs, k_sm_gol_r, k_def_r_n, k_ots_st_b, k_vypl_bal, k_ots_skrepl, k_ots_podl, k_neg_shp, "
    "k_otkl_epury, k_ned_izbyt_bal, k_ne_vskr_styk, k_raz_upr_osn, speed_limit, picture_mime_type";

// The option of the way coordinate, set for the object's life.
class VAprCoordinatePriority
{
public:
    // The initializer copies the option before the body changes it; read any later, the copy would
    // hold the test's value and the destructor would restore nothing.
    explicit VAprCoordinatePriority(const wchar_t* value)
        : saved(VNormOptions::Calc().GetOption(L"JOINT_APR_COORD_PRORITY"))
    {
        VNormOptions::Calc().GetOption(L"JOINT_APR_COORD_PRORITY").SetValue(value);
    }
    // Puts the saved option back on every way out of the scope, including the early return of a
    // failed ASSERT, so that the global options do not carry one case's choice into the next.
    ~VAprCoordinatePriority() { VNormOptions::Calc().GetOption(L"JOINT_APR_COORD_PRORITY") = saved; }
    // A copy would write the saved option back a second time, possibly after another object had
    // changed it.
    VAprCoordinatePriority(const VAprCoordinatePriority&) = delete;
    VAprCoordinatePriority& operator=(const VAprCoordinatePriority&) = delete;

private:
    VOption saved;
};

// A 1000 m trip of the fixture way from 10500 (frame f at 10500 + f / 4) with the distance counter
// (1000 + 4 f) and a crossover over 10740 to 10760 m; the joints are the test's, put into the
// data set as its assessment.
class ComplexJointsLoadTest : public VDrivenLoadTest
{
protected:
    static constexpr double START = 10500;

    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(1000);
        // The counter has to be among the trip's parameters: the loader refuses to place joints by
        // a counter it cannot use, as the tests with spoilt counts show.
        spec.codes.push_back(DPP);
        AddCrossover(spec, 10740, 10760);
        return spec;
    }

    boost::shared_ptr<VDataSet> Open() { return OpenTrip(nullptr, Spec()); }

    // The trip with left gaps at 10600 m (8 mm) and 11000 m (6.4 mm) and a right one at
    // 10600.25 m (9 mm): a joint of both rails and one of the left rail.
    static VSyntheticTripSpec GapSpec()
    {
        VSyntheticTripSpec spec = Spec();
        // A channel needs a value for every frame: 1000 m at 0.25 m a frame makes 4000 of them.
        const auto frames = static_cast<std::size_t>(spec.length / syntheticFrameStep);
        spec.channelBlocks[113] = GapChannel(frames, {{400, 8}, {2000, 6.4f}});
        spec.channelBlocks[117] = GapChannel(frames, {{401, 9}});
        return spec;
    }

    // The gap of a rail at the frame: its DPP count, coordinate and way coordinate, a bolted
    // joint with four-hole bars and concrete fastening, no temperature, no steps.
    static VJointObservation Rail(std::int64_t frame, float gap)
    {
        VJointObservation rail;
        rail.frameIndex = frame;
        rail.gap = gap;
        // The count comes from the frame by the rule of the synthetic file, so it agrees with the
        // trip's own counter. Frame 400 gives 1000 + 4 * 400 = 2600, the gap_id that many tests
        // expect.
        rail.dpp = VSyntheticTripSpec::DppAt(static_cast<std::size_t>(frame));
        // Frame 800 lies at 10500 + 800 * 0.25 = 10700 m, which the way coordinate shows as km 10,
        // m 700.
        rail.coordinate = START + static_cast<double>(frame) * syntheticFrameStep;
        rail.wayCoord = WayAt(rail.coordinate);
        rail.gapType = JOINT_KIND_BOLTED;
        rail.overlayType = 2;
        rail.braceType = 3;
        return rail;
    }

    // The joint of the rails under the set speeds 120/80/90.
    static VComplexJoint Joint(const VJointObservation& left, const VJointObservation& right)
    {
        // The joint is built with an empty VAprinfo, so its set speeds are put in by hand. They
        // equal the set speeds that Overstep gives its overstep.
        VComplexJoint joint(left, right, VAprinfo());
        joint.GetSpeedsRef() = VSpeeds(120, 80, 90);
        return joint;
    }

    static boost::shared_ptr<VBasicOverstep> Overstep(double value, double length, std::uint64_t degree,
                                                      const VSpeeds& restriction)
    {
        VStoredOverstepSpec spec;
        // The place is the same for every overstep, also when its joint lies elsewhere; the rows
        // are told apart by the rail's count, not by this coordinate.
        spec.coordinate = 10700;
        spec.value = value;
        spec.length = length;
        spec.degree = degree;
        spec.speeds = VSpeeds(120, 80, 90);
        // A restriction equal to the set speeds 120/80/90 lowers nothing, and the speed_limit of
        // such a rail is expected to be NULL.
        spec.restriction = restriction;
        spec.restricts = true;
        return MakeStoredOverstep(spec);
    }

    static void Put(VDataSet& dataSet, const std::vector<VComplexJoint>& joints)
    {
        VComplexJointList& list = dataSet.GetComplexJoints();
        // The list is emptied first, so a test can put new joints into a data set it has already
        // loaded from, and only the new ones count.
        list.Clear();
        for (const VComplexJoint& joint : joints)
            list.Add(joint);
        // Marks the list as present in memory. Without the mark the loader would turn to the trip
        // file, which holds no stored assessment, and the joints added above would not be used.
        dataSet.SetLoaded(COMPLEX_JOINTS);
    }

    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddComplexJoints, dataSet, progress);
    }

    // The loader with the joints put into the data set that the driver opened.
    static VMeasurementLoader WithJoints(const std::vector<VComplexJoint>& joints)
    {
        // The lambda holds its own copy of the joints, because the returned loader runs after this
        // call has ended, when the caller's temporary list may be gone.
        return Prepared(AddComplexJoints, [joints](VDataSet& dataSet) { Put(dataSet, joints); });
    }

    VRows JointRows(const std::string& columns = COLUMNS) const { return Rows(TABLE, columns); }

    // The bytes of the picture of the trip's only row that has one.
    std::string PictureBytes() const
    {
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        db.GetDatabase()->ExecuteQueryWithParams(
            transaction, "select picture from msr_railgap where picture is not null and msr_trail_id = ?",
            {VIBField::FromInt64(tripId)}, rows);
        std::string bytes;
        // With no picture, or with more than one, the result stays empty, so a comparison with the
        // expected bytes fails instead of picking some row.
        if (rows.GetRowCount() == 1)
        {
            ISC_QUAD blobId{};
            // The column's buffer holds the id of the blob and not its content. The id is copied
            // out bytewise, which needs no particular alignment of the buffer, and then opened
            // within the same transaction.
            std::memcpy(&blobId, rows.GetValue(0, 0).sqldata, sizeof(blobId));
            VIBBlob blob;
            db.GetDatabase()->ReadBlob(transaction, blobId, blob);
            bytes = blob.ToBytes();
        }
        db.GetDatabase()->Commit(transaction);
        return bytes;
    }
};

// Both rails of a joint at 10700 m: the left one with everything a row can hold, the right one
// with a gap alone.
TEST_F(ComplexJointsLoadTest, EachRailOfAJointGivesItsRowWithTheColumnsItsValuesAllow)
{
    const auto dataSet = Open();
    VJointObservation left = Rail(800, 3.4f);
    left.hasTemperature = 1;
    left.temperature = 23.6;
    left.vertStep = 2;
    left.horStep = 0;
    VJointObservation right = Rail(802, 7.4f);
    right.gapType = JOINT_KIND_INSULATED;
    right.overlayType = 1;
    right.braceType = 21;
    VComplexJoint joint = Joint(left, right);
    // The side is given as -1 for the left rail and 1 for the right. Only the left rail's defects
    // are set here; the right row shows what the joint holds by itself, such as 1 in k_ots_st_b
    // and NULL in k_def_r_n.
    VJointDefects& defects = joint.GetDefects(-1);
    defects.deformedHead = 1;
    defects.brokenBootstraps = 2;
    defects.lostBolts = 3;
    // A negative value is a legal one here and has to reach k_vypl_bal as -1, not as 0 or NULL.
    defects.ballastSplash = -1;
    defects.lostBond = 4;
    defects.lostLining = 5;
    defects.badJoints = 6;
    defects.rotatedJoints = 1;
    defects.insuffExcessBallast = 2;
    defects.snowJoint = 1;
    defects.diffElasticity = 1;
    // The gap overstep leaves 50/40/70 of 120/80/90, the pit overstep then 50/40/60: 60 km/h.
    joint.AddPitOverstep(Overstep(2.5, 6.7, 3, VSpeeds(60, 60, 60)), -1);
    // With an overstep of the gap, k_zaz takes the overstep's 27.4 and not the measured 3.4, and
    // has_ovrst_zaz becomes 1. The right rail has none, so its own 7.4 is stored as 7 with the
    // flag 0.
    joint.AddZazorOverstep(Overstep(27.4, 1, 4, VSpeeds(50, 40, 70)), 0, -1);
    Put(*dataSet, {joint});

    ASSERT_EQ(Load(dataSet), L"");
    // k_pros and k_zaz are INTEGER columns: 2.5 is stored 3, 27.4 is stored 27; len_pros is the
    // length truncated.
    const VRows expected = {
        {"Л", "24", "10", "700", "4200", "0", "2", "3", "3", "6", "3", "27", "1", "2", "0", "0", "0",
         "1", "2", "3", "-1", "4", "5", "6", "1", "2", "1", "1", "60", "NULL"},
        {"П", "NULL", "10", "700.5", "4208", "1", "1", "21", "NULL", "NULL", "NULL", "7", "0", "NULL", "NULL",
         "NULL", "NULL", "0", "NULL", "1", "0", "0", "0", "0", "0", "1", "0", "0", "NULL", "NULL"},
    };
    EXPECT_EQ(JointRows(), expected);
}

// What the INTEGER and DOUBLE columns keep of the values: the reals of the INTEGER columns round
// half away from zero, a pit of degree 0 has no degree.
TEST_F(ComplexJointsLoadTest, IntegerColumnsKeepTheRoundedValues)
{
    const auto dataSet = Open();
    // The gap of 12 mm must not show up in the row: the overstep of 30.5 added below takes its
    // place and is stored as 31.
    VJointObservation left = Rail(400, 12);
    left.vertStep = 1.5f;
    left.horStep = 2.49f;
    VComplexJoint joint = Joint(left, VJointObservation::Absent());
    // The value and the length are treated differently: -3.5 rounds away from zero to -4, while
    // 12.99 loses its fraction and becomes 12.
    joint.AddPitOverstep(Overstep(-3.5, 12.99, 0, VSpeeds(120, 80, 90)), -1);
    joint.AddZazorOverstep(Overstep(30.5, 1, 2, VSpeeds(120, 80, 90)), 0, -1);
    Put(*dataSet, {joint});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("k_pros, len_pros, st_pros, k_zaz, k_vs, k_gs, speed_limit"),
              (VRows{{"-4", "12", "NULL", "31", "2", "2", "NULL"}}));
    // The rounding expected above rests on the type of the column, so the schema is asked for it
    // as well; 8 is the engine's code for INTEGER.
    EXPECT_EQ(db.SelectOne("select rdb$field_type from rdb$relation_fields rf join rdb$fields f on "
                           "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'MSR_RAILGAP' "
                           "and rf.rdb$field_name = 'K_PROS'"),
              "8")
        << "k_pros is INTEGER";
}

// An overstep whose restriction names no train category leaves no speed: nothing is written.
TEST_F(ComplexJointsLoadTest, ARestrictionWithoutCategoriesWritesNoSpeedLimit)
{
    const auto dataSet = Open();
    VComplexJoint joint = Joint(Rail(400, 5), VJointObservation::Absent());
    joint.AddPitOverstep(Overstep(4, 5, 1, VSpeeds()), -1);
    // Makes sure that the joint itself reports -1 for no limit. The row must then hold NULL and
    // not -1, while the pit's own value is still written.
    ASSERT_EQ(joint.GetSpeedLimit(-1), -1);
    Put(*dataSet, {joint});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("k_pros, speed_limit"), (VRows{{"4", "NULL"}}));
}

// A trip file without gaps and without a stored assessment has no joints: the rows of an earlier
// load go, and the kind is skipped with the reason, which is no fault of the trip.
TEST_F(ComplexJointsLoadTest, ATripWithoutGapsClearsItsRows)
{
    const auto written = Open();
    Put(*written, {Joint(Rail(400, 5), Rail(402, 6))});
    ASSERT_EQ(Load(written), L"");
    ASSERT_EQ(CountRows(TABLE), 2u);
    // A new data set is opened on the same file, because the first one still has the joints put
    // into it. The trip stays the same, so its two rows are the ones to be cleared.
    auto dataSet = boost::make_shared<VDataSet>();
    ASSERT_TRUE(dataSet->Open(VFileName(Path("trip.t6f")), 1)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->LoadAprinfo(db.GetDatabase(), VTime(), 3));
    // The log and the skip reasons are collected from here on, so they hold what this load reports
    // and nothing from opening the trip or from the first load.
    const VDebugLogCapture log;
    const VKindSkipScope skips;
    EXPECT_EQ(Load(dataSet), L"");
    EXPECT_EQ(CountRows(TABLE), 0u);
    const std::vector<std::wstring> reason{L"В файле отсутствуют зазоры и комплексная оценка стыка"};
    EXPECT_EQ(skips.GetReasons(), reason);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_INFO), reason);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>());
}

// An absent rail gives no row at all, not a row of NULLs. The joints have opposite rails missing,
// so a mix-up of the sides would show in enu_side_id.
TEST_F(ComplexJointsLoadTest, AOneRailJointGivesOneRowOfItsSide)
{
    const auto dataSet = Open();
    Put(*dataSet, {Joint(Rail(400, 5), VJointObservation::Absent()),
                   Joint(VJointObservation::Absent(), Rail(1200, 6))});
    ASSERT_EQ(Load(dataSet), L"");
    const std::string left = db.SelectOne("select id from enu_side where s_name = 'Л'");
    const std::string right = db.SelectOne("select id from enu_side where s_name = 'П'");
    // If both names found the same id, or neither found one, the comparison below could not tell
    // the sides apart.
    ASSERT_NE(left, right);
    EXPECT_EQ(JointRows("enu_side_id, gap_id, k_zaz"), (VRows{{left, "2600", "5"}, {right, "5800", "6"}}));
}

// A coordinate counts as known when either its kilometre or its metre is not 0: (0, 3.25) is taken
// as it stands, and (0, 0) falls back to the rail's own km 10, m 700. With the option set to "Нет"
// the a-priori one is ignored even when known.
TEST_F(ComplexJointsLoadTest, TheWayCoordinateIsTheAprioriJointsOnlyWhenChosenAndKnown)
{
    struct VCase
    {
        const wchar_t* option;
        VWayCoord apriori;
        VRows expected;
    };
    const std::vector<VCase> cases = {
        {L"Да", VWayCoord(0, 0), {{"10", "700"}}},
        {L"Да", VWayCoord(11, 0), {{"11", "0"}}},
        {L"Да", VWayCoord(0, 3.25f), {{"0", "3.25"}}},
        {L"Нет", VWayCoord(11, 205.5f), {{"10", "700"}}},
    };
    // One data set serves all the cases; each load replaces the rows of the case before, so a
    // single row is expected every time.
    const auto dataSet = Open();
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.option) + " " + std::to_string(c.apriori.km));
        const VAprCoordinatePriority option(c.option);
        VComplexJoint joint = Joint(Rail(800, 4), VJointObservation::Absent());
        joint.GetAprJointCoordRef() = c.apriori;
        Put(*dataSet, {joint});
        ASSERT_EQ(Load(dataSet), L"");
        EXPECT_EQ(JointRows("km, m"), c.expected);
    }
}

// The excluded rail still gets its row, but its measured 5.6 mm is not written as an assessment:
// k_zaz is NULL and the flag 0. With an overstep the value comes from there, so the same kind of
// rail shows 33 and the flag 1.
TEST_F(ComplexJointsLoadTest, AnExcludedGapHasAnAssessmentOnlyFromItsOverstep)
{
    const auto dataSet = Open();
    VJointObservation excluded = Rail(400, 5.6f);
    excluded.corrupt = 1;
    VJointObservation withOverstep = excluded;
    // Only the frame and the count move, to 1200 and 1000 + 4 * 1200 = 5800. That gives the two
    // rows different gap_id values while the rails are otherwise equal.
    withOverstep.frameIndex = 1200;
    withOverstep.dpp = VSyntheticTripSpec::DppAt(1200);
    VComplexJoint overstepped = Joint(withOverstep, VJointObservation::Absent());
    overstepped.AddZazorOverstep(Overstep(33, 1, 2, VSpeeds(120, 80, 90)), 0, -1);
    Put(*dataSet, {Joint(excluded, VJointObservation::Absent()), overstepped});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("gap_id, k_zaz, has_ovrst_zaz"), (VRows{{"2600", "NULL", "0"}, {"5800", "33", "1"}}));
}

// The step flags accompany every step measured, and are 0.
TEST_F(ComplexJointsLoadTest, StepOverstepFlagsAreZeroWhereverAStepIsMeasured)
{
    const auto dataSet = Open();
    std::vector<VComplexJoint> joints;
    // A negative step means not measured and 0 is a measurement. The pairs cover both steps, each
    // one alone and none, so a flag has to be NULL exactly where its step is.
    const std::vector<std::pair<float, float>> steps = {{0, 0}, {3, -1}, {-1, 4}, {-1, -1}};
    for (std::size_t n = 0; n < steps.size(); ++n)
    {
        // Frames 200 to 500 lie between 10550 and 10625 m, short of the crossover, so none of the
        // four rails is left out for its place.
        VJointObservation rail = Rail(static_cast<std::int64_t>(200 + 100 * n), 4);
        rail.vertStep = steps[n].first;
        rail.horStep = steps[n].second;
        joints.push_back(Joint(rail, VJointObservation::Absent()));
    }
    Put(*dataSet, joints);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("k_vs, has_ovrst_vs, k_gs, has_ovrst_gs"),
              (VRows{{"0", "0", "0", "0"}, {"3", "0", "NULL", "NULL"}, {"NULL", "NULL", "4", "0"},
                     {"NULL", "NULL", "NULL", "NULL"}}));
}

// The picture belongs to one rail of the joint: it is set for side 1, so the right row has it and
// the left row has neither bytes nor a type.
TEST_F(ComplexJointsLoadTest, APictureIsStoredByteForByteAsPng)
{
    const auto dataSet = Open();
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // As 7 and 256 have no common factor, the bytes run through all 256 values, zero included, so
    // text handling would cut or change them. With the 8 bytes of the signature the length is
    // 70008, more than a single blob segment of 65535 bytes can hold.
    for (int n = 0; n < 70000; ++n)
        bytes.push_back(static_cast<char>(n * 7 % 256));
    VPicture picture;
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", 802, 4208,
                VTime(), 2);
    VComplexJoint joint = Joint(Rail(800, 4), Rail(802, 5));
    joint.SetImage(picture, 1);
    Put(*dataSet, {joint});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("(select s_name from enu_side s where s.id = enu_side_id), octet_length(picture), "
                        "picture_mime_type, k_zaz"),
              (VRows{{"Л", "NULL", "NULL", "4"}, {"П", "70008", "image/png", "5"}}));
    // EXPECT_EQ would print both strings of 70008 bytes when they differ.
    EXPECT_TRUE(PictureBytes() == bytes);
}

// The left rail at 10750 m lies on the crossover of 10740 to 10760 m, the right one at 10739.75 m
// just before it.
TEST_F(ComplexJointsLoadTest, ARailOnACrossoverIsLeftOut)
{
    const auto dataSet = Open();
    // The rails are judged one by one: the left row is dropped, the right one stays with the count
    // 1000 + 4 * 959 = 4836.
    Put(*dataSet, {Joint(Rail(1000, 4), Rail(959, 5))});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("(select s_name from enu_side s where s.id = enu_side_id), gap_id"),
              (VRows{{"П", "4836"}}));
}

// The clearing is announced first, then the load itself, then the joints 1, 18 and 35 of 40, each
// 17 after the last. The next would be 52, so the end of the list gets no message of its own.
TEST_F(ComplexJointsLoadTest, ProgressNamesEverySeventeenthJoint)
{
    const auto dataSet = Open();
    std::vector<VComplexJoint> joints;
    // The first rail, at frame 1100 or 10775 m, is already past the crossover, and the last, at
    // frame 3830, is within the 4000 frames. All 40 joints therefore give a row.
    for (std::int64_t n = 0; n < 40; ++n)
        joints.push_back(Joint(Rail(1100 + 70 * n, 4), VJointObservation::Absent()));
    Put(*dataSet, joints);
    VRecordedProgressBox progress;
    ASSERT_EQ(Load(dataSet, progress.GetBox()), L"");
    EXPECT_EQ(CountRows(TABLE), 40u);
    const std::wstring loading = L"Загрузка комплексной оценки стыка";
    EXPECT_EQ(progress.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Очистка таблицы комплексной оценки стыков", loading,
                                         loading + L" :: запись 1 из 40", loading + L" :: запись 18 из 40",
                                         loading + L" :: запись 35 из 40"}));
    // The loader does not ask whether to stop, so a load under this progress box runs to its end.
    for (const VProgressCall& call : progress.GetProgress().GetCalls())
        EXPECT_NE(call.operation, "GetStopFlag");
}

// Counts that place nothing: the rows written before go, a warning tells why, the kind succeeds.
TEST_F(ComplexJointsLoadTest, AllEqualDppGivesNoRowsAndAWarning)
{
    const auto dataSet = Open();
    Put(*dataSet, {Joint(Rail(400, 5), Rail(402, 6))});
    ASSERT_EQ(Load(dataSet), L"");
    ASSERT_EQ(CountRows(TABLE), 2u);
    // The counter is replaced after the first load, so there are rows to clear; every frame now
    // has the count 5000, and no place can be found from a count.
    ASSERT_TRUE(dataSet->GetUlongParameter(DPP).Create(dataSet->GetFrameCount(), 0, 5000));
    const VDebugLogCapture log;
    EXPECT_EQ(Load(dataSet), L"");
    EXPECT_EQ(CountRows(TABLE), 0u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"ДПП содержит некорректные данные"});
}

// A synthetic trip has two frames at least: a single count is what a trip of one frame holds,
// which the data set refuses for a trip of more.
TEST_F(ComplexJointsLoadTest, ASingleDppCountGivesNoRowsAndAWarning)
{
    const auto dataSet = Open();
    Put(*dataSet, {Joint(Rail(400, 5), Rail(402, 6))});
    ASSERT_EQ(Load(dataSet), L"");
    ASSERT_EQ(CountRows(TABLE), 2u);
    ASSERT_TRUE(dataSet->GetUlongParameter(DPP).Create(1, 0, 5000));
    const VDebugLogCapture log;
    EXPECT_EQ(Load(dataSet), L"");
    EXPECT_EQ(CountRows(TABLE), 0u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              std::vector<std::wstring>{
                  L"Не загружен параметр: Счетчик импульсов ДПП (в массиве 1 значений, а поездка содержит 4000 кадров)"});
}

// The limit is the largest value of a signed 32-bit column: 2147483647 is stored, one more is
// refused with a text that names the count.
TEST_F(ComplexJointsLoadTest, ADppBeyondGapIdIsRefusedBeforeAnyRowChanges)
{
    const auto dataSet = Open();
    VJointObservation highest = Rail(400, 5);
    highest.dpp = 2147483647;
    Put(*dataSet, {Joint(highest, VJointObservation::Absent())});
    ASSERT_EQ(Load(dataSet), L"");
    ASSERT_EQ(JointRows("gap_id"), (VRows{{"2147483647"}}));
    const std::vector<std::string> before = TripRows(TABLE);

    VJointObservation beyond = Rail(800, 6);
    beyond.dpp = 2147483648u;
    // The joint that can be stored stands before the one that cannot. A check made only while
    // writing would have reached the table already; the counts of both rails have to be looked at
    // before the old rows are deleted.
    Put(*dataSet, {Joint(Rail(200, 4), VJointObservation::Absent()), Joint(VJointObservation::Absent(), beyond)});
    const VDebugLogCapture log;
    const std::wstring refusal = L"ДПП стыка 2147483648 вне диапазона поля gap_id (не более 2147483647)";
    EXPECT_EQ(Load(dataSet), refusal);
    EXPECT_TRUE(log.Contains(refusal));
    EXPECT_EQ(TripRows(TABLE), before);
}

// A rail on a crossover is not written, so its DPP count does not stop the kind.
TEST_F(ComplexJointsLoadTest, ADppBeyondGapIdOnACrossoverIsNoRefusal)
{
    const auto dataSet = Open();
    VJointObservation beyond = Rail(1000, 6);
    // The largest 32-bit unsigned count, far above what gap_id holds. Frame 1000 lies at 10750 m
    // on the crossover, so only the right rail's 2600 is written and the load succeeds.
    beyond.dpp = 4294967295u;
    Put(*dataSet, {Joint(beyond, Rail(400, 4))});
    EXPECT_EQ(Load(dataSet), L"");
    EXPECT_EQ(JointRows("gap_id"), (VRows{{"2600"}}));
}

// The kinds a joint carries name their rows of the enumerations.
TEST_F(ComplexJointsLoadTest, TheKindsJoinTheirEnumerationNames)
{
    const auto dataSet = Open();
    struct VKinds
    {
        std::int32_t gap;
        std::int32_t overlay;
        std::int32_t brace;
        std::vector<std::string> names;
    };
    const std::vector<VKinds> kinds = {
        {-1, -1, 6, {"Не определено", "Не определено", "ЖБР-65Ш"}},
        {0, 1, 9, {"Болтовой", "Двухголовая накладка", "Д2"}},
        {1, 2, 12, {"Стыковой зазор", "Четырехдырная накладка", "КПП"}},
        {2, -1, 13, {"Изостык", "Не определено", "ФОССЛО"}},
        {0, 2, 16, {"Болтовой", "Четырехдырная накладка", "ЖБРшд"}},
        {0, 2, 19, {"Болтовой", "Четырехдырная накладка", "ЖБР-65ПШ"}},
        {0, 2, 3, {"Болтовой", "Четырехдырная накладка", "АРС"}},
    };
    std::vector<VComplexJoint> joints;
    for (std::size_t n = 0; n < kinds.size(); ++n)
    {
        // Frames 100 to 700 have counts from 1400 to 3800 and lie before the crossover. The
        // fastenings below start at frame 2010 with the count 9040, so gap_id 9000 separates the
        // two groups in the queries.
        VJointObservation rail = Rail(static_cast<std::int64_t>(100 + 100 * n), 4);
        rail.gapType = kinds[n].gap;
        rail.overlayType = kinds[n].overlay;
        rail.braceType = kinds[n].brace;
        joints.push_back(Joint(rail, VJointObservation::Absent()));
    }
    // Every fastening code of the assessment has its row.
    for (std::int32_t brace = 1; brace <= 21; ++brace)
    {
        VJointObservation rail = Rail(2000 + 10 * brace, 4);
        rail.braceType = brace;
        joints.push_back(Joint(VJointObservation::Absent(), rail));
    }
    Put(*dataSet, joints);
    ASSERT_EQ(Load(dataSet), L"");
    VRows expected;
    for (const VKinds& k : kinds)
        expected.push_back(k.names);
    // The outer joins keep a row whose code has no name, so a missing name shows as NULL in its
    // place instead of shortening the result.
    const VRows named = Query(
        "select g.name, n.name, b.type_of_brace from msr_railgap r left join enu_gaptype g on g.id = "
        "r.enu_gaptype_id left join enu_nakltype n on n.id = r.enu_nakltype_id left join enu_brace_type b on b.id = "
        "r.enu_brace_type_id where r.msr_trail_id = " +
        std::to_string(tripId) + " and r.gap_id < 9000 order by r.gap_id");
    EXPECT_EQ(named, expected);
    // The inner join drops a row whose fastening code is unknown to the table, so 21 is reached
    // only when each of the 21 codes has its row.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_railgap r join enu_brace_type b on b.id = r.enu_brace_type_id "
                           "where r.gap_id >= 9000"),
              "21");
}

// The load clears the trip's rows before it writes, so a repeat must not double them: two rails of
// the first joint and one of the second make three rows both times.
TEST_F(ComplexJointsLoadTest, LoadingTwiceGivesTheRowsOnce)
{
    const auto dataSet = Open();
    Put(*dataSet, {Joint(Rail(400, 5), Rail(402, 6)), Joint(Rail(1200, 7), VJointObservation::Absent())});
    ASSERT_EQ(Load(dataSet), L"");
    const std::vector<std::string> first = TripRows(TABLE);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(TripRows(TABLE), first);
}

// Open is called for the file and the trip it leaves behind; its data set is dropped, since the
// driver opens the file itself.
TEST_F(ComplexJointsLoadTest, ARefusedInsertThroughTheDriverKeepsThePreviousRows)
{
    Open();
    ExpectRefusedInsertKeepsTheRows(18, TABLE, "trip.t6f",
                                    WithJoints({Joint(Rail(400, 5), Rail(402, 6)), Joint(Rail(1200, 7), Rail(1204, 8))}));
}

// A stored assessment that cannot be read gives the data set's text, and the rows stay.
TEST_F(ComplexJointsLoadTest, AJointListThatCannotBeLoadedKeepsThePreviousRows)
{
    const auto dataSet = Open();
    Put(*dataSet, {Joint(Rail(400, 5), Rail(402, 6))});
    ASSERT_EQ(Load(dataSet), L"");
    const std::vector<std::string> before = TripRows(TABLE);
    ASSERT_EQ(before.size(), 2u);

    VSyntheticTripSpec spec = Spec();
    spec.recordBlocks[237].recordSize = 128;
    spec.recordBlocks[237].bytes = std::string(128, '\x5a');
    // Opening the damaged file makes it the current trip. The number of the first trip is put
    // back, so that the load is aimed at the trip that has rows to lose.
    const std::int64_t trip = tripId;
    const auto damaged = OpenTrip(nullptr, spec, "damaged.t6f");
    tripId = trip;
    const std::wstring result = RunLoader(AddComplexJoints, damaged);
    EXPECT_NE(result.find(L"Ошибка чтения записи комплексной оценки стыка"), std::wstring::npos)
        << WStringToUtf8(result);
    // The loader hands on the data set's own text unchanged, and the assessment must not count as
    // loaded after the failure.
    EXPECT_EQ(result, damaged->GetLastError());
    EXPECT_FALSE(damaged->IsLoaded(COMPLEX_JOINTS));
    EXPECT_EQ(TripRows(TABLE), before);
}

// First checks that a loader is registered for 18, then that the driver runs such a load to
// committed rows, one for each rail: 2600 and 2608.
TEST_F(ComplexJointsLoadTest, KindEighteenLoadsThroughTheDriver)
{
    Open();
    ASSERT_TRUE(GetTripLoader(18));
    EXPECT_EQ(LoadThroughDriver(18, "trip.t6f", WithJoints({Joint(Rail(400, 5), Rail(402, 6))})), L"");
    EXPECT_EQ(JointRows("gap_id"), (VRows{{"2600"}, {"2608"}}));
}

// The trip is found by its file name and only kind 18 is named for deletion; an empty text means
// success.
TEST_F(ComplexJointsLoadTest, PartialDeletionOfTheKindRemovesItsRows)
{
    const auto dataSet = Open();
    Put(*dataSet, {Joint(Rail(400, 5), Rail(402, 6))});
    ASSERT_EQ(Load(dataSet), L"");
    ASSERT_EQ(CountRows(TABLE), 2u);
    VRecordingWindows windows;
    EXPECT_EQ(DeleteTrailDataKinds(db.GetDatabase(), {VFileName(Path("trip.t6f"))}, {18}, windows.Factory()), L"");
    EXPECT_EQ(CountRows(TABLE), 0u);
}

// The trip files through the driver and the kind's own binding: the joints are those the data
// set makes of the file.
TEST_F(ComplexJointsLoadTest, ATripWithoutAStoredAssessmentGivesTheRowsOfItsDefaultJoints)
{
    OpenTrip(nullptr, GapSpec());
    // Frames 400 and 401 give the counts 2600 and 2604 of the joint with both rails, frame 2000
    // gives 9000 for the left rail alone, whose 6.4 mm is stored as 6.
    EXPECT_EQ(LoadThroughDriver("trip.t6f", {18}), L"");
    EXPECT_EQ(JointRows("(select s_name from enu_side s where s.id = enu_side_id), gap_id, k_zaz, enu_nakltype_id, "
                        "enu_brace_type_id"),
              (VRows{{"Л", "2600", "8", "2", "3"}, {"П", "2604", "9", "2", "3"}, {"Л", "9000", "6", "2", "3"}}));
}

TEST_F(ComplexJointsLoadTest, ADamagedStoredAssessmentKeepsThePreviousRows)
{
    OpenTrip(nullptr, GapSpec());
    ASSERT_EQ(LoadThroughDriver("trip.t6f", {18}), L"");
    const std::vector<std::string> before = TripRows(TABLE);
    ASSERT_EQ(before.size(), 3u);
    VSyntheticTripSpec spec = GapSpec();
    spec.recordBlocks[237].recordSize = 128;
    spec.recordBlocks[237].bytes = std::string(128, '\x5a');
    // The file is written anew under the same name, so the driver meets the trip that already has
    // three rows and not a new one.
    WriteSyntheticTrip(Path("trip.t6f"), spec);
    const std::wstring report = LoadThroughDriver("trip.t6f", {18});
    EXPECT_NE(report.find(L"Ошибка чтения записи комплексной оценки стыка"), std::wstring::npos)
        << WStringToUtf8(report);
    EXPECT_EQ(TripRows(TABLE), before);
}

} // namespace
