#include "keeper/editors/selectionhandler.h"

#include "keeper/editors/adminhandlers.h"
#include "keeper/editors/admintemplates.h"
#include "keeper/tests/editors/editorframe.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "uilib/dbgrid/dbgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <wx/frame.h>
#include <wx/grid.h>

namespace
{

// "ПДБ" of the selected "ПД", as a family of its own would load it.
const std::vector<VGridTemplates> DIVISION_TEMPLATES = {
    {L"ПДБ", 0,
     L"select code as \"Код\", id as \"$ID\" from ADM_PDB where ADM_PD_ID='$KEY_#0' order by code", L"", L"", L"", {}},
    {L"Нестандартные километры", 1,
     L"select km as \"Километр\", id as \"$ID\" from TPL_NST_KM where TPL_NST_KM_PERIOD_ID='$KEY_#0' order by km", L"",
     L"", L"", {}},
};

class SelectionHandlerWindowTest : public VEditorFrameTest
{
protected:
    // The test's handlers with the administrative ones of every other parent, which load the roots
    // and the chain down to them.
    void BindOwn(std::vector<VKeeperSelectionHandler> own)
    {
        handlers = std::move(own);
        for (const VKeeperSelectionHandler& handler : AdminSelectionHandlers())
            if (std::none_of(handlers.begin(), handlers.end(), [&](const VKeeperSelectionHandler& mine) {
                    return std::wstring(mine.parent.owner) == handler.parent.owner &&
                           mine.parent.index == handler.parent.index;
                }))
                admin.push_back(handler);
        Bind([this](const VKeeperTableEditors& bound, const VKeeperSelectionContext& context) {
            BindSelectionHandlers(admin, AdminGridTemplates(), bound, context);
            BindSelectionHandlers(handlers, DIVISION_TEMPLATES, bound, context);
        });
        LoadRoots();
    }

    // "ПД" loads "ПДБ" by the handler.
    void BindDivisions(VKeeperSelectionHandler handler) { BindOwn({std::move(handler)}); }

    static VKeeperSelectionHandler PdHandler()
    {
        VKeeperSelectionHandler handler;
        handler.parent = {L"ПД", 0};
        handler.keys = {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN}, {VKeeperKeyRow::SELECTED, {}, 0},
                        {VKeeperKeyRow::CURRENT, {L"Дистанции", 0}, 1}};
        handler.children = {{{L"ПДБ", 0}, {{0, 120}}}};
        return handler;
    }

    std::vector<VKeeperSelectionHandler> handlers;
    std::vector<VKeeperSelectionHandler> admin;
};

struct VRuleCase
{
    const char* name;
    VKeeperVerdict verdict;
    // After "ПД" 22 is selected following 21.
    std::vector<std::wstring> codes;
    bool cleared;
};

void PrintTo(const VRuleCase& value, std::ostream* stream)
{
    *stream << value.name;
}

class SelectionHandlerRuleWindowTest : public SelectionHandlerWindowTest,
                                       public ::testing::WithParamInterface<VRuleCase>
{
};

TEST_P(SelectionHandlerRuleWindowTest, TheRuleOfAHandlerDecidesWhatItsChildrenShow)
{
    const VRuleCase& test = GetParam();
    std::vector<std::vector<std::wstring>> seen;
    VKeeperSelectionHandler handler = PdHandler();
    const VKeeperVerdict verdict = test.verdict;
    handler.rule = [&seen, verdict](const VKeeperSelection& selection) {
        seen.push_back(selection.keys);
        return selection.keys.at(1) == L"21" ? VKeeperVerdict::LOAD : verdict;
    };
    int after = 0;
    handler.after = [&after](const VKeeperSelection&) { ++after; };
    BindDivisions(handler);
    Select(Grid(L"ПД"), 0);
    ASSERT_EQ(std::vector<std::wstring>{L"31"}, Column(Grid(L"ПДБ"), 0));
    Select(Grid(L"ПД"), 1);
    EXPECT_EQ(test.codes, Column(Grid(L"ПДБ"), 0));
    EXPECT_EQ(test.cleared, Grid(L"ПДБ").GetNumberCols() == 0);
    ASSERT_FALSE(seen.empty());
    // The keys in their order: the row's id, its code, the current distance's name.
    EXPECT_EQ((std::vector<std::wstring>{L"1002", L"22", L"Первая"}), seen.back());
    EXPECT_EQ(verdict == VKeeperVerdict::LOAD ? 0 : 1, static_cast<int>(seen.size()) - after)
        << "the after-step runs only when the children were loaded";
}

INSTANTIATE_TEST_SUITE_P(Verdicts, SelectionHandlerRuleWindowTest,
                         ::testing::Values(VRuleCase{"load", VKeeperVerdict::LOAD, {L"32"}, false},
                                           VRuleCase{"leave", VKeeperVerdict::LEAVE, {L"31"}, false},
                                           VRuleCase{"clear", VKeeperVerdict::CLEAR, {}, true}));

TEST_F(SelectionHandlerWindowTest, AGridThatMustHaveACurrentRowAndHasNoneClearsTheChildren)
{
    VKeeperSelectionHandler handler = PdHandler();
    handler.needCurrent = {{L"Нестандартные пикеты", 0}};
    BindDivisions(handler);
    Select(Grid(L"ПД"), 0);
    EXPECT_EQ(0, Grid(L"ПДБ").GetNumberCols()) << "an empty grid has no current row";
}

TEST_F(SelectionHandlerWindowTest, APeriodWithoutAStartDateClearsThePageWhereThePageSaysSo)
{
    copy.Run({"insert into tpl_nst_km_period (id, adm_way_id, start_date, end_date) values (2001, 1001, null, null)",
              "insert into tpl_nst_km (id, tpl_nst_km_period_id, km, start_m, end_m, len) values (2001, 2001, 3, 1, "
              "901, 900)"});
    VKeeperSelectionHandler handler;
    handler.parent = {L"Нестандартные километры", 0};
    handler.needCurrent = {{L"Нестандартные километры", 0}};
    handler.keys = {{VKeeperKeyRow::SELECTED, {}, KEEPER_ID_COLUMN}, {VKeeperKeyRow::SELECTED, {}, 0}};
    handler.emptyDate.mode = VKeeperEmptyDate::CLEAR;
    handler.emptyDate.dateKey = 1;
    handler.children = {{{L"Нестандартные километры", 1}, {}}};
    BindOwn({handler});
    LoadPeriods(L"Нестандартные километры", L"TPL_NST_KM_PERIOD");
    VDBGrid& periods = PageGrid(L"Нестандартные километры", 0);
    VDBGrid& kms = PageGrid(L"Нестандартные километры", 1);
    Select(periods, RowOfId(periods, L"1001"));
    ASSERT_EQ((std::vector<std::wstring>{L"12", L"13"}), Column(kms, 0));
    Select(periods, RowOfId(periods, L"2001"));
    EXPECT_EQ(0, kms.GetNumberCols()) << "not the previous period's rows";
    EXPECT_TRUE(kms.GetModel().GetInsertTemplate().empty() && kms.GetSelect().empty());
}

TEST_F(SelectionHandlerWindowTest, ATableNamingWhatTheEditorsLackIsRefusedBeforeAnythingIsBound)
{
    struct VRefusalCase
    {
        VKeeperGridRef parent;
        VKeeperGridRef child;
        const wchar_t* message;
    };
    const std::vector<VRefusalCase> cases = {
        {{L"Нет такой", 0}, {L"ПДБ", 0}, L"Нет таблицы:"},
        {{L"ПД", 0}, {L"Класс линии", 3}, L"Нет таблицы:"},
        {{L"ПД", 0}, {L"НОД", 0}, L"Нет шаблонов таблицы:"},
    };
    for (const VRefusalCase& test : cases)
    {
        VKeeperSelectionHandler handler;
        handler.parent = test.parent;
        handler.children = {{test.child, {}}};
        handlers = {handler};
        try
        {
            BindSelectionHandlers(handlers, DIVISION_TEMPLATES, editors, VKeeperSelectionContext{frame});
            ADD_FAILURE() << "bound: " << test.child.owner;
        }
        catch (const VSimpleException& error)
        {
            EXPECT_EQ(test.message, error.GetMessage());
        }
    }
}

// The administrative handler table as the editors' tables name it, without a window.
TEST(AdminHandlerTableTest, EachParentLoadsItsChildrenInOrderWithTheirTemplates)
{
    struct VRow
    {
        const wchar_t* parent;
        std::vector<std::wstring> children;
        bool testsState;
        VKeeperEmptyDate emptyDate;
    };
    const std::vector<VRow> expected = {
        {L"Дороги", {L"НОД", L"Станции"}, true, VKeeperEmptyDate::AS_IS},
        {L"НОД", {L"Дистанции"}, true, VKeeperEmptyDate::AS_IS},
        {L"Дистанции", {L"ПЧУ"}, true, VKeeperEmptyDate::AS_IS},
        {L"ПЧУ", {L"ПД"}, false, VKeeperEmptyDate::AS_IS},
        {L"ПД", {L"ПДБ"}, false, VKeeperEmptyDate::AS_IS},
        {L"Направления", {L"Главные пути"}, true, VKeeperEmptyDate::AS_IS},
        {L"Участки дистанций", {L"Участки дистанций"}, true, VKeeperEmptyDate::USE_1970},
        {L"Участки ПЧУ", {L"Участки ПЧУ"}, true, VKeeperEmptyDate::USE_1970},
        {L"Участки ПД", {L"Участки ПД"}, true, VKeeperEmptyDate::USE_1970},
        {L"Участки ПДБ", {L"Участки ПДБ"}, true, VKeeperEmptyDate::USE_1970},
        {L"Участки станций", {L"Участки станций"}, true, VKeeperEmptyDate::USE_1970},
        {L"Нестандартные километры", {L"Нестандартные километры"}, true, VKeeperEmptyDate::AS_IS},
        {L"Стрелки", {L"Стрелки"}, true, VKeeperEmptyDate::USE_1970},
        {L"Глухие пересечения", {L"Глухие пересечения"}, true, VKeeperEmptyDate::USE_1970},
    };
    const std::vector<VKeeperSelectionHandler>& table = AdminSelectionHandlers();
    ASSERT_EQ(expected.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE(WStringToUtf8(expected[i].parent));
        EXPECT_EQ(std::wstring(expected[i].parent), table[i].parent.owner);
        std::vector<std::wstring> children;
        for (const VKeeperChild& child : table[i].children)
        {
            children.push_back(child.grid.owner);
            EXPECT_NE(nullptr, FindGridTemplates(AdminGridTemplates(), child.grid.owner, child.grid.index));
        }
        EXPECT_EQ(expected[i].children, children);
        EXPECT_EQ(expected[i].testsState, table[i].testsState);
        EXPECT_EQ(expected[i].emptyDate, table[i].emptyDate.mode);
    }
}

} // namespace
