/*
 * Two import steps for rails are tested: the left alignment rail from LRR, and welded long rails
 * from NAKL. The rule tests map single rows without a database and compare the action, the values
 * and the journal entry. The step tests import whole tables and read back the rails, the journal
 * and the log. A straight side gives one row on side -1, while a long rail gives two rows, sides 1
 * and -1, that are stored together or not at all.
 */
#include "keeper/rmnk/railsteps.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rmnkrows;

namespace
{

using VAction = VRmnkRowResult::VAction;
using VTexts = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::wstring>>;

// One row and what its step has to make of it. The entry and the logged line are compared only
// when the action is JOURNALLED.
struct VRailCase
{
    std::string step;
    VRow row;
    VAction action;
    VTexts values;
    VRmnkJournalEntry entry;
    // The line logged with the entry.
    std::wstring logged;
};

std::vector<VRailCase> RailCases()
{
    // Fills the entry of the cases that are not journalled, where it is not looked at.
    const VRmnkJournalEntry none;
    const std::wstring way = L" Направление-путь: 90001 - 1";
    // An unreadable number gives an error with code -7, and its text ends with the direction and
    // way of the row.
    const auto bad = [&](const std::wstring& text) { return VRmnkJournalEntry{'E', -7, text + way, L"90001", L"1"}; };
    // The values stand in the order of the target columns. For the left rail 77 is the period, 12,
    // 5, 13 and 0 are the start and end as kilometre and metre, and -1 is the side. A row passed
    // over leaves no entry in either form: SKIPPED for direction 10, IGNORED for a type other than
    // exactly "2".
    return {
        {"RMNK_ImportLSide", Section({}), VAction::INSERTED, {L"77", L"12", L"5", L"13", L"0", L"-1"}, none, L""},
        // A bad start kilometre is journalled without a line in the log, every other field with one.
        {"RMNK_ImportLSide", Section({{"begin_km", L"x"}}), VAction::JOURNALLED, {},
         bad(L"Ошибочный начальный километр: x"), L""},
        {"RMNK_ImportLSide", Section({{"begin_m", L"x"}}), VAction::JOURNALLED, {}, bad(L"Ошибочный начальный метр: x"),
         L"Ошибочный начальный метр: x" + way},
        {"RMNK_ImportLSide", Section({{"end_km", L"1.5"}}), VAction::JOURNALLED, {},
         bad(L"Ошибочный конечный километр: 1.5"), L"Ошибочный конечный километр: 1.5" + way},
        {"RMNK_ImportLSide", Without(Section({}), "end_m"), VAction::JOURNALLED, {}, bad(L"Ошибочный конечный метр: NULL"),
         L"Ошибочный конечный метр: NULL" + way},
        {"RMNK_ImportLSide", Section({{"up_nom", L"10"}}), VAction::SKIPPED, {}, none, L""},
        // Long rails: the rows of kind "2" alone, whose side the frame adds to each twin.
        {"RMNK_ImportLongRails", Section({{"type", L"2"}}), VAction::INSERTED,
         // The num of a single space shows without its padding here; the stored rows keep it.
         {L"77", L"12", L"5", L"13", L"0", L"", L"0", L"0"}, none, L""},
        {"RMNK_ImportLongRails", Section({{"type", L" 2"}}), VAction::IGNORED, {}, none, L""},
        {"RMNK_ImportLongRails", Section({{"type", L"02"}}), VAction::IGNORED, {}, none, L""},
        {"RMNK_ImportLongRails", Section({{"type", L"0"}}), VAction::IGNORED, {}, none, L""},
        {"RMNK_ImportLongRails", Without(Section({}), "type"), VAction::IGNORED, {}, none, L""},
        {"RMNK_ImportLongRails", Section({{"type", L"2"}, {"begin_km", L"x"}}), VAction::JOURNALLED, {},
         bad(L"Ошибочный начальный километр: x"), L"Ошибочный начальный километр: x" + way},
        {"RMNK_ImportLongRails", Section({{"type", L"2"}, {"up_nom", L"77"}}), VAction::JOURNALLED, {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""},
         L"Не удалось определить тип направления 77. Направление не загружено."},
    };
}

} // namespace

TEST(RmnkRailRuleTest, EverySectionGivesItsRowOrItsJournalEntry)
{
    // The label names the step, the type and the start kilometre, because all cases run in one
    // loop.
    for (const VRailCase& c : RailCases())
    {
        const VRmnkRowResult result = MapRmnkRow(FindRmnkStep(c.step), Settings(VRmnkWayMode::MAIN), FieldsOf(c.row));
        const std::string label = c.step + " " + WStringToUtf8(FieldsOf(c.row)("type") + L"/" + FieldsOf(c.row)("begin_km"));
        EXPECT_EQ(result.action, c.action) << label;
        // Compared for every action, so a row that is not inserted also has to leave its values
        // empty.
        EXPECT_EQ(Texts(result.values), c.values) << label;
        if (c.action == VAction::JOURNALLED)
        {
            EXPECT_EQ(result.entry, c.entry) << label << ": " << WStringToUtf8(result.entry.text);
            EXPECT_EQ(result.logText, c.logged) << label;
        }
    }
}

TEST(RmnkRailRuleTest, TheColumnsOfTheRailTables)
{
    // The order is fixed here because the values of a mapped row are matched to the columns by
    // position.
    EXPECT_EQ(RmnkTargetColumns(FindRmnkStep("RMNK_ImportLSide")),
              (std::vector<std::string>{"apr_straight_side_period_id", "start_km", "start_m", "end_km", "end_m",
                                        "enu_side_id"}));
    // There is no side column in this list: it comes in only when the row is doubled for both
    // threads.
    EXPECT_EQ(RmnkTargetColumns(FindRmnkStep("RMNK_ImportLongRails")),
              (std::vector<std::string>{"apr_long_rails_period_id", "start_km", "start_m", "end_km", "end_m", "num",
                                        "rowstamp", "bpd_id"}));
}

namespace
{

class RmnkRailStepTest : public VRmnkStepTest
{
protected:
    // Stored rails would mix with the expected rows, and could also refuse a section of the test.
    RmnkRailStepTest()
    {
        // The tables hold the step's rows alone.
        Run("delete from apr_straight_side");
        Run("delete from apr_long_rails");
    }

    // A section from metre 5 of the given kilometre to metre 0 of the next: Rail(10) runs from
    // 10/5 to 11/0. The default type is the one that the long rail step accepts.
    static VRow Rail(int km, const std::string& type = "2", const std::string& way = "1")
    {
        return {{"up_nom", "90001"}, {"put_nom", way}, {"type", type}, {"begin_km", std::to_string(km)},
                {"begin_m", "5"},    {"end_km", std::to_string(km + 1)}, {"end_m", "0"}};
    }

    // The long rails: way, start, side, num, rowstamp, bpd_id.
    VRows LongRails()
    {
        // The brackets make a num of one blank visible. Ordering by id last puts the twins in the
        // order they were inserted, side 1 before side -1.
        return Rows("select p.adm_way_id, r.start_km, r.start_m, r.end_km, r.end_m, r.enu_side_id, '[' || r.num || ']', "
                    "r.rowstamp, r.bpd_id from apr_long_rails r join apr_long_rails_period p "
                    "on p.id = r.apr_long_rails_period_id order by 1, 2, r.id");
    }
};

} // namespace

TEST_F(RmnkRailStepTest, TheLeftAlignmentRailIsStoredOnSideMinusOne)
{
    VRow badKm = Rail(20);
    badKm["begin_km"] = "x";
    VRow badM = Rail(21);
    badM["begin_m"] = "x";
    // The last row has an empty type and is stored all the same, as this step does not read the
    // type.
    WriteTable("LRR", {Rail(10), badKm, badM, Rail(30, "", "2")});
    // The capture has to exist before the import, or the lines logged by it would be missed.
    const VDebugLogCapture log;

    const VRmnkStepResult result = Import(&RMNK_ImportLSide);

    EXPECT_EQ(result.summary, L"участков с левой рихтовочной нитью: 2 из 4");
    EXPECT_EQ(Rows("select p.adm_way_id, s.start_km, s.start_m, s.end_km, s.end_m, s.enu_side_id from apr_straight_side s "
                   "join apr_straight_side_period p on p.id = s.apr_straight_side_period_id order by 1"),
              (VRows{{L"1001", L"10", L"5", L"11", L"0", L"-1"}, {L"1002", L"30", L"5", L"31", L"0", L"-1"}}));
    // The same text has to stand in the journal and be absent from the log; the one for the metre
    // below has to be in both.
    const std::wstring kmText = L"Ошибочный начальный километр: x Направление-путь: 90001 - 1";
    const std::wstring mText = L"Ошибочный начальный метр: x Направление-путь: 90001 - 1";
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-7", kmText, L"1001", L""},
                                {L"E", L"-7", mText, L"1001", L""},
                                {L"I", L"-1", L"Импортировано участков с левой рихтовочной нитью: 2 из 4", L"NULL", L""}}));
    EXPECT_FALSE(log.Contains(kmText));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, mText));
}

TEST_F(RmnkRailStepTest, ARefusedStraightSideIsJournalledAtItsStart)
{
    // The second of two equal sections is refused by the database, not by the row rule, so its
    // entry carries code -32766 and the section's start.
    WriteTable("LRR", {Rail(10), Rail(10)});
    EXPECT_EQ(Import(&RMNK_ImportLSide).inserted, 1u);
    EXPECT_EQ(Journalled("select km, m, entity from srv_report where code_bug = -32766"),
              (VRows{{L"10", L"5", L"lrr"}}));
}

TEST_F(RmnkRailStepTest, EachWeldedSectionIsStoredOnBothThreads)
{
    std::vector<VRow> rows;
    // Rows 0, 3 and 6 get type "2". Row 9 is divisible by 3 too but is held back by i < 9 and gets
    // "1"; the others get "0" or "1" by parity.
    for (int i = 0; i < 10; ++i)
        rows.push_back(Rail(10 + i, i % 3 == 0 && i < 9 ? "2" : (i % 2 == 0 ? "0" : "1")));
    // Near misses of "2": a leading blank or a leading zero makes the row another kind.
    rows[1]["type"] = " 2";
    rows[2]["type"] = "02";
    WriteTable("NAKL", rows);

    const VRmnkStepResult result = Import(&RMNK_ImportLongRails);

    // Rows of other kinds do not enter the total, so ten rows of the table count as three.
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(result.summary, L"бесстыковых путей: 3 из 3");
    // Six rails for three sections, yet the summary counts sections.
    EXPECT_EQ(LongRails(), (VRows{{L"1001", L"10", L"5", L"11", L"0", L"1", L"[ ]", L"0", L"0"},
                                  {L"1001", L"10", L"5", L"11", L"0", L"-1", L"[ ]", L"0", L"0"},
                                  {L"1001", L"13", L"5", L"14", L"0", L"1", L"[ ]", L"0", L"0"},
                                  {L"1001", L"13", L"5", L"14", L"0", L"-1", L"[ ]", L"0", L"0"},
                                  {L"1001", L"16", L"5", L"17", L"0", L"1", L"[ ]", L"0", L"0"},
                                  {L"1001", L"16", L"5", L"17", L"0", L"-1", L"[ ]", L"0", L"0"}}));
    EXPECT_EQ(Journalled("select distinct entity from srv_report"), (VRows{{L"nakl_lr"}}));
}

TEST_F(RmnkRailStepTest, ASectionOneThreadOfWhichIsRefusedIsStoredOnNeither)
{
    // A stored rail of side -1 at km 11 refuses the twin of the package's section there.
    WriteTable("NAKL", {Rail(11)});
    ASSERT_EQ(Import(&RMNK_ImportLongRails).inserted, 1u);
    // Only the side -1 rail is left, so the section's side 1 could be inserted again and its side
    // -1 could not.
    Run("delete from apr_long_rails where enu_side_id = 1");
    const VRows stored = LongRails();
    ASSERT_EQ(stored.size(), 1u);

    WriteTable("NAKL", {Rail(10), Rail(11), Rail(12)});
    const VRmnkStepResult result = Import(&RMNK_ImportLongRails);

    EXPECT_EQ(result.inserted, 2u);
    EXPECT_EQ(result.summary, L"бесстыковых путей: 2 из 3");
    const VRows rails = LongRails();
    // Two rails each for km 10 and 12, and the one stored before at km 11: 2 + 2 + 1 = 5.
    EXPECT_EQ(rails.size(), 5u);
    // The whole row is compared, so a side 1 rail left at km 11 would show.
    for (const auto& rail : rails)
        if (rail.at(1) == L"11")
            EXPECT_EQ(rail, stored.front()) << "the section's side 1 stayed although its side -1 was refused";
    // A missing kilometre or metre is read as -1. Unlike a straight side, a refused long rail is
    // journalled without its start, and the section can be found only in the statement.
    const VRows refused = Journalled("select type_bug, coalesce(km, -1), coalesce(m, -1), adm_way_id, "
                                        "sql_string from srv_report where code_bug = -32766");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].at(0), L"E");
    EXPECT_EQ(refused[0].at(1), L"-1");
    EXPECT_EQ(refused[0].at(2), L"-1");
    EXPECT_EQ(refused[0].at(3), L"1001");
    EXPECT_NE(refused[0].at(4).find(L"11, 5, 12, 0"), std::wstring::npos) << WStringToUtf8(refused[0].at(4));
    // The statement ends with the side, so this shows that it was the second twin that was
    // refused.
    EXPECT_NE(refused[0].at(4).find(L", -1)"), std::wstring::npos) << WStringToUtf8(refused[0].at(4));
}

TEST_F(RmnkRailStepTest, TheSamePackageTwiceLeavesOnePairPerSection)
{
    // The third row is of another kind, which is why the second import reports 0 of 2 and not 0 of
    // 3.
    WriteTable("NAKL", {Rail(10), Rail(12), Rail(14, "0")});
    ASSERT_EQ(Import(&RMNK_ImportLongRails).inserted, 2u);
    const VRows first = LongRails();

    const VRmnkStepResult again = Import(&RMNK_ImportLongRails);

    EXPECT_EQ(again.inserted, 0u);
    EXPECT_EQ(again.summary, L"бесстыковых путей: 0 из 2");
    EXPECT_EQ(LongRails(), first);
    // One refusal for each section, not for each rail: once side 1 is refused, side -1 leaves no
    // entry of its own.
    EXPECT_EQ(Journalled("select count(*) from srv_report where code_bug = -32766"), (VRows{{L"2"}}));
}

TEST_F(RmnkRailStepTest, ATableWithoutWeldedRailInsertsNothing)
{
    WriteTable("NAKL", {Rail(10, "0"), Rail(12, "1")});
    // The step is called directly with new counters, so their final state can be read.
    VRmnkStepCounters fresh;
    const VRmnkStepResult result = RMNK_ImportLongRails(context, fresh);
    EXPECT_EQ(result.summary, L"бесстыковых путей: 0 из 0");
    EXPECT_EQ(fresh.total.load(), 0u);
    // Nothing to import still has to end as finished, or whoever waits for the flag would wait on.
    EXPECT_TRUE(fresh.finished.load());
    EXPECT_TRUE(LongRails().empty());
}
