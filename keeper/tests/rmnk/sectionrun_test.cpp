/*
 * Runs a whole package through the import and checks the structures and rails it leaves in the
 * database, once after a commit and once after a failure near the end. The fixture's constructor
 * empties the five target tables first, so the counts are those of the run alone. Each test writes
 * the package to the folder before it calls Run().
 */
#include "keeper/rmnk/rmnkrun.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/tests/rmnk/rmnkrunfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The run's package with structures, left alignment rail and welded rail on the fixture's way and
// on the way the package creates.
class RmnkSectionRunWindowTest : public VRmnkRunTest
{
protected:
    RmnkSectionRunWindowTest()
    {
        copy.Run({"delete from bld_bridge_section", "delete from bld_tunnel_section", "delete from apr_crossings",
                  "delete from apr_straight_side", "delete from apr_long_rails"});
    }

    static VRmnkPackage SectionPackage()
    {
        // New tables go to the end, so the index 3 used below still means the same table of the
        // base package. Only the first structure, type 4, lies on way 90002 - 1, which the package
        // itself creates.
        VRmnkPackage package = Package();
        package.tables.push_back({"ISSOEXT",
                                  "",
                                  {Section(L"90002", L"1", 3, "type", L"4"), Section(L"90001", L"1", 20, "type", L"3"),
                                   Section(L"90001", L"1", 21, "type", L"5"), Section(L"90001", L"1", 22, "type", L"7")}});
        package.tables.push_back({"LRR", "", {Section(L"90002", L"1", 4, "type", L"0")}});
        package.tables[3].rows.push_back(Section(L"90002", L"1", 5, "type", L"2"));
        return package;
    }

    std::wstring Counts()
    {
        std::wstring counts;
        // Every count is followed by a blank, the last one too, so the expected texts end with
        // one.
        for (const char* table :
             {"bld_bridge_section", "bld_tunnel_section", "apr_crossings", "apr_straight_side", "apr_long_rails"})
            counts += Count(table) + L" ";
        return counts;
    }
};

} // namespace

TEST_F(RmnkSectionRunWindowTest, TheStructuresAndRailsAreCommittedWithThePackage)
{
    WriteRmnkPackage(folder.GetPath(), SectionPackage());
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    // The last table holds two rows, though the results box counts one welded way.
    EXPECT_EQ(Counts(), L"1 1 1 1 2 ");
    EXPECT_EQ(Count("apr_boltslot"), L"3");
    const auto results = BoxesOf(L"Результаты импорта");
    // Must stop the test on failure, since results[0] is read next.
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    for (const wchar_t* line : {L" • искусственных сооружений: 3 из 4\n", L" • участков с левой рихтовочной нитью: 1 из 1\n",
                                L" • диаметров отверстий: 3 из 3\n • бесстыковых путей: 1 из 1\n"})
        EXPECT_NE(results[0].text.find(line), std::wstring::npos) << WStringToUtf8(results[0].text);
    // The bridge and the rails lie on the way the package created.
    EXPECT_EQ(CommittedRows("select d.code, w.code from bld_bridge_section s join bld_bridge_section_period p on "
                            "p.id = s.bld_bridge_section_period_id join adm_way w on w.id = p.adm_way_id "
                            "join adm_direction d on d.id = w.adm_direction_id"),
              (std::vector<std::vector<std::wstring>>{{L"90002", L"1"}}));
}

TEST_F(RmnkSectionRunWindowTest, AFailureOfTheLastStepTakesTheStructuresAndRailsBackToo)
{
    WriteRmnkPackage(folder.GetPath(), SectionPackage());
    const VMeasurementSnapshot before = Snapshot();
    // Fails the run when it asks for the long rails' period, after the structures have been
    // imported.
    OnPeriod([](const std::wstring&, const std::string& table) {
        if (table == "APR_LONG_RAILS_PERIOD")
            throw VSimpleException(L"Сбой сервера", L"", V_SOURCE);
    });

    EXPECT_EQ(Run(), VRmnkRunOutcome::BROKEN);

    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Counts(), L"0 0 0 0 0 ");
    // The journal line outlives the rollback and still says 3 of 4, although the tables are empty
    // again.
    EXPECT_TRUE(HasRow(Journal(), L"I", L"-1", L"Импортировано искусственных сооружений: 3 из 4"));
    EXPECT_TRUE(BoxesOf(L"Результаты импорта").empty());
}
