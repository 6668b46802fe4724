/*
 * Runs the import of a road's administrative structure on small packages written by the tests. A
 * package is two tables: PODR with the units, from ИЧ and ПЧ down to ПДБ, and PODRGR with their
 * boundaries on the ways. A test writes both, calls RMNK_ImportAdm with the shared context and
 * counters, and compares the database rows, the journal, the summary and the counters with what
 * the package should give. A full import replaces the road's structure; with the way mode MAIN,
 * existing units are found again and only their sections are replaced.
 */
#include "keeper/rmnk/admstep.h"

#include "baselib/core/exception.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

class RmnkAdmStepTest : public VRmnkStepTest
{
protected:
    // A unit without a parent gets no parent_id attribute at all, not an empty one. The id is the
    // unit's number inside the package, to which children and boundaries refer; num is the code
    // stored in the database.
    static VRow Unit(const std::string& type, const std::string& id, const std::string& num,
                     const std::string& parent = "")
    {
        VRow row = {{"type", type}, {"num", num}, {"climate", "3"}, {"chief_name", "Начальник " + num}, {"id", id}};
        if (!parent.empty())
            row["parent_id"] = parent;
        return row;
    }
    // Direction 90001 and the metres 1 and 500 are the same for all these boundaries, so tests
    // tell sections apart by way and kilometres.
    static VRow Boundary(const std::string& type, const std::string& id, const std::string& way,
                         const std::string& beginKm, const std::string& endKm)
    {
        return {{"up_nom", "90001"}, {"put_nom", way},   {"type", type},   {"begin_km", beginKm},
                {"begin_m", "1"},    {"end_km", endKm},  {"end_m", "500"}, {"id", id}};
    }

    // Without a chief, of climate 200.
    static VRow Unchiefed(VRow row)
    {
        // The row came by value, so the caller's row is untouched. Erasing the key leaves the
        // attribute out of the file, and the import stores a NULL chief for it.
        row.erase("chief_name");
        row["climate"] = "200";
        return row;
    }

    void WritePackage(const std::vector<VRow>& units, const std::vector<VRow>& boundaries,
                      VRmnkPackageTable boundaryOptions = {})
    {
        WriteTable("PODR", units);
        WriteTable("PODRGR", boundaries, boundaryOptions);
    }

    // The journal rows without their statements, the way id kept.
    VRows JournalTexts()
    {
        // Ordered by id, so the rows come in the order they were journalled; the tests compare
        // them by position.
        return Journalled("select type_bug, code_bug, description, adm_way_id from srv_report order by id");
    }

    // The road's distances: code, kind, name, chief, climate, division.
    VRows Distances()
    {
        // The inner join drops a distance without a division, so a distance found here is also
        // known to have one.
        return Rows("select d.code, d.enu_dist_name_id, d.name, d.fio, d.enu_climate_id, n.name from adm_distantion d "
                    "join adm_nod n on n.id = d.adm_nod_id where d.adm_road_id = 1001 order by d.code");
    }

    // The units of a lower level under the road's distances: code, parent code, chief, climate.
    VRows LowerUnits(const std::string& table)
    {
        // The join chain grows with the level. For adm_pdb it runs from adm_pchu through
        // adm_distantion and adm_pd to adm_pdb, with b as the unit and p as its parent; for adm_pd
        // the unit is p and the parent u. A unit whose parent chain is broken does not appear.
        std::string parents = "adm_pchu u join adm_distantion d on d.id = u.adm_distantion_id";
        std::string parent = "d";
        if (table != "adm_pchu")
        {
            parents += " join adm_pd p on p.adm_pchu_id = u.id";
            parent = "u";
            if (table == "adm_pdb")
                parent = "p";
        }
        const std::string unit = table == "adm_pchu" ? "u" : table == "adm_pd" ? "p" : "b";
        if (table == "adm_pdb")
            parents += " join adm_pdb b on b.adm_pd_id = p.id";
        return Rows("select " + unit + ".code, " + parent + ".code, " + unit + ".fio, " + unit + ".enu_climate_id from " +
                    parents + " where d.adm_road_id = 1001 order by 1");
    }

    // The sections of a level on the ways of direction 90001 as "<unit code> <way id> <start km>
    // <end km>".
    VRows Sections(const std::string& level, const std::string& unitTable)
    {
        // Table and column names are built from the level: "dist" with "adm_distantion" reads
        // tpl_dist_section through tpl_dist_section_period. Unit codes sort as text, so "7" comes
        // after "41". Ids 1001 and 1002 are ways 1 and 2 of the direction.
        return Rows("select u.code, p.adm_way_id, s.start_km, s.end_km from tpl_" + level + "_section s join tpl_" +
                    level + "_section_period p on p.id = s.tpl_" + level + "_section_period_id join " + unitTable +
                    " u on u.id = s." + unitTable + "_id where p.adm_way_id in (1001, 1002) order by 1, 2, 3");
    }
};

TEST_F(RmnkAdmStepTest, WithoutItsBoundariesFileTheStepEndsAloneBeforeReading)
{
    // PODR is there and valid, so the missing boundaries file is the one reason for the step to
    // end.
    WriteTable("PODR", {Unit("ПЧ", "1", "40")});

    // The step returns normally here, where a file that exists but does not load makes it throw.
    const VRmnkStepResult result = RMNK_ImportAdm(context, counters);

    EXPECT_EQ(JournalTexts(), (VRows{{L"E", L"-2", L"Файл PODRGR.00.xml не существует.", L"NULL"}}));
    EXPECT_TRUE(counters.finished.load());
    EXPECT_EQ(counters.total.load(), 0u);
    EXPECT_EQ(result.total, 0u);
    // The fixture's two distances are still there: the full import had not started deleting.
    EXPECT_EQ(Rows("select count(*) from adm_distantion"), (VRows{{L"2"}}));
    EXPECT_EQ(context.GetSummary(), L"");
}

// One damaged package. The two table options say how each file is written, whole or with a fault,
// and dor is the road number put in both.
struct VBreakCase
{
    std::string what;
    std::wstring dor;
    VRmnkPackageTable units;
    VRmnkPackageTable boundaries;
    // The journal the step leaves before it ends the import.
    VRows journal;
};

TEST_F(RmnkAdmStepTest, ATableThatDoesNotLoadOrAnUnknownRoadBreaksThePackage)
{
    VRmnkPackageTable whole;
    VRmnkPackageTable otherRoot;
    otherRoot.fault = VRmnkPartBreak::OTHER_ROOT;
    VRmnkPackageTable cutShort;
    // With one row to a part, the first unit is in a sound part and the fault comes in the second.
    // The sound part must not be imported on its own.
    cutShort.partRows = 1;
    cutShort.fault = VRmnkPartBreak::CUT_SHORT;
    const std::wstring found = L"В PODR.xml найдено: 1 ИЧ; 1 ПЧ; 0 ПЧУ; 0 ПД; 0 ПДБ.";
    const std::vector<VBreakCase> cases = {
        // The units were counted and journalled before the boundaries were opened.
        {"boundaries of another root", L"17", whole, otherRoot,
         {{L"D", L"-32768", found, L"NULL"}, {L"E", L"-3", L"Файл PODRGR.00.xml не загружен", L"NULL"}}},
        {"units of another root", L"17", otherRoot, whole, {{L"E", L"-3", L"Файл PODR.00.xml не загружен", L"NULL"}}},
        {"units cut short in their second part", L"17", cutShort, whole,
         {{L"E", L"-3", L"Файл PODR.00.xml прочитан не полностью", L"NULL"}}},
        {"a road the database lacks", L"99", whole, whole,
         {{L"E", L"-23", L"В БД ТОРВ-6 отсутствует дорога с номером 99", L"NULL"}}},
    };
    for (const VBreakCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied before each case, since the journal is compared as a whole.
        database->ExecuteImmediate(journal, "delete from srv_report");
        WriteTable("PODR", {Unit("ИЧ", "1", "40"), Unit("ПЧ", "2", "41")}, c.units, c.dor);
        WriteTable("PODRGR", {Boundary("ПЧ", "2", "1", "10", "11")}, c.boundaries, c.dor);
        // The finished flag stays set after a run, so counters used again would hide a step that
        // failed to set it.
        VRmnkStepCounters fresh;

        EXPECT_THROW(RMNK_ImportAdm(context, fresh), VSimpleException);

        // Set even though the step threw, so that whoever watches the counters learns that it is
        // over.
        EXPECT_TRUE(fresh.finished.load());
        EXPECT_EQ(JournalTexts(), c.journal);
        EXPECT_EQ(Rows("select count(*) from adm_distantion where code in ('40', '41')"), (VRows{{L"0"}}));
    }
}

TEST_F(RmnkAdmStepTest, AFullImportReplacesTheRoadsStructureAndOnlyThePeriodsItEmptied)
{
    // Another road's distance with a section in the period of way 2 that road 17 shares, and an
    // empty period of way 2: neither is the import's to remove.
    Run("insert into adm_road (id, code, name) values (1002, '18', 'Соседняя дорога')");
    Run("insert into adm_distantion (id, adm_road_id, enu_dist_name_id, code, name) values (1003, 1002, 1, '7', 'Чужая')");
    Run("insert into tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m) "
        "values (1002, 1003, 40, 0, 41, 0)");
    Run("insert into tpl_pd_section_period (id, adm_way_id, start_date, end_date) "
        "values (1002, 1002, '2000-01-01', '9999-12-31')");
    // Two chains run down the levels. Units 2, 20, 30 and 40 are stored. Unit 3 repeats code 41
    // and is refused, which takes 21, 31 and 41 with it. Unit 10 has a number of 17 characters and
    // is dropped on reading, so 22 has no parent either. The last boundary is dropped because its
    // end metre, 12,5, is not a whole number.
    WritePackage(
        {Unchiefed(Unit("ИЧ", "1", "40")), Unit("ПЧ", "2", "41"), Unit("ПЧ", "3", "41"),
         Unit("ПЧ", "10", std::string(17, '9')),
         Unit("ПЧУ", "20", "50", "2"), Unit("ПЧУ", "21", "51", "3"), Unit("ПЧУ", "22", "52", "10"),
         Unit("ПД", "30", "60", "20"), Unit("ПД", "31", "61", "21"), Unit("ПДБ", "40", "70", "30"),
         Unit("ПДБ", "41", "71", "31")},
        {Boundary("ИЧ", "1", "1", "10", "11"), Boundary("ПЧ", "2", "1", "11", "13"), Boundary("ПЧ", "2", "2", "20", "22"),
         Boundary("ПЧ", "3", "1", "13", "15"), Boundary("ПЧУ", "20", "1", "10", "15"), Boundary("ПЧУ", "21", "2", "20", "22"),
         Boundary("ПД", "30", "1", "10", "12"), Boundary("ПДБ", "40", "1", "10", "11"),
         {{"up_nom", "90001"}, {"put_nom", "1"}, {"type", "ПЧ"}, {"begin_km", "1"}, {"begin_m", "1"}, {"end_km", "2"},
          {"end_m", "12,5"}, {"id", "2"}}});

    const VRmnkStepResult result = Import(&RMNK_ImportAdm);

    // The package gives no names, so both distances get the placeholder name. The kind tells them
    // apart: 2 for ИЧ, 1 for ПЧ.
    EXPECT_EQ(Distances(), (VRows{{L"40", L"2", L"Не определено", L"NULL", L"200", L"По умолчанию"},
                                  {L"41", L"1", L"Не определено", L"Начальник 41", L"3", L"По умолчанию"}}));
    EXPECT_EQ(LowerUnits("adm_pchu"), (VRows{{L"50", L"41", L"Начальник 50", L"3"}}));
    EXPECT_EQ(LowerUnits("adm_pd"), (VRows{{L"60", L"50", L"Начальник 60", L"3"}}));
    EXPECT_EQ(LowerUnits("adm_pdb"), (VRows{{L"70", L"60", L"Начальник 70", L"3"}}));
    // The next division code after the fixture's "3".
    EXPECT_EQ(Rows("select code from adm_nod where name = 'По умолчанию'"), (VRows{{L"4"}}));
    // The row of code 7 is the other road's section, which shares its period with the new section
    // of distance 41 on way 2.
    EXPECT_EQ(Sections("dist", "adm_distantion"),
              (VRows{{L"40", L"1001", L"10", L"11"}, {L"41", L"1001", L"11", L"13"}, {L"41", L"1002", L"20", L"22"},
                     {L"7", L"1002", L"40", L"41"}}));
    EXPECT_EQ(Sections("pchu", "adm_pchu"), (VRows{{L"50", L"1001", L"10", L"15"}}));
    EXPECT_EQ(Sections("pd", "adm_pd"), (VRows{{L"60", L"1001", L"10", L"12"}}));
    EXPECT_EQ(Sections("pdb", "adm_pdb"), (VRows{{L"70", L"1001", L"10", L"11"}}));
    // The periods the fixture's sections of road 17 alone held went with them; the shared one and
    // the empty one stayed.
    EXPECT_EQ(Rows("select count(*) from tpl_dist_section_period where id = 1001"), (VRows{{L"0"}}));
    EXPECT_EQ(Rows("select count(*) from tpl_dist_section_period where id = 1002"), (VRows{{L"1"}}));
    EXPECT_EQ(Rows("select id from tpl_pd_section_period where id in (1001, 1002)"), (VRows{{L"1002"}}));
    EXPECT_EQ(Rows("select count(*) from tpl_pdb_section_period where id = 1001"), (VRows{{L"0"}}));
    EXPECT_EQ(Rows("select code from adm_distantion where adm_road_id = 1002"), (VRows{{L"7"}}));

    const VRows journalled = JournalTexts();
    // The checks below index into the list and take ranges of it, so a different size must stop
    // the test here.
    ASSERT_EQ(journalled.size(), 17u);
    // Units are checked while they are read, so this row comes before the count. The dropped unit
    // is missing from that count: 2 ПЧ, though the package has three.
    EXPECT_EQ(journalled[0], (std::vector<std::wstring>{L"E", L"-7", L"Значение поля NUM длиннее 16 символов", L"NULL"}));
    EXPECT_EQ(journalled[1],
              (std::vector<std::wstring>{L"D", L"-32768", L"В PODR.xml найдено: 1 ИЧ; 2 ПЧ; 3 ПЧУ; 2 ПД; 2 ПДБ.", L"NULL"}));
    EXPECT_EQ(journalled[2], (std::vector<std::wstring>{L"E", L"-7", L"У ПЧ некорректный конечный метр: 12,5", L"1001"}));
    // The second distance of code 41 is refused by the server; its children have no parent.
    EXPECT_EQ(journalled[3][1], L"-32766");
    // The text is the server's own, so the test asks only that there is one.
    EXPECT_FALSE(journalled[3][2].empty());
    // Units are taken level by level, so the orphans appear as ПЧУ 51 and 52, then ПД 61, then ПДБ
    // 71. The first three have an error row followed by a row with the ids along the parent chain;
    // the ПДБ has the error row alone, which makes seven.
    EXPECT_EQ(VRows(journalled.begin() + 4, journalled.begin() + 11),
              (VRows{{L"E", L"-11", L"Нет ПЧ ID3. ПЧУ №51 не загружен.", L"NULL"},
                     {L"D", L"-32768", L"dist.id = 3; PChU.id = 21", L"NULL"},
                     {L"E", L"-11", L"Нет ПЧ ID10. ПЧУ №52 не загружен.", L"NULL"},
                     {L"D", L"-32768", L"dist.id = 10; PChU.id = 22", L"NULL"},
                     {L"E", L"-11", L"Нет ПЧУ №21. ПД №61 не загружен.", L"NULL"},
                     {L"D", L"-32768", L"dist.id = 3; PChU.id = 21; PD.id = 31", L"NULL"},
                     {L"E", L"-11", L"Нет ПД №31. ПДБ №71 не загружен.", L"NULL"}}));
    // A ПЧУ without its unit is only logged.
    EXPECT_EQ(journalled[11], (std::vector<std::wstring>{
                                  L"E", L"-11", L"Дистанция отсутствует в базе (id = 3). Границы этой дистанции не загружены.",
                                  L"NULL"}));
    // The totals count what the package held, with the rows dropped on reading. For ПЧ that is
    // three units, one of them with the long number, and four boundaries, one of them with the bad
    // metre. One unit and two boundaries were written.
    EXPECT_EQ(VRows(journalled.begin() + 12, journalled.end()),
              (VRows{{L"I", L"-1", L"Импортировано ИЧ: 1 из 1 (границ 1 из 1)", L"NULL"},
                     {L"I", L"-1", L"Импортировано ПЧ: 1 из 3 (границ 2 из 4)", L"NULL"},
                     {L"I", L"-1", L"Импортировано ПЧУ: 1 из 3 (границ 1 из 2)", L"NULL"},
                     {L"I", L"-1", L"Импортировано ПД: 1 из 2 (границ 1 из 1)", L"NULL"},
                     {L"I", L"-1", L"Импортировано ПДБ: 1 из 2 (границ 1 из 1)", L"NULL"}}));
    EXPECT_EQ(context.GetSummary(), L" • Элементов адм. структуры:\n"
                                    L"     • ИЧ: 1 из 1 (границ 1 из 1)\n"
                                    L"     • ПЧ: 1 из 3 (границ 2 из 4)\n"
                                    L"     • ПЧУ: 1 из 3 (границ 1 из 2)\n"
                                    L"     • ПД: 1 из 2 (границ 1 из 1)\n"
                                    L"     • ПДБ: 1 из 2 (границ 1 из 1)\n");
    // Every unit and boundary kept is taken up once.
    EXPECT_EQ(total, 10u + 8u);
    // Reading kept 10 of 11 units and 8 of 9 boundaries. Refused units and orphans count as done
    // too, so the progress reaches its total although less was stored.
    EXPECT_EQ(done, total);
    EXPECT_EQ(result.total, total);
}

TEST_F(RmnkAdmStepTest, APackageWrittenWholeShowsEqualNumbersOnBothSides)
{
    // One unit for each of the five levels, with ПЧУ, ПД and ПДБ each naming the unit before it as
    // parent, and one boundary apiece. Nothing is dropped or refused, so both numbers of each pair
    // must be 1.
    WritePackage({Unit("ИЧ", "1", "40"), Unit("ПЧ", "2", "41"), Unit("ПЧУ", "3", "50", "2"), Unit("ПД", "4", "60", "3"),
                  Unit("ПДБ", "5", "70", "4")},
                 {Boundary("ИЧ", "1", "1", "10", "11"), Boundary("ПЧ", "2", "2", "20", "22"),
                  Boundary("ПЧУ", "3", "1", "10", "15"), Boundary("ПД", "4", "1", "10", "12"),
                  Boundary("ПДБ", "5", "2", "20", "21")});

    RMNK_ImportAdm(context, counters);

    EXPECT_EQ(context.GetSummary(), L" • Элементов адм. структуры:\n"
                                    L"     • ИЧ: 1 из 1 (границ 1 из 1)\n"
                                    L"     • ПЧ: 1 из 1 (границ 1 из 1)\n"
                                    L"     • ПЧУ: 1 из 1 (границ 1 из 1)\n"
                                    L"     • ПД: 1 из 1 (границ 1 из 1)\n"
                                    L"     • ПДБ: 1 из 1 (границ 1 из 1)\n");
}

// The statements in before change the divisions ahead of the import.
struct VDivisionCase
{
    std::string what;
    std::vector<std::string> before;
    // The code of the road's default division after the import, and how many the road has.
    std::wstring code;
    std::wstring divisions;
};

TEST_F(RmnkAdmStepTest, TheDefaultDivisionIsFoundOrGetsTheNextCodeByNumber)
{
    // The next code is the highest numeric one plus 1, taken over the divisions of all roads: 7
    // gives 8, and 9 and 10 of another road give 11. A code such as A7 is not counted, so
    // numbering starts at 1. A division that already has the default name is used as it is, with
    // code 77. The road's own first division stays in each case but the one that deletes it, hence
    // two.
    const std::vector<VDivisionCase> cases = {
        {"no division at all", {"update adm_distantion set adm_nod_id = null", "delete from adm_nod"}, L"1", L"1"},
        {"a highest code 7", {"update adm_nod set code = '7'"}, L"8", L"2"},
        // By text "9" would follow "10".
        {"codes 9 and 10 of another road",
         {"insert into adm_road (id, code, name) values (1002, '18', 'Соседняя')",
          "insert into adm_nod (adm_road_id, code, name) values (1002, '9', 'Девятый')",
          "insert into adm_nod (adm_road_id, code, name) values (1002, '10', 'Десятый')"},
         L"11", L"2"},
        {"codes that are no numbers", {"update adm_nod set code = 'A7'"}, L"1", L"2"},
        {"a default division of its own", {"insert into adm_nod (adm_road_id, code, name) values (1001, '77', 'По умолчанию')"},
         L"77", L"2"},
    };
    WritePackage({Unit("ПЧ", "1", "40")}, {Boundary("ПЧ", "1", "1", "10", "11")});
    for (const VDivisionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one transaction. Going back to the savepoint undoes both the case's
        // statements and the import, so the next case starts from the fixture's divisions.
        database->Savepoint(transaction, "DIVISION_CASE");
        for (const std::string& sql : c.before)
            Run(sql);
        VRmnkStepCounters fresh;
        RMNK_ImportAdm(context, fresh);
        // The full import leaves the road a single distance, 40, so one row is expected.
        EXPECT_EQ(Rows("select n.code from adm_distantion d join adm_nod n on n.id = d.adm_nod_id "
                       "where d.adm_road_id = 1001"),
                  (VRows{{c.code}}));
        EXPECT_EQ(Rows("select count(*) from adm_nod where adm_road_id = 1001"), (VRows{{c.divisions}}));
        // Counted over all roads, so a default division added beside an existing one would show.
        EXPECT_EQ(Rows("select count(*) from adm_nod where name = 'По умолчанию'"), (VRows{{L"1"}}));
        database->RollbackToSavepoint(transaction, "DIVISION_CASE");
    }
}

TEST_F(RmnkAdmStepTest, APartialImportFindsExistingUnitsAndReplacesTheirSectionsPerPeriod)
{
    // This mode makes the import partial: what is stored stays, and the package is matched against
    // it by code.
    context.wayMode = VRmnkWayMode::MAIN;
    // Distance "7" (ПЧ) and its ПЧУ "5" are stored already; ПЧУ "9" is new under it.
    WritePackage({Unit("ПЧ", "1", "7"), Unit("ПЧУ", "2", "5", "1"), Unit("ПЧУ", "3", "9", "1")},
                 {Boundary("ПЧ", "1", "1", "10", "11"), Boundary("ПЧ", "1", "1", "12", "14"),
                  Boundary("ПЧУ", "3", "2", "20", "21"), Boundary("ПЧУ", "3", "2", "30", "31")});

    Import(&RMNK_ImportAdm);

    // The same ids as before: distance 7 was found and not deleted and written anew, and distance
    // 8, which the package does not name, was left alone.
    EXPECT_EQ(Rows("select id, code from adm_distantion where adm_road_id = 1001 order by id"),
              (VRows{{L"1001", L"7"}, {L"1002", L"8"}}));
    // ПЧУ 9 hangs under id 1001, so the package's parent id 1 was resolved to the stored distance.
    EXPECT_EQ(Rows("select adm_distantion_id, code from adm_pchu order by code"),
              (VRows{{L"1001", L"5"}, {L"1001", L"9"}}));
    // Distance 7's sections of way 1 are replaced; those of way 2, where the package has none, and
    // distance 8's stay.
    EXPECT_EQ(Sections("dist", "adm_distantion"),
              (VRows{{L"7", L"1001", L"10", L"11"}, {L"7", L"1001", L"12", L"14"}, {L"7", L"1002", L"20", L"22"},
                     {L"7", L"1002", L"30", L"32"}, {L"8", L"1001", L"13", L"15"}}));
    EXPECT_EQ(Sections("pchu", "adm_pchu"), (VRows{{L"9", L"1002", L"20", L"21"}, {L"9", L"1002", L"30", L"31"}}));
    // Found again without a word.
    EXPECT_EQ(Journalled("select count(*) from srv_report where type_bug <> 'I' and type_bug <> 'D'"), (VRows{{L"0"}}));
    // A unit that was found does not count as imported, but its sections do: ПЧ shows 0 of 1 with
    // 2 of 2 boundaries. Of the two ПЧУ, the new one alone counts.
    EXPECT_EQ(context.GetSummary(), L" • Элементов адм. структуры:\n"
                                    L"     • ИЧ: 0 из 0 (границ 0 из 0)\n"
                                    L"     • ПЧ: 0 из 1 (границ 2 из 2)\n"
                                    L"     • ПЧУ: 1 из 2 (границ 2 из 2)\n"
                                    L"     • ПД: 0 из 0 (границ 0 из 0)\n"
                                    L"     • ПДБ: 0 из 0 (границ 0 из 0)\n");
}

TEST_F(RmnkAdmStepTest, TheSectionPhaseClearsNoPeriodAndLeavesTheOptionAsItWas)
{
    context.wayMode = VRmnkWayMode::MAIN;
    // The option is set to show that it has no effect on the sections: clearing a whole period
    // would also remove those of distance 7, which the package does not mention.
    context.clearData = true;
    WritePackage({Unit("ИЧ", "1", "8")}, {Boundary("ИЧ", "1", "1", "16", "17")});

    Import(&RMNK_ImportAdm);

    // The context is the caller's, so the option must read the same after the step as before it.
    EXPECT_TRUE(context.clearData);
    // Distance 8's old section of way 1 is replaced, distance 7's in the same period stays.
    EXPECT_EQ(Sections("dist", "adm_distantion"),
              (VRows{{L"7", L"1001", L"10", L"13"}, {L"7", L"1002", L"20", L"22"}, {L"7", L"1002", L"30", L"32"},
                     {L"8", L"1001", L"16", L"17"}}));
}

TEST_F(RmnkAdmStepTest, ARefusalOfTheFullImportsDeletionBreaksThePackage)
{
    // A row of another table that holds a ПД of the road: the deletion is refused, not passed over.
    Run("create table test_pd_user (adm_pd_id bigint references adm_pd (id))");
    // The new table is committed before a row goes into it. A retaining commit keeps the
    // transaction open, so the same handle serves the insert and the import.
    database->CommitRetaining(transaction);
    // This row refers to ПД 1001 through the foreign key, so the server refuses to delete that ПД.
    Run("insert into test_pd_user values (1001)");
    WritePackage({Unit("ПЧ", "1", "40")}, {Boundary("ПЧ", "1", "1", "10", "11")});

    // EXPECT_THROW could not look at the message, and the message has to name the table that
    // caused the refusal. Reaching the line after the call means that nothing was thrown.
    try
    {
        RMNK_ImportAdm(context, counters);
        ADD_FAILURE() << "the step went on";
    }
    catch (const VException& e)
    {
        EXPECT_NE(e.GetFullDescription().find(L"TEST_PD_USER"), std::wstring::npos) << WStringToUtf8(e.GetFullDescription());
    }
    EXPECT_TRUE(counters.finished.load());
}

TEST_F(RmnkAdmStepTest, ARefusedSectionIsJournalledAndTheNextOneIsWritten)
{
    // The first section of the ПД ends before it starts: CHECK_PD_SECTION refuses it.
    WritePackage({Unit("ПЧ", "1", "40"), Unit("ПЧУ", "2", "50", "1"), Unit("ПД", "3", "60", "2")},
                 {Boundary("ПД", "3", "1", "12", "10"), Boundary("ПД", "3", "2", "20", "21")});

    // The first section runs from kilometre 12 back to 10 and the second from 20 to 21. The import
    // must go on after the refusal, so the second is the one found below.
    Import(&RMNK_ImportAdm);

    EXPECT_EQ(Sections("pd", "adm_pd"), (VRows{{L"60", L"1002", L"20", L"21"}}));
    // The code picks out the server's refusals. A single row shows that the second section was not
    // refused as well, and it carries no way id, unlike the row for a boundary dropped on reading.
    const VRows refused = Journalled("select type_bug, adm_way_id, coalesce(sql_string, '') from srv_report "
                                     "where code_bug = -32766");
    EXPECT_EQ(refused, (VRows{{L"E", L"NULL", L""}}));
    // The refused section still counts in the total, so the unit shows 1 of 2 boundaries.
    EXPECT_NE(context.GetSummary().find(L"     • ПД: 1 из 1 (границ 1 из 2)\n"), std::wstring::npos)
        << WStringToUtf8(context.GetSummary());
}

TEST_F(RmnkAdmStepTest, TheStopFlagEndsTheStep)
{
    WritePackage({Unit("ПЧ", "1", "40")}, {Boundary("ПЧ", "1", "1", "10", "11")});
    // Set before the call, so the step meets the flag on its way through a valid package. Stopping
    // is reported as a VUserException, where a damaged package gives a VSimpleException, and the
    // counters must be marked finished here too.
    context.stop = true;
    EXPECT_THROW(RMNK_ImportAdm(context, counters), VUserException);
    EXPECT_TRUE(counters.finished.load());
}

} // namespace
