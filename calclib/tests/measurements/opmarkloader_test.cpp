/*
 * Builds 4 km synthetic trips with chosen operator marks and sleeper tags, loads them with
 * AddOpMarks and checks what msr_opmark, msr_nst_km, msr_spala_marker and the two counter pairs of
 * msr_trail then hold. A test opens its trip first, because opening sets the tripId that the row
 * helpers and OldRows work on. Most tests run the loader alone and read its returned text, empty
 * on success. Those about keeping the rows of an earlier load go through the driver as kind 4,
 * since undoing a failed load is the driver's part.
 */
#include "calclib/measurements/opmarkloader.h"

#include "baselib/helpers/opmarkflags.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/measurements/kindloadtest.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// Block types of the operator marks and the sleeper tags.
constexpr std::uint32_t OP_MARK_BLOCK = 21;
constexpr std::uint32_t SPALA_BLOCK = 159;
// The flags of an operator mark.
constexpr std::size_t FLAG_ZERO = 0;
constexpr std::size_t BRIDGE = 1;
constexpr std::size_t STATION = 3;
constexpr std::size_t PICKET = 5;
constexpr std::size_t KM_POST = 6;
constexpr std::size_t LEFT_POINT_PPR = 11;
constexpr std::size_t RIGHT_FISHPLATE = 14;

// Packs through VOpMarkFlags instead of shifting bits here, so the tests name flags by index and
// stay free of the word's bit layout. An empty list gives the word of a mark with nothing marked.
std::uint32_t Word(std::initializer_list<std::size_t> flags)
{
    VOpMarkFlags packed;
    for (std::size_t flag : flags)
        packed.Set(flag, true);
    return packed.ToFileWord();
}

// Trips of 4 km from 10500 of the fixture way, whose kms 11 to 14 begin at 11001, 12001, 13200
// and 14100.
class OpMarksLoadTest : public VKindLoadTest
{
protected:
    // An empty list adds no entry to listItems, so Open({}) makes a trip without that block and
    // not one with a block of no records.
    boost::shared_ptr<VDataSet> Open(const std::vector<VSyntheticListItem>& opMarks,
                                     const std::vector<VSyntheticListItem>& spalaMarks = {},
                                     const std::string& name = "trip.t6f")
    {
        VSyntheticTripSpec spec = MeasurementTripSpec(4000);
        if (!opMarks.empty())
            spec.listItems[OP_MARK_BLOCK] = opMarks;
        if (!spalaMarks.empty())
            spec.listItems[SPALA_BLOCK] = spalaMarks;
        return OpenTrip(nullptr, spec, name);
    }

    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet, VProgressBox* progress = nullptr)
    {
        return RunLoader(AddOpMarks, dataSet, progress);
    }

    // The dates come back only as 0 or 1, since the time of a load differs from run to run. {"0",
    // "2", "1", "1"} reads: no operator marks, two sleeper marks, both dates set.
    VRows Counters() const
    {
        return Query("select opmark_count, spala_marker_count, iif(opmark_date is null, 0, 1), "
                     "iif(spala_marker_date is null, 0, 1) from msr_trail where id = " +
                     std::to_string(tripId));
    }

    // The trip's rows of the three tables.
    std::vector<std::vector<std::string>> MarkRows() const
    {
        return {TripRows("msr_opmark"), TripRows("msr_nst_km"), TripRows("msr_spala_marker")};
    }

    // A row of each table for the trip, as a load before would have left.
    void OldRows() const
    {
        const std::string id = std::to_string(tripId);
        // Plain inserts, so a test can have rows of an earlier load even for a trip whose own
        // marks are absent or cannot be read. Both counts are set to 1 to agree with them;
        // msr_nst_km has no counter.
        db.Run({"insert into msr_opmark (msr_trail_id, abscoord, enu_opmark_type_id) values (" + id + ", 1, 1)",
                "insert into msr_nst_km (msr_trail_id, km, len) values (" + id + ", 3, 1000)",
                "insert into msr_spala_marker (msr_trail_id, abscoord, name) values (" + id + ", 1, '0x00000001')",
                "update msr_trail set opmark_count = 1, spala_marker_count = 1 where id = " + id});
    }
};

TEST_F(OpMarksLoadTest, TripWithoutMarksEmptiesTheTablesAndSetsTheCountersToZero)
{
    const auto dataSet = Open({});
    // Without old rows the empty tables below would prove nothing about clearing.
    OldRows();
    ASSERT_EQ(Load(dataSet), L"");
    for (const char* table : {"msr_opmark", "msr_nst_km", "msr_spala_marker"})
        EXPECT_TRUE(Rows(table, "id").empty()) << table;
    // A trip without marks still counts as loaded: the counts are 0, but both dates are set.
    EXPECT_EQ(Counters(), (VRows{{"0", "0", "1", "1"}}));
}

// Posts at km 11 m 100, km 12 m 50 and km 14 m 21, with a post of flag 0 at km 13 m 101 between
// them: only km 11 is measured. Had the post of flag 0 counted, km 13 would be measured too.
TEST_F(OpMarksLoadTest, ConsecutivePostsMeasureTheirKilometre)
{
    const auto dataSet = Open({{11100, Word({KM_POST})},
                               {12050, Word({KM_POST})},
                               {13300, Word({KM_POST, FLAG_ZERO})},
                               {14120, Word({KM_POST})}});
    ASSERT_EQ(Load(dataSet), L"");
    // The post with flag 0 gets its row like the others, and is left out only when kilometres are
    // measured. All four are of type 5.
    EXPECT_EQ(Rows("msr_opmark", "abscoord, enu_opmark_type_id"),
              (VRows{{"11100", "5"}, {"12050", "5"}, {"13300", "5"}, {"14120", "5"}}));
    // The length is the distance between the posts of km 11 and km 12: 12050 - 11100 = 950. Km 12
    // gets no row because the next post that counts is in km 14, and km 14 has no post after it.
    EXPECT_EQ(Rows("msr_nst_km", "km, len, ignore"), (VRows{{"11", "950", "F"}}));
    // The dates are compared inside the database, so the test needs neither the trip's date nor
    // its text form.
    EXPECT_EQ(Query("select count(*) from msr_nst_km k join msr_trail t on t.id = k.msr_trail_id "
                    "where k.data = t.date_trail and t.id = " + std::to_string(tripId)),
              (VRows{{"1"}}));
    EXPECT_EQ(Counters(), (VRows{{"4", "0", "1", "1"}}));
}

// Km 11 m 700 counts as km 12, and km 12 m 600 as km 13: the kilometre measured is 12.
TEST_F(OpMarksLoadTest, PostBeyondMetre500CountsForTheNextKilometre)
{
    const auto dataSet = Open({{11700, Word({KM_POST})}, {12600, Word({KM_POST})}});
    ASSERT_EQ(Load(dataSet), L"");
    // The length is still taken between the posts where they stand, 12600 - 11700 = 900; only the
    // kilometre number moves on.
    EXPECT_EQ(Rows("msr_nst_km", "km, len"), (VRows{{"12", "900"}}));
}

// A type id is not the flag's index: a km post (6) is type 5, while flags 11 and 14 give 12 and
// 15. With several flags set one object decides, so bridge wins over station and flag 11 over flag
// 14. A mark without flags gets type 11, and flag 0 beside a picket and a km post does not change
// their type 5.
TEST_F(OpMarksLoadTest, TypeIsTheFirstMarkedObject)
{
    const auto dataSet = Open({{10600, Word({BRIDGE, STATION})},
                               {10700, Word({PICKET, KM_POST, FLAG_ZERO})},
                               {10800, Word({})},
                               {10900, Word({RIGHT_FISHPLATE})},
                               {11000, Word({LEFT_POINT_PPR, RIGHT_FISHPLATE})}});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(Rows("msr_opmark", "enu_opmark_type_id"), (VRows{{"1"}, {"5"}, {"11"}, {"15"}, {"12"}}));
    // The only km post here carries flag 0 and has no second post to pair with, so no kilometre is
    // measured.
    EXPECT_TRUE(Rows("msr_nst_km", "id").empty());
}

// A zero code is an empty tag and is skipped. A code seen before is skipped too, even 100 m
// further on and with another tag between. The stored name is padded to eight hex digits, while
// the log shows the bare code.
TEST_F(OpMarksLoadTest, SleeperMarksAreNamedByTheirCodeOnce)
{
    const auto dataSet = Open({}, {{10600, 0x1a2b}, {10650, 0}, {10700, 0x1a2b}, {10800, 0xbeef01}});
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(Rows("msr_spala_marker", "abscoord, name"), (VRows{{"10600", "0x00001a2b"}, {"10800", "0x00beef01"}}));
    EXPECT_TRUE(Logged(L"Пустая метка шпалы"));
    EXPECT_TRUE(Logged(L"Пропущена дублирующаяся метка шпалы 1a2b"));
    // The counter tells the rows stored, 2, and not the 4 marks of the file.
    EXPECT_EQ(Counters(), (VRows{{"0", "2", "1", "1"}}));
}

// Marks of either kind beyond the trip's frames are logged and skipped; the others load.
TEST_F(OpMarksLoadTest, MarksBeyondTheTripAreSkipped)
{
    const auto dataSet = Open({{10600, Word({BRIDGE})}}, {{10700, 0x55}});
    // Both lists are read before the far marks are added to them in memory. The test relies on the
    // loader taking the lists as they now are; reading them from the file again would lose the
    // added marks.
    ASSERT_TRUE(dataSet->Load(OP_MARKS));
    ASSERT_TRUE(dataSet->Load(RFID));
    VOpMark far;
    far.frameIndex = 10000000;
    far.flags[BRIDGE] = true;
    dataSet->GetOpMarks().Add(far);
    dataSet->GetSpalaMarkers().Add(VSpalaMarker{10000000, 0x66});
    ASSERT_EQ(Load(dataSet), L"");
    // The number in the message is the index in the list counted from 0, so the added second mark
    // is mark 1.
    EXPECT_TRUE(Logged(L"Метка 1 пропущена: индекс (10000000) за пределами границ файла"));
    EXPECT_TRUE(Logged(L"Метка шпалы 1 пропущена: индекс (10000000) за пределами границ файла"));
    EXPECT_EQ(Rows("msr_opmark", "abscoord"), (VRows{{"10600"}}));
    EXPECT_EQ(Rows("msr_spala_marker", "name"), (VRows{{"0x00000055"}}));
}

TEST_F(OpMarksLoadTest, LoadingTwiceGivesTheSameRowsOnce)
{
    const auto dataSet = Open({{11100, Word({KM_POST})}, {12050, Word({KM_POST})}}, {{10600, 7}});
    ASSERT_EQ(Load(dataSet), L"");
    const std::vector<std::vector<std::string>> once = MarkRows();
    ASSERT_EQ(Load(dataSet), L"");
    EXPECT_EQ(MarkRows(), once);
    // Counts of 2 and 1, not 4 and 2, show that the second load replaced the rows.
    EXPECT_EQ(Counters(), (VRows{{"2", "1", "1", "1"}}));
}

TEST_F(OpMarksLoadTest, ProgressAndStopRequest)
{
    const auto dataSet = Open({{10600, Word({BRIDGE})}, {10700, Word({BRIDGE})}}, {{10800, 9}});
    VRecordedProgressBox progress;
    ASSERT_EQ(Load(dataSet, progress.GetBox()), L"");
    // The range is 3, two operator marks and one sleeper mark, and both lists share it: the
    // sleeper marks start at position 2. The second operator mark adds no call of its own.
    EXPECT_EQ(progress.GetProgress().CallsWithout("GetStopFlag"),
              (std::vector<VProgressCall>{
                  {"SetPosition", 0, 0, L""},
                  {"SetMessage", 0, 0, L"Очистка таблиц меток"},
                  {"Update", 0, 0, L""},
                  {"SetMessage", 0, 0, L"Загрузка меток оператора"},
                  {"Update", 0, 0, L""},
                  {"SetRange", 0, 3, L""},
                  {"SetMessage", 0, 0, L"Загрузка меток оператора :: запись 0 из 2"},
                  {"SetPosition", 0, 0, L""},
                  {"Update", 0, 0, L""},
                  {"SetMessage", 0, 0, L"Загрузка меток шпал :: запись 0 из 1"},
                  {"SetPosition", 0, 2, L""},
                  {"Update", 0, 0, L""},
                  {"SetPosition", 0, 3, L""},
              }));
    // The stop flag is asked once per mark of either kind: 2 + 1 = 3.
    EXPECT_EQ(progress.GetProgress().GetCalls().size() - progress.GetProgress().CallsWithout("GetStopFlag").size(),
              3u);

    // Stopped at the second operator mark: one row in the transaction, the counters reset.
    VRecordedProgressBox stopping;
    stopping.GetProgress().StopAfter(1);
    // The loader is called in the test's own transaction, so the rows it leaves at the stop can be
    // read before they are rolled back.
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    EXPECT_EQ(AddOpMarks(db.GetDatabase(), transaction, dataSet, tripId, stopping.GetBox()), OPERATION_CANCELED_TEXT);
    const VMeasurementSnapshot seen = TakeMeasurementSnapshot(*db.GetDatabase(), transaction, tripId);
    EXPECT_EQ(seen.at("msr_opmark").size(), 1u);
    // The load above wrote a sleeper row, so its absence shows that the tables are cleared before
    // the first mark is written. The snapshot has no entry for a table without rows.
    EXPECT_EQ(seen.count("msr_spala_marker"), 0u);
    db.GetDatabase()->Rollback(transaction);
}

// Both counter pairs are reset by one statement and refreshed by another, each pair's count
// before its date; the texts show in the failure of a refused update of the trip row.
TEST_F(OpMarksLoadTest, CounterStatementsSetBothPairsTogether)
{
    const auto dataSet = Open({{10600, Word({BRIDGE})}}, {{10800, 9}});
    const std::string id = std::to_string(tripId);
    // This trigger refuses any update of a trip row, so the load fails at its first one, the
    // reset.
    db.Run({"create exception test_refused 'Отказ теста'",
            "create trigger test_refuse_trail for msr_trail before update as begin exception test_refused; end"});
    const std::string reset = "update msr_trail set opmark_count=0, opmark_date=NULL, spala_marker_count=0, "
                              "spala_marker_date=NULL where id=" + id + ";\n\n";
    // Only the beginning is compared, as the server's text follows the statement and the blank
    // line.
    EXPECT_EQ(WStringToUtf8(Load(dataSet)).substr(0, reset.size()), reset);

    // The new trigger lets the reset through, since that sets the date to NULL, and refuses the
    // refresh, the update that sets a date.
    db.Run({"drop trigger test_refuse_trail",
            "create trigger test_refuse_trail for msr_trail before update as begin "
            "if (new.opmark_date is not null) then exception test_refused; end"});
    const std::string time = "'\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}'";
    // The pattern takes any time of the right form. It ends in [\s\S]* because a dot does not
    // match the line breaks in the server's text.
    const std::regex refresh("update msr_trail set opmark_count = \\(select count\\(id\\) from msr_opmark where "
                             "msr_trail_id=" + id + "\\), opmark_date = " + time +
                             ", spala_marker_count = \\(select count\\(id\\) from msr_spala_marker where "
                             "msr_trail_id=" + id + "\\), spala_marker_date = " + time + " where id=" + id +
                             ";\n\n[\\s\\S]*");
    const std::string result = WStringToUtf8(Load(dataSet));
    EXPECT_TRUE(std::regex_match(result, refresh)) << result;
}

// A refused insert and a mark block that cannot be read both keep the rows of the load before.
TEST_F(OpMarksLoadTest, FailuresKeepThePreviousRowsThroughTheDriver)
{
    Open({{11100, Word({KM_POST})}, {12050, Word({KM_POST})}}, {{10600, 7}});
    ASSERT_EQ(LoadThroughDriver("trip.t6f", {4}), L"");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    // Makes sure that the rows to be kept include a measured kilometre.
    ASSERT_EQ(before.at("msr_nst_km").size(), 1u);
    // Sleeper marks are written after the operator marks, so the refusal comes when the operator
    // marks have already been replaced. Equal snapshots then need the whole load undone, not just
    // the refused insert.
    RefuseInserts("msr_spala_marker");
    const std::wstring report = LoadThroughDriver("trip.t6f", {4});
    EXPECT_NE(report.find(L"msr_spala_marker"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_NE(report.find(L"Отказ теста"), std::wstring::npos) << WStringToUtf8(report);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

TEST_F(OpMarksLoadTest, UnreadableMarkBlockKeepsThePreviousRows)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(4000);
    // Twelve bytes of 8-byte records: the block is damaged.
    spec.recordBlocks[OP_MARK_BLOCK] = {8, 1, std::string(12, '\1')};
    OpenTrip(nullptr, spec);
    // This trip's marks cannot be loaded, so inserted rows take the place of an earlier load's.
    OldRows();
    const std::vector<std::vector<std::string>> before = MarkRows();
    const VRows counters = Counters();
    const std::wstring report = LoadThroughDriver("trip.t6f", {4});
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(MarkRows(), before);
    EXPECT_EQ(Counters(), counters);
}

} // namespace
