/*
 * Keeps the frame's menus as a static table of rows and works out which rows a menu shows. A
 * chosen item goes through its row's handler either to a method of the frame or to a lambda
 * wrapped by Run, which hands the frame's connection, settings and setup to a command function.
 * ShownKeeperRows picks the rows of one menu, asks IsShown about each and carries separators past
 * the rows left out. For a row that opens a submenu the two functions call each other.
 */
#include "keeper/frame/commandtable.h"

#include "keeper/commands/aprcurves.h"
#include "keeper/commands/creation.h"
#include "keeper/commands/maintenance.h"
#include "keeper/commands/xmlreports.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/confirmdialog.h"
#include "keeper/frame/mainframe.h"
#include "keeper/frame/rmnkconversion.h"
#include "keeper/frame/rmnkcsvcommands.h"
#include "keeper/frame/rmnkimport.h"
#include "keeper/frame/vektoncompare.h"
#include "keeper/frame/vektonimport.h"
#include "keeper/query/querywindow.h"
#include "keeper/query/sqlfile.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/dialogs/toolwindow.h"

#include <memory>

namespace {

using F = VKeeperMainFrame;
constexpr VKeeperMenu FILE_MENU = VKeeperMenu::FILE;
constexpr VKeeperMenu VIEW = VKeeperMenu::VIEW;
constexpr VKeeperMenu PAGES = VKeeperMenu::PAGES;
constexpr VKeeperMenu TOOLS = VKeeperMenu::TOOLS;
constexpr VKeeperMenu SETTINGS = VKeeperMenu::SETTINGS;
constexpr VKeeperMenu HELP = VKeeperMenu::HELP;
// Names for the two flags of a row, so that the table shows which of them is set where a bare true
// would not.
constexpr bool SEPARATOR = true;
constexpr bool CHECK = true;
// The submenu row keeps a pointer to this value, so it has to live as long as the table does. A
// null pointer in that field marks an ordinary row.
const VKeeperMenu PAGES_SUBMENU = VKeeperMenu::PAGES;

// A row whose command is not built yet: it stays out of the menu.
const VKeeperCommand LATER;

// A command over the frame's state: it reads the frame and calls its function; a failure the
// function throws is shown over the frame.
VKeeperCommand Run(std::function<void(F& frame)> command)
{
    // The handler owns its copy of the command, because it is called long after Run has returned.
    // Rows that name a frame method, such as &F::OnExit, do not pass through here: std::function
    // calls the method on the frame with the event, and a failure thrown there is not caught by
    // this wrapper.
    return [command = std::move(command)](F& frame, wxCommandEvent&) {
        RunShowingFailure([&] { command(frame); }, &frame);
    };
}

// The frame's one query window, modeless, in front of the frame.
void ShowQueryWindow(F& frame)
{
    VQueryWindow& window = *frame.GetTableEditors().queryWindow;
    ShowInFront(window);
    // The focus is set after the window has been brought to the front, so that typing goes
    // straight into the query text.
    window.GetEditor().SetFocus();
}

// An a-priori curve command over the frame's editors; what its procedure changes waits in the
// frame's transaction, started for it, until it is saved or cancelled.
VKeeperCommand AprCurves(bool (*command)(const VAprCurveCommandContext& context))
{
    // The function pointer is captured by value, since the parameter is gone by the time the item
    // is chosen.
    return Run([command](F& f) {
        VKeeperConnection& connection = f.GetConnection();
        // A braced list is evaluated from left to right: the database is fetched first, then the
        // transaction is started, and the command runs with both ready. This happens at each
        // choice of the item, not when the table is built.
        command({*connection.GetDatabase(), connection.StartTransaction(), f.GetTableEditors(), &f, {}});
    });
}

VSettingsFile& Databases(F& frame)
{
    return frame.GetDatabaseSettings();
}

} // namespace

const std::vector<VKeeperCommandRow>& KeeperCommandRows()
{
    // Built at the first call and kept until the program ends, so the row pointers that
    // ShownKeeperRows takes from it stay valid. The order of the rows is the order in the menu;
    // the ids do not follow it, as the file menu opens with 2, 0, 1, 3. Id 0 also stands in the
    // row of the page items, where it is only a filler, because those items take their ids from
    // the page table.
    static const std::vector<VKeeperCommandRow> rows = {
        {FILE_MENU, 2, L"Подключить БД", false, false,
         Run([](F& f) { ConnectKeeperDatabase(f.GetConnection(), Databases(f)); })},
        {FILE_MENU, 0, L"Создать и подключить БД", false, false,
         Run([](F& f) { CreateAndConnectDatabase(f.GetConnection(), Databases(f), f.GetSetup().creation); })},
        {FILE_MENU, 1, L"Создать БД из резервной копии", false, false,
         Run([](F& f) { CreateDatabaseFromBackup(f.GetConnection(), Databases(f), f.GetSetup().creation); })},
        {FILE_MENU, 3, L"Отключить БД", false, false, Run([](F& f) { DisconnectKeeperDatabase(f.GetConnection()); })},
        {FILE_MENU, 62, L"Экспорт в XML", SEPARATOR, false,
         Run([](F& f) { ExportXml(f.GetConnection(), f.GetSetup().exportTemplates, f.GetSetup().xmlReports); })},
        {FILE_MENU, 72, L"Импорт из XML", false, false, Run([](F& f) {
             // Each import gets a new dialog object to answer its questions; the shared pointer
             // frees it when the last holder lets go.
             ImportXml(f.GetConnection(), std::make_shared<VConfirmDialog>(), f.GetSetup().xmlReports);
         })},
        {FILE_MENU, 6, L"Сохранить изменения", SEPARATOR, false,
         Run([](F& f) { SaveKeeperChanges(f.GetConnection()); })},
        {FILE_MENU, 7, L"Отменить изменения", false, false, Run([](F& f) { CancelKeeperChanges(f.GetConnection()); })},
        {FILE_MENU, 76, L"Информация о базе", SEPARATOR, false, &F::OnDatabaseInfo},
        {FILE_MENU, 77, L"Настройка базы", false, false,
         Run([](F& f) { EditKeeperDatabaseSettings(f.GetConnection(), Databases(f)); })},
        {FILE_MENU, 4, L"Выход", SEPARATOR, false, &F::OnExit},

        {VIEW, 8, L"Главные пути (Alt+A)", false, CHECK, &F::OnMainWays},
        {VIEW, 9, L"Станционные пути (Alt+S)", false, CHECK, &F::OnStationWays},
        {VIEW, 11, L"Объекты главных путей", SEPARATOR, false, LATER, &PAGES_SUBMENU},
        {VIEW, 54, L"Журнал", SEPARATOR, CHECK, &F::OnShowLog},

        {PAGES, 12, L"Показать все", false, false, &F::OnShowAllPages},
        {PAGES, 13, L"Убрать все", false, false, &F::OnRemoveAllPages},
        {PAGES, 0, L"", SEPARATOR, CHECK, &F::OnTogglePage, nullptr, true},

        {TOOLS, 63, L"Отчетные формы", false, false,
         Run([](F& f) {
             BuildReportForms(f.GetConnection(), f.GetSetup().reportFormTemplates, f.GetSetup().xmlReports);
         })},
        {TOOLS, 55, L"Выполнить произвольный запрос", SEPARATOR, false, Run([](F& f) { ShowQueryWindow(f); })},
        {TOOLS, 56, L"Выполнить запрос из файла", false, false, Run([](F& f) { RunKeeperSqlFile(f.GetConnection()); })},
        {TOOLS, 57, L"Заполнить таблицу априорных кривых", SEPARATOR, false, AprCurves(FillAprCurves)},
        {TOOLS, 82, L"Обновить износ априорных кривых", false, false, AprCurves(UpdateAprCurveWear)},
        {TOOLS, 91, L"Перенести данные из таблицы априорных кривых в таблицу точек перелома нулевой линии", false,
         false, AprCurves(TransferCurvesToZeroLinePoints)},
        {TOOLS, 67, L"Конвертировать административную структуру из БД РМН-К (таблицы XML)", SEPARATOR, false,
         Run([](F& f) { ConvertRmnkAdminStructure(f.GetConnection(), f.GetSetup().rmnkConversion); })},
        {TOOLS, 66, L"Конвертировать из БД РМН-К (таблицы XML)", false, false,
         Run([](F& f) { ConvertRmnkTableExports(f.GetConnection(), f.GetSetup().rmnkConversion); })},
        {TOOLS, 83, L"Конвертировать из БД РМН-К (таблицы CSV)", false, false,
         Run([](F& f) { ConvertRmnkCsvTables(f.GetConnection(), f.GetSetup().rmnkCsv); })},
        {TOOLS, 90, L"Конвертировать из CSV идентификаторы путей ВЕКТОН", SEPARATOR, false,
         Run([](F& f) { ConvertVektonWayIdsCsv(f.GetConnection(), f.GetSetup().rmnkCsv); })},
        {TOOLS, 68, L"Импортировать из ВЕКТОН", false, false,
         Run([](F& f) { ImportVektonFolder(f.GetConnection(), f.GetSetup().vektonImport); })},
        {TOOLS, 69, L"Импортировать из ВЕКТОН (из ZIP-архива)", false, false,
         Run([](F& f) { ImportVektonZip(f.GetConnection(), f.GetSetup().vektonImport); })},
        {TOOLS, 70, L"Сравнить БД ТОРВ-6 с БПД ВЕКТОН", SEPARATOR, false,
         Run([](F& f) { CompareWithVekton(f.GetConnection(), f.GetSetup().vektonCompare); })},
        {TOOLS, 71, L"Импортировать из БПД РМНК", SEPARATOR, false,
         Run([](F& f) { ImportRmnkPackage(f.GetConnection(), f.GetSetup().rmnkImport); })},
        {TOOLS, 60, L"Создать резервную копию БД", SEPARATOR, false,
         Run([](F& f) { BackupFrameDatabase(f.GetConnection(), f.GetBackupFolder().GetPath()); })},
        {TOOLS, 61, L"Восстановить БД из резервной копии", false, false, Run([](F& f) {
             RestoreBackupIntoNewFile(f.GetConnection(), f.GetSetup().backupFolder.GetPath(), f.GetSetup().maintenance);
         })},
        {TOOLS, 84, L"Проверить БД", SEPARATOR, false, Run([](F& f) { CheckDatabase(f.GetConnection()); })},
        {TOOLS, 85, L"Исправить ошибки БД", false, false,
         Run([](F& f) { RepairDatabase(f.GetConnection(), f.GetSetup().maintenance); })},
        {TOOLS, 86, L"Информация о файле Firebird", false, false, Run([](F& f) { ShowFirebirdFileInfo(&f); })},
        {TOOLS, 87, L"Обновить статистику индексов БД", SEPARATOR, false,
         Run([](F& f) { RefreshIndexStatistics(f.GetConnection()); })},
        {TOOLS, 88, L"Обновить кэш таблицы нестандартных километров", false, false,
         Run([](F& f) { UpdateNstKmCache(f.GetConnection()); })},
        {TOOLS, 89, L"Очистить кэш таблицы нестандартных километров", false, false,
         Run([](F& f) { ClearNstKmCache(f.GetConnection()); })},

        {SETTINGS, 74, L"Настройка системы", false, false, &F::OnSystemOptions},
        {HELP, 92, L"О программе", false, false, &F::OnAbout},
    };
    return rows;
}

const std::vector<VKeeperMenuTitle>& KeeperMenuTitles()
{
    // PAGES has no title here because it is not a menu of the bar: it opens from the row in VIEW
    // that points to PAGES_SUBMENU.
    static const std::vector<VKeeperMenuTitle> titles = {
        {FILE_MENU, L"Файл"}, {VIEW, L"Вид"}, {TOOLS, L"Инструменты"}, {SETTINGS, L"Настройки"}, {HELP, L"Справка"},
    };
    return titles;
}

namespace {

bool IsShown(const std::vector<VKeeperCommandRow>& rows, const VKeeperCommandRow& row)
{
    // A submenu row is judged by its contents before its handler is looked at, since that handler
    // is empty and would hide it. The recursion ends because no row of PAGES opens a submenu; a
    // submenu that led back to its own menu would never end.
    if (row.submenu != nullptr)
        return !ShownKeeperRows(rows, *row.submenu).empty();
    // An empty std::function converts to false, which is how a row with LATER stays out of the
    // menu.
    return static_cast<bool>(row.handler);
}

} // namespace

std::vector<VKeeperShownRow> ShownKeeperRows(const std::vector<VKeeperCommandRow>& rows, VKeeperMenu menu)
{
    // The result points into the caller's vector, so rows must outlive it and must not be changed
    // while it is in use.
    std::vector<VKeeperShownRow> shown;
    bool separator = false;
    for (const VKeeperCommandRow& row : rows)
    {
        // Rows of other menus are passed over before their separator is read, so it cannot leak
        // into this menu.
        if (row.menu != menu)
            continue;
        // The mark is taken before the row is tested, so a hidden row still leaves its separator
        // to the next shown one. If the submenu row 11 of VIEW were hidden, its mark would merge
        // with that of row 54, giving one line between 9 and 54 and not two.
        separator = separator || row.separatorBefore;
        if (!IsShown(rows, row))
            continue;
        // While nothing is shown yet, the separator is dropped: with rows 12 and 13 hidden, the
        // page items would open their menu without a line above them.
        shown.push_back({&row, separator && !shown.empty()});
        // Cleared even when the separator was just dropped, or it would turn up before the second
        // item. A mark left by hidden rows at the end of the menu is never used, so no line comes
        // last.
        separator = false;
    }
    return shown;
}
