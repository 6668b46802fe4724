/*
 * Keeps the menu rows and menu titles of the frame in two static tables and works out which rows a
 * menu displays. ShownRows takes the rows of one menu from the full table and drops what has no
 * command or would divide nothing, so a menu builder can append its result unchecked. The frame
 * binds its handlers from the full table, so an item and its reaction come from the same row.
 */
#include "report/commandtable.h"

#include "report/mainframe.h"

namespace {

using F = ReportMainFrame;
constexpr VReportMenu FILE_MENU = VReportMenu::FILE;
constexpr VReportMenu VIEW = VReportMenu::VIEW;
constexpr VReportMenu REPORTS = VReportMenu::REPORTS;
constexpr VReportMenu SETTINGS = VReportMenu::SETTINGS;
constexpr VReportMenu HELP = VReportMenu::HELP;
constexpr VReportMenu TRIP = VReportMenu::TRIP;
constexpr VReportMenu ROUTE = VReportMenu::ROUTE;

} // namespace

const std::vector<VReportCommandRow>& ReportCommandRows()
{
    // Built on the first call and then shared, so callers may keep the reference. Position in the
    // table is position in the menu. The ids become wxEVT_MENU ids, so two commands must not share
    // one.
    static const std::vector<VReportCommandRow> rows = {
        {FILE_MENU, 3, L"Подключить БД...", false, &F::OnConnectDatabase},
        {FILE_MENU, 4, L"Отключить БД", false, &F::OnDisconnectDatabase},
        {FILE_MENU, 0, L""},
        {FILE_MENU, 5, L"Выход", false, &F::OnQuit},
        {VIEW, 33, L"Главные пути (Alt+A)", true, &F::OnMainWays},
        {VIEW, 34, L"Станционные пути (Alt+S)", true, &F::OnStationWays},
        {VIEW, 0, L""},
        {VIEW, 16, L"Показать журнал", true, &F::OnShowLog},
        {VIEW, 17, L"Показать направления без поездок", true, &F::OnShowDirectionsWithoutTrails},
        {REPORTS, 14, L"Построить отчет", false, &F::OnBuildCurrentReport},
        {REPORTS, 15, L"Построить выбранные отчеты", false, &F::OnBuildCheckedReports},
        {SETTINGS, 39, L"Настройка системы", false, &F::OnSystemSettings},
        {HELP, 18, L"О программе...", false, &F::OnAbout},
        {TRIP, 38, L"Информация о поездке", false, &F::OnTrailInfo},
        {TRIP, 37, L"Обновить список проездов в базе", false, &F::OnUpdateTrailsInDatabase},
        {ROUTE, 22, L"Импортировать маршрут", false, &F::OnImportRoute},
        {ROUTE, 23, L"Экспортировать маршрут", false, &F::OnExportRoute},
        {ROUTE, 0, L""},
        {ROUTE, 24, L"Создать маршрут", false, &F::OnCreateRoute},
        {ROUTE, 25, L"Переименовать маршрут", false, &F::OnRenameRoute},
        {ROUTE, 26, L"Удалить маршрут", false, &F::OnDeleteRoute},
        {ROUTE, 0, L""},
        {ROUTE, 27, L"Создать участок", false, &F::OnAddRouteSection},
        {ROUTE, 28, L"Редактировать участок", false, &F::OnEditRouteSection},
        {ROUTE, 29, L"Удалить участок", false, &F::OnDeleteRouteSection},
    };
    return rows;
}

const std::vector<VReportMenuTitle>& ReportMenuTitles()
{
    static const std::vector<VReportMenuTitle> titles = {
        {FILE_MENU, L"Файл"}, {VIEW, L"Вид"}, {REPORTS, L"Отчеты"}, {SETTINGS, L"Настройки"}, {HELP, L"Справка"},
    };
    return titles;
}

std::vector<VReportCommandRow> ShownRows(VReportMenu menu)
{
    std::vector<VReportCommandRow> shown;
    for (const VReportCommandRow& row : ReportCommandRows())
    {
        if (row.menu != menu)
            continue;
        const bool separator = row.id == 0;
        // A separator is taken only after a command. If rows 3 and 4 of FILE had no handler, the
        // separator behind them would find shown empty and be skipped.
        if (separator && (shown.empty() || shown.back().id == 0))
            continue;
        if (!separator && row.handler == nullptr)
            continue;
        shown.push_back(row);
    }
    // A separator whose following commands were skipped can still be last. Doubled ones were
    // refused above, so one pop is enough.
    if (!shown.empty() && shown.back().id == 0)
        shown.pop_back();
    return shown;
}
