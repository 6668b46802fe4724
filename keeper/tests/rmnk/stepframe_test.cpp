/*
 * Runs whole import steps against a test database and checks what they leave behind. A test writes
 * package tables with WriteTable, sets switches on the shared context, calls an RMNK_Import
 * function and compares the result, the counters, the stored rows and the journal. Files and
 * switches must be in place before the call, because the step reads them as it runs. A bad row is
 * journalled and the step goes on, whereas a damaged package or a raised stop flag ends it with an
 * exception.
 */
#include "keeper/rmnk/rmnksteps.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

class RmnkStepFrameTest : public VRmnkStepTest
{
protected:
    static VRow Boltslot(const std::string& way, const std::string& beginKm, const std::string& type,
                         const std::string& direction = "90001")
    {
        return {{"up_nom", direction}, {"put_nom", way}, {"begin_km", beginKm}, {"begin_m", "5"},
                {"end_km", "1000"},    {"end_m", "7"},   {"type", type}};
    }
};

} // namespace

TEST_F(RmnkStepFrameTest, RowsAreInsertedOrJournalledAndTheSummaryCountsThem)
{
    // Erasing the key drops the attribute altogether, unlike an empty text: the journal then shows
    // the value as NULL.
    VRow withoutKm = Boltslot("2", "", "1");
    withoutKm.erase("begin_km");
    // Five rows are written but four are counted. Type 0 is stored with diameter id 2, 12.5 is no
    // whole kilometre, direction 77 has no known type and the last row lacks its start. The type 2
    // row leaves neither a stored row nor a journal entry.
    WriteTable("NAKL", {Boltslot("1", "12", "0"), Boltslot("1", "14", "2"), Boltslot("1", "12.5", "1"),
                        Boltslot("1", "15", "1", "77"), withoutKm});

    const VRmnkStepResult result = RMNK_ImportBoltslot(context, counters);

    EXPECT_EQ(result.inserted, 1u);
    EXPECT_EQ(counters.total.load(), 4u);
    EXPECT_EQ(counters.done.load(), 4u);
    EXPECT_TRUE(counters.finished.load());
    EXPECT_EQ(context.GetSummary(), L" • диаметров отверстий: 1 из 4\n");
    EXPECT_EQ(Rows("select apr_boltslot_period_id, start_km, start_m, end_km, end_m, enu_norma_diameter_id "
                   "from apr_boltslot where id >= " + std::to_string(FIRST_NEW_ID)),
              (VRows{{L"2001", L"12", L"5", L"1000", L"7", L"2"}}));
    // Entries follow the order of the rows, with the summary last. The fourth column is the way
    // id, which stays NULL when the direction itself is not known.
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-7", L"Ошибочный начальный километр: 12.5 Направление-путь: 90001 - 1", L"1001", L""},
                     {L"W", L"-27", L"Не удалось определить тип направления 77. Направление не загружено.", L"NULL", L""},
                     {L"E", L"-7", L"Ошибочный начальный километр: NULL Направление-путь: 90001 - 2", L"1002", L""},
                     {L"I", L"-1", L"Импортировано диаметров отверстий: 1 из 4", L"NULL", L""}}));
}

TEST_F(RmnkStepFrameTest, AllPartsOfATableAreCountedAndWalked)
{
    std::vector<VRow> rows;
    for (int km = 0; km < 15; ++km)
        rows.push_back(Boltslot("1", std::to_string(10 + km), "1"));
    // Fifteen rows at five to a part make three parts; reading the first one alone would give 5
    // instead of 15.
    VRmnkPackageTable parts;
    parts.fileName = "nakl";
    parts.partRows = 5;
    WriteTable("NAKL", rows, parts);
    EXPECT_EQ(RMNK_ImportBoltslot(context, counters).inserted, 15u);
    EXPECT_EQ(counters.total.load(), 15u);
    EXPECT_EQ(counters.done.load(), 15u);
}

TEST_F(RmnkStepFrameTest, APartThePackageDoesNotCountIsNotRead)
{
    // One row to a part gives two parts, while the package states a count of one. The stated count
    // wins, so the second row is missing even from the total.
    VRmnkPackageTable parts;
    parts.partRows = 1;
    parts.packageCount = 1;
    WriteTable("NAKL", {Boltslot("1", "12", "1"), Boltslot("1", "13", "1")}, parts);
    EXPECT_EQ(RMNK_ImportBoltslot(context, counters).total, 1u);
}

TEST_F(RmnkStepFrameTest, AMissingFileIsJournalledAndTheStepEndsWithItsSummary)
{
    // No table is written here. Unlike a damaged file, a missing one raises no exception: the step
    // journals it, returns zero counts and still adds its summary.
    const VRmnkStepResult result = RMNK_ImportWayCat(context, counters);
    EXPECT_EQ(result.summary, L"категорий пути: 0 из 0");
    EXPECT_TRUE(counters.finished.load());
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл CAT.00.xml не существует.", L"NULL", L""},
                                {L"I", L"-1", L"Импортировано категорий пути: 0 из 0", L"NULL", L""}}));
}

namespace
{

struct VBrokenPackage
{
    // Becomes the suffix of the test's name, so it must be unique and hold letters, digits or
    // underscores alone.
    std::string name;
    VRmnkPartBreak fault;
    std::wstring dor;
    // A second file of the same name in other letter case.
    bool twoNames;
    const wchar_t* code;
    const wchar_t* journalled;
};

class RmnkBrokenPackageTest : public RmnkStepFrameTest, public ::testing::WithParamInterface<VBrokenPackage>
{
};

} // namespace

TEST_P(RmnkBrokenPackageTest, AFileThatDoesNotLoadOrAnUnknownRoadEndsTheImport)
{
    const VBrokenPackage& c = GetParam();
    VRmnkPackageTable parts;
    // Two rows at one to a part give two parts, which leaves room for a fault behind the first. A
    // fault in part 0 is reported with another message and has its own test below.
    parts.partRows = 1;
    parts.fault = c.fault;
    WriteTable("NAKL", {Boltslot("1", "12", "1"), Boltslot("1", "13", "1")}, parts, c.dor);
    if (c.twoNames)
    {
        parts.fileName = "nakl";
        WriteTable("NAKL", {Boltslot("1", "12", "1")}, parts, c.dor);
    }
    try
    {
        RMNK_ImportBoltslot(context, counters);
        // Non-fatal, so the checks after the catch still run and show what the import did instead.
        ADD_FAILURE() << "the import went on";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), c.journalled);
    }
    // The flag is set on the way out through an exception too. done stays 0 although the rows
    // themselves are well formed: none is handled until the whole package has been accepted.
    EXPECT_TRUE(counters.finished.load());
    EXPECT_EQ(counters.done.load(), 0u);
    EXPECT_EQ(Journal(), (VRows{{L"E", c.code, c.journalled, L"NULL", L""}}));
}

// Road 17 is accepted, so the cases that use it fail because of their files; road 99 is refused
// with a code of its own, -23.
INSTANTIATE_TEST_SUITE_P(
    Packages, RmnkBrokenPackageTest,
    ::testing::Values(
        VBrokenPackage{"CutShort", VRmnkPartBreak::CUT_SHORT, L"17", false, L"-3", L"Файл NAKL.00.xml прочитан не полностью"},
        VBrokenPackage{"OtherRoot", VRmnkPartBreak::OTHER_ROOT, L"17", false, L"-3", L"Файл NAKL.00.xml прочитан не полностью"},
        VBrokenPackage{"BadPackageNum", VRmnkPartBreak::BAD_PACKAGE_NUM, L"17", false, L"-3",
                       L"Файл NAKL.00.xml прочитан не полностью"},
        VBrokenPackage{"MissingPart", VRmnkPartBreak::MISSING_PART, L"17", false, L"-3",
                       L"Файл NAKL.00.xml прочитан не полностью"},
        VBrokenPackage{"UnknownRoad", VRmnkPartBreak::NONE, L"99", false, L"-23",
                       L"В БД ТОРВ-6 отсутствует дорога с номером 99"},
        VBrokenPackage{"TwoNames", VRmnkPartBreak::NONE, L"17", true, L"-3", L"Файл NAKL.00.xml не загружен"}),
    [](const ::testing::TestParamInfo<VBrokenPackage>& info) { return info.param.name; });

TEST_F(RmnkStepFrameTest, AFirstPartThatDoesNotLoadEndsTheImport)
{
    for (const VRmnkPartBreak fault : {VRmnkPartBreak::CUT_SHORT, VRmnkPartBreak::OTHER_ROOT,
                                       VRmnkPartBreak::BAD_PACKAGE_NUM})
    {
        VRmnkPackageTable parts;
        parts.fault = fault;
        parts.faultPart = 0;
        WriteTable("NAKL", {Boltslot("1", "12", "1")}, parts);
        EXPECT_THROW(RMNK_ImportBoltslot(context, counters), VSimpleException);
        // The journal grows with each round of the loop, so just its newest entry is compared.
        EXPECT_EQ(Journal().back(), (std::vector<std::wstring>{L"E", L"-3", L"Файл NAKL.00.xml не загружен", L"NULL", L""}));
    }
}

TEST_F(RmnkStepFrameTest, TheStopFlagEndsTheStepBeforeItsNextRow)
{
    WriteTable("NAKL", {Boltslot("1", "12", "1"), Boltslot("1", "13", "1")});
    // Raised before the start, so the step meets it ahead of the first row. The total is 2 all the
    // same, because rows are counted before they are walked.
    context.stop = true;
    EXPECT_THROW(RMNK_ImportBoltslot(context, counters), VUserException);
    EXPECT_TRUE(counters.finished.load());
    EXPECT_EQ(counters.total.load(), 2u);
    EXPECT_EQ(counters.done.load(), 0u);
}

TEST_F(RmnkStepFrameTest, ARowTheServerRefusesIsJournalledAndTheOthersStay)
{
    std::vector<VRow> rows;
    for (int way = 1; way <= 9; ++way)
        rows.push_back(VRow{{"up_nom", "90001"}, {"nom", std::to_string(way + 10)}});
    // The database's code page has no snowman.
    rows.insert(rows.begin() + 4, VRow{{"up_nom", "90001"}, {"nom", "\xE2\x98\x83"}});
    // The bad row stands fifth, with four good ones before it and five after; all nine must
    // survive the refusal.
    WriteTable("WAY", rows);

    EXPECT_EQ(RMNK_ImportWay(context, counters).summary, L"путей: 9 из 10");
    EXPECT_EQ(Rows("select count(*) from adm_way where adm_direction_id = 1001 and code between '11' and '19'"),
              (VRows{{L"9"}}));
    const VRows journalled = Journal();
    ASSERT_EQ(journalled.size(), 2u);
    EXPECT_EQ(journalled[0][0], L"E");
    EXPECT_EQ(journalled[0][1], L"-32766");
    // The way step names the direction alone: no way id.
    EXPECT_EQ(journalled[0][3], L"NULL");
    // rfind from position 0 tests for a prefix. The rest of the statement holds the refused
    // character and is left open.
    EXPECT_EQ(journalled[0][4].rfind(L"insert into ADM_WAY (adm_direction_id, code) values (1001, '", 0), 0u)
        << journalled[0][4];
    EXPECT_EQ(journalled[1][2], L"Импортировано путей: 9 из 10");
}

TEST_F(RmnkStepFrameTest, AWayOfADirectionTheDatabaseLacksIsJournalled)
{
    WriteTable("WAY", {VRow{{"up_nom", "77"}, {"nom", "1"}}});
    EXPECT_EQ(RMNK_ImportWay(context, counters).summary, L"путей: 0 из 1");
    EXPECT_EQ(counters.done.load(), 1u);
    EXPECT_EQ(Journal().at(0), (std::vector<std::wstring>{L"E", L"-32", L"Направление 77 отсутствует в БД", L"NULL", L""}));
}

class RmnkPackageFileNameTest : public VRmnkStepTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(RmnkPackageFileNameTest, ThePackageFileIsFoundWhateverTheCaseOfItsName)
{
    VRmnkPackageTable named;
    named.fileName = GetParam();
    WriteTable("WAY", {VRow{{"up_nom", "90001"}, {"nom", "7"}}}, named);
    EXPECT_EQ(RMNK_ImportWay(context, counters).summary, L"путей: 1 из 1");
}

INSTANTIATE_TEST_SUITE_P(Names, RmnkPackageFileNameTest, ::testing::Values("WAY", "way", "Way"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(RmnkStepFrameTest, WayCategoriesGoIntoTheirPeriodAndClearingDeletesItsOldRowsOnce)
{
    Run("insert into apr_waycat_period (id, adm_way_id, start_date, end_date) values (7001, 1002, '2000-01-01', "
        "'9999-12-31')");
    Run("insert into apr_waycat (apr_waycat_period_id, enu_waycat_id, start_km, start_m, end_km, end_m) "
        "values (7001, 1, 1, 1, 2, 2)");
    context.clearData = true;
    const VRow first = {{"up_nom", "90001"}, {"put_nom", "2"}, {"begin_km", "20"}, {"begin_m", "1"},
                        {"end_km", "21"},    {"end_m", "5"},   {"cat", "3"}};
    // Same way, other kilometres: if this row set off a second clearing, it would delete the row
    // stored just before it.
    VRow second = first;
    second["begin_km"] = "30";
    second["end_km"] = "31";
    WriteTable("CAT", {first, second});

    EXPECT_EQ(RMNK_ImportWayCat(context, counters).inserted, 2u);
    EXPECT_EQ(periodCalls, 1);
    EXPECT_EQ(Rows("select apr_waycat_period_id, start_km, start_m, end_km, end_m, enu_waycat_id from apr_waycat "
                   "where apr_waycat_period_id = 7001 order by start_km"),
              (VRows{{L"7001", L"20", L"1", L"21", L"5", L"3"}, {L"7001", L"30", L"1", L"31", L"5", L"3"}}));
}

TEST_F(RmnkStepFrameTest, ClearingWaysReplacesOnlyTheWaysThePackageNames)
{
    Run("insert into adm_way (id, adm_direction_id, code) values (9501, 1001, '5')");
    context.clearWays = true;
    WriteTable("WAY", {VRow{{"up_nom", "90001"}, {"nom", "5"}}, VRow{{"up_nom", "90001"}, {"nom", "6"}}});

    EXPECT_EQ(RMNK_ImportWay(context, counters).inserted, 2u);
    // Way 5 now has id 1000001 instead of 9501, so the old row was deleted and a new one inserted,
    // not updated. Ways 1, 2 and 3 are not in the package and keep their ids.
    EXPECT_EQ(Rows("select id, code from adm_way where adm_direction_id = 1001 order by code"),
              (VRows{{L"1001", L"1"}, {L"1002", L"2"}, {L"5001", L"3"}, {L"1000001", L"5"}, {L"1000002", L"6"}}));
}

TEST_F(RmnkStepFrameTest, AWayOthersReferToCannotBeReplacedAndTheImportEnds)
{
    // Way 1 has a bolt-hole period that points to it, so it cannot be deleted. That ends the
    // import, in contrast to a refused insert, which is journalled and passed over.
    context.clearWays = true;
    WriteTable("WAY", {VRow{{"up_nom", "90001"}, {"nom", "1"}}});
    EXPECT_THROW(RMNK_ImportWay(context, counters), VException);
    EXPECT_TRUE(counters.finished.load());
}

TEST_F(RmnkStepFrameTest, DirectionsAreStoredWithTheirTypes)
{
    // Types match in any letter case: "парк" is stored as 2 and "СТАНЦИЯ" as 1. "Разъезд" matches
    // neither, so its row counts towards the total of 3 but is not stored.
    WriteTable("UP",
              {VRow{{"up_nom", "20"}, {"type", "парк"}, {"name", "Парк двадцать"}},
               VRow{{"up_nom", "21"}, {"type", "СТАНЦИЯ"}, {"name", "Станция"}},
               VRow{{"up_nom", "22"}, {"type", "Разъезд"}, {"name", "Прочее"}}});
    context.wayMode = VRmnkWayMode::STATION;
    EXPECT_EQ(RMNK_ImportDir(context, counters).summary, L"направлений: 2 из 3");
    EXPECT_EQ(Rows("select code, enu_dir_type_id, name from adm_direction where code in ('20', '21', '22') order by code"),
              (VRows{{L"20", L"2", L"Парк двадцать"}, {L"21", L"1", L"Станция"}}));
}

TEST_F(RmnkStepFrameTest, TheStepsOfAPackageBuildOnEachOtherInTheOneTransaction)
{
    // Direction 20 and its way come from this package, so the later steps can succeed just by
    // seeing the uncommitted rows of the earlier ones.
    WriteTable("UP", {VRow{{"up_nom", "20"}, {"type", "Парк"}, {"name", "Новый парк"}}});
    WriteTable("WAY", {VRow{{"up_nom", "20"}, {"nom", "1"}}});
    WriteTable("CAT",
              {VRow{{"up_nom", "20"}, {"put_nom", "1"}, {"begin_km", "1"}, {"begin_m", "1"}, {"end_km", "2"},
                    {"end_m", "1"}, {"cat", "2"}}});
    WriteTable("NAKL", {Boltslot("1", "1", "0", "20")});

    EXPECT_EQ(RMNK_ImportDir(context, counters).inserted, 1u);
    VRmnkStepCounters wayCounters;
    EXPECT_EQ(RMNK_ImportWay(context, wayCounters).inserted, 1u);
    // What the run reads between the steps.
    context.directionTypes[L"20"] = 2;
    // The database assigned this id during the insert, so it has to be read back before the next
    // steps.
    context.wayIds[L"20 - 1"] =
        std::stoi(Rows("select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                       "where d.code = '20'").at(0).at(0));
    VRmnkStepCounters categoryCounters;
    EXPECT_EQ(RMNK_ImportWayCat(context, categoryCounters).inserted, 1u);
    VRmnkStepCounters boltCounters;
    EXPECT_EQ(RMNK_ImportBoltslot(context, boltCounters).inserted, 1u);

    EXPECT_EQ(context.GetSummary(), L" • направлений: 1 из 1\n • путей: 1 из 1\n • категорий пути: 1 из 1\n"
                                    L" • диаметров отверстий: 1 из 1\n");
    // Inner joins drop the row if a link is missing, so one complete row proves that the
    // direction, way, periods and data rows hang together.
    EXPECT_EQ(Rows("select d.enu_dir_type_id, w.code, c.enu_waycat_id, b.enu_norma_diameter_id from adm_direction d "
                   "join adm_way w on w.adm_direction_id = d.id "
                   "join apr_waycat_period cp on cp.adm_way_id = w.id join apr_waycat c on c.apr_waycat_period_id = cp.id "
                   "join apr_boltslot_period bp on bp.adm_way_id = w.id "
                   "join apr_boltslot b on b.apr_boltslot_period_id = bp.id where d.code = '20'"),
              (VRows{{L"2", L"1", L"2", L"2"}}));
    // Read outside the steps' transaction: the direction is not visible there yet, because the
    // steps leave the commit to their caller.
    EXPECT_EQ(CommittedRows("select count(*) from adm_direction where code = '20'"), (VRows{{L"0"}}));
}

TEST_F(RmnkStepFrameTest, RowsTheJournalCouldNotTakeAreCountedInTheSummary)
{
    // With codes -7 and -6 refused, three row entries are lost: two of -7 and one of -6. The
    // summary's own code -1 still gets in.
    copy.Run({"alter table srv_report add constraint srv_report_no_row_faults check (code_bug not in (-7, -6))"});
    // Two bad kilometres and a way without a period.
    WriteTable("NAKL", {Boltslot("1", "12", "0"), Boltslot("1", "x", "0"), Boltslot("2", "y", "0"),
                        Boltslot("9", "12", "0")});
    EXPECT_EQ(RMNK_ImportBoltslot(context, counters).summary,
              L"диаметров отверстий: 1 из 4 (не записано в журнал строк: 3)");
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Импортировано диаметров отверстий: 1 из 4 (не записано в журнал строк: 3)",
                                 L"NULL", L""}}));
}
