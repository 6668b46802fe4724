/*
 * Drives the administrative grids through edits and deletes that get refused, and through one
 * delete that must spare a look-alike row. The fixture binds the handlers, walks from the roots
 * down to the grid under test and returns it. A test then changes a row and judges the outcome by
 * the message boxes, the rows left in the grid and the rows read through Committed. Extra rows go
 * in through copy before the grids load, except where a test wants the grid to be out of date.
 */
#include "keeper/editors/adminhandlers.h"

#include "keeper/tests/editors/editorframe.h"

#include "dblib/connection/database.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

namespace
{

class AdminEditWindowTest : public VEditorFrameTest
{
protected:
    void SetUp() override
    {
        VEditorFrameTest::SetUp();
        Bind(BindAdminHandlers);
    }

    // Direction "90001", way "1", the page's period of the id chosen: its object grid.
    VDBGrid& ChoosePeriod(const std::wstring& page, const std::wstring& periodTable, const std::wstring& period)
    {
        LoadRoots();
        // No direction is selected here, so the way is looked up among those that LoadRoots left
        // showing.
        Select(Grid(L"Главные пути"), RowOf(Grid(L"Главные пути"), 0, L"1"));
        LoadPeriods(page, periodTable);
        VDBGrid& periods = PageGrid(page, 0);
        Select(periods, RowOfId(periods, period));
        return PageGrid(page, 1);
    }

    // "ПДБ" of ПД "21" with the rows 31 (a section refers to it), 33 and 34.
    VDBGrid& DivisionsOfPd21()
    {
        // Both rows hang on ПД 1001 and must exist before LoadRoots fills the grids. Tests reach
        // them again by the ids 2001 and 2002.
        copy.Run({"insert into adm_pdb (id, adm_pd_id, code, fio) values (2001, 1001, '33', 'Первый')",
                  "insert into adm_pdb (id, adm_pd_id, code, fio) values (2002, 1001, '34', 'Второй')"});
        LoadRoots();
        Select(Grid(L"ПД"), RowOf(Grid(L"ПД"), 0, L"21"));
        return Grid(L"ПДБ");
    }

    // Confirmations are recorded too, so a delete that fails leaves two entries: the question,
    // then the error.
    VMessageBoxRecorder boxes;
};

TEST_F(AdminEditWindowTest, ADiamondCrossingDeletedLeavesTheSwitchAtItsPlace)
{
    // With type 9 everywhere, the new row shares type, km 14 and m 801 with the crossing. Its side
    // of -1 is what tells the two apart afterwards.
    copy.Run({"update tpl_switch set enu_point_object_type_id = 9",
              "insert into tpl_switch (id, tpl_switch_period_id, enu_side_id, enu_switch_dir_id, enu_cross_mark_id, "
              "enu_point_object_type_id, km, m, num) values (3001, 2001, -1, 1, 1, 9, 14, 801, '21')"});
    VDBGrid& crossings = ChoosePeriod(L"Глухие пересечения", L"TPL_SWITCH_PERIOD", L"2001");
    // The row is found by its metre alone, so the kilometre is checked before anything is deleted.
    const int row = RowOf(crossings, 1, L"801");
    ASSERT_EQ(L"14", crossings.GetModel().GetText(static_cast<std::size_t>(row), 0));
    Select(crossings, row);
    crossings.DeleteRow();
    EXPECT_EQ(std::vector<std::wstring>{L"-1"},
              Committed("select enu_side_id from tpl_switch where km = 14 and m = 801 order by id"))
        << "only the diamond crossing goes";
    VDBGrid& switches = ChoosePeriod(L"Стрелки", L"TPL_SWITCH_PERIOD", L"2001");
    const int kept = RowOf(switches, 1, L"801");
    EXPECT_EQ(L"Левая", switches.GetModel().GetText(static_cast<std::size_t>(kept), 3));
}

TEST_F(AdminEditWindowTest, ARefusedKilometreIsShownInTheSystemsWordsAndNothingIsWritten)
{
    VDBGrid& kms = ChoosePeriod(L"Нестандартные километры", L"TPL_NST_KM_PERIOD", L"1001");
    // Length 0 lies just below the allowed 1 to 10000; km, start and end are filled in as well.
    EXPECT_FALSE(EditRow(kms, true, {{0, L"14"}, {1, L"1"}, {2, L"1001"}, {3, L"0"}}));
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[0].caption);
    EXPECT_NE(std::wstring::npos,
              boxes.GetBoxes()[0].text.find(L"Длина нестандартного километра должна быть в пределах от 1 до 10000"))
        << boxes.Texts();
    EXPECT_EQ((std::vector<std::wstring>{L"12", L"13"}), Committed("select km from tpl_nst_km where tpl_nst_km_period_id = 1001 order by km"));
    EXPECT_EQ((std::vector<std::wstring>{L"12", L"13"}), Column(kms, 0));
}

TEST_F(AdminEditWindowTest, ADeleteOfSelectedRowsOneOfThemReferencedDeletesNone)
{
    VDBGrid& divisions = DivisionsOfPd21();
    ASSERT_EQ((std::vector<std::wstring>{L"31", L"33", L"34"}), Column(divisions, 0));
    divisions.SelectAll();
    divisions.DeleteRow();
    ASSERT_EQ(2u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_EQ(L"Ошибка", boxes.GetBoxes()[1].caption);
    // 33 and 34 have nothing referring to them, yet they stay: one refused row undoes the whole
    // delete.
    EXPECT_EQ((std::vector<std::wstring>{L"31", L"33", L"34"}),
              Committed("select code from adm_pdb where adm_pd_id = 1001 order by code"));
    EXPECT_EQ((std::vector<std::wstring>{L"31", L"33", L"34"}), Column(divisions, 0));
}

TEST_F(AdminEditWindowTest, ARowDeletedMeanwhileIsReportedAsGone)
{
    VDBGrid& divisions = DivisionsOfPd21();
    Select(divisions, RowOf(divisions, 0, L"33"));
    // The row goes after it was selected, so the grid still offers 33 for editing.
    copy.Run({"delete from adm_pdb where id = 2001"});
    EXPECT_FALSE(EditRow(divisions, false, {{1, L"Третий"}}));
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    EXPECT_NE(std::wstring::npos,
              boxes.GetBoxes()[0].text.find(L"Запись не найдена в базе данных (изменена или удалена)."))
        << boxes.Texts();
    EXPECT_EQ((std::vector<std::wstring>{L"Второй"}), Committed("select fio from adm_pdb where id = 2002"));
}

TEST_F(AdminEditWindowTest, ARowThatAPendingChangeHoldsIsRefusedAtOnce)
{
    VDBGrid& divisions = DivisionsOfPd21();
    Select(divisions, RowOf(divisions, 0, L"34"));
    // Holds an uncommitted update of row 2002 while the grid edits the same row. An edit that
    // waited for it would hang the test, because the rollback comes later on this same thread.
    VIBTransaction pending;
    database->StartTransaction(pending);
    database->ExecuteText(pending, "update adm_pdb set fio = 'Занято' where id = 2002");
    EXPECT_FALSE(EditRow(divisions, false, {{1, L"Третий"}}));
    database->Rollback(pending);
    ASSERT_EQ(1u, boxes.GetBoxes().size()) << boxes.Texts();
    // The engine's words stand under the system's line.
    EXPECT_NE(std::wstring::npos, boxes.GetBoxes()[0].details.find(L"update conflicts with concurrent update")) << boxes.Texts();
    // Neither the rolled back 'Занято' nor the refused "Третий" may remain.
    EXPECT_EQ((std::vector<std::wstring>{L"Второй"}), Committed("select fio from adm_pdb where id = 2002"));
}

} // namespace
