#include "admin/commandtable.h"

#include "admin/mainframe.h"
#include "admin/tests/menulists.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Every(int)
{
    return true;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(CommandTableTest, EveryCommandWithAHandler)
{
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::BAR, false, Every)), FILE_MENU + VIEW_MENU + SETTINGS_MENU + HELP_MENU);
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::BAR, true, Every)),
              FILE_MENU + VIEW_MENU + SETTINGS_MENU + TOOLS_MENU + HELP_MENU);
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::STATION_POPUP, false, Every)), STATION_POPUP);
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::TRIP_POPUP, true, Every)), TRIP_POPUP);

    const std::wstring folder = RenderMenuModel(BuildMenuModel(VMenuPlace::FOLDER_POPUP, false, Every));
    EXPECT_EQ(folder.rfind(L"Информация о файле(16);Комментарий(17);Обновить список\tCtrl+R(18);"
                           L"Перечитать папку с файлами(19);Сохранить список файлов(20);-;"
                           L"Операции над файлами{Добавить файл(ы)(22);",
                           0),
              0u)
        << WStringToUtf8(folder);
    EXPECT_TRUE(EndsWith(folder, FOLDER_TAIL)) << WStringToUtf8(folder);
    const std::wstring developer = RenderMenuModel(BuildMenuModel(VMenuPlace::FOLDER_POPUP, true, Every));
    EXPECT_TRUE(EndsWith(developer, FOLDER_TAIL + DEVELOPER_TAIL)) << WStringToUtf8(developer);

    // The four statement sub-menus share identifier 46 and stand after the item 90.
    const auto popup = BuildMenuModel(VMenuPlace::FOLDER_POPUP, false, Every);
    const VMenuNode* table = nullptr;
    for (const VMenuNode& node : popup)
        if (node.kind == VMenuRowKind::SUBMENU && node.id == 29)
            table = &node;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->items.size(), 25u);
    EXPECT_EQ(table->items[20].id, 90);
    for (std::size_t i = 21; i < 25; ++i)
    {
        EXPECT_EQ(table->items[i].kind, VMenuRowKind::SUBMENU);
        EXPECT_EQ(table->items[i].id, 46);
    }
    EXPECT_EQ(table->items[21].text, L"Расчетные параметры (отступления, статистика, профиль)");
    EXPECT_EQ(table->items[24].items.back().text, L"Данные оценки ремонта");
}

TEST(CommandTableTest, OnlyCommandsWithHandlersAppear)
{
    const std::set<int> handled = {2, 3, 4, 6, 7, 11, 12, 18, 19, 69, 87, 116, 121, 122};
    const auto has = [&](int id) { return handled.count(id) == 1; };
    // No separator first, last or twice; no empty sub-menu or menu.
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::BAR, true, has)),
              L"Файл{Показать рабочий каталог(3);-;Выход(6)};"
              L"Вид{*Главные пути (Alt+A)(2);*Станционные пути (Alt+S)(4);-;*Показать журнал(11);"
              L"*Показать список поездок в базе(12);-;*Раскладка для широких мониторов(116)};" +
                  SETTINGS_MENU + HELP_MENU);
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::FOLDER_POPUP, true, has)),
              L"Обновить список\tCtrl+R(18);Перечитать папку с файлами(19)");
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::STATION_POPUP, false, has)),
              L"Обновить список                      Ctrl+R(18);Перечитать папку с файлами(19)");
    EXPECT_TRUE(BuildMenuModel(VMenuPlace::TRIP_POPUP, true, has).empty());

    // Only the items below a separator: the separator goes with the empty side.
    const auto fileOnly = [](int id) { return id == 6; };
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::BAR, false, fileOnly)), L"Файл{Выход(6)}");
}

TEST(CommandTableTest, StationRefreshItemHoldsTwentyTwoBlanks)
{
    for (const VCommandRow& row : CommandRows())
        if (row.place == VMenuPlace::STATION_POPUP && row.id == 18)
            EXPECT_EQ(std::wstring(row.text), L"Обновить список" + std::wstring(22, L' ') + L"Ctrl+R");
}

TEST(CommandTableTest, FolderPopupHoldsThePartsListItemByItem)
{
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::FOLDER_POPUP, false, Every)), FOLDER_POPUP);
    EXPECT_EQ(RenderMenuModel(BuildMenuModel(VMenuPlace::FOLDER_POPUP, true, Every)), FOLDER_POPUP + DEVELOPER_TAIL);
}

TEST(CommandTableTest, TheFileCorrectionsRunTheirOwnHandlers)
{
    const std::vector<std::pair<int, VCommandHandler>> corrections = {
        {45, &VAdminMainFrame::OnLoadPprFileCodes}, {44, &VAdminMainFrame::OnCorrectTrailInfo},
        {167, &VAdminMainFrame::OnCorrectOversteps}, {85, &VAdminMainFrame::OnCorrectGaps},
        {120, &VAdminMainFrame::OnJointAssessment},  {153, &VAdminMainFrame::OnCameraImages}};
    for (const auto& [id, handler] : corrections)
        EXPECT_EQ(FindCommandHandler(id), handler) << id;
}

TEST(CommandTableTest, HandlersAreThoseOfTheBuiltCommandsAndOnePerIdentifier)
{
    std::set<int> handled;
    for (int id : CommandIds())
        if (FindCommandHandler(id) != nullptr)
            handled.insert(id);
    EXPECT_EQ(handled, (std::set<int>{0, 2, 3, 4, 5, 6, 7, 11, 12, 13, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26,
                                      27, 28, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 47,
                                      48, 49, 50, 51, 52, 53, 54, 56, 57, 59, 60, 61, 62, 64, 65, 66, 67, 68,
                                      69, 70, 71, 72, 73, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92,
                                      93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108,
                                      109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
                                      123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136,
                                      137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150,
                                      151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 164, 165,
                                      166, 167, 169}));
    // An identifier in several menus runs one command from each of them.
    for (const VCommandRow& row : CommandRows())
        if (row.kind == VMenuRowKind::ITEM)
            EXPECT_EQ(row.handler, FindCommandHandler(row.id)) << row.id;
}
