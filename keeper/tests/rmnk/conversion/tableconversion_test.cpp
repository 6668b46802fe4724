/*
 * Checks the common way of converting a table, mostly on the equalising devices: which stored rows
 * keep their ids, which are deleted and which are added. A test writes export files, calls Run()
 * and reads the committed rows back with the id last; a second run on the same files then has to
 * leave everything as it was. The text of the closing delete is checked without a database,
 * including how long id lists are split. The remaining tests cover the order of directions and the
 * progress steps, periods that have ended, and runs that are rolled back as a whole by a broken
 * file or by the user.
 */
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include "keeper/rmnk/conversion/simpleconverters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The id stays last, because the tests cut it off or replace it when a row is new and its id
// cannot be known beforehand.
const std::string JOINT_COLUMNS = "t.start_km, t.start_m, t.end_km, t.end_m, t.id";

} // namespace

class RmnkTableConversionTest : public VRmnkConversionTest
{
protected:
    // Only the equalising devices are converted.
    void OnlyJoints()
    {
        // All 13 flags are reset first, so kinds chosen earlier do not take part in the run.
        context.entities.assign(13, false);
        context.entities[6] = true;
    }
    VRows Joints() { return Stored("apr_cham_joint", JOINT_COLUMNS); }
    // The fixture's four equalising devices of the way alone.
    void ResetJoints()
    {
        // Puts back ids 2001 to 2004 under period 2001, which has to exist already. Selecting from
        // rdb$database, a table of one row, lets a single insert add all four rows.
        copy.Run({"delete from apr_cham_joint",
                  "insert into apr_cham_joint (id, apr_cham_joint_period_id, start_km, start_m, end_km, end_m) "
                  "select 2001, 2001, 10, 301, 10, 311 from rdb$database union all "
                  "select 2002, 2001, 10, 305, 10, 315 from rdb$database union all "
                  "select 2003, 2001, 13, 1, 13, 11 from rdb$database union all "
                  "select 2004, 2001, 15, 495, 16, 1 from rdb$database"});
    }
};

// The export names the stored rows of the fixture way and a new one; run again, in another order
// too, nothing changes: every id stays.
TEST_F(RmnkTableConversionTest, ASecondRunOnTheSameExportsChangesNothing)
{
    // The first two sections equal the stored rows 2001 and 2003, the third is new, and the fourth
    // belongs to the second direction. The stored rows 2002 and 2004 are not exported and so have
    // to go.
    std::vector<VRmnkExportRow> joints = {Section(L"11", 10, 301, 10, 311), Section(L"11", 13, 1, 13, 11),
                                          Section(L"11", 14, 20, 14, 30), Section(L"13", 1, 5, 1, 15)};
    Export("kv_ups.xml", joints);
    Export("kv_ku.xml", {With(With(With(With(Section(L"11", 11, 1, 11, 500), "MO_S", L"1520.5"), "MO_U", L"0.3"),
                                   "SKO_S", L"1.25"),
                              "SKO_U", L"2")});
    Export("kv_gb.xml", {With(Section(L"11", 10, 1, 11, 1), "GOD", L"1"), Section(L"11", 12, 1, 13, 1)});
    context.direction = L"Все направления";
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    const VRows converted = Joints();
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_EQ(converted[0], (std::vector<std::wstring>{L"10", L"301", L"10", L"311", L"2001"}));
    EXPECT_EQ(converted[1], (std::vector<std::wstring>{L"13", L"1", L"13", L"11", L"2003"}));
    // The id of the added row is made during the run, so the columns before it are compared.
    EXPECT_EQ(std::vector<std::wstring>(converted[2].begin(), converted[2].end() - 1),
              (std::vector<std::wstring>{L"14", L"20", L"14", L"30"}));
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
    // Reversing the rows shows that a stored row is found by its values and not by its position in
    // the file.
    std::reverse(joints.begin(), joints.end());
    Export("kv_ups.xml", joints);
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(boxes.GetBoxes().back().caption, L"Информация");
    // A table with an export file gets a line for each direction even when all its counts are
    // zero, as the second direction shows. The kept counts of the third run equal the rows
    // present: three joints for the first direction and one for the second.
    EXPECT_EQ(boxes.GetBoxes().back().text,
              L"Конвертация выполнена\n"
              L"90001 - 1, APR_CROSSTIE: оставлено 2, удалено 0, добавлено 0\n"
              L"90001 - 1, APR_CHECK_SECTIONS: оставлено 1, удалено 0, добавлено 0\n"
              L"90001 - 1, APR_CHAM_JOINT: оставлено 3, удалено 0, добавлено 0\n"
              L"90002 - 2, APR_CROSSTIE: оставлено 0, удалено 0, добавлено 0\n"
              L"90002 - 2, APR_CHECK_SECTIONS: оставлено 0, удалено 0, добавлено 0\n"
              L"90002 - 2, APR_CHAM_JOINT: оставлено 1, удалено 0, добавлено 0");
}

TEST_F(RmnkTableConversionTest, StoredRowsStayWhenTheyAreStillExportedAndGoOtherwise)
{
    struct VCase
    {
        const char* what;
        std::vector<VRmnkExportRow> rows;
        // The stored rows afterwards; "new" for an id the run made.
        VRows after;
    };
    // A file without rows leaves the table alone, whereas a file whose rows all belong elsewhere
    // empties the way. The way id is compared as exact text, so "11 " does not match "11", but
    // "0301" and " 10" equal the stored numbers 301 and 10. A missing end metre becomes NULL,
    // differs from the stored 311 and so makes a new row.
    const std::vector<VCase> cases = {
        {"no rows", {},
         {{L"10", L"301", L"10", L"311", L"2001"},
          {L"10", L"305", L"10", L"315", L"2002"},
          {L"13", L"1", L"13", L"11", L"2003"},
          {L"15", L"495", L"16", L"1", L"2004"}}},
        {"rows of the other direction alone", {Section(L"13", 10, 301, 10, 311)}, {}},
        {"the direction's id in other letters", {Section(L"11 ", 10, 301, 10, 311)}, {}},
        {"one compared value changed",
         {Section(L"11", 10, 301, 10, 311), Section(L"11", 10, 305, 10, 316)},
         {{L"10", L"301", L"10", L"311", L"2001"}, {L"10", L"305", L"10", L"316", L"new"}}},
        {"the stored values written otherwise", {{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"0301"}, {"KMK", L" 10"},
                                                  {"MK", L"311"}}},
         {{L"10", L"301", L"10", L"311", L"2001"}}},
        {"a column missing", {{{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", L"301"}, {"KMK", L"10"}}},
         {{L"10", L"301", L"10", L"NULL", L"new"}}},
    };
    for (const VCase& c : cases)
    {
        // Each run commits, so without this reset a case would start from the rows the previous
        // one left.
        ResetJoints();
        OnlyJoints();
        Export("kv_ups.xml", c.rows);
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        VRows after = Joints();
        // A new row has an id none of the fixture's rows had.
        for (std::size_t r = 0; r < after.size() && r < c.after.size(); ++r)
            if (c.after[r].back() == L"new")
            {
                // The ids 2001 to 2004 are the ones the reset stores; one outside them proves that
                // the row was inserted and not an old one changed.
                EXPECT_TRUE(std::stoll(after[r].back()) < 2001 || std::stoll(after[r].back()) > 2004) << c.what;
                after[r].back() = L"new";
            }
        // The loop above stops at the shorter list, so a missing or extra row is reported here and
        // not read out of range.
        EXPECT_EQ(after, c.after) << c.what;
        // A second run keeps what the first left, ids and all.
        const VRows first = Joints();
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        EXPECT_EQ(Joints(), first) << c.what;
    }
}

// Two stored twins of one exported row: the first stays, the other goes; two exported twins keep
// two stored ones.
TEST_F(RmnkTableConversionTest, StoredTwinsKeepAsManyRowsAsTheExportHolds)
{
    // Row 2005 repeats the values of 2003, making two stored rows for one exported row.
    copy.Run({"insert into apr_cham_joint (id, apr_cham_joint_period_id, start_km, start_m, end_km, end_m) "
              "values (2005, 2001, 13, 1, 13, 11)"});
    OnlyJoints();
    // The place at 15 km 495 m is the opposite case: it is exported twice but stored once, as
    // 2004, so one row has to be added.
    Export("kv_ups.xml", {Section(L"11", 13, 1, 13, 11), Section(L"11", 15, 495, 16, 1), Section(L"11", 15, 495, 16, 1)});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    const VRows after = Joints();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], (std::vector<std::wstring>{L"13", L"1", L"13", L"11", L"2003"}));
    // The stored one and a new one, in either order of their ids.
    const std::vector<std::wstring> twin = {L"15", L"495", L"16", L"1"};
    EXPECT_EQ(std::vector<std::wstring>(after[1].begin(), after[1].end() - 1), twin);
    EXPECT_EQ(std::vector<std::wstring>(after[2].begin(), after[2].end() - 1), twin);
    // Comparing the two tests with != holds when exactly one of the rows has id 2004. It fails
    // both when the stored row was lost and when both rows claim its id.
    EXPECT_TRUE((after[1].back() == L"2004") != (after[2].back() == L"2004"));
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Joints(), after);
}

TEST(RmnkClosingDeleteTest, NoInListHoldsMoreThan1499Ids)
{
    const VRmnkTableConverter& joints = RmnkChamJointConverter();
    // Gives the ids from 1 up to the count, so that a count just at or past a multiple of 1499
    // shows where a list is split.
    auto ids = [](std::int64_t count) {
        std::vector<std::int64_t> list;
        for (std::int64_t id = 1; id <= count; ++id)
            list.push_back(id);
        return list;
    };
    auto listed = [](std::int64_t first, std::int64_t last) {
        std::string text;
        for (std::int64_t id = first; id <= last; ++id)
            text += (id == first ? "" : ", ") + std::to_string(id);
        return text;
    };
    // With no row to keep there is no id condition, and all rows of the period are deleted.
    EXPECT_EQ(RmnkClosingDelete(joints, {}, L"2001"), "DELETE FROM APR_CHAM_JOINT where apr_cham_joint_period_id = 2001");
    // The ids appear in the order they were given, 7 before 3; they are not sorted.
    EXPECT_EQ(RmnkClosingDelete(joints, {7, 3}, L"5"),
              "DELETE from APR_CHAM_JOINT where (ID not in (7, 3)) and apr_cham_joint_period_id = 5");
    EXPECT_EQ(RmnkClosingDelete(joints, ids(1499), L"5"),
              "DELETE from APR_CHAM_JOINT where (ID not in (" + listed(1, 1499) + ")) and apr_cham_joint_period_id = 5");
    // One id more than 1499 opens a second list holding just that id. The lists are joined with
    // "and", because a row may be deleted only when it is in none of them; "or" would delete every
    // kept row.
    EXPECT_EQ(RmnkClosingDelete(joints, ids(1500), L"5"),
              "DELETE from APR_CHAM_JOINT where (ID not in (" + listed(1, 1499) +
                  ") and ID not in (1500)) and apr_cham_joint_period_id = 5");
    // 2999 is 1499 + 1499 + 1, so a third list starts and the middle one runs from 1500 to 2998.
    EXPECT_EQ(RmnkClosingDelete(joints, ids(2999), L"5"),
              "DELETE from APR_CHAM_JOINT where (ID not in (" + listed(1, 1499) + ") and ID not in (" +
                  listed(1500, 2998) + ") and ID not in (2999)) and apr_cham_joint_period_id = 5");
    // The period condition differs between the converters: this one has no blanks around the
    // equals sign, and the text is compared exactly.
    EXPECT_EQ(RmnkClosingDelete(RmnkCrosstieConverter(), {4}, L"5"),
              "DELETE from APR_CROSSTIE where (ID not in (4)) and apr_crosstie_period_id=5");
}

// 1500 stored rows still exported all stay under the delete of two IN lists.
TEST_F(RmnkTableConversionTest, FifteenHundredKeptRowsAllStay)
{
    // The kilometres run from 100 to 1599, so every row is distinct and none equals a row of the
    // fixture.
    std::vector<VRmnkExportRow> rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back(Section(L"11", 100 + i, 1, 100 + i, 11));
    OnlyJoints();
    Export("kv_ups.xml", rows);
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    const VRows first = Joints();
    ASSERT_EQ(first.size(), 1500u);
    // The first run had nothing to keep. In this one all 1500 ids are kept, which is one more than
    // a single list takes.
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Joints(), first);
}

// Every direction in key order, every kind a step of bar 1 whether checked or not.
TEST_F(RmnkTableConversionTest, AllDirectionsAreConvertedInKeyOrder)
{
    context.direction = L"Все направления";
    // One kind of 13 is checked, so its name is the only message expected on bar 1, once for each
    // direction.
    context.entities.assign(13, false);
    context.entities[6] = true;
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311), Section(L"13", 1, 5, 1, 15)});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Messages(0), (std::vector<std::wstring>{L"Направление 90001 - 1 (Осталось 2)",
                                                      L"Направление 90002 - 2 (Осталось 1)"}));
    EXPECT_EQ(Messages(1), (std::vector<std::wstring>{L"Уравнительные приборы", L"Уравнительные приборы"}));
    const auto steps = std::count(progress.begin(), progress.end(), VProgressCall{"Step", 1, 0, L""});
    // Two directions with 13 kinds each make 26 steps; the twelve unchecked kinds advance the bar
    // too, so it reaches its end whatever is chosen.
    EXPECT_EQ(steps, 26);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), VProgressCall{"SetRange", 0, 2, L""}), 1);
    // The new direction and way, with a current period of their own.
    EXPECT_EQ(CommittedRows("select t.start_km, t.start_m, d.name from apr_cham_joint t join apr_cham_joint_period p "
                            "on p.id = t.apr_cham_joint_period_id join adm_way w on w.id = p.adm_way_id join "
                            "adm_direction d on d.id = w.adm_direction_id where d.code = '90002' and w.code = '2' "
                            "and current_date between p.start_date and p.end_date"),
              (VRows{{L"1", L"5", L"Второе"}}));
}

TEST_F(RmnkTableConversionTest, AnEmptyDirectionListOpensAndClosesTheProgressAlone)
{
    context.direction = L"Все направления";
    // Cleared although the export does hold a row, so it is the empty list of directions that
    // leaves the run nothing to do.
    context.directionIds.clear();
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311)});
    const VMeasurementSnapshot before = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Messages(0).empty());
    EXPECT_EQ(std::count(progress.begin(), progress.end(), VProgressCall{"SetRange", 0, 0, L""}), 1);
}

// A way whose period ended gets a current one by the imports' rule.
TEST_F(RmnkTableConversionTest, AWayWithoutACurrentPeriodGetsOne)
{
    // Ends the period ten days ago, so that today lies outside it while its four rows remain
    // stored.
    copy.Run({"update apr_cham_joint_period set end_date = current_date - 10 where id = 2001"});
    OnlyJoints();
    Export("kv_ups.xml", {Section(L"11", 10, 301, 10, 311)});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    const VRows after = Joints();
    ASSERT_EQ(after.size(), 1u);
    // The exported section has the same values as row 2001, but that row belongs to the ended
    // period. It is therefore not matched, and a new row is added under the new period.
    EXPECT_NE(after[0].back(), L"2001");
    EXPECT_EQ(CommittedRows("select count(*) from apr_cham_joint where apr_cham_joint_period_id = 2001"),
              (VRows{{L"4"}}));
    // The period opened today is the current one of the next run.
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Joints(), after);
    // Counted after both runs: the ended period and the one opened by the first run make two, so
    // the second run opened no other.
    EXPECT_EQ(CommittedRows("select count(*) from apr_cham_joint_period p join adm_way w on w.id = p.adm_way_id "
                            "where w.id = 1001"),
              (VRows{{L"2"}}));
}

// A file cut short after the tables before it were converted: nothing stays.
TEST_F(RmnkTableConversionTest, ABreakRollsTheWholeRunBack)
{
    context.direction = L"Все направления";
    // The sleepers are converted before the joints, so this row is already written when the later
    // file breaks and has to be undone with the rest.
    Export("kv_gb.xml", {Section(L"11", 20, 1, 21, 1)});
    // The file holds whole rows before the cut, so the parser meets the error partway through and
    // not at its start.
    Export("kv_ups.xml", std::vector<VRmnkExportRow>(50, Section(L"11", 10, 301, 10, 311)), VRmnkExportBreak::CUT_SHORT);
    ExpectRolledBackShowing(L"Ошибка разбора XML");
}

TEST_F(RmnkTableConversionTest, TheCancelButtonRollsTheRunBack)
{
    // The progress object made below is handed over to the run, so it records into the fixture's
    // own list through this pointer, and the calls can still be read afterwards.
    std::vector<VProgressCall>* kept = &progress;
    user.newProgress = [kept] {
        auto recording = std::make_unique<VKeptRecordingProgress>(*kept);
        // Has to be set before the object is returned, as the test has no hold on it once the run
        // has started.
        recording->StopAfter(3);
        return recording;
    };
    context.direction = L"Все направления";
    Export("kv_gb.xml", {Section(L"11", 20, 1, 21, 1)});
    const VMeasurementSnapshot before = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::ROLLED_BACK);
    EXPECT_EQ(Snapshot(), before);
    // A cancelled run shows a single box with the reason; no summary of kept, deleted and added
    // rows follows.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, BROKEN + L"конвертация прервана пользователем");
}
