/*
 * A whole import run is made on a package with two non-standard kilometres, and the committed
 * result is checked: both have their cached start, the table's trigger is active and the journal
 * counts them.
 */
#include "keeper/tests/rmnk/rmnkrunfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class RmnkKmRunWindowTest : public VRmnkRunTest
{
protected:
    // The way is fixed to 90001 - 2, which the query below finds as adm_way_id 1002.
    static VRmnkPackageRow Kilometre(const std::wstring& km, const std::wstring& beginM, const std::wstring& endM)
    {
        return {{"up_nom", L"90001"}, {"put_nom", L"2"}, {"km", km}, {"begin_m", beginM}, {"end_m", endM}};
    }
};

} // namespace

TEST_F(RmnkKmRunWindowTest, ACommittedRunFillsTheStartOfEveryImportedKilometreAndLeavesTheTriggerOn)
{
    VRmnkPackage package;
    package.tables = {{"KM", "", {Kilometre(L"20", L"1", L"1001"), Kilometre(L"21", L"1", L"901")}}};
    WriteRmnkPackage(folder.GetPath(), package);
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    // The start is reduced to NULL or filled, so the test does not depend on its computed value.
    const std::vector<std::vector<std::wstring>> imported =
        CommittedRows("select k.km, iif(k.abs_start is null, 'NULL', 'filled') from tpl_nst_km k "
                      "join tpl_nst_km_period p on p.id = k.tpl_nst_km_period_id where p.adm_way_id = 1002 "
                      "order by k.km");
    EXPECT_EQ(imported, (std::vector<std::vector<std::wstring>>{{L"20", L"filled"}, {L"21", L"filled"}}));
    // In Firebird's system table 0 means that the trigger is active.
    EXPECT_EQ(CommittedRows("select rdb$trigger_inactive from rdb$triggers "
                            "where rdb$trigger_name = 'TRG_AFTERINS_NON_STD_KM'"),
              (std::vector<std::vector<std::wstring>>{{L"0"}}));
    EXPECT_TRUE(HasRow(Journal(), L"I", L"-1", L"Импортировано нестандартных километров: 2 из 2"));
}
