/*
 * Checks how the stored dates of a trip are weighed against the dates of the blocks in its file,
 * and which numbered data kinds then come out as needing an update. A test writes a synthetic trip
 * file, inserts a msr_trail row dated relative to the ride's end, and compares the returned set of
 * kinds. The file has to be written before the row, because the row's dates are computed from the
 * trip that the write returns. Snapshots of the table taken before and after a call show whether
 * it also filled in missing dates and counts.
 */
#include "calclib/trips/tripstatus.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/files/filename.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace
{

// Baseline for a trip that has a row and whose file opens with its corrupt flags: these four kinds
// are returned even when each stored date is current, so "nothing is out of date" means this set
// and not an empty one.
VTripDataKinds Always()
{
    return {18, 19, 20, 21};
}

VTripDataKinds AlwaysAnd(std::initializer_list<int> kinds)
{
    VTripDataKinds set = Always();
    set.insert(kinds);
    return set;
}

// Works in whole seconds through time_t; a negative value gives an earlier time.
VTime Shifted(const VTime& time, std::int64_t seconds)
{
    return VTime(time.ToTimeT() + seconds);
}

// An empty time has to become the bare word NULL, since quoting it would store or compare a string
// instead of a missing date.
std::string Literal(const VTime& time)
{
    return time.IsEmpty() ? "NULL" : "'" + time.ToString() + "'";
}

class VTripStatusTest : public VTestFolder
{
protected:
    // Writes the trip file; every block is dated at the ride's end unless the trip description says otherwise.
    void WriteTrip(const VSyntheticTripSpec& spec = MeasurementTripSpec(500))
    {
        // Sets trip and file for the rest of the test. A second call writes to the same path, so a
        // test can change the spec and write the file again.
        trip = WriteSyntheticTrip(Path(NAME), spec);
        file = VFileName(Path(NAME));
    }

    // The file's msr_trail row: stored dateComp seconds after the ride's end, every date column
    // at the ride's end (the file's blocks are not newer), every count 7, stat_count as given;
    // then the changes, in seconds from the ride's end (nullopt: NULL).
    std::int64_t InsertRow(const std::map<std::string, std::optional<int>>& changes = {}, int statCount = 5,
                           int dateComp = 60)
    {
        // The column list and the value list grow in step, one date and one count for each pair,
        // so both must be extended in the same order.
        std::string columns = "filename, date_comp";
        std::string values = "'" + std::string(NAME) + "', " + Literal(Shifted(trip.endTime, dateComp));
        for (const VTripCounterPair& pair : GetTripCounterPairs())
        {
            // Zero puts the date at the ride's end. A stem found in changes replaces it, and a
            // nullopt there replaces it too: {"uklon", -1} stores one second before the end,
            // {"uklon", nullopt} stores NULL.
            std::optional<int> offset = 0;
            if (auto found = changes.find(pair.stem); found != changes.end())
                offset = found->second;
            columns += ", " + pair.DateColumn() + ", " + pair.CountColumn();
            // The count stays 7 beside a NULL date, which lets tests tell a recomputed count such
            // as 0 or 2 from one that was left alone.
            values += ", " + (offset ? Literal(Shifted(trip.endTime, *offset)) : std::string("NULL")) + ", " +
                      (pair.stem == "stat" ? std::to_string(statCount) : std::string("7"));
        }
        db.Run({"insert into msr_trail (" + columns + ") values (" + values + ");"});
        // The id is looked up by file name, so only one row may carry that name; tests that insert
        // again delete the earlier row first.
        return std::stoll(db.SelectOne("select id from msr_trail where filename = '" + std::string(NAME) + "'"));
    }

    // All columns in a fixed order, so two snapshots are equal only if no row was added, removed
    // or changed.
    std::vector<std::vector<std::string>> TrailRows() const { return db.Select("select * from msr_trail order by id"); }

    std::string Column(const std::string& column) const
    {
        return db.SelectOne("select " + column + " from msr_trail where filename = '" + std::string(NAME) + "'");
    }

    static constexpr const char* NAME = "status.t6f";
    VMeasurementDatabase db;
    VSyntheticTrip trip;
    VFileName file;
};

TEST_F(VTripStatusTest, IsNewerComparesToTheSecond)
{
    const VTime date = VSyntheticHeader::DefaultStart();
    // Differs from date only in the milliseconds and the day of the week, neither of which may
    // make a time newer.
    VTime sameSecond = date;
    sameSecond.millisecond = 999;
    sameSecond.dayOfWeek = 5;
    EXPECT_FALSE(IsNewer(sameSecond, date));
    EXPECT_TRUE(IsNewer(Shifted(date, 1), date));
    EXPECT_FALSE(IsNewer(Shifted(date, -1), date));
    // An empty time counts as older than a set one, and two empty times are equal, so neither is
    // newer.
    EXPECT_TRUE(IsNewer(date, VTime()));
    EXPECT_FALSE(IsNewer(VTime(), date));
    EXPECT_FALSE(IsNewer(VTime(), VTime()));
}

TEST_F(VTripStatusTest, TripNotInTheDatabaseNeedsEverythingAndWritesNothing)
{
    WriteTrip();
    // No row was inserted, so this snapshot also proves that the query does not create one for the
    // unknown trip.
    const auto before = TrailRows();
    EXPECT_FALSE(IsTrailInDatabase(db.GetDatabase(), file));
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), GetAllTrailDataKinds());
    EXPECT_EQ(TrailRows(), before);
    EXPECT_EQ(GetAllTrailDataKinds().size(), 22u);
}

TEST_F(VTripStatusTest, IsTrailInDatabaseComparesTheNameExactly)
{
    WriteTrip();
    InsertRow();
    EXPECT_TRUE(IsTrailInDatabase(db.GetDatabase(), file));
    // "status.t6" is the stored name without its last letter, so a prefix comparison would wrongly
    // find it.
    EXPECT_FALSE(IsTrailInDatabase(db.GetDatabase(), VFileName(Path("status.t6")))) << "no prefix match";
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// The stored dates against the file's blocks, which are all dated at the ride's end.
struct VStatusCase
{
    const char* name;
    std::map<std::string, std::optional<int>> changes;
    int statCount;
    int dateComp;
    VTripDataKinds expected;
};

TEST_F(VTripStatusTest, KindsFollowTheirDates)
{
    // The file's blocks are dated at the ride's end, so an offset of -1 makes a stored date one
    // second too old and adds its kind: "uklon" at -1 adds 7. An old date adds nothing when the
    // file lacks the channels or marks that kind is computed from. A row dated -1 is older than
    // the coordinate, which outweighs the current column dates and gives the full set.
    const std::vector<VStatusCase> cases = {
        {"current", {}, 5, 60, Always()},
        {"same second is not newer", {{"uklon", 0}}, 5, 0, Always()},
        {"a second later is newer", {{"uklon", -1}}, 5, 60, AlwaysAnd({7})},
        {"statistics date earlier", {{"stat", -1}}, 5, 60, AlwaysAnd({3})},
        {"stat_count 0 forces statistics", {}, 0, 60, AlwaysAnd({3})},
        {"curves without marks", {{"crv", -1}}, 5, 60, Always()},
        {"gaps without gap channels", {{"zaz", -1}}, 5, 60, Always()},
        {"distortions without channels", {{"per_kuz", -1}, {"per_tel", -1}}, 5, 60, Always()},
        {"coordinate newer than the row", {}, 5, -1, GetAllTrailDataKinds()},
    };
    WriteTrip();
    for (const VStatusCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a single row; a leftover one would make the lookups by name
        // ambiguous.
        db.Run({"delete from msr_trail where filename = 'status.t6f'"});
        InsertRow(c.changes, c.statCount, c.dateComp);
        const auto before = TrailRows();
        EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), c.expected);
        EXPECT_EQ(TrailRows(), before) << "every date was set: nothing is written";
        EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
    }
}

TEST_F(VTripStatusTest, MissingDateWithoutRowsGetsTheFallbackAndItsKindFollowsItsCodes)
{
    WriteTrip();
    InsertRow({{"uklon", std::nullopt}, {"zaz", std::nullopt}});
    // The gradient is in the file: slopes are out of date; no gap channel: gaps are not.
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), AlwaysAnd({7}));
    // With no slope or gap rows to take a date from, the fallback is one second before the ride's
    // start. That is earlier than the gradient block at the ride's end, so kind 7 stays out of
    // date after the date is filled in.
    const VTime fallback = Shifted(trip.startTime, -1);
    EXPECT_EQ(Column("uklon_date"), fallback.ToString());
    EXPECT_EQ(Column("uklon_count"), "0");
    EXPECT_EQ(Column("zaz_date"), fallback.ToString());
    EXPECT_EQ(Column("zaz_count"), "0");
    EXPECT_EQ(Column("otst_count"), "7") << "complete pairs are kept";
    EXPECT_TRUE(Logged(L"status.t6f: Обновление счетчиков"));

    // Completed once: a second call writes nothing; the fallback date stays before the gradient's.
    const auto completed = TrailRows();
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), AlwaysAnd({7}));
    EXPECT_EQ(TrailRows(), completed);
}

TEST_F(VTripStatusTest, MissingDateWithRowsGetsTheirLatestDateAndCount)
{
    WriteTrip();
    // The returned id links the detail rows below to this trip.
    const std::string trail = std::to_string(InsertRow({{"uklon", std::nullopt}, {"crv", std::nullopt}}));
    const VTime older = Shifted(trip.endTime, -100);
    const VTime latest = Shifted(trip.endTime, 100);
    // Two dated slopes show that the latest date is taken, and the undated slope of other.t6f
    // shows that rows are filtered by trip. The curves are inserted without a date or a trip id:
    // both come through their plan element, so crv_date is the element's date and crv_count is 2.
    db.Run({"insert into msr_uklon (msr_trail_id, date_comp, abscoord) values (" + trail + ", " + Literal(older) +
                ", 1)",
            "insert into msr_uklon (msr_trail_id, date_comp, abscoord) values (" + trail + ", " + Literal(latest) +
                ", 2)",
            "insert into msr_trail (filename) values ('other.t6f')",
            "insert into msr_uklon (msr_trail_id, abscoord) select id, 3 from msr_trail where filename = 'other.t6f'",
            "insert into msr_plan_elem (msr_trail_id, date_comp, start_abs) values (" + trail + ", " + Literal(older) +
                ", 1)",
            "insert into msr_curve (msr_plan_elem_id, number_in_trail) select id, 1 from msr_plan_elem",
            "insert into msr_curve (msr_plan_elem_id, number_in_trail) select id, 2 from msr_plan_elem"});
    // The latest slope row is newer than the file's gradient; the curves' marks are not in the file.
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), Always());
    EXPECT_EQ(Column("uklon_date"), latest.ToString());
    EXPECT_EQ(Column("uklon_count"), "2") << "the other trip's row is not counted";
    EXPECT_EQ(Column("crv_date"), older.ToString());
    EXPECT_EQ(Column("crv_count"), "2") << "the curves below the trip's plan elements";
    EXPECT_TRUE(Logged(L"status.t6f: Обновление счетчиков"));
}

TEST_F(VTripStatusTest, FileWithoutCorruptFlagsGivesNothingAfterTheCompletion)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    // Without this code the result is empty, lacking even the four baseline kinds. The row is
    // dated 100 seconds before the ride's end, so a coordinate newer than the row does not bring
    // the full set either.
    std::erase(spec.codes, CORRUPT_BLOCK);
    WriteTrip(spec);
    InsertRow({{"uklon", std::nullopt}}, 5, -100);
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), VTripDataKinds());
    // The missing date was still completed, although no kind was returned.
    EXPECT_EQ(Column("uklon_date"), Shifted(trip.startTime, -1).ToString());
}

TEST_F(VTripStatusTest, FileThatDoesNotOpenGivesNothing)
{
    WriteTrip();
    InsertRow({{"uklon", std::nullopt}});
    const auto before = TrailRows();
    // The database is what decides here: a name without a row gives the full set even though no
    // such file exists.
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), VFileName(Path("gone.t6f"))),
              GetAllTrailDataKinds()) << "not in the database";
    // Now the row exists but its file is gone. The result is empty, and the NULL uklon_date is
    // left as it was, so completion depends on the file being opened.
    std::filesystem::remove(folder / NAME);
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), VTripDataKinds());
    EXPECT_EQ(TrailRows(), before);
}

TEST_F(VTripStatusTest, NewerHandCorrectedFlagsAloneGiveEverything)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    const auto handType = static_cast<std::uint32_t>(GetParameterBlockType(HAND_CORRUPT_BLOCK));
    // The flag words are all zero, so it is the block's date and not a set flag that decides the
    // results below.
    spec.wordBlocks[handType].words.assign(2000, 0);
    WriteTrip(spec);
    InsertRow({}, 5, 0);
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), Always()) << "dated with the row: not newer";

    db.Run({"delete from msr_trail where filename = 'status.t6f'"});
    // trip.endTime is known from the write above. One second later than both the ride's end and
    // the row's date is enough to give the full set.
    spec.blockEndTimes[handType] = Shifted(trip.endTime, 1);
    WriteTrip(spec);
    InsertRow({}, 5, 0);
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), GetAllTrailDataKinds());
}

// The option offers only the rail-profile wear ("ППР", "ППР по рабочей грани"): the car's wear
// sensors never make the curves out of date, their other codes do.
TEST_F(VTripStatusTest, CurvesFollowTheRailProfileWear)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    spec.codes.push_back(WEAR_LEFT);
    spec.codes.push_back(WEAR_RIGHT);
    spec.curveMarkBlocks = {static_cast<std::uint32_t>(GetParameterBlockType(CURVE_MARKS))};
    // Written once to learn trip.endTime, which the shifted block date on the next line needs,
    // then written again with that date.
    WriteTrip(spec);
    spec.blockEndTimes[static_cast<std::uint32_t>(GetParameterBlockType(WEAR_LEFT))] = Shifted(trip.endTime, 1);
    WriteTrip(spec);
    InsertRow();
    // Kept as a named local so that the option covers both queries in this test.
    VScopedDetectOption source(L"WEAR_SOURCE", L"ППР");
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), Always());

    db.Run({"delete from msr_trail where filename = 'status.t6f'"});
    // The wear block keeps its later date, so the CURV date is the only difference from the first
    // query and accounts for kind 1. Both blocks are 1 second after the ride's end while the row
    // is 60 seconds after it: newer than crv_date, but not than the row.
    spec.blockEndTimes[static_cast<std::uint32_t>(GetParameterBlockType(CURV))] = Shifted(trip.endTime, 1);
    WriteTrip(spec);
    InsertRow();
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), AlwaysAnd({1}));
}

TEST_F(VTripStatusTest, JagsOfPlanProfileAndAccelerationsComeTogether)
{
    VSyntheticTripSpec spec = MeasurementTripSpec(500);
    spec.curveMarkBlocks = {static_cast<std::uint32_t>(GetParameterBlockType(CURVE_MARKS))};
    spec.profileMarks = {{10600, 0, false}, {10900, 10, false}};
    WriteTrip(spec);
    // A single old date, that of the jag pair, brings in two kinds at once; the curve and profile
    // marks written above are in the file for them.
    InsertRow({{"jag", -1}});
    EXPECT_EQ(GetTrailDataToUpdate(db.GetDatabase(), file), AlwaysAnd({10, 15}));
}

TEST(VTripKindsTest, NamesAndCounterPairs)
{
    EXPECT_EQ(JoinTripDataKindNames({0, 6, 8, 17}),
              L"Отступления, Длины рельсов, Перекосы на базе вагона и тележки, Оценка по план.скоростям");
    // There are 22 kinds and 22 is not one of their numbers; it yields a placeholder name rather
    // than an error.
    EXPECT_EQ(GetTripDataKindName(22), L"???");
    EXPECT_EQ(GetTripCounterPairs().size(), 16u);
    // Pairs and kinds do not match one to one: kinds 4 and 8 have two pairs each, and kind 14 has
    // none, so callers must accept an empty list.
    EXPECT_EQ(GetTripCounterPairs(4).size(), 2u);
    EXPECT_EQ(GetTripCounterPairs(8).size(), 2u);
    EXPECT_TRUE(GetTripCounterPairs(14).empty());
}

} // namespace
