#include "keeper/commands/aprcurves.h"

#include "keeper/tests/frame/keeperframewindow.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const wchar_t CURVE_PAGE[] = L"Кривые ТОРВ-6";

// The three a-priori curve commands as the frame runs them, over the fixture's direction "90030"
// (way "1" with the curve periods of 2000 and of 1990 and their curves, no trip and no break
// point) listed as the frame's database.
class KeeperAprCurveCommandsWindowTest : public VKeeperFrameTest
{
protected:
    void OpenOverTheCopy()
    {
        ListTheCopy();
        OpenFrame();
    }

    // Opens the curve page from its menu item unless it is shown, then chooses the direction, the
    // way and the curve period of the start date as the user does, each in the grid its parent's
    // handler loaded.
    bool SelectPeriod(const std::wstring& direction, const std::wstring& way, const std::wstring& periodStart)
    {
        if (!PeriodGrid().IsShown())
            Command(frame->GetTableEditors().FindPage(CURVE_PAGE)->menuId);
        return SelectCode(Grid(L"Направления"), direction) && SelectCode(Grid(L"Главные пути"), way) &&
               SelectCode(PeriodGrid(), periodStart);
    }

    VDBGrid& PeriodGrid() const { return *frame->GetTableEditors().FindPage(CURVE_PAGE)->grids.at(0); }

    std::wstring SeenElsewhere(const std::string& query) const { return SingleText(*copy.Connect(), query); }
    // A change waits in the frame's transaction; "Сохранить изменения" and "Отменить изменения" are
    // enabled exactly then.
    bool Pending()
    {
        const bool changed = frame->GetConnection().HasChanges();
        for (const int id : {6, 7})
            EXPECT_EQ(Update(id).GetEnabled(), changed) << id;
        return changed;
    }
};

} // namespace

// The three items stand in "Инструменты" after "Отчетные формы"; filling and the wear follow the
// main-ways layout, the transfer needs no period and is left enabled.
TEST_F(KeeperAprCurveCommandsWindowTest, TheItemsStandInTheToolsMenuAndTwoFollowTheLayout)
{
    OpenOverTheCopy();
    wxMenuBar& bar = *frame->GetMenuBar();
    const wxMenu& tools = *bar.GetMenu(static_cast<std::size_t>(bar.FindMenu(L"Инструменты")));
    std::vector<int> ids;
    for (const wxMenuItem* item : tools.GetMenuItems())
        ids.push_back(item->IsSeparator() ? -1 : item->GetId());
    const auto fill = std::find(ids.begin(), ids.end(), 57);
    ASSERT_NE(fill, ids.end());
    EXPECT_EQ(std::vector<int>(fill - 1, fill + 4), (std::vector<int>{-1, 57, 82, 91, -1}));
    EXPECT_EQ(bar.FindItem(91)->GetItemLabelText().ToStdWstring(),
              L"Перенести данные из таблицы априорных кривых в таблицу точек перелома нулевой линии");

    for (const int id : {57, 82})
        EXPECT_TRUE(Update(id).GetEnabled()) << id;
    AltKey('S');
    for (const int id : {57, 82})
        EXPECT_FALSE(Update(id).GetEnabled()) << id;
    AltKey('A');
    for (const int id : {57, 82})
        EXPECT_TRUE(Update(id).GetEnabled()) << id;
}

// A direction without ways chosen in the frame's grid leaves no way to choose: every command
// refuses with the one text and leaves the transaction without a change.
TEST_F(KeeperAprCurveCommandsWindowTest, WithoutAWayEveryCommandRefusesAndChangesNothing)
{
    copy.Run({"insert into ADM_DIRECTION (id, code, name, enu_dir_type_id) values (9901, '90099', 'Без путей', 0)"});
    OpenOverTheCopy();
    ASSERT_TRUE(SelectCode(Grid(L"Направления"), L"90099"));
    ASSERT_EQ(Grid(L"Главные пути").GetNumberRows(), 0);
    boxes.SetAnswer(wxYES);
    for (const int id : {57, 82, 91})
        Command(id);
    ASSERT_EQ(boxes.GetBoxes().size(), 3u) << boxes.Texts();
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.text, APR_CURVE_SELECTION_ERROR);
        EXPECT_EQ(box.caption, L"Ошибка");
        EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
    }
    EXPECT_FALSE(Pending());
}

// The frame's direction grid has no hidden id: its code is the selection. Filling a way without
// passport curves names the way first and the direction second.
TEST_F(KeeperAprCurveCommandsWindowTest, FillingAWayWithoutPassportCurvesNamesItsWayAndDirection)
{
    OpenOverTheCopy();
    ASSERT_TRUE(SelectPeriod(L"90030", L"1", L"2000-01-01"));
    boxes.SetAnswer(wxYES);
    Command(57);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"В базе данных не обнаружены паспортные кривые на пути 1 направления 90030");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
    EXPECT_FALSE(Pending());
}

// The wear and the transfer run in the frame's transaction: the break points made from the way's
// curves wait there, unseen by another connection, until "Сохранить изменения"; a transfer
// cancelled by "Отменить изменения" leaves nothing.
TEST_F(KeeperAprCurveCommandsWindowTest, TheProceduresWaitInTheFramesTransactionUntilSavedOrCancelled)
{
    const std::string points = "select count(*) from apr_crv_points where adm_way_id = 3001";
    OpenOverTheCopy();
    ASSERT_TRUE(SelectPeriod(L"90030", L"1", L"2000-01-01"));
    boxes.SetAnswer(wxYES);

    Command(91);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_TRUE(Pending());
    EXPECT_EQ(SeenElsewhere(points), L"0");
    Command(7);
    EXPECT_FALSE(Pending());
    EXPECT_EQ(SeenElsewhere(points), L"0");

    ASSERT_TRUE(SelectPeriod(L"90030", L"1", L"2000-01-01"));
    Command(82);
    Command(91);
    ASSERT_EQ(boxes.GetBoxes().size(), 3u) << boxes.Texts();
    EXPECT_NE(boxes.GetBoxes()[1].text.find(L"обновление износа априорных кривых.\nНаправление 90030 путь 1. "
                                            L"Период действия c 2000-01-01 по 9999-12-31."),
              std::wstring::npos)
        << boxes.Texts();
    EXPECT_TRUE(Pending());
    EXPECT_EQ(SeenElsewhere(points), L"0");
    Command(6);
    EXPECT_FALSE(Pending());
    EXPECT_NE(SeenElsewhere(points), L"0");
}
