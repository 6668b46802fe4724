/*
 * Checks the a priori data by building the report templates the user picks over the ways of a
 * section or a route. CheckAprinfo asks for the templates and the folder, then runs
 * RunCheckTemplate for each one. That turns the live fragments into way sections, the sections
 * into an SQL fragment, and hands it to the report builder. Windows, progress and opening go
 * through the services, which a caller may replace one by one.
 */
#include "live/livestartride/aprinfocheck.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/shellopen.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/time/timelib.h"
#include "calclib/options/systemoptions.h"
#include "dblib/connection/database.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "t6flib/files/filename.h"
#include "uilib/dialogs/savefolder.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/reports/queryresultspreview.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/trees/selectionstatements.h"
#include "uilib/tripfiles/wayselection.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {

// Takes the member function that moves a time to one end of its range, so one helper serves both
// the earliest and the latest date.
std::wstring DateText(void (VTime::*end)())
{
    VTime time;
    (time.*end)();
    return time.FormatDateISO();
}

// Builds one template over the sections and opens what it wrote; nothing without a section.
void RunCheckTemplate(VXMLReportBuilder& builder, const std::wstring& folder, const VAprinfoCheck& check,
                      const VAprinfoCheckServices& services)
{
    // The preview is the template's only while it is built.
    struct VPreviewHold
    {
        // A reference to the caller's builder, which outlives this call; the destructor clears the
        // handler on the early return and on an exception as well.
        VXMLReportBuilder& builder;
        ~VPreviewHold() { builder.SetPreviewHandler(nullptr); }
    } hold{builder};
    builder.SetPreviewHandler(services.newPreview(check.parent));
    const std::unique_ptr<VProgressInterface> progress = services.progress(1, L"Формирование отчета", true);
    const std::vector<VWaySectionEntry> sections = AprinfoCheckSections(check);
    // Only the main-way mode tells the user that nothing is chosen. A route without usable
    // fragments gives an empty query and ends silently below.
    if (check.mode == LIVE_SELECT_MAIN_WAY && sections.empty())
        ShowMessageBox(L"Выберите направление и путь", L"Ошибка", wxOK | wxICON_ERROR, check.parent);
    const std::wstring ways = AprinfoCheckWaysQuery(sections);
    if (ways.empty())
        return;
    builder.SetParameter(L"PART_NUMBER", L"");
    builder.SetSqlFragment(L"SQL_WAY_SECTIONS", ways);
    builder.SetParameter(L"WAY_SECTIONS_DESCRIPTION", L"РВ");
    // Together with the widest possible dates below, this leaves the report unrestricted by trail
    // or time.
    builder.SetSqlFragment(L"SQL_TRAILS", L"select id from msr_trail");
    builder.SetParameter(L"START_DATE", DateText(&VTime::MinTime));
    builder.SetParameter(L"END_DATE", DateText(&VTime::MaxTime));
    builder.MakeReportFile(folder, VSingleton<VSystemOptions>::Instance().GetOpenCommand(), check.database,
                           progress.get(), 1);
    // Reached only when the report was made without an exception, so a failed template opens
    // nothing.
    services.open(builder.GetOpenCommand(), VFileName(builder.GetOutFolder(), builder.GetOutFile()).GetPath());
}

} // namespace

// Works on its own copy and fills just the empty members, so a caller can replace a single step
// and keep the real ones for the rest.
VAprinfoCheckServices RealAprinfoCheckServices(VAprinfoCheckServices services)
{
    if (!services.showTemplates)
        services.showTemplates = [](VReportSelectDialog& dialog) { return dialog.ShowModal() == wxID_OK; };
    if (!services.chooseFolder)
        services.chooseFolder = ChooseSaveFolder;
    if (!services.newPreview)
        services.newPreview = [](wxWindow* parent) { return std::make_shared<VQueryResultsPreview>(parent); };
    if (!services.progress)
        services.progress = NewProgressWindow;
    if (!services.open)
        services.open = OpenWithShell;
    return services;
}

std::optional<VWaySectionEntry> AprinfoCheckEntry(const VLiveRouteFragment& fragment)
{
    // A fragment counts only with a way, a direction code and both ends; the tests also guard the
    // dereferences below.
    if (!fragment.way || fragment.way->directionCode.empty() || !fragment.start || !fragment.end)
        return std::nullopt;
    VWaySectionEntry entry;
    entry.dirCode = fragment.way->directionCode;
    entry.wayCode = fragment.way->wayNumber;
    entry.section.start = fragment.start->coord;
    entry.section.end = fragment.end->coord;
    // A fragment may run against the kilometre count: one from km 12 to km 10 becomes the section
    // from 10 to 12.
    if (entry.section.start > entry.section.end)
        std::swap(entry.section.start, entry.section.end);
    return entry;
}

std::wstring AprinfoCheckWaysQuery(const std::vector<VWaySectionEntry>& sections)
{
    // The empty text is the sign for RunCheckTemplate to stop, so no statement is made from an
    // empty selection.
    if (sections.empty())
        return {};
    VWaySelection selection;
    for (const VWaySectionEntry& entry : sections)
        selection.Add(entry);
    return RouteStatements(selection).ways;
}

std::vector<VWaySectionEntry> AprinfoCheckSections(const VAprinfoCheck& check)
{
    std::vector<VWaySectionEntry> sections;
    // A main way without a chosen section falls through both branches and gives an empty list.
    if (check.mode == LIVE_SELECT_MAIN_WAY && check.section)
    {
        if (const std::optional<VWaySectionEntry> entry = AprinfoCheckEntry(*check.section))
            sections.push_back(*entry);
    }
    else if (check.mode == LIVE_SELECT_ROUTE)
    {
        // Unusable fragments are skipped and the others keep the order of the route.
        for (const VLiveRouteFragment& fragment : check.route)
            if (const std::optional<VWaySectionEntry> entry = AprinfoCheckEntry(fragment))
                sections.push_back(*entry);
    }
    return sections;
}

void CheckAprinfo(const VAprinfoCheck& check, const VAprinfoCheckServices& given)
{
    // Tested before any dialog is shown, so the user chooses nothing in vain.
    if (!check.database || !check.database->IsConnected())
        throw RUNTIME_ERROR("Отсутствует соединение с базой данных");
    const VAprinfoCheckServices services = RealAprinfoCheckServices(given);
    VReportSelectDialog dialog(check.parent, L"Проверка априорных данных", check.programFolder, check.userFolder,
                               check.database, L"live", 1);
    if (!services.showTemplates(dialog))
        return;
    const std::wstring folder = services.chooseFolder(check.parent);
    // No folder chosen ends the check quietly, as does leaving the template dialog.
    if (folder.empty())
        return;
    for (const std::shared_ptr<VXMLReportBuilder>& builder : dialog.GetSelection())
    {
        try
        {
            RunCheckTemplate(*builder, folder, check, services);
        }
        catch (const VUserException& stop)
        {
            // A stop by the user ends the whole check: the templates not yet built are dropped,
            // and only the log tells of it.
            VLogStream(LOG_LEVEL_INFO) << stop.GetMessage();
            return;
        }
        catch (const VException& error)
        {
            // Any other error is shown and costs just its own template; the loop goes on with the
            // next one.
            ShowVExceptionMessage(error, check.parent);
        }
        catch (const std::exception& error)
        {
            ShowStdExceptionMessage(error, check.parent);
        }
    }
}
