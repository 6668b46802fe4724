/*
 * Each test writes a KM.xml of chosen rows into its own package folder, changes its own copy of
 * the fixture database where needed, and compares the two sides. Compare() does a whole run, from
 * registering the comparisons to waiting for the end, and gathers what the run left into a
 * VComparison. The expectations then read the result XML, the log, the failures and the stage. In
 * the XML the t_ attributes carry the database's values and the v_ attributes the package's. The
 * last test drives the comparator itself, because its database cannot be attached.
 */
#include "keeper/imports/nstkmcomparison.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/htmltables.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "keeper/imports/comparisonresult.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/imports/comparatorthreads.h"
#include "keeper/tests/imports/packagefolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// Values are passed as text, so a case can hand over what is no number, such as "x" or "1,5". The
// road defaults to the fixture's "17".
VVektonPackageRow Km(const wchar_t* direction, const wchar_t* way, const wchar_t* km, const wchar_t* start,
                     const wchar_t* end, const wchar_t* length, const wchar_t* road = L"17")
{
    // The order of the columns matters to the tests: PUT_NOM stands at index 2, where the
    // refused-row test erases it.
    return {{"SITEID", road}, {"UP_NOM", direction}, {"PUT_NOM", way},  {"KM", km},
            {"BEGIN_M", start}, {"END_M", end},      {"LENGTH", length}, {"ROWSTAMP", L"4711"}};
}

// The non-standard kilometres of the fixture road "17": kilometres 12 and 13 of ways "1" and
// "3" of direction "90001".
std::vector<VVektonPackageRow> FixtureRows()
{
    // Index 1 must stay kilometre 12 of way "90001-1": the tests below erase or replace that row
    // by its index. Each length is the end less the start, as 901 - 1 = 900.
    return {Km(L"90001", L"1", L"13", L"1", L"901", L"900"), Km(L"90001", L"1", L"12", L"1", L"1200", L"1199"),
            Km(L"90001", L"3", L"12", L"1", L"1200", L"1199"), Km(L"90001", L"3", L"13", L"1", L"901", L"900")};
}

// What a comparison of entity 0 left.
struct VComparison
{
    // Empty when the comparison found no difference, and also when it could not start; the
    // failures tell the two apart.
    std::string xml;
    // What Start returned for the one entity asked for.
    std::size_t workers = 0;
    // 3 after a comparison that ran through, 1 after one that could not start.
    std::int32_t stage = 0;
    std::int32_t done = 0;
    std::int32_t total = 0;
    // Only the lines logged during this run.
    std::vector<std::wstring> log;
    std::vector<std::wstring> failures;
};

// The kilometre 12 of way "90001-1" as the database has it, the package lacking it.
const std::string KM12_DATABASE_ONLY =
    "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"1199\" v_start_m=\"\" v_end_m=\"\" v_len=\"\"/>";

// The blank after "<km" keeps the enclosing "<kms>" out of the count.
std::size_t KmElements(const std::string& xml)
{
    std::size_t count = 0;
    for (std::size_t at = xml.find("<km "); at != std::string::npos; at = xml.find("<km ", at + 1))
        ++count;
    return count;
}

// The database is a copy of the fixture that the product's account reads; the package folder gets
// the KM.xml of the test.
class NstKmComparisonTest : public ::testing::Test
{
protected:
    // Runs before the body of each test, hence before Compare connects to the copy.
    void SetUp() override { copy.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser}); }

    // May be called again within a test: the loops below rewrite KM.xml for each case, and the
    // next Compare is expected to see the last rows written.
    void WriteKm(std::vector<VVektonPackageRow> rows, bool cutShort = false) const
    {
        VVektonPackageTable table;
        table.table = "KM";
        table.rows = std::move(rows);
        table.cutShort = cutShort;
        VVektonPackageBuilder(package.GetPath()).Write(table);
    }

    // Connection and comparator are made anew on each call, so a test can compare repeatedly and
    // no stage, result or failure is carried from one run into the next.
    VComparison Compare(unsigned threads = 4) const
    {
        // A named object, so that it lives until the function returns, past the start of the
        // workers and the wait for them.
        const VThreadCount count(threads);
        // Declared ahead of the comparator, which is handed the object behind this pointer, and
        // therefore destroyed after it.
        const std::shared_ptr<VIBDatabase> database = copy.Connect();
        VVEKTON_Comparator comparator(*database, package.GetPath());
        RegisterVektonComparisons(comparator);
        VComparison comparison;
        // Taken before Start: cases repeat the same message within one test, and a line of an
        // earlier run must not pass for one of this run.
        const std::size_t mark = LogMark();
        comparison.workers = comparator.Start({0});
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one. The result is read only after this wait.
        EXPECT_TRUE(WaitFinished(comparator));
        comparison.log = LogTextsSince(mark);
        comparison.xml = comparator.GetResultXml();
        comparison.failures = comparator.GetFailures();
        VComparisonSlot& slot = comparator.GetSlot(0);
        comparison.done = slot.done;
        comparison.total = slot.total;
        // The stage is read while the slot's lock is held; the guard lets go on return.
        std::lock_guard<std::mutex> guard(slot.lock);
        comparison.stage = slot.stage;
        return comparison;
    }

    // GoogleTest builds a new fixture object for each test, so changes to the copy and the folder
    // end with the test. Within one test they add up from case to case.
    VAprinfoTestDatabaseCopy copy;
    VPackageFolder package;
};

} // namespace

// One entity gives one worker, whether one thread is allowed or two. Stage 3 shows that the empty
// result comes from a comparison that ran through.
TEST_F(NstKmComparisonTest, TheSameKilometresOnBothSidesGiveNoResult)
{
    WriteKm(FixtureRows());
    for (const unsigned threads : {1u, 2u})
    {
        SCOPED_TRACE(threads);
        const VComparison comparison = Compare(threads);
        EXPECT_EQ(comparison.workers, 1u);
        EXPECT_EQ(comparison.xml, "");
        EXPECT_TRUE(comparison.failures.empty());
        EXPECT_EQ(comparison.stage, 3);
        // Four rows of the file and the four kilometres of the database's current periods.
        EXPECT_EQ(comparison.total, 8);
        EXPECT_EQ(comparison.done, 8);
    }
}

// Row 1002 is kilometre 13 of way "90001-1", and the package row erased is kilometre 12 of the
// same way. Each side thus lacks one kilometre, and both must appear under one napr element, 12
// before 13.
TEST_F(NstKmComparisonTest, AKilometreOfOneSideOnlyIsReportedWithTheOtherSideEmpty)
{
    copy.Run({"delete from tpl_nst_km where id = 1002"});
    std::vector<VVektonPackageRow> rows = FixtureRows();
    rows.erase(rows.begin() + 1);
    WriteKm(rows);
    const VComparison comparison = Compare();
    EXPECT_EQ(comparison.xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<result>\n"
                              "  <kms>\n"
                              "    <napr napr=\"90001-1\">\n"
                              "      " + KM12_DATABASE_ONLY + "\n"
                              "      <km km=\"13\" t_start_m=\"\" t_end_m=\"\" t_len=\"\" v_start_m=\"1\" "
                              "v_end_m=\"901\" v_len=\"900\"/>\n"
                              "    </napr>\n"
                              "  </kms>\n"
                              "</result>\n");

    // The shipped stylesheet shows a row of the page per kilometre.
    std::vector<std::vector<std::wstring>> rowsShown;
    // Only rows of the class "finding" are gathered, which leaves out whatever else the page's
    // tables hold. The nine cells are the way, the kilometre, three values of the database, three
    // of the package, and the side that has it.
    for (const VHtmlTable& table : ReadHtmlTables(MakeComparisonPage(comparison.xml, GetComparisonStylesheetPath())))
        for (const VHtmlRow& row : table)
            if (row.cssClass == L"finding")
                rowsShown.push_back(row.Texts());
    EXPECT_EQ(rowsShown,
              (std::vector<std::vector<std::wstring>>{
                  {L"90001-1", L"12", L"1", L"1200", L"1199", L"", L"", L"", L"Только в БД ТОРВ-6"},
                  {L"90001-1", L"13", L"", L"", L"", L"1", L"901", L"900", L"Только в БПД ВЕКТОН"}}));
}

// Only kilometre 12 of way "90001-1" varies. A missing length equals a missing length, NULL
// against empty text, but differs from a length on one side only.
TEST_F(NstKmComparisonTest, AKilometreOnBothSidesIsReportedOnlyWhenItDiffers)
{
    struct Case
    {
        const char* name;
        const wchar_t* start;
        const wchar_t* end;
        const wchar_t* length;
        // The database's length of the kilometre when the case changes it (0 for NULL).
        std::optional<int> databaseLength;
        // The kilometre's element, empty when nothing is reported.
        std::string reported;
    };
    // In the last case 66736 = 65536 + 1200, which in 16 bits would become 1200, the database's
    // end, and the difference would vanish.
    const Case cases[] = {
        {"the same", L"1", L"1200", L"1199", std::nullopt, ""},
        {"a length on the database's side only", L"1", L"1200", L"", std::nullopt,
         "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"1199\" v_start_m=\"1\" v_end_m=\"1200\" v_len=\"\"/>"},
        {"a length on the package's side only", L"1", L"1200", L"1199", 0,
         "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"\" v_start_m=\"1\" v_end_m=\"1200\" v_len=\"1199\"/>"},
        {"no length on either side", L"1", L"1200", L"", 0, ""},
        {"another start", L"0", L"1200", L"1199", std::nullopt,
         "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"1199\" v_start_m=\"0\" v_end_m=\"1200\" v_len=\"1199\"/>"},
        {"another end", L"1", L"1201", L"1199", std::nullopt,
         "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"1199\" v_start_m=\"1\" v_end_m=\"1201\" v_len=\"1199\"/>"},
        {"another length", L"1", L"1200", L"1200", std::nullopt,
         "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"1199\" v_start_m=\"1\" v_end_m=\"1200\" v_len=\"1200\"/>"},
        // Beyond 16 bits a value is not cut down to equal another one.
        {"an end 65536 metres further", L"1", L"66736", L"1199", std::nullopt,
         "<km km=\"12\" t_start_m=\"1\" t_end_m=\"1200\" t_len=\"1199\" v_start_m=\"1\" v_end_m=\"66736\" v_len=\"1199\"/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Run for every case, since the cases share one copy: without a length of its own a case
        // puts 1199 back, undoing the NULL of the case before.
        copy.Run({"update tpl_nst_km set len = " +
                  (c.databaseLength ? (*c.databaseLength ? std::to_string(*c.databaseLength) : "null") : "1199") +
                  " where id = 1001"});
        std::vector<VVektonPackageRow> rows = FixtureRows();
        rows[1] = Km(L"90001", L"1", L"12", c.start, c.end, c.length);
        WriteKm(rows);
        const VComparison comparison = Compare();
        if (c.reported.empty())
        {
            EXPECT_EQ(comparison.xml, "");
            continue;
        }
        // One element in all: the three untouched kilometres must not be reported along with the
        // changed one.
        EXPECT_EQ(KmElements(comparison.xml), 1u) << comparison.xml;
        // The line break and indentation in the sought text tie the element to its way, as the
        // first one under that napr.
        EXPECT_NE(comparison.xml.find("<napr napr=\"90001-1\">\n      " + c.reported + "\n"), std::string::npos)
            << comparison.xml;
    }
}

// The refused row is kilometre 12 of way "90001-1", so the database's kilometre is left without a
// counterpart and is reported as missing from the package. The other rows are still compared, and
// the run reaches stage 3.
TEST_F(NstKmComparisonTest, ARefusedPackageRowIsLoggedAndTakesNoPart)
{
    struct Case
    {
        const char* name;
        VVektonPackageRow row;
        std::wstring logged;
    };
    VVektonPackageRow noWay = Km(L"90001", L"1", L"12", L"1", L"1200", L"1199");
    // Index 2 is PUT_NOM. The column is absent here, not empty, and the message shows it as NULL.
    noWay.erase(noWay.begin() + 2);
    const Case cases[] = {
        {"UP_NOM NULL", Km(L"NULL", L"1", L"12", L"1", L"1200", L"1199"), L"Ошибка в направлении-пути: NULL-1."},
        {"no PUT_NOM", noWay, L"Ошибка в направлении-пути: 90001-NULL."},
        {"a kilometre that is no number", Km(L"90001", L"1", L"x", L"1", L"1200", L"1199"),
         L"Ошибочный номер километра: x. (90001-1)"},
        {"a start with a fraction", Km(L"90001", L"1", L"12", L"1,5", L"1200", L"1199"),
         L"Ошибочный начальный метр: 1,5. (90001-1)"},
        {"an empty end", Km(L"90001", L"1", L"12", L"1", L"", L"1199"), L"Ошибочный конечный метр: . (90001-1)"},
        {"a length with a letter", Km(L"90001", L"1", L"12", L"1", L"1200", L"1199a"),
         L"Ошибочная длина: 1199a. (90001-1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<VVektonPackageRow> rows = FixtureRows();
        rows[1] = c.row;
        WriteKm(rows);
        const VComparison comparison = Compare();
        EXPECT_TRUE(LogContains(comparison.log, c.logged));
        EXPECT_EQ(KmElements(comparison.xml), 1u) << comparison.xml;
        EXPECT_NE(comparison.xml.find(KM12_DATABASE_ONLY), std::string::npos) << comparison.xml;
        EXPECT_EQ(comparison.stage, 3);
    }
}

// The package holds one road: the kilometres of another road's way and of an ended period are no
// difference, unless the package names that way.
TEST_F(NstKmComparisonTest, TheDatabaseSideHoldsTheCurrentPeriodsOfThePackagesRoadAndWays)
{
    // Way "90002-1" belongs to road "18" through its section and that section's adm_distantion
    // row. Its kilometre 7 and the ended period's kilometre 14 are both unknown to the fixture
    // package.
    copy.Run({"insert into adm_road (id, code, name) values (1801, '18', 'Соседняя дорога')",
              "insert into adm_distantion (id, adm_road_id, adm_nod_id, enu_dist_name_id, code, name, fio) "
              "values (1801, 1801, null, 1, '9', 'Соседняя', 'Белов Б.Б.')",
              "insert into adm_direction (id, code, name, enu_dir_type_id) values (1801, '90002', 'Соседнее', 0)",
              "insert into adm_way (id, adm_direction_id, code) values (1801, 1801, '1')",
              "insert into tpl_dist_section_period (id, adm_way_id, start_date, end_date) "
              "values (1801, 1801, '2000-01-01', '9999-12-31')",
              "insert into tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
              "end_km, end_m) values (1801, 1801, 1801, 1, 0, 9, 0)",
              "insert into tpl_nst_km_period (id, adm_way_id, start_date, end_date) "
              "values (1801, 1801, '2000-01-01', '9999-12-31')",
              "insert into tpl_nst_km (id, tpl_nst_km_period_id, km, start_m, end_m, len) "
              "values (1801, 1801, 7, 1, 1100, 1099)",
              // An ended period of the fixture way, with a kilometre the current one lacks.
              "insert into tpl_nst_km_period (id, adm_way_id, start_date, end_date) "
              "values (1802, 1001, '1990-01-01', '1999-12-31')",
              "insert into tpl_nst_km (id, tpl_nst_km_period_id, km, start_m, end_m, len) "
              "values (1802, 1802, 14, 1, 950, 949)"});
    WriteKm(FixtureRows());
    const VComparison alone = Compare();
    EXPECT_EQ(alone.xml, "");
    EXPECT_EQ(alone.stage, 3);

    std::vector<VVektonPackageRow> rows = FixtureRows();
    // The row keeps road "17" but names way "90002-1", which brings that way's kilometre 7 into
    // the comparison. It ends at 1000 against 1100 in the database, so it is reported; kilometre
    // 14 still is not.
    rows.push_back(Km(L"90002", L"1", L"7", L"1", L"1000", L"999"));
    WriteKm(rows);
    const VComparison named = Compare();
    EXPECT_EQ(KmElements(named.xml), 1u) << named.xml;
    EXPECT_NE(named.xml.find("<napr napr=\"90002-1\">\n      <km km=\"7\" t_start_m=\"1\" t_end_m=\"1100\" "
                             "t_len=\"1099\" v_start_m=\"1\" v_end_m=\"1000\" v_len=\"999\"/>"),
              std::string::npos)
        << named.xml;
}

TEST_F(NstKmComparisonTest, AComparisonThatCannotStartIsLoggedAndEndsWithNothing)
{
    struct Case
    {
        const char* name;
        // Without a value no KM.xml is written at all.
        std::optional<std::vector<VVektonPackageRow>> rows;
        bool cutShort;
        std::wstring logged;
    };
    // The case without a file has to come first: the later ones leave their KM.xml in the shared
    // folder.
    const Case cases[] = {
        {"no KM.xml", std::nullopt, false, L"Файл KM.xml не существует."},
        {"a KM.xml cut short", FixtureRows(), true, L"Файл KM.xml не загружен."},
        {"a road the database lacks", std::vector<VVektonPackageRow>{Km(L"90001", L"1", L"12", L"1", L"1200", L"1199", L"99")},
         false, L"В БД ТОРВ-6 отсутствует дорога с номером 99"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.rows)
            WriteKm(*c.rows, c.cutShort);
        // The outcome must not depend on the number of threads allowed.
        for (const unsigned threads : {1u, 2u})
        {
            const VComparison comparison = Compare(threads);
            EXPECT_EQ(comparison.workers, 1u);
            EXPECT_TRUE(LogContains(comparison.log, c.logged));
            // An empty result that is no agreement: the failure says so.
            EXPECT_EQ(comparison.failures, (std::vector<std::wstring>{L"Нестандартные километры: " + c.logged}));
            EXPECT_EQ(comparison.xml, "");
            EXPECT_EQ(comparison.stage, 1);
        }
    }
}

// The test never connects by itself. The settings name a file that is not in the package folder,
// so attaching fails in the worker, and the failure has to come back through GetFailures.
TEST_F(NstKmComparisonTest, AWorkerThatCannotAttachRecordsWhy)
{
    WriteKm(FixtureRows());
    const std::string missing = WStringToUtf8(package.Path("нет такой базы.fdb"));
    const VIBDatabase settings("", missing.c_str(), "TORV6", "x");
    VVEKTON_Comparator comparator(settings, package.GetPath());
    RegisterVektonComparisons(comparator);
    comparator.Start({0});
    ASSERT_TRUE(WaitFinished(comparator));
    const std::vector<std::wstring> failures = comparator.GetFailures();
    ASSERT_EQ(failures.size(), 1u);
    // Only the leading name of the comparison is checked; the reason after it is left open.
    EXPECT_EQ(failures[0].rfind(L"Нестандартные километры: ", 0), 0u) << WStringToUtf8(failures[0]);
    EXPECT_EQ(comparator.GetResultXml(), "");
    // Declared after the comparator, so the lock is released before the slot's owner is destroyed.
    std::lock_guard<std::mutex> guard(comparator.GetSlot(0).lock);
    EXPECT_EQ(comparator.GetSlot(0).stage, 1);
}
