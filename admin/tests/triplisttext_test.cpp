/*
 * Checks the SQL that is built from lists of trip file names, first as plain text and then by
 * running it. Names reach a statement in two ways: quoted into the text as literals, or bound as
 * cells to the question marks of a query made for that many names. The text tests fix the quoting,
 * the refusal of control characters and the exact wording of the queries. The database tests enter
 * trips with awkward names and check that each list selects its own trips and no others.
 */
#include "admin/triplisttext.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Quoting doubles each apostrophe and wraps the name in a pair of its own. For ''.t6f the two
// become four, and the opening one makes five in a row. A semicolon, dashes or a bracket need no
// change, because inside the literal they are plain characters.
TEST(TripListTextTest, NamesBecomeLiteralsInSelectionOrder)
{
    const struct
    {
        std::vector<std::wstring> names;
        std::wstring list;
    } cases[] = {
        {{L"a.t6f"}, L"'a.t6f'"},
        {{L"a.t6f", L"b'c.t6f"}, L"'a.t6f', 'b''c.t6f'"},
        {{L"b'c.t6f", L"a.t6f"}, L"'b''c.t6f', 'a.t6f'"},
        {{L"''.t6f"}, L"'''''.t6f'"},
        {{L"x'); drop table msr_trail; --.t6f"}, L"'x''); drop table msr_trail; --.t6f'"},
        {{L"Поездка 1.t6f"}, L"'Поездка 1.t6f'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteTripNames(c.names), c.list);
    // The same list goes between the brackets of the `in` condition, without further treatment.
    EXPECT_EQ(TripIdsQuery({L"a.t6f", L"b'c.t6f"}), L"select id from msr_trail where filename in ('a.t6f', 'b''c.t6f')");
}

TEST(TripListTextTest, ControlCharacterIsRefusedNamingTheFile)
{
    // Covers line breaks, the tab, the delete character, one from the range above it and a zero.
    // The last name is put together from a one-character string because a literal starting with a
    // zero would be read as empty.
    for (const std::wstring& bad : {std::wstring(L"a\nb.t6f"), std::wstring(L"a\tb.t6f"), std::wstring(L"a\rb"),
                                   std::wstring(L"a\x7f"), std::wstring(L"a\x85"), std::wstring(1, L'\0') + L"x"})
    {
        try
        {
            // The bad name comes second, so a check of the first name alone would not pass, and
            // the details must name the bad file and not good.t6f.
            QuoteTripNames({L"good.t6f", bad});
            // Reached only if nothing was thrown. The test catches by hand because it also
            // compares the message and details, which `EXPECT_THROW` cannot do.
            ADD_FAILURE() << "accepted";
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Недопустимый символ в имени файла");
            EXPECT_EQ(e.GetDetails(), bad);
        }
        // Names sent as parameters are held to the same rule as quoted ones, although a bound
        // value could not end a literal.
        EXPECT_THROW(TripNameCells({bad}), VException);
        EXPECT_THROW(KilometreQuery(L"1", L"2", L"3", {bad}), VException);
    }
}

// The texts are compared whole, so any change of a column, alias or space shows here. Column names
// and their order matter to whoever reads the results by them.
TEST(TripListTextTest, QueriesKeepTheirTexts)
{
    EXPECT_EQ(TripWaysQuery({L"a.t6f", L"b'c.t6f"}),
              L"select distinct t.adm_way_id as adm_way_id, c.start_km as start_km, c.start_m as start_m, c.end_km as "
              L"end_km, c.end_m as end_m, cast(s.abscoord as integer) as start_abs, cast (e.abscoord as integer) as "
              L"end_abs from msr_trail t left join GET_WAY_COORD_DATES(t.adm_way_id, CURRENT_DATE, CURRENT_DATE) c on "
              L"1=1 left join get_abscoord_fast(t.adm_way_id, c.START_KM, c.START_M, CURRENT_DATE) s on 1=1 left "
              L"join get_abscoord_fast(t.adm_way_id, c.END_KM, c.END_M, CURRENT_DATE) e on 1=1 where filename in "
              L"('a.t6f', 'b''c.t6f')");
    // The kilometre is pasted in twice and the server works out the end: for 12 the range runs
    // from 12 to 12+1, both at metre 0. The absolute bounds are passed in as given, and only the
    // way comes from the trips.
    EXPECT_EQ(KilometreQuery(L"12", L"11000", L"12000", {L"a.t6f", L"b'c.t6f"}),
              L"select distinct msr_trail.adm_way_id as adm_way_id, 12 as start_km, 0 as start_m, 12+1 as end_km, 0 "
              L"as end_m, 11000 as start_abs, 12000 as end_abs  from msr_trail where filename in ('a.t6f', "
              L"'b''c.t6f')");
    // The argument sets the number of question marks, so the caller must bind exactly that many
    // cells. A kilometre is kept unless it starts beyond the trip's larger end or finishes before
    // the smaller one. `maxvalue` and `minvalue` make this hold for trips that run down the way
    // too.
    EXPECT_EQ(CoveredKilometresQuery(2),
              "select distinct t.adm_way_id, k.km, k.start_abs, k.end_abs from msr_trail t join "
              "get_km_abs(t.adm_way_id, current_date) k on 1=1 where t.filename in (?, ?) and not k.start_abs > "
              "maxvalue(t.start_abs, t.end_abs) and not k.end_abs < minvalue(t.start_abs, t.end_abs) order by 1, 3");
    EXPECT_EQ(CoveredKilometresQuery(1),
              "select distinct t.adm_way_id, k.km, k.start_abs, k.end_abs from msr_trail t join "
              "get_km_abs(t.adm_way_id, current_date) k on 1=1 where t.filename in (?) and not k.start_abs > "
              "maxvalue(t.start_abs, t.end_abs) and not k.end_abs < minvalue(t.start_abs, t.end_abs) order by 1, 3");
    EXPECT_EQ(TripWayIdsQuery(2), "select filename, adm_way_id from msr_trail where filename in (?, ?)");
    const std::vector<VIBField> cells = TripNameCells({L"a.t6f", L"b'c.t6f"});
    ASSERT_EQ(cells.size(), 2u);
    // A cell keeps the apostrophe single: doubling belongs to literals, and here it would change
    // the name that is looked up.
    EXPECT_EQ(cells[0].ToString(std::locale::classic()), L"a.t6f");
    EXPECT_EQ(cells[1].ToString(std::locale::classic()), L"b'c.t6f");
}

// Trip rows whose names hold the characters that would end a literal or a statement: each list
// selects exactly its trips, and the table stays whole.
class TripListTextDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIBDatabase& database = *db.GetDatabase();
        VTransactionGuard transaction(database);
        // The names are bound as parameters, so entering them does not depend on the quoting under
        // test. All trips get the same way and the same range and differ only by name.
        for (const std::wstring& name : NAMES)
            database.ExecuteWithParams(transaction.Get(),
                                       "insert into msr_trail (filename, adm_way_id, start_abs, end_abs) values (?, "
                                       "(select min(id) from adm_way), 10500, 11500)",
                                       {VIBField::FromText(name)});
        // Makes the rows visible to queries that run in other transactions.
        transaction.Commit();
    }

    // Takes the first column and sorts it, since the queries here set no order and the result is
    // compared as a list.
    std::vector<std::string> Names(const std::vector<std::vector<std::string>>& rows) const
    {
        std::vector<std::string> names;
        for (const auto& row : rows)
            names.push_back(row.at(0));
        std::sort(names.begin(), names.end());
        return names;
    }

    // Each name after the first carries one danger: an apostrophe, a semicolon, comment dashes, a
    // closing bracket. The last joins several: pasted without doubling, it would close the list
    // and add a condition that is true for every row, so the query would return all trips.
    const std::vector<std::wstring> NAMES = {L"a.t6f", L"b'c.t6f", L"d;e.t6f", L"f--g.t6f", L"h).t6f", L"i') or ('1'='1"};
    VMeasurementDatabase db;
};

TEST_F(TripListTextDatabaseTest, ListsSelectExactlyTheirTrips)
{
    const std::string all = db.SelectOne("select count(*) from msr_trail");
    // zz.t6f is never entered, so its list must select nothing.
    const std::vector<std::vector<std::wstring>> lists = {
        {L"b'c.t6f"}, {L"d;e.t6f", L"f--g.t6f"}, {L"h).t6f"}, {L"i') or ('1'='1"}, {L"a.t6f", L"h).t6f"}, {L"zz.t6f"}};
    for (const auto& list : lists)
    {
        std::vector<std::string> expected;
        for (const std::wstring& name : list)
            if (name != L"zz.t6f")
                expected.push_back(WStringToUtf8(name));
        std::sort(expected.begin(), expected.end());
        const std::string sql =
            "select filename from msr_trail where id in (" + WStringToUtf8(TripIdsQuery(list)) + ")";
        EXPECT_EQ(Names(db.Select(sql)), expected) << sql;
        // Runs the kilometre query as an inner select to show that the server accepts it with
        // these names. All names share one way, so the way alone would let every trip through; the
        // second condition on the name narrows the result again.
        const std::string kilometre =
            "select filename from msr_trail where adm_way_id in (select adm_way_id from (" +
            WStringToUtf8(KilometreQuery(L"11", L"10000", L"11000", list)) + ")) and filename in (" +
            WStringToUtf8(QuoteTripNames(list)) + ")";
        EXPECT_EQ(Names(db.Select(kilometre)), expected) << kilometre;
    }
    // The same total as at the start shows that no text inside a name ran as a statement of its
    // own.
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail"), all);
}

// Trip p runs up the fixture way over 10500 to 11500, trip q down it from 13500 to 12500, trip r
// within p: the kilometres 10 and 11 of p (the standard ones reach the next one's first metre:
// 10001 to 11001, 11001 to 12001), 12 (metres 1 to 1200: 12001 to 13200) and 13 (900 m: 13200 to
// 14100) of q, each once and along the way; a name that is not entered adds none.
TEST_F(TripListTextDatabaseTest, CoveredKilometresAreThoseOfEveryTripOnce)
{
    db.Run({"insert into msr_trail (filename, adm_way_id, start_abs, end_abs) values ('p.t6f', 1001, 10500, 11500)",
            "insert into msr_trail (filename, adm_way_id, start_abs, end_abs) values ('q.t6f', 1001, 13500, 12500)",
            "insert into msr_trail (filename, adm_way_id, start_abs, end_abs) values ('r.t6f', 1001, 10600, 10700)"});
    // The downward trip is named first, yet its kilometres must come last, so the order has to
    // come from the query. Trip r touches only kilometre 10, which p already gives, and must not
    // add a second row.
    const std::vector<std::wstring> names = {L"q.t6f", L"p.t6f", L"r.t6f", L"zz.t6f"};
    // Kilometre 11 of q is left out because it ends at 12001, before the trip's smaller end 12500.
    // Kilometre 12 ends at 13200 and stays. For p, kilometre 12 starts at 12001, beyond 11500, and
    // drops out.
    EXPECT_EQ(db.Select(CoveredKilometresQuery(names.size()), TripNameCells(names)),
              (std::vector<std::vector<std::string>>{{"1001", "10", "10001", "11001"},
                                                     {"1001", "11", "11001", "12001"},
                                                     {"1001", "12", "12001", "13200"},
                                                     {"1001", "13", "13200", "14100"}}));
    // A name without a trip row yields no row at all, so the result can be shorter than the list
    // of names.
    EXPECT_EQ(db.Select(TripWayIdsQuery(2), TripNameCells({L"p.t6f", L"zz.t6f"})),
              (std::vector<std::vector<std::string>>{{"p.t6f", "1001"}}));
}

} // namespace
