/*
 * Checks the menu bar and the three popups of the admin main frame: their text and identifiers,
 * the command each item reaches, when a popup opens, and how items are enabled and checked. One
 * fixture renders and walks the menus and keeps two logs, one of recorded commands and one of
 * opened popups. Tests that send or update items open the frame with a recorder, so a command's
 * identifier lands in the log; the other tests use the plain setup. Popup logging starts when a
 * test calls WatchPopups on the frame it has opened, and RightClick relies on that log.
 */
#include "admin/tests/mainframewindow.h"

#include "admin/commandtable.h"
#include "admin/tests/menulists.h"
#include "uilib/tests/fixtures/menutext.h"
#include "uilib/tests/fixtures/popupmenu.h"
#include "uilib/trees/directiontree.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <set>

namespace {

class AdminFrameMenusTest : public VAdminFrameTest
{
protected:
    // The recorder captures the fixture and appends to its command log, which nobody empties
    // between frames. A test that opens several frames has to clear the log itself before
    // comparing.
    VAdminFrameSetup RecordingSetup(bool developerMode)
    {
        VAdminFrameSetup setup = FrameSetup();
        setup.developerMode = developerMode;
        setup.commandRecorder = [this](int id) { commands.push_back(id); };
        return setup;
    }

    // Gives the form label{items};label{items}, with the semicolon put before every menu but the
    // first. Expected strings built by plain concatenation must therefore carry the semicolons
    // themselves, and the last menu must end without one.
    static std::wstring RenderBar(const wxMenuBar& bar)
    {
        std::wstring text;
        for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
            text += (i > 0 ? L";" : L"") + bar.GetMenuLabel(i).ToStdWstring() + L"{" + RenderMenu(*bar.GetMenu(i)) +
                    L"}";
        return text;
    }

    // Every item's identifier, depth first; and those of the sub-menus apart.
    static void CollectIds(const wxMenu& menu, std::vector<int>& items, std::vector<int>& submenus)
    {
        // Appends to both vectors without clearing them, so one call can continue the result of
        // another. Separators are left out because they stand for no command.
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (item->IsSubMenu())
            {
                // Entered before the descent, so a parent's identifier precedes those of the
                // sub-menus inside it.
                submenus.push_back(item->GetId());
                CollectIds(*item->GetSubMenu(), items, submenus);
            }
            else if (!item->IsSeparator())
                items.push_back(item->GetId());
    }

    // Bar menus come first, then the folder, station and trip popups; identifiers collected over
    // this list follow the same order. The pointers are borrowed from the frame and end with it.
    std::vector<wxMenu*> AllMenus(VAdminMainFrame& f)
    {
        std::vector<wxMenu*> menus;
        for (std::size_t i = 0; i < f.GetMenuBar()->GetMenuCount(); ++i)
            menus.push_back(f.GetMenuBar()->GetMenu(i));
        menus.push_back(&f.GetFolderPopup());
        menus.push_back(&f.GetStationPopup());
        menus.push_back(&f.GetTripPopup());
        return menus;
    }

    // Records which popup of the frame opens.
    void WatchPopups(VAdminMainFrame& f)
    {
        // The bindings belong to this frame's menus, so a newly opened frame has to be watched
        // again. The array itself is needed only during the loop, since each handler copies the
        // name pointer and the literals outlive it.
        const std::pair<wxMenu*, const char*> popups[] = {
            {&f.GetFolderPopup(), "folder"}, {&f.GetStationPopup(), "station"}, {&f.GetTripPopup(), "trip"}};
        // The name is captured with an initializer because C++17 does not let a lambda capture a
        // structured binding directly.
        for (const auto& [menu, name] : popups)
            menu->Bind(wxEVT_MENU_OPEN, [this, name = name](wxMenuEvent& event) {
                opened.push_back(name);
                // Lets other handlers of the opening event run as well, so that watching a popup
                // does not change how it behaves.
                event.Skip();
            });
    }

    // A right click of the user in the middle of the window; a popup that opens is closed with
    // Escape.
    void RightClick(wxWindow& window)
    {
        // WatchPopups must have been called on the frame first: growth of the log is the only sign
        // here that a popup is open. Without it the timer would never send Escape and an opened
        // popup would stay up.
        const std::size_t before = opened.size();
        // Half the width across but a fixed 40 pixels below the top edge. A window at (10, 20)
        // that is 300 wide is clicked at (160, 60), whatever its height.
        const wxPoint point = window.GetScreenRect().GetPosition() + wxPoint(window.GetSize().x / 2, 40);
        wxTimer escape;
        escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (opened.size() > before)
                wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        // Has to run before the click, as the popup may hold control from then on. The timer
        // repeats, so a tick that comes before the popup opens does nothing and a later one closes
        // it.
        escape.Start(100);
        MovePointerTo(point);
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        // The click's popup, if it opens one, runs its own loop until Escape closes it.
        FlushWindows();
        // The handler refers to local variables, so it must not fire after this function returns.
        escape.Stop();
    }

    std::vector<int> commands;
    // Names in the order of opening, one entry for each opening; a popup opened twice appears
    // twice.
    std::vector<std::string> opened;
};

} // namespace

TEST_F(AdminFrameMenusTest, WithEveryCommandRecordedTheMenusAreThePartsListsAndReachTheirCommands)
{
    for (const bool developer : {false, true})
    {
        SCOPED_TRACE(developer ? "developer mode" : "plain");
        VAdminMainFrame& f = OpenFrame(RecordingSetup(developer));
        // The developer mode adds one bar menu, between the settings and the help, and a tail to
        // the folder popup; the station and trip popups are the same in both modes.
        const std::wstring bar = FILE_MENU + VIEW_MENU + SETTINGS_MENU + (developer ? TOOLS_MENU : L"") + HELP_MENU;
        EXPECT_EQ(RenderBar(*f.GetMenuBar()), bar);
        EXPECT_EQ(RenderMenu(f.GetFolderPopup()), FOLDER_POPUP + (developer ? DEVELOPER_TAIL : L""));
        EXPECT_EQ(RenderMenu(f.GetStationPopup()), STATION_POPUP);
        EXPECT_EQ(RenderMenu(f.GetTripPopup()), TRIP_POPUP);

        // The rendered text shows no identifiers for sub-menus, so they are compared separately
        // here.
        std::vector<int> items;
        std::vector<int> submenus;
        CollectIds(f.GetFolderPopup(), items, submenus);
        // The four sub-menus with calculated parameters share identifier 46. They are nested in
        // 29, which is why they stand between 29 and 37.
        EXPECT_EQ(submenus, (std::vector<int>{21, 29, 46, 46, 46, 46, 37}));
        submenus.clear();
        CollectIds(f.GetStationPopup(), items, submenus);
        EXPECT_EQ(submenus, (std::vector<int>{21, 29, 37, 63}));

        // Each item reaches the command of its identifier.
        items.clear();
        for (wxMenu* menu : AllMenus(f))
            CollectIds(*menu, items, submenus);
        // Drops what the previous mode's round recorded; otherwise the second comparison would
        // start with the first round's identifiers.
        commands.clear();
        for (int id : items)
            Command(id);
        // Compares order and repeats too: an identifier found in two menus is sent twice and must
        // be recorded twice.
        EXPECT_EQ(commands, items);
        CloseFrame();
    }
}

TEST_F(AdminFrameMenusTest, OnlyTheBuiltCommandsAppear)
{
    for (const bool developer : {false, true})
    {
        SCOPED_TRACE(developer ? "developer mode" : "plain");
        VAdminFrameSetup setup = FrameSetup();
        setup.developerMode = developer;
        VAdminMainFrame& f = OpenFrame(setup);
        // Ends with a semicolon because the help menu follows it directly in the expected bar.
        const std::wstring tools = L"Инструменты{Верификация документа(73);Информация о файле T6F(109);Заменить сбойные измерения рихтовки(135);"
                                   L"Типы отступлений(132);-;Информация о файле INM(136);"
                                   L"Преобразование INM в CSV(137);-;Преобразование CSV в INM (ТВЕМА)(125);"
                                   L"Тест коротких неровностей (ТВЕМА)(148);Преобразование CSV в INM (ИНФОТРАНС)(126);"
                                   L"Преобразование CSV в INM (ТЕЛЕЖКА)(127);Преобразование CSV в INM (НИЛТЕХ)(128)};";
        EXPECT_EQ(RenderBar(*f.GetMenuBar()),
                  FILE_MENU + VIEW_MENU + SETTINGS_MENU + (developer ? tools : L"") + HELP_MENU);
        // Items read as label(identifier), a separator as a dash, a sub-menu as label{items}. The
        // developer tail begins with its own semicolon, and is wrapped in a std::wstring because
        // two literals' pointers cannot be added.
        EXPECT_EQ(RenderMenu(f.GetFolderPopup()),
                  L"Информация о файле(16);Комментарий(17);Обновить список\tCtrl+R(18);"
                  L"Перечитать папку с файлами(19);Сохранить список файлов(20);-;"
                  L"Операции над файлами{Добавить файл(ы)(22);Копировать файл(ы) в...(23);"
                  L"Копировать параметры в новый файл(24);Удалить файлы(25);-;"
                  L"Загрузить проезд вагона (МИРАЛЕКС)(26);Загрузить проезд тележки (МИРАЛЕКС)(27);"
                  L"Загрузить проезд тележки (Радиоавионика)(28)};"
                  L"Сохранить как таблицу{Априорная информация (из файла)(30);"
                  L"Априорная информация (из файла; дамп данных)(31);Оценка верификации файлов(68);-;"
                  L"Измеренные параметры(32);ССКО и СССП(33);Метки оператора(89);Разметка кривых(34);"
                  L"Разметка профиля(35);Мат. ожидание и СКО параметров (CSV)(36);"
                  L"Мат. ожидание и СКО параметров (HTML)(141);Статистика основных параметров (CSV)(142);"
                  L"Маркеры(84);Имена файлов LSF(147);Нулевая линия на плане(154);Нулевая линия на уровне(155);-;"
                  L"Экспорт в GPX(105);Экспорт в КСПД ОРС(115);-;"
                  L"Априорная информация (из базы данных)(90);"
                  L"Расчетные параметры (отступления, статистика, профиль){Отступления(70);"
                  L"Балловая оценка проезда (ПУ-32)(71);Балловая оценка проезда (XML РМНК)(119);"
                  L"Путеизмерительная лента(144);-;Боковые пути(52);-;Покилометровая статистика(64);"
                  L"Попикетная статистика(65);-;Отвод уклона(94);Элементы профиля(104)};"
                  L"Расчетные параметры (кривые){Кривые(47);Метки кривых(95);Попикетный износ на кривых(49);"
                  L"Позвеньевой износ на кривых(50);Распределение износа(82);"
                  L"Участки с износом превышающим порог(93);"
                  L"Участки износа нерабочей грани упорной нити, превышающие порог(103);"
                  L"Участки износа с превышением порогов 5/12/15/20 мм(99);Участки ФПО на кривых(51);"
                  L"Пикеты с ограничениями скорости(108);Сопряжения кривых(92);-;Модельные кривые(48);"
                  L"Метки модельных кривых(96);-;Прямые(97)};"
                  L"Расчетные параметры (стыки/шпалы){Износ рамного рельса (HTML)(143);"
                  L"Износ рамного рельса (CSV)(111);Отжатия(112);Длины рельсов(113);"
                  L"Комплексная оценка стыка(114);Изображения подвагонных камер (зазоры)(161);"
                  L"Стыки (Радиоавионика)(169);-;Шпалы и балласт(157);Плечо балластной призмы(158);"
                  L"Глубина заполнения шпальных ящиков(159);Эквивалентная конусность(164);"
                  L"Угон плетей бесстыкового пути(165)};"
                  L"Расчетные параметры (прочее){Величины ПР/НПК на участках пути(83);"
                  L"Статистика ППР на пикетах(107);Диаграммы поперечных сечений рельсов(162);"
                  L"Износ и приведенный износ на пикетах(106);-;Ускорения кузова(91);"
                  L"Ускорения вызванные неровностями(102);Показатель комфорта при прохождении кривых(117);"
                  L"Показатель комфорта при дискретных событиях(118);Приведенные ускорения на буксе(131);"
                  L"Импульсные неровности(133);"
                  L"Покилометровые характеристики неровностей на поверхности катания(134);-;"
                  L"Контрольные участки(160);Данные оценки ремонта(156)}};"
                  L"Постобработка{Оценка качества файла(67);Пересчёт файла(43);Удаление пользовательских данных(98);"
                  L"Переставить местами параметры(101);Коррекция информации о поездке(44);"
                  L"Загрузить коды файлов ППР из другого проезда(45);-;"
                  L"Обновление географических координат начала поездки(100);Корректировка отступлений(167);"
                  L"Корректировка зазоров и длин рельсов(85);Корректировка меток оператора(39);-;"
                  L"Импорт зазоров от Радиоавионики(149);Импорт шпал от Радиоавионики(150);"
                  L"Импорт сдвижек маячных меток от Радиоавионики(151);"
                  L"Импорт изображений подвагонных камер от Радиоавионики (AVIKON)(166);"
                  L"Экспорт зазоров ППР в Радиоавионику(152);-;"
                  L"Подвагонные камеры(153);"
                  L"Загрузка диаграмм поперечных сечений рельсов с машины ППР(146);"
                  L"Загрузка данных с машины ППР(145);-;Комплексная оценка стыка(120)};Графики параметров(38);"
                  L"Экспорт в ВЕКТОН ЛИРС(130);-;"
                  L"Занесение или обновление поездки в БД(80);Удаление поездки из БД(54);-;Оценка ГРК(86)" +
                      std::wstring(developer ? L";Вычисление максимальной скорости на километре по ГРК(138);"
                                               L"Расчет координат XYZ по данным тележки(139);"
                                               L"Восстановить кривизну и курс по рихтовке(140);"
                                               L"Загрузка ускорений (Аксиома)(129)"
                                             : L""));
        // The same command may carry another label than in the folder popup, as 30 and 54 do, so
        // the texts cannot be shared. The blanks before Ctrl+R are part of the compared label.
        EXPECT_EQ(RenderMenu(f.GetStationPopup()),
                  L"Информация о файле(16);Комментарий(17);"
                  L"Обновить список                      Ctrl+R(18);Перечитать папку с файлами(19);"
                  L"Сохранить список файлов(20);-;"
                  L"Операции над файлами{Добавить файл(ы)(22);Копировать файл(ы) в...(23);"
                  L"Копировать параметры в новый файл(24);Удалить файлы(25);-;Конвертировать из файла inm(59)};"
                  L"Сохранить как таблицу{Измеренные параметры(32);Априорная информация(30);Разметка профиля(35);"
                  L"Разметка кривых(34);-;Отладочная ведомость кривых(62);Априорная информация (из базы данных)(110)};"
                  L"Постобработка{Привязка объектов к меткам оператора(40);Расчёт профиля(41);"
                  L"Удаление результатов расчёта профиля(42);Пересчёт файла(43);Коррекция информации о поездке(44)};"
                  L"Кривые{Занесение кривых в базу(60);Удаление кривых из базы(61)};Графики параметров(38);-;"
                  L"Занесение поездки в базу(53);Удаление поездки из базы(54)");
        EXPECT_EQ(RenderMenu(f.GetTripPopup()),
                  L"Информация о поездке(56);Удаление поездок из базы(57);Частичное удаление измерительных данных(88);"
                  L"Обновление поездки в базе(66);Обновление списка поездок в базе(81);-;"
                  L"Отчетные формы(72);Экспорт в ВЕКТОН(123);Экспорт в ВЕКТОН по километрам(124)");
        CloseFrame();
    }
}

TEST_F(AdminFrameMenusTest, RightClickOverEachListShowsItsPopup)
{
    WriteTrips(1, 1);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(RecordingSetup(false));
    WatchPopups(f);
    RightClick(*f.GetFileList());
    RightClick(*f.GetTrailList());
    f.SetViewMode(2, 0);
    // The click goes to a screen position, so the station list must be on the screen before its
    // rectangle is used.
    WaitForPainted(*f.GetStationList());
    RightClick(*f.GetStationList());
    RightClick(*f.GetStationTrailList());
    // Both trip lists, of the main and of the station view, open the same popup, hence the second
    // "trip".
    EXPECT_EQ(opened, (std::vector<std::string>{"folder", "trip", "station", "trip"}));
}

TEST_F(AdminFrameMenusTest, RightButtonElsewhereShowsNothingAndGoesOn)
{
    VAdminMainFrame& f = OpenFrame(RecordingSetup(false));
    WatchPopups(f);
    // Handed straight to the frame's handlers without moving the pointer; the object and
    // identifier name the direction tree as the place of the click.
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetEventObject(f.GetDirectionTree());
    event.SetId(f.GetDirectionTree()->GetId());
    f.GetEventHandler()->ProcessEvent(event);
    // A new event starts unskipped, so the flag shows that a handler saw the click and passed it
    // on.
    EXPECT_TRUE(event.GetSkipped());
    EXPECT_TRUE(opened.empty());
}

TEST_F(AdminFrameMenusTest, AnEmptyPopupIsNotShown)
{
    // Every popup holds built commands: the trip popup is emptied here.
    VAdminMainFrame& f = OpenFrame();
    // Destroy also deletes the item, whereas Remove would leave it to the caller. The rest move
    // up, so position 0 is taken until none is left.
    while (f.GetTripPopup().GetMenuItemCount() > 0)
        f.GetTripPopup().Destroy(f.GetTripPopup().FindItemByPosition(0));
    WatchPopups(f);
    RightClick(*f.GetTrailList());
    EXPECT_TRUE(opened.empty());
}

TEST_F(AdminFrameMenusTest, ItemsFollowTheUpdateRule)
{
    WriteTrips(3, 0);
    NameTripFolder(Trips());
    VAdminMainFrame& f = OpenFrame(RecordingSetup(false));
    const auto operations = [&f] { return f.GetFolderPopup().FindItem(21)->GetSubMenu(); };
    struct Case
    {
        std::vector<long> rows;
        bool info;   // 16
        bool remove; // 25
    };
    // Information needs exactly one selected row, removal at least one: no rows give off and off,
    // row 1 gives on and on, rows 0 and 2 give off and on.
    for (const Case& c : {Case{{}, false, false}, Case{{1}, true, true}, Case{{0, 2}, false, true}})
    {
        SelectRows(*f.GetFileList(), c.rows);
        // Item states change only when the update events are sent to the frame, so this must
        // follow the selection and precede the checks.
        f.GetFolderPopup().UpdateUI(&f);
        operations()->UpdateUI(&f);
        EXPECT_EQ(f.GetFolderPopup().FindItem(16)->IsEnabled(), c.info) << c.rows.size();
        EXPECT_EQ(operations()->FindItem(25)->IsEnabled(), c.remove) << c.rows.size();
    }
    // Check marks of the bar follow the view and the panes (the commands here only record).
    wxMenuBar& bar = *f.GetMenuBar();
    f.GetPaneManager().GetPane(L"LogText").Show();
    // Show only changes the pane's record; the manager applies it to the window on Update.
    f.GetPaneManager().Update();
    bar.GetMenu(1)->UpdateUI(&f);
    EXPECT_TRUE(bar.FindItem(2)->IsChecked());
    EXPECT_FALSE(bar.FindItem(4)->IsChecked());
    EXPECT_TRUE(bar.FindItem(11)->IsChecked());
    EXPECT_TRUE(bar.FindItem(12)->IsChecked());
    EXPECT_FALSE(bar.FindItem(116)->IsChecked());
    EXPECT_FALSE(bar.FindItem(13)->IsEnabled());
    f.SetViewMode(2, 1);
    // The marks still show the former view until this runs. The change moves the check from 2 to
    // 4, checks 116 and enables 13, which was disabled before.
    bar.GetMenu(1)->UpdateUI(&f);
    EXPECT_FALSE(bar.FindItem(2)->IsChecked());
    EXPECT_TRUE(bar.FindItem(4)->IsChecked());
    EXPECT_TRUE(bar.FindItem(116)->IsChecked());
    EXPECT_TRUE(bar.FindItem(13)->IsEnabled());
    EXPECT_TRUE(bar.FindItem(13)->IsChecked());
}
