#include "admin/commandtable.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// "text(id)" per item, "-" per separator, "text{...}" per sub-menu, "*" before a check item,
// joined by ";".
std::wstring Render(const std::vector<VMenuNode>& nodes)
{
    std::wstring text;
    for (const VMenuNode& node : nodes)
    {
        if (!text.empty())
            text += L";";
        if (node.kind == VMenuRowKind::SEPARATOR)
            text += L"-";
        else if (node.kind == VMenuRowKind::SUBMENU)
            text += node.text + L"{" + Render(node.items) + L"}";
        else
            text += (node.check ? L"*" : L"") + node.text + L"(" + std::to_wstring(node.id) + L")";
    }
    return text;
}

bool Every(int)
{
    return true;
}

const std::wstring FILE_MENU =
    L"Файл{Подключить БД(0);Информация о базе(5);-;Показать рабочий каталог(3);-;Выход(6)};";
const std::wstring VIEW_MENU =
    L"Вид{*Главные пути (Alt+A)(2);*Станционные пути (Alt+S)(4);-;*Показать журнал(11);"
    L"*Показать список поездок в базе(12);*Показать станции без парков(13);-;"
    L"*Раскладка для широких мониторов(116)};";
const std::wstring SETTINGS_MENU =
    L"Настройки{Настройка методов расчета(69);Настройка методов расшифровки(87);Настройка системы(121);"
    L"Настройка экспорта в ВЕКТОН(122)};";
const std::wstring TOOLS_MENU =
    L"Инструменты{Верификация документа(73);Информация о файле T6F(109);"
    L"Заменить сбойные измерения рихтовки(135);Типы отступлений(132);-;Информация о файле INM(136);"
    L"Преобразование INM в CSV(137);-;Преобразование CSV в INM (ТВЕМА)(125);"
    L"Тест коротких неровностей (ТВЕМА)(148);Преобразование CSV в INM (ИНФОТРАНС)(126);"
    L"Преобразование CSV в INM (ТЕЛЕЖКА)(127);Преобразование CSV в INM (НИЛТЕХ)(128)};";
const std::wstring HELP_MENU = L"Справка{О программе(7)}";

const std::wstring STATION_POPUP =
    L"Информация о файле(16);Комментарий(17);Обновить список                      Ctrl+R(18);"
    L"Перечитать папку с файлами(19);Сохранить список файлов(20);-;"
    L"Операции над файлами{Добавить файл(ы)(22);Копировать файл(ы) в...(23);"
    L"Копировать параметры в новый файл(24);Удалить файлы(25);-;Конвертировать из файла inm(59)};"
    L"Сохранить как таблицу{Измеренные параметры(32);Априорная информация(30);Разметка профиля(35);"
    L"Разметка кривых(34);-;Отладочная ведомость кривых(62);Априорная информация (из базы данных)(110)};"
    L"Постобработка{Привязка объектов к меткам оператора(40);Расчёт профиля(41);"
    L"Удаление результатов расчёта профиля(42);Пересчёт файла(43);Коррекция информации о поездке(44)};"
    L"Кривые{Занесение кривых в базу(60);Удаление кривых из базы(61)};Графики параметров(38);-;"
    L"Занесение поездки в базу(53);Удаление поездки из базы(54)";

const std::wstring TRIP_POPUP =
    L"Информация о поездке(56);Удаление поездок из базы(57);Частичное удаление измерительных данных(88);"
    L"Обновление поездки в базе(66);Обновление списка поездок в базе(81);-;Отчетные формы(72);"
    L"Экспорт в ВЕКТОН(123);Экспорт в ВЕКТОН по километрам(124)";

const std::wstring FOLDER_TAIL = L"Графики параметров(38);Экспорт в ВЕКТОН ЛИРС(130);-;"
                                 L"Занесение или обновление поездки в БД(80);Удаление поездки из БД(54);-;Оценка ГРК(86)";
const std::wstring DEVELOPER_TAIL =
    L";Вычисление максимальной скорости на километре по ГРК(138);Расчет координат XYZ по данным тележки(139);"
    L"Восстановить кривизну и курс по рихтовке(140);Загрузка ускорений (Аксиома)(129)";

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(CommandTableTest, EveryCommandWithAHandler)
{
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::BAR, false, Every)), FILE_MENU + VIEW_MENU + SETTINGS_MENU + HELP_MENU);
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::BAR, true, Every)),
              FILE_MENU + VIEW_MENU + SETTINGS_MENU + TOOLS_MENU + HELP_MENU);
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::STATION_POPUP, false, Every)), STATION_POPUP);
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::TRIP_POPUP, true, Every)), TRIP_POPUP);

    const std::wstring folder = Render(BuildMenuModel(VMenuPlace::FOLDER_POPUP, false, Every));
    EXPECT_EQ(folder.rfind(L"Информация о файле(16);Комментарий(17);Обновить список\tCtrl+R(18);"
                           L"Перечитать папку с файлами(19);Сохранить список файлов(20);-;"
                           L"Операции над файлами{Добавить файл(ы)(22);",
                           0),
              0u)
        << WStringToUtf8(folder);
    EXPECT_TRUE(EndsWith(folder, FOLDER_TAIL)) << WStringToUtf8(folder);
    const std::wstring developer = Render(BuildMenuModel(VMenuPlace::FOLDER_POPUP, true, Every));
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
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::BAR, true, has)),
              L"Файл{Показать рабочий каталог(3);-;Выход(6)};"
              L"Вид{*Главные пути (Alt+A)(2);*Станционные пути (Alt+S)(4);-;*Показать журнал(11);"
              L"*Показать список поездок в базе(12);-;*Раскладка для широких мониторов(116)};" +
                  SETTINGS_MENU + HELP_MENU);
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::FOLDER_POPUP, true, has)),
              L"Обновить список\tCtrl+R(18);Перечитать папку с файлами(19)");
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::STATION_POPUP, false, has)),
              L"Обновить список                      Ctrl+R(18);Перечитать папку с файлами(19)");
    EXPECT_TRUE(BuildMenuModel(VMenuPlace::TRIP_POPUP, true, has).empty());

    // Only the items below a separator: the separator goes with the empty side.
    const auto fileOnly = [](int id) { return id == 6; };
    EXPECT_EQ(Render(BuildMenuModel(VMenuPlace::BAR, false, fileOnly)), L"Файл{Выход(6)}");
}

TEST(CommandTableTest, StationRefreshItemHoldsTwentyTwoBlanks)
{
    for (const VCommandRow& row : CommandRows())
        if (row.place == VMenuPlace::STATION_POPUP && row.id == 18)
            EXPECT_EQ(std::wstring(row.text), L"Обновить список" + std::wstring(22, L' ') + L"Ctrl+R");
}
