/*
 * Checks how AddTrailHeader writes the msr_trail row of a trip and how GetTrailId finds it by file
 * name. The first load inserts the row with zero counters; a later load of the same trip refreshes
 * its description and keeps the counters and the texts entered by hand. A different trip under a
 * known name, or a name held by several rows, is refused with nothing changed. Both functions work
 * in a transaction of the caller, so the fixture's Load starts one and commits or rolls it back by
 * the returned text.
 */
#include "calclib/measurements/trailheader.h"

#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The first test reads the row by index, 0 for adm_way_id up to 17 for crv_optics, so a change of
// order here must be followed there.
const std::string trailColumns =
    "adm_way_id, nvps, date_trail, start_abs, end_abs, start_km, start_m, end_km, end_m, filename, "
    "enu_type_of_trail_id, prog_version, vps_vendor, vps_model, fio, version_live, source_live, crv_optics";

// Prefixes of column pairs: the test adds _count and _date to each. The pair of the way markers is
// left out because the header does not fill it.
const char* const counterKinds[] = {"otst", "crv", "pasp", "stat", "zaz", "prof", "planspd", "jag",
                                    "spala_marker", "opmark", "per_tel", "per_kuz", "uklon", "pulled", "pr_ngr"};

// Gives each test a database of its own as a member, with helpers to write a trip, load its header
// and read the row back.
class TrailHeaderTest : public ::testing::Test
{
protected:
    // The trip file of the name in the test's folder.
    boost::shared_ptr<VDataSet> Trip(const std::string& name, const VSyntheticTripSpec& spec = MeasurementTripSpec())
    {
        return WriteMeasurementTrip(db.TripPath(name), spec);
    }

    // AddTrailHeader in a transaction of its own, committed when it succeeds.
    std::wstring Load(const boost::shared_ptr<VDataSet>& dataSet)
    {
        // A failed load is rolled back, so later checks see what a caller would keep after an
        // error.
        VIBTransaction transaction;
        db.GetDatabase()->StartTransaction(transaction);
        const std::wstring result = AddTrailHeader(db.GetDatabase(), transaction, dataSet);
        if (result.empty())
            db.GetDatabase()->Commit(transaction);
        else
            db.GetDatabase()->Rollback(transaction);
        return result;
    }

    std::vector<std::string> Row(const std::string& file, const std::string& columns = trailColumns)
    {
        // The name is bound as a cell, so its characters need no quoting.
        const auto rows = db.Select("select " + columns + " from msr_trail where filename = ?",
                                    {VIBField::FromText(Utf8ToWString(file))});
        // When there is not exactly one row, the result is a single text such as "rows: 0". It
        // makes a comparison fail with a readable reason instead of reading past an empty list.
        return rows.size() == 1 ? rows[0] : std::vector<std::string>{"rows: " + std::to_string(rows.size())};
    }

    std::string Column(const std::string& file, const std::string& column) { return Row(file, column).at(0); }

    VMeasurementDatabase db;
};

} // namespace

TEST_F(TrailHeaderTest, FirstLoadInsertsTheRowWithEmptyCounters)
{
    // Trip types may be negative; the stored value must keep the sign.
    auto trip = Trip("first.t6f");
    trip->SetTrailType(-3);
    ASSERT_EQ(Load(trip), L"");

    const VWaySection section = trip->GetWaySection();
    const auto row = Row("first.t6f");
    // Fatal, as the indexes below need all 18 columns; the message shows the first element, which
    // holds the row count when the row was not found.
    ASSERT_EQ(row.size(), 18u) << row.at(0);
    EXPECT_EQ(row[0], "1001"); // the fixture way of direction 90001, way 1
    EXPECT_EQ(row[1], "ВИК-01");
    EXPECT_EQ(row[2], "2024-06-15 10:00:00");
    EXPECT_EQ(std::stod(row[3]), 10500);
    // The end is the coordinate of the last frame, one 0.25 m step short of the full kilometre.
    EXPECT_NEAR(std::stod(row[4]), 10500 + 999.75, 1E-6);
    EXPECT_EQ(row[5], std::to_string(section.start.km));
    EXPECT_EQ(row[7], std::to_string(section.end.km));
    EXPECT_EQ(row[9], "first.t6f");
    EXPECT_EQ(row[10], "-3");
    EXPECT_EQ(row[11], WStringToUtf8(GetVersionWithDate()));
    EXPECT_EQ(row[15], "NULL"); // no creating program in the history
    EXPECT_EQ(row[16], "Синтетическая поездка");
    EXPECT_EQ(row[17], "0");
    // Each prefix is copied into a string so that the suffix can be appended with a plus.
    for (const std::string kind : counterKinds)
    {
        EXPECT_EQ(Column("first.t6f", kind + "_count"), "0") << kind;
        // One second before the file's creation, the ride's start in the fixture.
        EXPECT_EQ(Column("first.t6f", kind + "_date"), "2024-06-15 09:59:59") << kind;
    }
    // The way markers' pair is their loader's.
    EXPECT_EQ(Row("first.t6f", "marker_count, marker_date"), (std::vector<std::string>{"NULL", "NULL"}));

    // Filled beforehand, so the later comparison with an empty text proves that GetTrailId clears
    // it on success.
    std::wstring failure = L"unset";
    VIBTransaction transaction;
    db.GetDatabase()->StartReadOnlyTransaction(transaction);
    EXPECT_EQ(GetTrailId(db.GetDatabase(), transaction, L"first.t6f", &failure),
              std::stoll(db.SelectOne("select id from msr_trail where filename = 'first.t6f'")));
    EXPECT_EQ(failure, L"");
    // An unknown name gives 0 and is no failure, unlike the -1 of a lookup the server refused. The
    // failure text is optional.
    EXPECT_EQ(GetTrailId(db.GetDatabase(), transaction, L"unknown.t6f"), 0);
    db.GetDatabase()->Rollback(transaction);
}

TEST_F(TrailHeaderTest, SecondLoadRefreshesTheDescriptionAndKeepsCountersAndOrigin)
{
    auto trip = Trip("again.t6f");
    ASSERT_EQ(Load(trip), L"");
    // Two groups are planted in one statement: start_abs and prog_version must be overwritten by
    // the next load, the others must survive it.
    db.Run({"update msr_trail set otst_count = 17, otst_date = '2025-01-02 03:04:05', vps_vendor = 'Завод', "
            "vps_model = 'Модель', fio = 'Петров', crv_optics = 1, version_live = '3.1.1', "
            "start_abs = 1, prog_version = 'old' where filename = 'again.t6f'"});
    // The id is among the columns, so a row deleted and inserted anew would be noticed.
    const auto before = Row("again.t6f", "id, filename, vps_vendor, vps_model, fio, crv_optics, otst_count, otst_date, "
                                         "crv_date, date_comp");

    trip->SetTrailType(2);
    trip->SetDataSource(L"");
    ASSERT_EQ(Load(trip), L"");
    EXPECT_EQ(Row("again.t6f", "id, filename, vps_vendor, vps_model, fio, crv_optics, otst_count, otst_date, "
                               "crv_date, date_comp"),
              before);
    // The emptied source is written as an empty text, while version_live keeps its value because
    // the trip names no creating program.
    EXPECT_EQ(Row("again.t6f", "start_abs, enu_type_of_trail_id, source_live, prog_version, version_live"),
              (std::vector<std::string>{"10500", "2", "", WStringToUtf8(GetVersionWithDate()), "3.1.1"}));
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where filename = 'again.t6f'"), "1");
}

TEST_F(TrailHeaderTest, MetresAreTruncated)
{
    VSyntheticTripSpec spec = MeasurementTripSpec();
    // Chosen so that rounding and cutting differ: metre 345.9 would round to 346 but must be
    // stored as 345.
    spec.startCoordinate = 11345.9;
    auto trip = Trip("metres.t6f", spec);
    const VWaySection section = trip->GetWaySection();
    // Confirms that the fraction reached the section; without it the test would prove nothing.
    ASSERT_NEAR(section.start.m, 345.9, 1E-3);
    ASSERT_EQ(Load(trip), L"");
    EXPECT_EQ(Row("metres.t6f", "start_km, start_m"),
              (std::vector<std::string>{std::to_string(section.start.km), "345"}));
}

TEST_F(TrailHeaderTest, LiveTextsAreWrittenOnlyWhenTheyFit)
{
    // 2 + 28 + 2 characters make 32, the longest text that is accepted; the next one has 33.
    const std::string version32 = "3." + std::string(28, '1') + ".1";
    const std::string version33 = "3." + std::string(29, '1') + ".1";
    // The limit counts characters, not bytes: 32 Cyrillic letters take 64 bytes in UTF-8 and still
    // fit.
    const std::wstring source32(32, L'Ж');
    // The version is the part of the creator text after "live-", so "Создан программой live-3.5.7"
    // yields 3.5.7. A text that is too long is stored as NULL on insert, not cut; an empty source
    // is stored as an empty text.
    const struct
    {
        const char* name;
        std::wstring creator;
        std::wstring source;
        std::string version;
        std::string storedSource;
    } cases[] = {
        {"none.t6f", L"", L"ВИК", "NULL", "ВИК"},
        {"plain.t6f", L"Создан программой live-3.5.7", L"", "3.5.7", ""},
        {"v32.t6f", L"live-" + Utf8ToWString(version32), source32, version32, WStringToUtf8(source32)},
        {"v33.t6f", L"live-" + Utf8ToWString(version33), source32 + L"Ж", "NULL", "NULL"},
    };
    for (const auto& c : cases)
    {
        auto trip = Trip(c.name);
        // A trip without a creator record is a case of its own, which leaves the version NULL.
        if (!c.creator.empty())
            AddCreatorRecord(*trip, c.creator);
        trip->SetDataSource(c.source);
        ASSERT_EQ(Load(trip), L"") << c.name;
        EXPECT_EQ(Row(c.name, "version_live, source_live"), (std::vector<std::string>{c.version, c.storedSource}))
            << c.name;
    }
    // An update leaves a text that does not fit as it was.
    auto trip = Trip("plain.t6f");
    // The row already exists from the loop above with 3.5.7 and an empty source, so this load is
    // an update.
    AddCreatorRecord(*trip, L"live-" + Utf8ToWString(version33));
    trip->SetDataSource(source32 + L"Ж");
    ASSERT_EQ(Load(trip), L"");
    EXPECT_EQ(Row("plain.t6f", "version_live, source_live"), (std::vector<std::string>{"3.5.7", ""}));
}

TEST_F(TrailHeaderTest, WayCodesAreBoundAndAnUnknownWayIsNull)
{
    // A way is found only when direction and code both match. The code with quotes is compared as
    // one plain value and matches no way; pasted into the statement, it would become part of the
    // condition.
    const struct
    {
        const char* name;
        std::int32_t direction;
        std::string way;
        std::string id;
    } cases[] = {
        {"known.t6f", 90001, "2", "1002"},
        {"direction.t6f", 90002, "1", "NULL"},
        {"way.t6f", 90001, "9", "NULL"},
        {"quote.t6f", 90001, "1' or ''='", "NULL"},
    };
    for (const auto& c : cases)
    {
        VSyntheticTripSpec spec = MeasurementTripSpec();
        spec.header.directionCode = c.direction;
        spec.header.wayCode = c.way;
        // An unknown way does not fail the load: the row is written with a NULL way.
        ASSERT_EQ(Load(Trip(c.name, spec)), L"") << c.name;
        EXPECT_EQ(Column(c.name, "adm_way_id"), c.id) << c.name;
    }
}

TEST_F(TrailHeaderTest, AmbiguousWayFailsWithTheStatementAndTheServerText)
{
    // The schema forbids it; a database changed by hand may still hold two such ways.
    db.Run({"alter table adm_way drop constraint UNQ_WAY_CODE",
            "insert into adm_way (id, adm_direction_id, code) values (1003, 1001, '1')"});
    // The log position is taken before the load, so the search below sees only what this load
    // wrote.
    const std::size_t mark = LogMark();
    const std::wstring failure = Load(Trip("twice.t6f"));
    // A search for the text from position 0 backwards is a test of the beginning: the failure
    // starts with the statement.
    EXPECT_EQ(failure.rfind(L"insert into msr_trail (nvps, date_trail, filename, ", 0), 0u) << failure;
    // The end of the statement and a blank line separate it from the server's own text, so the
    // word looked for next must come from the server.
    const std::size_t separator = failure.find(L");\n\n");
    ASSERT_NE(separator, std::wstring::npos) << failure;
    EXPECT_NE(failure.find(L"singleton", separator), std::wstring::npos) << failure;
    EXPECT_TRUE(LogContains(LogTextsSince(mark), failure.substr(0, 40)));
    // The failed insert leaves no partial row behind.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where filename = 'twice.t6f'"), "0");
}

TEST_F(TrailHeaderTest, AnotherTripOfTheSameFileNameIsNotOverwritten)
{
    ASSERT_EQ(Load(Trip("same.t6f")), L"");
    // A counter other than zero would expose a row that was replaced by a fresh one.
    db.Run({"update msr_trail set otst_count = 5 where filename = 'same.t6f'"});
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());

    VSyntheticTripSpec otherCar = MeasurementTripSpec();
    // The file name stays the same and only the car differs, so the car number alone must be
    // enough to refuse the trip.
    otherCar.header.carNumber = L"ЦНИИ-4";
    const std::wstring carFailure = Load(Trip("same.t6f", otherCar));
    // The message shows the stored car, the new car and the file, which tells the user which two
    // trips collide.
    EXPECT_NE(carFailure.find(L"ВИК-01"), std::wstring::npos) << carFailure;
    EXPECT_NE(carFailure.find(L"ЦНИИ-4"), std::wstring::npos) << carFailure;
    EXPECT_NE(carFailure.find(L"same.t6f"), std::wstring::npos) << carFailure;
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);

    VSyntheticTripSpec otherDate = MeasurementTripSpec();
    // Now the car agrees and the start is one day later; the message must show both times.
    otherDate.header.start.day = 16;
    const std::wstring dateFailure = Load(Trip("same.t6f", otherDate));
    EXPECT_NE(dateFailure.find(L"2024-06-15 10:00:00"), std::wstring::npos) << dateFailure;
    EXPECT_NE(dateFailure.find(L"2024-06-16 10:00:00"), std::wstring::npos) << dateFailure;
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);

    // The same trip again is refreshed as usual.
    EXPECT_EQ(Load(Trip("same.t6f")), L"");
}

TEST_F(TrailHeaderTest, SeveralRowsOfTheNameChangeNothing)
{
    // Two rows of one name are possible only once the unique constraint is gone. With two
    // candidates there is no telling which to refresh, so the load stops.
    db.Run({"alter table msr_trail drop constraint UNQ_TRAIL",
            "insert into msr_trail (filename, nvps) values ('dup.t6f', 'a')",
            "insert into msr_trail (filename, nvps) values ('dup.t6f', 'b')"});
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    EXPECT_EQ(Load(Trip("dup.t6f")), TRAIL_NOT_UNIQUE_TEXT);
    // The wording is checked apart from the constant, so a changed text does not go unnoticed.
    EXPECT_EQ(TRAIL_NOT_UNIQUE_TEXT, L"Неуникальная запись о поездке");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
}

TEST_F(TrailHeaderTest, AFailedLookupIsReportedAndLeavesTheTransactionToTheCaller)
{
    VIBTransaction transaction;
    db.GetDatabase()->StartTransaction(transaction);
    // This row is deliberately not committed; it exists only inside the open transaction and
    // serves as the witness below.
    ASSERT_EQ(AddTrailHeader(db.GetDatabase(), transaction, Trip("kept.t6f")), L"");
    // A name longer than the column makes the server refuse the comparison.
    std::wstring failure;
    const std::size_t mark = LogMark();
    // The result -1 stands for a failed lookup, so a caller can tell it from 0 for a name that is
    // not there.
    EXPECT_EQ(GetTrailId(db.GetDatabase(), transaction, std::wstring(300, L'a'), &failure), -1);
    EXPECT_EQ(failure.rfind(L"select id from msr_trail where filename = ?;\n\n", 0), 0u) << failure;
    // Something must follow the statement and the blank line, namely the server's explanation.
    EXPECT_GT(failure.size(), std::wstring(L"select id from msr_trail where filename = ?;\n\n").size());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"select id from msr_trail where filename = ?;"));
    // The transaction is still open and still holds the new row.
    ASSERT_NE(transaction.handle, 0u);
    // The uncommitted row can be found only if the failed lookup did not roll the transaction
    // back.
    EXPECT_GT(GetTrailId(db.GetDatabase(), transaction, L"kept.t6f"), 0);
    // Ends the transaction that the lookup left open, and drops the row with it.
    db.GetDatabase()->Rollback(transaction);
}
