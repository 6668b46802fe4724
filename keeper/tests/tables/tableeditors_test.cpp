#include "keeper/tables/tableeditors.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/splitter.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The editor windows made on a frame over the fixture database, every grid counted as it is made.
class KeeperTableEditorsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД");
        editors = CreateKeeperTableEditors(frame, [this](wxWindow* parent) {
            auto* grid = new VDBGrid(database, transaction, parent);
            made.push_back(grid);
            return grid;
        });
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    const VKeeperObjectPage& Page(const std::wstring& caption) const
    {
        const VKeeperObjectPage* page = editors.FindPage(caption);
        if (page == nullptr)
            throw std::runtime_error("no page");
        return *page;
    }

    std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    std::shared_ptr<VIBTransaction> transaction = std::make_shared<VIBTransaction>();
    wxFrame* frame = nullptr;
    std::vector<VDBGrid*> made;
    VKeeperTableEditors editors;
};

std::vector<std::wstring> TabTexts(const wxAuiNotebook& notebook)
{
    std::vector<std::wstring> tabs;
    for (std::size_t tab = 0; tab < notebook.GetPageCount(); ++tab)
        tabs.push_back(notebook.GetPageText(tab).ToStdWstring());
    return tabs;
}

} // namespace

TEST_F(KeeperTableEditorsWindowTest, ThePaneGridsAreChildrenOfTheFrameByCaption)
{
    const std::vector<std::wstring> captions = {
        L"Дороги", L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Направления", L"Главные пути", L"Станции", L"Парки",
        L"Объекты ст. путей", L"Станционные пути", L"Нестандартные пикеты", L"Привязки объектов ст. путей",
        L"Функции привязки"};
    EXPECT_EQ(KeeperPaneGridCaptions(), captions);
    ASSERT_EQ(editors.paneGrids.size(), captions.size());
    std::set<VDBGrid*> distinct;
    for (std::size_t index = 0; index < captions.size(); ++index)
    {
        VDBGrid* grid = editors.Grid(captions[index]);
        EXPECT_EQ(grid, made[index]) << "made in the order of the panes";
        EXPECT_EQ(grid->GetParent(), frame);
        distinct.insert(grid);
    }
    EXPECT_EQ(distinct.size(), captions.size());
    EXPECT_THROW(editors.Grid(L"Нет такой"), VSimpleException);
}

TEST_F(KeeperTableEditorsWindowTest, TheDirectionTypeIsChosenFromItsNames)
{
    EXPECT_EQ(editors.Grid(L"Направления")->GetChoiceQuery(2), L"select name from ENU_DIR_TYPE");
    for (const std::wstring& caption : KeeperPaneGridCaptions())
        if (caption != L"Направления")
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(editors.Grid(caption)->GetChoiceQuery(column), L"") << caption;
}

TEST_F(KeeperTableEditorsWindowTest, TheFortyPagesFollowTheMenuAndStayOutsideTheNotebook)
{
    struct VPageCase
    {
        int menuId;
        const wchar_t* caption;
        std::size_t grids;
    };
    const std::vector<VPageCase> cases = {
        {14, L"Участки дистанций", 2},
        {15, L"Участки ПЧУ", 2},
        {16, L"Участки ПД", 2},
        {17, L"Участки ПДБ", 2},
        {18, L"Участки станций", 2},
        {19, L"Скорости по приказу", 2},
        {20, L"Временные ограничения", 2},
        {29, L"Планируемые скорости", 2},
        {21, L"Ширина колеи в прямых", 2},
        {22, L"Возвышение в прямых", 2},
        {23, L"Категория", 2},
        {24, L"Класс пути", 2},
        {25, L"Нестандартные километры", 2},
        {26, L"Опорные отметки профиля", 2},
        {27, L"Контрольные участки", 2},
        {28, L"Тип шпал", 2},
        {30, L"Переезды", 2},
        {31, L"Тип рельсов", 2},
        {32, L"Тип скреплений", 2},
        {33, L"Бесстыковые пути", 3},
        {34, L"Ремонты", 9},
        {35, L"Класс линии", 1},
        {36, L"Участки мостов", 2},
        {37, L"Участки туннелей", 2},
        {38, L"Диаметр отверстий в рельсах", 2},
        {39, L"Рихтовочная нить", 2},
        {40, L"Грузонапряженность", 2},
        {41, L"Стрелки", 2},
        {42, L"Глухие пересечения", 2},
        {43, L"Уравнительные приборы", 2},
        {44, L"Изолирующие стыки", 2},
        {45, L"Скорости по приказу (скоростные поезда)", 2},
        {46, L"RFID метки", 2},
        {47, L"Кривые ТОРВ-6", 3},
        {48, L"Кривые ОИ", 3},
        {49, L"Объекты на профиле", 2},
        {50, L"Земляное полотно", 2},
        {51, L"ГНСС", 2},
        {52, L"Точки излома кривых (план)", 1},
        {53, L"Точки излома кривых (уровень)", 1},
    };
    ASSERT_EQ(editors.pages.size(), cases.size());
    ASSERT_NE(editors.objectNotebook, nullptr);
    EXPECT_EQ(editors.objectNotebook->GetPageCount(), 0u);
    std::size_t gridCount = editors.paneGrids.size();
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        const VKeeperObjectPage& page = editors.pages[index];
        SCOPED_TRACE(page.caption);
        EXPECT_EQ(page.caption, cases[index].caption);
        EXPECT_EQ(page.menuId, cases[index].menuId);
        EXPECT_EQ(editors.FindPage(cases[index].menuId), &page);
        EXPECT_EQ(editors.FindPage(page.caption), &page);
        ASSERT_EQ(page.grids.size(), cases[index].grids);
        EXPECT_EQ(page.top, page.grids.front());
        EXPECT_FALSE(page.window->IsShown()) << "a page is hidden until it is opened";
        EXPECT_EQ(page.window->GetParent(), editors.objectNotebook);
        for (VDBGrid* grid : page.grids)
            EXPECT_EQ(made.at(gridCount++), grid) << "the page's grids in the order made";
        if (cases[index].grids == 1)
            EXPECT_EQ(page.window, page.top) << "a one-grid page is the grid itself";
    }
    EXPECT_EQ(gridCount, made.size()) << "every grid comes from the factory and belongs to a pane or a page";
    EXPECT_EQ(editors.FindPage(13), nullptr);
    EXPECT_EQ(editors.FindPage(L"Левая нить"), nullptr);
}

TEST_F(KeeperTableEditorsWindowTest, AStandardPageSplitsItsTopGridAboveTheObjects)
{
    for (const wchar_t* caption : {L"Участки ПЧУ", L"Стрелки", L"ГНСС"})
    {
        SCOPED_TRACE(caption);
        const VKeeperObjectPage& page = Page(caption);
        auto* splitter = dynamic_cast<wxSplitterWindow*>(page.window);
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->GetSplitMode(), wxSPLIT_HORIZONTAL);
        EXPECT_EQ(splitter->GetWindow1(), page.top);
        EXPECT_EQ(splitter->GetWindow2(), page.grids[1]);
        EXPECT_EQ(splitter->GetMinimumPaneSize(), 100);
        EXPECT_DOUBLE_EQ(splitter->GetSashGravity(), 0.5);
        EXPECT_FALSE(splitter->HasFlag(wxSP_3D)) << "borderless";
        EXPECT_EQ(page.inner, nullptr);
    }
}

TEST_F(KeeperTableEditorsWindowTest, TheCurvePagesHoldASecondSplitterOfCurvesAndElements)
{
    for (const wchar_t* caption : {L"Кривые ТОРВ-6", L"Кривые ОИ"})
    {
        SCOPED_TRACE(caption);
        const VKeeperObjectPage& page = Page(caption);
        auto* splitter = dynamic_cast<wxSplitterWindow*>(page.window);
        ASSERT_NE(splitter, nullptr);
        EXPECT_TRUE(splitter->HasFlag(wxSP_3D));
        EXPECT_EQ(splitter->GetWindow1(), page.top);
        auto* lower = dynamic_cast<wxSplitterWindow*>(splitter->GetWindow2());
        ASSERT_NE(lower, nullptr);
        EXPECT_TRUE(lower->HasFlag(wxSP_3D));
        EXPECT_EQ(lower->GetSplitMode(), wxSPLIT_HORIZONTAL);
        EXPECT_EQ(lower->GetWindow1(), page.grids[1]);
        EXPECT_EQ(lower->GetWindow2(), page.grids[2]);
        EXPECT_EQ(lower->GetMinimumPaneSize(), 100);
    }
}

TEST_F(KeeperTableEditorsWindowTest, TheCompositePagesHoldAnInnerNotebookWithoutCloseButtons)
{
    struct VInnerCase
    {
        const wchar_t* caption;
        bool threeD;
        std::vector<std::wstring> tabs;
    };
    const std::vector<VInnerCase> cases = {
        {L"Бесстыковые пути", true, {L"Левая нить", L"Правая нить"}},
        {L"Ремонты",
         false,
         {L"Скорости пассажирские и грузовые", L"Скоростные поезда", L"Отступления", L"Кривые", L"Уровень",
          L"Проектные отметки профиля", L"Опорные отметки профиля"}},
    };
    for (const VInnerCase& test : cases)
    {
        SCOPED_TRACE(test.caption);
        const VKeeperObjectPage& page = Page(test.caption);
        auto* splitter = dynamic_cast<wxSplitterWindow*>(page.window);
        ASSERT_NE(splitter, nullptr);
        EXPECT_EQ(splitter->HasFlag(wxSP_3D), test.threeD);
        EXPECT_EQ(splitter->GetWindow1(), page.top);
        ASSERT_NE(page.inner, nullptr);
        EXPECT_EQ(splitter->GetWindow2(), page.inner);
        EXPECT_EQ(TabTexts(*page.inner), test.tabs);
        EXPECT_FALSE(page.inner->HasFlag(wxAUI_NB_CLOSE_ON_ACTIVE_TAB));
        EXPECT_TRUE(page.inner->HasFlag(wxAUI_NB_TAB_MOVE));
        EXPECT_EQ(page.inner->GetSelection(), 0);
    }
    const VKeeperObjectPage& repairs = Page(L"Ремонты");
    // Every tab a grid, but the trains: their types on the left, the speeds on the right.
    std::size_t grid = 1;
    for (std::size_t tab = 0; tab < repairs.inner->GetPageCount(); ++tab)
    {
        wxWindow* window = repairs.inner->GetPage(tab);
        if (tab == 1)
        {
            auto* trains = dynamic_cast<wxSplitterWindow*>(window);
            ASSERT_NE(trains, nullptr);
            EXPECT_EQ(trains->GetSplitMode(), wxSPLIT_VERTICAL);
            EXPECT_EQ(trains->GetWindow1(), repairs.grids[grid++]);
            EXPECT_EQ(trains->GetWindow2(), repairs.grids[grid++]);
        }
        else
            EXPECT_EQ(window, repairs.grids[grid++]) << tab;
    }
    EXPECT_EQ(grid, repairs.grids.size());
    EXPECT_TRUE(editors.objectNotebook->HasFlag(wxAUI_NB_CLOSE_ON_ACTIVE_TAB));
    for (long flag : {wxAUI_NB_TOP, wxAUI_NB_TAB_SPLIT, wxAUI_NB_TAB_MOVE, wxAUI_NB_SCROLL_BUTTONS,
                      wxAUI_NB_WINDOWLIST_BUTTON})
        EXPECT_TRUE(editors.objectNotebook->HasFlag(flag)) << flag;
}

TEST_F(KeeperTableEditorsWindowTest, AFactoryThatMakesNoGridIsAnError)
{
    int calls = 0;
    EXPECT_THROW(CreateKeeperTableEditors(frame,
                                          [&](wxWindow*) -> VDBGrid* {
                                              ++calls;
                                              return nullptr;
                                          }),
                 VSimpleException);
    EXPECT_EQ(calls, 1) << "the first refusal stops the making";
}
