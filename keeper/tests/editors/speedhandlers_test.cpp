#include "keeper/editors/speedhandlers.h"

#include "keeper/editors/adminhandlers.h"
#include "keeper/tests/editors/editorpages.h"
#include "keeper/tests/imports/keepergolden.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <map>

#include <wx/aui/auibook.h>
#include <wx/frame.h>


namespace
{

const wchar_t SPEEDS[] = L"Скорости по приказу";
const wchar_t TEMPORARY[] = L"Временные ограничения";
const wchar_t TRAIN_SPEEDS[] = L"Скорости по приказу (скоростные поезда)";
const wchar_t VARIANTS[] = L"Планируемые скорости";
const wchar_t REPAIRS[] = L"Ремонты";

// The top grids as the main-way handler loads them, keyed by the way's id.
const wchar_t SPEED_PERIODS[] = L"select start_date as \"Начало\", end_date as \"Конец\", id as \"$ID\" "
                                L"from apr_speed_period where adm_way_id = '$KEY_#0' order by start_date desc";
const wchar_t TEMPORARY_PERIODS[] = L"select start_date as \"Начало\", end_date as \"Конец\", id as \"$ID\" "
                                    L"from apr_tempspeed_period where adm_way_id = '$KEY_#0' order by start_date desc";
const wchar_t TRAIN_PERIODS[] =
    L"select p.start_date as \"Начало\", p.end_date as \"Конец\", t.name as \"Тип поезда\", p.id as \"$ID\" "
    L"from apr_speed_tr_period p left join enu_type_train t on t.id = p.enu_type_train_id "
    L"where p.adm_way_id = '$KEY_#0' order by p.id";
const wchar_t VARIANT_ROWS[] =
    L"select var_name as \"Вариант\", id as \"$ID\" from speed_project where adm_way_id = '$KEY_#0' order by id";
const wchar_t PROJECTS[] =
    L"select t.name as \"Тип\", p.start_date as \"Начало работ\", p.end_date as \"Окончание работ\", "
    L"p.category_br as \"Категория до\", p.category_ar as \"Категория после\", p.speed_br as \"Скорость до\", "
    L"p.enu_manage_uklon_id as \"Рук. уклон\", p.pms as \"ПМС\", p.start_km as \"Начало (км)\", "
    L"p.start_m as \"Начало (м)\", p.end_km as \"Конец (км)\", p.end_m as \"Конец (м)\", p.id as \"$ID\" "
    L"from repair_project p left join enu_repair_type t on t.id = p.enu_repair_type_id "
    L"where p.adm_way_id = '$KEY_#0' order by p.id";

// The grids of "Ремонты" by their place among the page's grids.
constexpr int REPAIR_SPEEDS = 1;
constexpr int REPAIR_TRAINS = 2;
constexpr int REPAIR_TRAIN_SPEEDS = 3;
constexpr int REPAIR_CURVES = 5;
constexpr int REPAIR_LEVEL = 6;
constexpr int REPAIR_OPMARKS = 8;

// Direction "90001" chosen, way "1" current, and the speed handlers bound.
class SpeedHandlersWindowTest : public VEditorPagesTest
{
protected:
    void SetUp() override
    {
        VEditorPagesTest::SetUp();
        Bind(BindAdminHandlers);
        Bind(BindSpeedHandlers);
        LoadRoots();
        Select(Grid(L"Направления"), RowOf(Grid(L"Направления"), 0, L"90001"));
        ChooseWay(L"1");
    }

    VDBGrid& Page(const wchar_t* page, int index) const { return PageGrid(page, index); }
    VGridRows RowsOf(const wchar_t* page, int index) const { return Rows(PageGrid(page, index)); }
    void ChooseWay(const std::wstring& code) { Select(Grid(L"Главные пути"), RowOf(Grid(L"Главные пути"), 0, code)); }
    // The page's top grid loaded for the current way, and the row of the id chosen.
    void Choose(const wchar_t* page, const wchar_t* select, const std::wstring& id)
    {
        VDBGrid& top = PageGrid(page, 0);
        top.SetQueries(select, L"", L"", L"", {CurrentId(Grid(L"Главные пути"))});
        Select(top, RowOfId(top, id));
    }
    // The tab of "Ремонты" brought to the front: a grid hidden behind another tab loads as it is
    // shown.
    VGridRows ShownTab(int tab, int grid)
    {
        editors.FindPage(REPAIRS)->inner->SetSelection(static_cast<std::size_t>(tab));
        WaitFor([&] { return Page(REPAIRS, grid).IsShownOnScreen() && Page(REPAIRS, grid).GetNumberCols() > 0; },
                "the tab's grid shown and loaded");
        return RowsOf(REPAIRS, grid);
    }
    // Way "3" current and its project chosen.
    void ChooseProject(const std::wstring& id)
    {
        ChooseWay(L"3");
        Choose(REPAIRS, PROJECTS, id);
    }
};

const VGridRows PROJECT_5002_SPEEDS = {{L"10", L"100", L"11", L"100", L"73", L"42"},
                                       {L"11", L"200", L"12", L"100", L"", L"60"}};

} // namespace

TEST_F(SpeedHandlersWindowTest, APeriodListsItsOwnSections)
{
    copy.Run({"INSERT INTO apr_tempspeed (id, apr_tempspeed_period_id, start_km, start_m, end_km, end_m, speed1) "
                  "VALUES (9001, 1001, 13, 1, 13, 101, 60)"});
    struct VPeriodCase
    {
        const wchar_t* page;
        const wchar_t* select;
        const wchar_t* period;
        VGridRows rows;
    };
    const std::vector<VPeriodCase> cases = {
        {SPEEDS, SPEED_PERIODS, L"1001",
         {{L"10", L"1", L"11", L"1", L"0", L"80", L""},
          {L"11", L"1", L"13", L"1", L"120", L"80", L"90"},
          {L"13", L"301", L"15", L"500", L"100", L"70", L"70"}}},
        {TEMPORARY, TEMPORARY_PERIODS, L"1001",
         {{L"11", L"101", L"11", L"301", L"0", L"40", L"50", L"Неисправность пути"},
          {L"13", L"1", L"13", L"101", L"60", L"", L"", L""}}},
        {TEMPORARY, TEMPORARY_PERIODS, L"1002", {{L"12", L"101", L"12", L"201", L"25", L"25", L"25", L"Ремонт пути"}}},
        {TRAIN_SPEEDS, TRAIN_PERIODS, L"1001", {{L"14", L"1", L"15", L"1", L"200"}}},
    };
    for (const VPeriodCase& check : cases)
    {
        SCOPED_TRACE(WStringToUtf8(check.page) + " " + WStringToUtf8(check.period));
        Choose(check.page, check.select, check.period);
        EXPECT_EQ(RowsOf(check.page, 1), check.rows);
    }
    EXPECT_EQ(ColumnMinimalWidth(Page(TRAIN_SPEEDS, 1), 0), 30);
    EXPECT_EQ(ColumnMinimalWidth(Page(TRAIN_SPEEDS, 1), 1), 30);
    EXPECT_EQ(Choices(Page(TEMPORARY, 1), 7).size(), 15u) << "every reason is offered";
}

TEST_F(SpeedHandlersWindowTest, AHighSpeedPeriodWithoutStartStandsForTheSameTrainTypesFrom1970)
{
    copy.Run({"INSERT INTO apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
              "VALUES (9001, 1001, NULL, '2001-01-01', 4)",
              "INSERT INTO apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
              "VALUES (9011, 1001, NULL, '2001-01-01', 5)",
              "INSERT INTO apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
              "VALUES (9002, 1001, '1970-01-01', '1999-12-31', 13)",
              "INSERT INTO apr_speed_tr (id, apr_speed_tr_period_id, start_km, start_m, end_km, end_m, speed) "
              "VALUES (9002, 9002, 20, 1, 21, 1, 150)",
              "INSERT INTO apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
              "VALUES (9003, 1001, '1970-01-01', '1999-12-31', 4)",
              "INSERT INTO apr_speed_tr (id, apr_speed_tr_period_id, start_km, start_m, end_km, end_m, speed) "
              "VALUES (9003, 9003, 30, 1, 31, 1, 160)"});
    struct VEmptyStartCase
    {
        const char* name;
        const wchar_t* period;
        // Empty: the speeds grid cleared.
        VGridRows shown;
    };
    const std::vector<VEmptyStartCase> cases = {
        {"a period with its start", L"1001", {{L"14", L"1", L"15", L"1", L"200"}}},
        {"the same type's period of 1970, not the other type's", L"9001", {{L"30", L"1", L"31", L"1", L"160"}}},
        {"only other types' periods of 1970", L"9011", {}},
    };
    for (const VEmptyStartCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        Choose(TRAIN_SPEEDS, TRAIN_PERIODS, check.period);
        EXPECT_EQ(RowsOf(TRAIN_SPEEDS, 1), check.shown);
        if (check.shown.empty())
            EXPECT_EQ(Page(TRAIN_SPEEDS, 1).GetSelect(), L"") << "nothing can be written into another period";
    }
}

TEST_F(SpeedHandlersWindowTest, AProjectWithoutStartStandsForTheProjectOfItsKilometresFrom1970)
{
    copy.Run({"INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, end_date, start_km, start_m, end_km, "
                  "end_m) VALUES (9006, 5001, 7, '2001-01-01', 11, 1, 12, 1)",
                  "INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, "
                  "start_m, end_km, end_m) VALUES (9007, 5001, 7, '1970-01-01', '1970-02-01', 10, 1, 14, 1)",
                  "INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, "
                  "start_m, end_km, end_m) VALUES (9008, 5001, 5001, '1970-01-01', '1970-02-01', 11, 1, 12, 1)",
                  "INSERT INTO repair_speeds (id, repair_project_id, start_km, start_m, end_km, end_m, speed1) "
                  "VALUES (9007, 9007, 10, 1, 14, 1, 30)",
                  "INSERT INTO repair_speeds (id, repair_project_id, start_km, start_m, end_km, end_m, speed1) "
                  "VALUES (9008, 9008, 11, 1, 12, 1, 40)"});
    ShowPage(REPAIRS);
    ChooseProject(L"9006");
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_SPEEDS), (VGridRows{{L"11", L"1", L"12", L"1", L"40", L""}}))
        << "the project of 1970 with the same kilometres, not the other one";
    EXPECT_EQ(Page(REPAIRS, REPAIR_SPEEDS).GetModel().GetKeys().at(0), L"9008");
}

TEST_F(SpeedHandlersWindowTest, SectionEditsLandInTheirPeriodAndARepeatedStartIsRefused)
{
    VMessageBoxRecorder boxes;
    Choose(SPEEDS, SPEED_PERIODS, L"1001");
    VDBGrid& sections = Page(SPEEDS, 1);
    Select(sections, 1);
    EXPECT_FALSE(EditRow(sections, false, {{0, L"10"}, {1, L"1"}}));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(
                  L"Участок скоростей должен быть уникальным по координате начала в пределах периода действия"),
              std::wstring::npos)
        << boxes.Texts();
    EXPECT_EQ(Committed("select start_km || ' ' || start_m from apr_speed where apr_speed_period_id = 1001 order by id"),
              (std::vector<std::wstring>{L"10 1", L"11 1", L"13 301"}));

    boxes.Clear();
    Select(sections, 1);
    ASSERT_TRUE(EditRow(sections, false, {{6, L"85"}})) << boxes.Texts();
    EXPECT_EQ(Committed("select id from apr_speed where speed3 = 85"), std::vector<std::wstring>{L"1002"})
        << "that row alone, committed on its own";
    ASSERT_TRUE(EditRow(sections, true,
                        {{0, L"15"}, {1, L"600"}, {2, L"16"}, {3, L"1"}, {4, L"60"}, {5, L"60"}, {6, L"60"}}))
        << boxes.Texts();
    EXPECT_EQ(Committed("select apr_speed_period_id from apr_speed where start_km = 15"),
              std::vector<std::wstring>{L"1001"});

    Choose(TEMPORARY, TEMPORARY_PERIODS, L"1002");
    ASSERT_TRUE(EditRow(Page(TEMPORARY, 1), true,
                        {{0, L"12"}, {1, L"300"}, {2, L"12"}, {3, L"400"}, {4, L"30"}, {5, L"30"}, {6, L"30"},
                         {7, L"Прочие"}}))
        << boxes.Texts();
    EXPECT_EQ(Committed("select apr_tempspeed_period_id || ' ' || enu_tempspeed_reason_id from apr_tempspeed "
                        "where start_m = 300"),
              std::vector<std::wstring>{L"1002 3"})
        << "under the chosen period, the reason by its name";
    EXPECT_EQ(RowsOf(SPEEDS, 1).size(), 4u);
}

TEST_F(SpeedHandlersWindowTest, AVariantWithoutNameLeavesTheSpeedsAndADeleteTakesOneRow)
{
    copy.Run({"INSERT INTO speed_project (id, adm_way_id, var_name) VALUES (9001, 1001, 'В1')",
                  "INSERT INTO speed_project (id, adm_way_id, var_name) VALUES (9002, 1001, NULL)",
                  "INSERT INTO speed_project (id, adm_way_id, var_name) VALUES (9003, 1002, 'В1')",
                  // A second variant of the same name on the way: each still shows its own speeds.
                  "INSERT INTO speed_project (id, adm_way_id, var_name) VALUES (9004, 1001, 'В1')",
                  "INSERT INTO speed_speeds (id, speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
                  "VALUES (9004, 9004, 14, 1, 15, 1, 40, 40)",
                  "INSERT INTO speed_speeds (id, speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
                  "VALUES (9001, 9001, 10, 1, 11, 1, 100, 80)",
                  "INSERT INTO speed_speeds (id, speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
                  "VALUES (9002, 9001, 10, 1, 12, 1, 90, 70)",
                  "INSERT INTO speed_speeds (id, speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
                  "VALUES (9003, 9003, 10, 1, 11, 1, 60, 60)"});
    Choose(VARIANTS, VARIANT_ROWS, L"9001");
    const VGridRows speeds = {{L"10", L"1", L"11", L"1", L"100", L"80"}, {L"10", L"1", L"12", L"1", L"90", L"70"}};
    ASSERT_EQ(RowsOf(VARIANTS, 1), speeds) << "the variant of way \"1\" only";
    Select(Page(VARIANTS, 0), RowOfId(Page(VARIANTS, 0), L"9002"));
    EXPECT_EQ(RowsOf(VARIANTS, 1), speeds) << "a variant without a name changes nothing below";
    EXPECT_EQ(Page(VARIANTS, 1).GetModel().GetKeys(), (std::vector<std::wstring>{L"9001", L"В1"}));

    Select(Page(VARIANTS, 0), RowOfId(Page(VARIANTS, 0), L"9004"));
    EXPECT_EQ(RowsOf(VARIANTS, 1), (VGridRows{{L"14", L"1", L"15", L"1", L"40", L"40"}}));

    Select(Page(VARIANTS, 0), RowOfId(Page(VARIANTS, 0), L"9001"));
    VMessageBoxRecorder boxes(wxYES);
    Delete(Page(VARIANTS, 1), {0});
    EXPECT_EQ(Committed("select id from speed_speeds where start_km = 10 and start_m = 1 order by id"),
              (std::vector<std::wstring>{L"9002", L"9003"}))
        << "the row of the same start and the other way's variant stay";
    EXPECT_EQ(RowsOf(VARIANTS, 1), (VGridRows{{L"10", L"1", L"12", L"1", L"90", L"70"}}));
}

TEST_F(SpeedHandlersWindowTest, TwoDirectionsEachWithWayOneKeepTheirRowsApartAndQuotesAreBound)
{
    // A second direction whose code and variant name hold a quote, with a way "1" whose period and
    // first speed row repeat those of direction "90001".
    copy.Run({"INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9001, '90''02', 'Второе', 0)",
              "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9001, 9001, '1')",
              "INSERT INTO apr_speed_period (id, adm_way_id, start_date, end_date) "
              "VALUES (9001, 9001, '2000-01-01', '9999-12-31')",
              "INSERT INTO apr_speed (id, apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2) "
              "VALUES (9001, 9001, 10, 1, 11, 1, 0, 80)",
              "INSERT INTO speed_project (id, adm_way_id, var_name) VALUES (9001, 9001, 'В''1')",
              "INSERT INTO speed_project (id, adm_way_id, var_name) VALUES (9002, 1001, 'В''1')",
              "INSERT INTO speed_speeds (id, speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
              "VALUES (9001, 9001, 10, 1, 11, 1, 50, 50)",
              "INSERT INTO speed_speeds (id, speed_project_id, start_km, start_m, end_km, end_m, speed1, speed2) "
              "VALUES (9002, 9002, 10, 1, 11, 1, 60, 60)"});
    LoadRoots();
    Select(Grid(L"Направления"), RowOf(Grid(L"Направления"), 0, L"90'02"));
    ChooseWay(L"1");
    ASSERT_EQ(CurrentId(Grid(L"Главные пути")), L"9001");

    VMessageBoxRecorder boxes(wxYES);
    Choose(SPEEDS, SPEED_PERIODS, L"9001");
    EXPECT_EQ(RowsOf(SPEEDS, 1), (VGridRows{{L"10", L"1", L"11", L"1", L"0", L"80", L""}}));
    Select(Page(SPEEDS, 1), 0);
    ASSERT_TRUE(EditRow(Page(SPEEDS, 1), false, {{6, L"60"}})) << boxes.Texts();
    EXPECT_EQ(Committed("select id from apr_speed where speed3 = 60"), std::vector<std::wstring>{L"9001"});
    Delete(Page(SPEEDS, 1), {0});
    EXPECT_EQ(Committed("select apr_speed_period_id from apr_speed where start_km = 10 and start_m = 1 "
                        "and apr_speed_period_id in (1001, 9001)"),
              std::vector<std::wstring>{L"1001"})
        << "the row of the same start on the other direction's way \"1\" stays";

    Choose(VARIANTS, VARIANT_ROWS, L"9001");
    EXPECT_EQ(Page(VARIANTS, 1).GetModel().GetKeys(), (std::vector<std::wstring>{L"9001", L"В'1"}));
    EXPECT_EQ(RowsOf(VARIANTS, 1), (VGridRows{{L"10", L"1", L"11", L"1", L"50", L"50"}}));
    ASSERT_TRUE(EditRow(Page(VARIANTS, 1), true,
                        {{0, L"12"}, {1, L"1"}, {2, L"13"}, {3, L"1"}, {4, L"70"}, {5, L"70"}}))
        << boxes.Texts();
    EXPECT_EQ(Committed("select speed_project_id from speed_speeds where start_km = 12"),
              std::vector<std::wstring>{L"9001"});
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << "only the delete's question: " << boxes.Texts();

    Select(Grid(L"Направления"), RowOf(Grid(L"Направления"), 0, L"90001"));
    ChooseWay(L"1");
    Choose(SPEEDS, SPEED_PERIODS, L"1001");
    EXPECT_EQ(RowsOf(SPEEDS, 1).size(), 3u);
    Choose(VARIANTS, VARIANT_ROWS, L"9002");
    EXPECT_EQ(RowsOf(VARIANTS, 1), (VGridRows{{L"10", L"1", L"11", L"1", L"60", L"60"}}))
        << "the variant of the same name on this direction's way \"1\" keeps its own row";
}

TEST_F(SpeedHandlersWindowTest, AProjectLoadsItsDetailsAndATrainItsSpeeds)
{
    VMessageBoxRecorder boxes;
    ShowPage(REPAIRS);
    ChooseProject(L"5002");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_SPEEDS), PROJECT_5002_SPEEDS);
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_TRAINS), (VGridRows{{L"Тарвел"}}));
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_TRAIN_SPEEDS), (VGridRows{{L"11", L"500", L"14", L"100", L"120"}}));
    EXPECT_EQ(ShownTab(3, REPAIR_CURVES),
              (VGridRows{{L"10", L"200", L"10", L"400", L"1000", L"40", L"1520", L"30", L"30", L"Правая", L"1", L"1"},
                         {L"12", L"200", L"12", L"500", L"800", L"40", L"1520", L"30", L"30", L"Левая", L"2", L"1"},
                         {L"12", L"400", L"12", L"700", L"2000", L"0", L"1520", L"30", L"30", L"Нет", L"3", L"1"}}));
    EXPECT_EQ(ShownTab(4, REPAIR_LEVEL), VGridRows{});

    // A project of the same kilometres and start: its rows stay apart.
    copy.Run({"INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, "
                  "start_m, end_km, end_m) VALUES (9005, 5001, 5001, '2024-04-01', '2024-05-15', 11, 100, 12, 600)",
                  "INSERT INTO repair_norma_level (id, repair_project_id, start_km, start_m, end_km, end_m, "
                  "enu_norma_level_id) VALUES (9005, 9005, 11, 100, 11, 200, 3)"});
    ChooseProject(L"5001");
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_LEVEL), (VGridRows{{L"12", L"100", L"12", L"300", L"Правая"}}))
        << "the shown tab reloads at once";
    EXPECT_EQ(ShownTab(6, REPAIR_OPMARKS), (VGridRows{{L"11", L"300", L"11"}})) << "the profile in whole centimetres";
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_TRAINS), VGridRows{});
    EXPECT_EQ(Page(REPAIRS, REPAIR_TRAIN_SPEEDS).GetNumberCols(), 0) << "no train row, no speeds";

    const std::vector<std::wstring> offered = {L"Тарвел",  L"Вельтон",          L"Мирена",
                                               L"Норида",  L"Норида с наклоном кузова", L"Орвенский экспресс",
                                               L"Тальго",  L"Грузовые до 120",  L"Грузовые до 140",
                                               L"Эксперимент"};
    EXPECT_EQ(Choices(Page(REPAIRS, REPAIR_TRAINS), 0), offered) << "all train types but 1, 2 and 3";
}

TEST_F(SpeedHandlersWindowTest, ADetailRowIsWrittenUnderItsProjectOrTrainRow)
{
    VMessageBoxRecorder boxes;
    ShowPage(REPAIRS);
    ChooseProject(L"5002");
    struct VDetailCase
    {
        int tab;
        int grid;
        std::vector<std::wstring> cells;
        std::string stored;
        std::wstring expected;
    };
    const std::vector<VDetailCase> cases = {
        {0, REPAIR_SPEEDS, {L"13", L"1", L"13", L"500", L"50", L"40"},
         "select repair_project_id || ' ' || speed1 || ' ' || speed2 from repair_speeds where start_km = 13",
         L"5002 50 40"},
        {1, REPAIR_TRAIN_SPEEDS, {L"14", L"200", L"14", L"900", L"90"},
         "select repair_train_id || ' ' || speed from repair_speed_tr where start_km = 14", L"5001 90"},
        {2, 4, {L"13", L"2", L"1", L"0", L"Хор"},
         "select repair_project_id || ' ' || ove2 || ' ' || enu_grade_id from repair_oversteps where km = 13",
         L"5002 2 2"},
        {3, REPAIR_CURVES, {L"13", L"100", L"13", L"300", L"600", L"70", L"1524", L"40", L"50", L"Левая", L"4", L"1"},
         "select repair_project_id || ' ' || enu_norma_width_id || ' ' || enu_side_id || ' ' || num_curve "
         "from repair_curves where start_km = 13",
         L"5002 2 -1 4"},
        {4, REPAIR_LEVEL, {L"13", L"1", L"13", L"200", L"Левая"},
         "select repair_project_id || ' ' || enu_norma_level_id from repair_norma_level where start_km = 13",
         L"5002 3"},
        {5, 7, {L"13", L"50", L"12"},
         "select repair_project_id || ' ' || cast(profile as integer) from repair_profmarks where km = 13", L"5002 12"},
    };
    for (const VDetailCase& check : cases)
    {
        SCOPED_TRACE(check.stored);
        ShownTab(check.tab, check.grid);
        const std::size_t before = RowsOf(REPAIRS, check.grid).size();
        std::map<int, std::wstring> fields;
        for (std::size_t column = 0; column < check.cells.size(); ++column)
            fields[static_cast<int>(column)] = check.cells[column];
        EXPECT_TRUE(EditRow(Page(REPAIRS, check.grid), true, fields)) << boxes.Texts();
        EXPECT_EQ(Committed(check.stored), std::vector<std::wstring>{check.expected});
        EXPECT_EQ(RowsOf(REPAIRS, check.grid).size(), before + 1) << "shown after the reload";
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(SpeedHandlersWindowTest, AProjectWithoutKilometresChangesNoDetailAndNoProjectClearsThemAll)
{
    copy.Run({"INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, end_km) "
                  "VALUES (9001, 5001, 7, '2022-01-01', '2022-02-01', 12)"});
    ChooseProject(L"5002");
    Select(Page(REPAIRS, 0), RowOfId(Page(REPAIRS, 0), L"9001"));
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_SPEEDS), PROJECT_5002_SPEEDS);
    EXPECT_EQ(RowsOf(REPAIRS, REPAIR_TRAIN_SPEEDS), (VGridRows{{L"11", L"500", L"14", L"100", L"120"}}));
    EXPECT_EQ(Page(REPAIRS, REPAIR_SPEEDS).GetModel().GetKeys().at(0), L"5002");

    RaiseSelection(Page(REPAIRS, 0), Page(REPAIRS, 0).GetNumberRows());
    const VKeeperObjectPage& page = *editors.FindPage(REPAIRS);
    for (std::size_t index = 1; index < page.grids.size(); ++index)
    {
        EXPECT_EQ(page.grids[index]->GetNumberCols(), 0) << index;
        EXPECT_EQ(page.grids[index]->GetSelect(), L"") << index;
    }
}

TEST_F(SpeedHandlersWindowTest, TheRepairPageShowsAProjectWithItsDetails)
{
    // The panes are not laid out here: only the notebook is seen.
    for (const std::wstring& caption : KeeperPaneGridCaptions())
        Grid(caption).Hide();
    frame->SetSize(900, 560);
    ShowPage(REPAIRS);
    ChooseProject(L"5002");
    ASSERT_TRUE(MovePointerOffTheWindows());
    const VTestPicture picture = GrabScreenWhenStill(frame->GetScreenRect());
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("editors_repairs.png"), TEXT_PICTURE));
}
