#include "calclib/measurements/raillengthloader.h"

#include "calclib/joints/raillengths.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/measurements/kindloadtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

const char* const COLUMNS = "(select s_name from enu_side s where s.id = enu_side_id), start_km, start_m, end_km, "
                            "end_m, len, s_temp, e_temp, s_zaz, e_zaz, s_insulate, e_insulate, bgap_id, egap_id";

// A trip of 2 km from 10500 (frame f at 10500 + f / 4). Left joints every 25 m from 10600 to
// 10775 with the gaps 5, 8, 11 ... mm, right joints at 10800 and 10825 (3 and 4 mm); the
// distance counter reads 1000 + the frame.
class RailLengthsLoadTest : public VKindLoadTest
{
protected:
    static constexpr double START = 10500;

    static std::uint64_t FrameAt(double x) { return static_cast<std::uint64_t>(std::lround((x - START) * 4)); }

    struct VReported
    {
        double end;
        float length;
    };

    boost::shared_ptr<VDataSet> Open()
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(2000);
        // A crossover over the end joint of the rail ending at 10725, a side track inside the rail
        // of 10750 to 10775, a half curve on no rail.
        AddSideway(spec, 10724, 10726, 1);
        AddSideway(spec, 10760, 10765, 3);
        AddSideway(spec, 10880, 10890, 2);
        const auto dataSet = OpenTrip(nullptr, spec);
        frames = dataSet->GetFrameCount();
        dpp.Create(frames, 0, 0);
        for (std::size_t i = 0; i < frames; ++i)
            dpp.GetItem(i) = static_cast<unsigned int>(1000 + i);
        // The left rail temperature reaches up to frame 549 only: 20.3 + f / 100 °C.
        leftTemperature.Create(550, 1, 0.0f);
        for (std::size_t i = 0; i < 550; ++i)
            leftTemperature.GetItem(i) = static_cast<float>(20.3 + i / 100.0);
        Place(*dataSet, RAILS_LEFT, {{10600, 5}, {10625, 8}, {10650, 11}, {10675.5, 14}, {10700, 5}, {10725, 5},
                                     {10750, 5}, {10775, 5}},
              {{10625, 25}, {10650, 24.3f}, {10675.5, 24.5f}, {10725, 25}, {10775, 25}}, leftTemperature);
        Place(*dataSet, RAILS_RIGHT, {{10800, 3}, {10825, 4}}, {{10825, 25}}, VParameter());
        return dataSet;
    }

    void Place(VDataSet& dataSet, std::int32_t code, const std::vector<VReported>& joints,
               const std::vector<VReported>& reported, const VParameter& temperature)
    {
        std::vector<VZazor> gaps;
        for (const VReported& joint : joints)
            gaps.emplace_back(FrameAt(joint.end), joint.length, false);
        std::vector<VZazor> lengths;
        for (const VReported& rail : reported)
            lengths.emplace_back(FrameAt(rail.end), rail.length, false);
        VZazorList gapList;
        gapList.Assign(gaps, frames);
        VZazorList lengthList;
        lengthList.Assign(lengths, frames);
        dataSet.GetRailLengths(code).Load(gapList, lengthList, dpp, dataSet.GetAbsCoord(), dataSet.GetAprinfo(),
                                          temperature, VParameter(), 1);
        dataSet.SetLoaded(code);
    }

    // The way coordinate columns of a rail from start to end.
    std::vector<std::string> Way(VDataSet& dataSet, double start, double end) const
    {
        const VWayCoord a = dataSet.GetAprinfo().GetRealCoord(start);
        const VWayCoord b = dataSet.GetAprinfo().GetRealCoord(end);
        return {std::to_string(a.km), std::to_string(static_cast<int>(a.m)), std::to_string(b.km),
                std::to_string(static_cast<int>(b.m))};
    }

    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddRailLengths, dataSet, progress);
    }

    std::uint64_t frames = 0;
    VTemplateParameter<unsigned int> dpp;
    VParameter leftTemperature;
};

std::vector<std::string> Row(const std::string& side, const std::vector<std::string>& way,
                             const std::vector<std::string>& rest)
{
    std::vector<std::string> row = {side};
    row.insert(row.end(), way.begin(), way.end());
    row.insert(row.end(), rest.begin(), rest.end());
    return row;
}

// Written: the left rails of 10600 to 10625 and of 10625.7 to 10650 (0.7 m from its start
// joint), the right one. Not written: the rail starting 1 m past its joint, the rail whose end
// joint lies on a crossover and the one with a side track inside.
TEST_F(RailLengthsLoadTest, ConsistentRailsOffTheSideTracksWithTheirOwnJoints)
{
    const auto dataSet = Open();
    ASSERT_EQ(Load(dataSet), L"");
    const VRows rows = Rows("msr_cutting", COLUMNS);
    // The start of the second rail lies at metre .7 of its km and is written truncated.
    const VWayCoord second = dataSet->GetAprinfo().GetRealCoord(10625.7);
    ASSERT_GT(second.m - std::floor(second.m), 0.5);
    EXPECT_EQ(rows, (VRows{Row("Л", Way(*dataSet, 10600, 10625), {"25", "24", "25", "5", "8", "0", "0", "1400", "1500"}),
                           Row("Л", Way(*dataSet, 10625.7, 10650),
                               {"24.3", "25", "NULL", "8", "11", "0", "0", "1500", "1600"}),
                           Row("П", Way(*dataSet, 10800, 10825),
                               {"25", "NULL", "NULL", "3", "4", "0", "0", "2200", "2300"})}));
}

// A joint temperature rounds half up as every whole degree does: -12.5 °C is -12, not -13.
TEST_F(RailLengthsLoadTest, FrostHalfDegreesRoundUp)
{
    const auto dataSet = Open();
    VParameter frost;
    frost.Create(frames, 1, -12.5f);
    Place(*dataSet, RAILS_LEFT, {{10600, 5}, {10625, 8}}, {{10625, 25}}, frost);
    Place(*dataSet, RAILS_RIGHT, {}, {}, VParameter());
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(Rows("msr_cutting", "s_temp, e_temp"), (VRows{{"-12", "-12"}}));
}

TEST_F(RailLengthsLoadTest, WithoutRailsTheOldRowsGoAndTheTripRowStays)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(2000));
    db.Run({"insert into msr_cutting (msr_trail_id, len) values (" + std::to_string(tripId) + ", 25)"});
    const std::vector<std::string> trip = TripRows("msr_trail");
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_TRUE(Rows("msr_cutting", "id").empty());
    EXPECT_EQ(TripRows("msr_trail"), trip);
}

TEST_F(RailLengthsLoadTest, LoadingTwiceGivesTheSameRowsOnce)
{
    const auto dataSet = Open();
    ASSERT_EQ(Load(dataSet), L"");
    const VMeasurementSnapshot once = TakeMeasurementSnapshot(*db.GetDatabase(), tripId);
    ASSERT_EQ(once.at("msr_cutting").size(), 3u);
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), tripId), once);
}

TEST_F(RailLengthsLoadTest, ProgressRunsOverBothThreads)
{
    const auto dataSet = Open();
    VRecordedProgressBox progress;
    ASSERT_EQ(Load(dataSet, progress.GetBox()), L"");
    std::vector<VProgressCall> expected = {
        {"SetMessage", 0, 0, L"Очистка таблицы длин рельсов"},
        {"SetPosition", 0, 0, L""},
        {"Update", 0, 0, L""},
        {"SetMessage", 0, 0, L"Загрузка длин рельсов"},
        {"Update", 0, 0, L""},
        {"SetRange", 0, 6, L""},
    };
    for (int j = 0; j < 6; ++j)
        expected.push_back({"SetPosition", 0, j, L""});
    EXPECT_EQ(progress.GetProgress().GetCalls(), expected);
    EXPECT_TRUE(Logged(L"Записей длин рельс: 5 левых, 1 правых"));
}

TEST_F(RailLengthsLoadTest, RefusedRowEndsWithTheStatementAndTheServerText)
{
    const auto dataSet = Open();
    RefuseInserts("msr_cutting");
    const std::wstring result = Load(dataSet);
    EXPECT_EQ(result.rfind(L"INSERT INTO msr_cutting(", 0), 0u) << WStringToUtf8(result);
    EXPECT_NE(result.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(result);
}

// The rails of the trip file (its gap and rail-length channels) through the driver: a refused
// insert keeps the rows of the load before.
TEST_F(RailLengthsLoadTest, RefusedInsertKeepsThePreviousRowsThroughTheDriver)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    const std::size_t count = 8000;
    std::vector<float> gaps(count, -1);
    std::vector<float> lengths(count, -1);
    for (double x : {10600.0, 10625.0, 10650.0})
        gaps[FrameAt(x)] = 6;
    lengths[FrameAt(10625)] = 25;
    lengths[FrameAt(10650)] = 25;
    spec.channelBlocks[113] = gaps;
    spec.channelBlocks[233] = lengths;
    OpenTrip(nullptr, spec);
    ASSERT_EQ(LoadThroughDriver("trip.t6f", {6}), L"");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    ASSERT_EQ(before.count("msr_cutting"), 1u);
    EXPECT_EQ(before.at("msr_cutting").size(), 2u);
    RefuseInserts("msr_cutting");
    const std::wstring report = LoadThroughDriver("trip.t6f", {6});
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

// Reported rail lengths the trip file holds but that cannot be read: the rows of the load before
// stay, where clearing them would lose them.
TEST_F(RailLengthsLoadTest, UnreadableLengthsKeepThePreviousRows)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(2000);
    spec.recordBlocks[233] = {4, 1, std::string(7, '\0')};
    OpenTrip(nullptr, spec);
    db.Run({"insert into msr_cutting (msr_trail_id, len) values (" + std::to_string(tripId) + ", 25)"});
    const std::vector<std::string> before = TripRows("msr_cutting");
    EXPECT_FALSE(LoadThroughDriver("trip.t6f", {6}).empty());
    EXPECT_EQ(TripRows("msr_cutting"), before);
}

} // namespace
