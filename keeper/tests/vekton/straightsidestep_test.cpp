/*
 * Tests the import of left-side straightening thread stretches at two levels. The first tests hand
 * single rows to StraightSideRow and compare the values, findings and position it returns, with no
 * database. The fixture tests import whole packages through the step, then read back the stored
 * rows, the journal and the list the loader builds. Those tests share the fixture's database and
 * transaction, so an import builds on what earlier imports in the same test left. CommitImport
 * comes before each load through Loaded.
 */
#include "keeper/vekton/straightsidestep.h"

#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;

// A row that passes every check. Each case changes only the fields it is about, so an unexpected
// finding can be traced to them.
const VVektonRowMap GOOD = {{L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"}, {L"END_KM", L"12"},
                            {L"END_M", L"300"},   {L"ROWSTAMP", L"17"}};

// The value is a pointer so that nullptr can stand for a missing value, which the messages print
// as NULL, as distinct from an empty text.
VVektonRowMap With(const std::wstring& name, const wchar_t* value)
{
    return VektonRowWith(GOOD, {{name, value}});
}

// Starts with a space because it follows the quoted value directly. With an empty value the
// message therefore has two spaces in a row after the colon.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(StraightSideRowTest, EveryStretchIsOfTheLeftSide)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    // The expected values are the four bounds, the side, always -1, and the row stamp last. An
    // unreadable stamp becomes NULL with a warning, and the row is still accepted.
    const VCase cases[] = {
        {GOOD, {L"11", L"200", L"12", L"300", L"-1", L"17"}, {}},
        // The order of the bounds is the database's to judge.
        {With(L"END_KM", L"10"), {L"11", L"200", L"10", L"300", L"-1", L"17"}, {}},
        {With(L"ROWSTAMP", L"x"),
         {L"11", L"200", L"12", L"300", L"-1", L"NULL"},
         {VektonFinding('W', -7, L"LRR: ROWSTAMP не является целым числом: x", false)}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = StraightSideRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_EQ(row.findings, c.findings);
        // The position comes from BEGIN_KM and BEGIN_M, which no case changes.
        EXPECT_EQ(row.km, 11);
        EXPECT_EQ(row.m, 200);
    }
}

TEST(StraightSideRowTest, TheFirstBadBoundRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
    };
    // One case for each bound. "1,5" fails as a fraction, and 99999999999 consists of digits only
    // but exceeds the 32-bit maximum of 2147483647. The message quotes the raw text, not a
    // converted number.
    const VCase cases[] = {
        {With(L"BEGIN_KM", L""), L"Ошибочный начальный километр: " + WAY},
        {With(L"BEGIN_M", L"1,5"), L"Ошибочный начальный метр: 1,5" + WAY},
        // END_M is not looked at after a bad END_KM.
        {[] {
             VVektonRowMap row = With(L"END_KM", nullptr);
             row[L"END_M"] = L"y";
             return row;
         }(),
         L"Ошибочный конечный километр: NULL" + WAY},
        {With(L"END_M", L"99999999999"), L"Ошибочный конечный метр: 99999999999" + WAY},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = StraightSideRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        // A refused row must carry no values, not even the bounds read before the bad one.
        EXPECT_TRUE(row.values.empty()) << c.text;
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
    }
}

namespace
{

class StraightSideStepTest : public VVektonFrameCasesTest
{
protected:
    StraightSideStepTest() : VVektonFrameCasesTest(StraightSideStep()) {}

    // A stretch of way "1" from beginKm/100 to endKm/900.
    VVektonPackageRow Side(const std::wstring& id, const std::wstring& beginKm, const wchar_t* endKm) const
    {
        VVektonPackageRow row = Stretch(id, beginKm);
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it->first == "END_KM")
            {
                // A null endKm removes the field from the row altogether instead of storing an
                // empty text. The step reports such a bound as NULL.
                if (endKm)
                    it->second = endKm;
                else
                    row.erase(it);
                // Needed after the erase, which leaves the iterator unusable for the loop's
                // increment.
                break;
            }
        return row;
    }
    // The stretches of the way's current period: bpd_id, bounds, side, rowstamp.
    VRows Sides()
    {
        // Reads in the step's own transaction, so a test sees the imported rows before
        // CommitImport. Sorting by start keeps the expected lists independent of insertion order.
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, start_km, start_m, end_km, end_m, enu_side_id, rowstamp from apr_straight_side "
                      "where apr_straight_side_period_id = 2001 order by start_km, start_m");
    }
    // The loaded list: start, end and side of each record.
    static std::vector<std::tuple<double, double, std::int32_t>> Threads(const VAprinfo& aprinfo)
    {
        std::vector<std::tuple<double, double, std::int32_t>> threads;
        for (const VAprinfoIndexRecord& record : aprinfo.threadStraightList.GetItems())
            threads.emplace_back(record.base, record.end, record.value);
        return threads;
    }
};

} // namespace

TEST_F(StraightSideStepTest, TheFrameCasesOfTheStep)
{
    ExpectFrameCases();
}

// Rows 2 and 3 fail at different points. Row 2 runs from 12/100 to 11/900, which StraightSideRow
// accepts and the table's check rejects. Row 3 has no END_KM and never reaches an insert. Rows 1
// and 4 are stored, hence 2 of 4.
TEST_F(StraightSideStepTest, AStretchEndingBeforeItsStartIsRefusedByTheDatabaseAndTheNextGoOn)
{
    const VVektonStepResult result =
        Import({Side(L"1", L"11", L"11"), Side(L"2", L"12", L"11"), Side(L"3", L"13", nullptr), Side(L"4", L"14", L"14")});
    EXPECT_EQ(result.summary, L"участков с левой рихтовочной нитью: 2 из 4");
    // The fixture's stretch on km 13 went with the full import.
    EXPECT_EQ(Sides(), (VRows{{L"1", L"11", L"100", L"11", L"900", L"-1", L"51"},
                              {L"4", L"14", L"100", L"14", L"900", L"-1", L"54"}}));
    VRows journal = Journal();
    // Must stop the test on a wrong size, since journal[1] is indexed next.
    ASSERT_EQ(journal.size(), 4u);
    // The database's text around the check's message names its inner trigger.
    EXPECT_EQ(journal[1].at(2).find(L"Operation violates CHECK constraint Координаты начала участка рихтовочной нити "
                                    L"должны быть меньше координат конца on view or table APR_STRAIGHT_SIDE"),
              0u)
        << journal[1].at(2);
    // Only the start of this text is fixed, and it has just been checked. Blanking it lets the
    // whole journal be compared in one go.
    journal[1].at(2) = L"";
    // The database's refusal is logged with the failed statement, the rule's refusal with the row
    // stamp 53 instead. The closing row carries the position of the last stretch, 14/100.
    EXPECT_EQ(
        journal,
        (VRows{{L"I", L"-1", L"Левая рихтовочная нить: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"},
               {L"E", L"-32766", L"", L"1001",
                L"insert into APR_STRAIGHT_SIDE (apr_straight_side_period_id, start_km, start_m, end_km, end_m, "
                L"enu_side_id, rowstamp, bpd_id) values (2001, 12, 100, 11, 900, -1, 52, 2)",
                L"NULL", L"12", L"100"},
               {L"E", L"-7", L"Ошибочный конечный километр: NULL" + WAY, L"1001", L"NULL", L"53", L"13", L"100"},
               {L"I", L"-1", L"Импортировано участков с левой рихтовочной нитью: 2 из 4", L"NULL", L"NULL", L"NULL",
                L"14", L"100"}}));
}

// The start kilometre "x" would be refused in an ordinary row. Here the row must still delete
// stretch 1, and as a deletion it is not counted: 0 of 1.
TEST_F(StraightSideStepTest, AWithdrawalDeletesWithoutLookingAtItsBounds)
{
    Import({Side(L"1", L"11", L"11"), Side(L"2", L"12", L"12")});
    VVektonPackageRow withdrawal = VektonChangedRow(Side(L"1", L"x", L"11"), L"1");
    const VVektonStepResult result = Import({withdrawal});
    EXPECT_TRUE(result.updateMode);
    EXPECT_EQ(Sides(), (VRows{{L"2", L"12", L"100", L"12", L"900", L"-1", L"52"}}));
    const VRows journal = Journal(2);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].at(2), L"Левая рихтовочная нить: обновление");
    EXPECT_EQ(journal[1].at(2), L"Импортировано участков с левой рихтовочной нитью: 0 из 1");
}

TEST_F(StraightSideStepTest, TheLoaderReadsTheLeftSideOverEachStretch)
{
    const std::vector<VVektonPackageRow> package = {Side(L"1", L"11", L"11"), Side(L"2", L"12", L"12")};
    Import(package);
    CommitImport();
    const VAprinfo first = Loaded();
    // Holds a reference to the first load and also serves the later comparisons, so the imports
    // must not shift the way's coordinates.
    const auto at = [&first](std::int32_t km, float m) { return first.GetAbsCoord(VWayCoord(km, m)); };
    using VThreads = std::vector<std::tuple<double, double, std::int32_t>>;
    // The list covers the way without gaps: -1 on a stretch and 1 elsewhere. Two stretches
    // therefore give five records, from absCoordBase to absCoordEnd.
    const VThreads expected = {{first.absCoordBase, at(11, 100), 1}, {at(11, 100), at(11, 900), -1},
                               {at(11, 900), at(12, 100), 1},       {at(12, 100), at(12, 900), -1},
                               {at(12, 900), first.absCoordEnd, 1}};
    EXPECT_EQ(Threads(first), expected);

    // The same package again: the same rows and the same list.
    const VRows stored = Sides();
    // A full import replaces the stored stretches. If it added to them, there would be four rows
    // here instead of two.
    Import(package);
    CommitImport();
    EXPECT_EQ(Sides(), stored);
    EXPECT_EQ(Threads(Loaded()), expected);

    // An update moving one stretch leaves it once, at its new place.
    VVektonPackageRow moved = VektonChangedRow(Side(L"2", L"13", L"13"), L"0");
    // The row has the id of a stored stretch, so its old place on km 12 must go: two rows remain,
    // not three.
    Import({moved});
    CommitImport();
    EXPECT_EQ(Sides().size(), 2u);
    EXPECT_EQ(Threads(Loaded()), (VThreads{{first.absCoordBase, at(11, 100), 1}, {at(11, 100), at(11, 900), -1},
                                           {at(11, 900), at(13, 100), 1},       {at(13, 100), at(13, 900), -1},
                                           {at(13, 900), first.absCoordEnd, 1}}));
}
