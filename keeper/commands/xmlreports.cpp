/*
 * Runs templates that write the database out as XML exports or report forms, and imports XML
 * command files into it. Export and report forms share one path: a dialog of templates, a folder,
 * then RunTemplates, which hands each ticked builder to the command's own lambda. RunReporting
 * wraps each template and the whole import, turning exceptions into a VOutcome, so one failure
 * does not end a run while a stop by the user does. Dialogs, previews and viewers are reached
 * through VXmlReportServices, whose members must be filled before a command is called.
 */
#include "keeper/commands/xmlreports.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/shellopen.h"
#include "baselib/time/timelib.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/imports/xmlcommandfiles.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/dialogs/savefolder.h"
#include "uilib/messages/errormessages.h"
#include "uilib/reports/queryresultspreview.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/reportview/reportview.h"
#include "uilib/messages/messagebox.h"
#include "uilib/databasedialogs/databaseservice.h"

#include <boost/algorithm/string/join.hpp>

#include <wx/filedlg.h>

namespace {

// The way sections of every way over its latest distance-section period, with absolute coordinates.
const std::wstring ALL_WAY_SECTIONS_SQL =
    L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, "
    L"s.end_m as end_m, cast(sa.abscoord as integer) as start_abs,  cast(ea.abscoord as integer) as end_abs  "
    L"from GET_WAY_COORD_DATE_PERIOD s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d on "
    L"d.id=w.ADM_DIRECTION_ID left join get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, s.end_date) sa on "
    L"1=1 left join get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, s.end_date) ea on 1=1 where s.end_date = "
    L"(select max(p.end_date) from TPL_DIST_SECTION_PERIOD p where p.adm_way_id=w.id) order by d.code, w.code";

// A cancelled choice becomes an empty list, which ImportXml takes as nothing to do.
std::vector<std::wstring> ChooseXmlFiles(wxWindow* parent)
{
    return ChooseFiles({L"Открыть файл...", L"", L"", L"Файлы XML (*.xml)|*.xml", wxFD_OPEN, parent})
        .value_or(std::vector<std::wstring>());
}

// How an action of the commands ended.
enum class VOutcome
{
    // The action returned without an exception. This says nothing about a result of its own:
    // ImportXml keeps that in a separate flag.
    DONE,
    // Shown to the user.
    FAILED,
    // Stopped by the user: only logged.
    STOPPED,
};

// The stop has its own handler ahead of the VException one, so that it reaches the log and no
// error box. Both error handlers fall through to the FAILED at the end. An exception of any other
// type passes on to the caller.
VOutcome RunReporting(const std::function<void()>& action, wxWindow* parent)
{
    try
    {
        action();
        return VOutcome::DONE;
    }
    catch (const VUserException& stop)
    {
        VLogStream(LOG_LEVEL_INFO) << stop.GetMessage();
        return VOutcome::STOPPED;
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, parent);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, parent);
    }
    return VOutcome::FAILED;
}

// Builds every ticked template of the dialog in tree order: a failing one is shown and the next
// runs; false when the user stopped, which ends the command.
bool RunTemplates(const VReportSelectDialog& dialog, wxWindow* parent,
                  const std::function<void(VXMLReportBuilder& builder)>& build)
{
    // With three templates ticked, a failure in the second still lets the third run and the result
    // is true; a stop in the second means the third is never started and the result is false. So
    // true does not mean that every file was written.
    for (const std::shared_ptr<VXMLReportBuilder>& builder : dialog.GetSelection())
        if (RunReporting([&] { build(*builder); }, parent) == VOutcome::STOPPED)
            return false;
    return true;
}

// A date of the whole range as the templates read it.
std::wstring RangeDate(void (VTime::*edge)())
{
    // The edge is a VTime member function that changes the object in place, hence the local value
    // that is set first and formatted afterwards.
    VTime time;
    (time.*edge)();
    return time.FormatDateISO();
}

// The parameters of a report form: the whole database.
void SetReportFormParameters(VXMLReportBuilder& builder)
{
    builder.SetParameter(L"PART_NUMBER", L"");
    builder.SetSqlFragment(L"SQL_WAY_SECTIONS", ALL_WAY_SECTIONS_SQL);
    builder.SetParameter(L"WAY_SECTIONS_DESCRIPTION", L"БД");
    builder.SetParameter(L"START_DATE", RangeDate(&VTime::MinTime));
    builder.SetParameter(L"END_DATE", RangeDate(&VTime::MaxTime));
}

} // namespace

// Takes the services by value and fills only the empty members, so a caller can replace some and
// leave the rest. The commands call the members without testing them, and an empty std::function
// would throw std::bad_function_call.
VXmlReportServices RealXmlReportServices(VXmlReportServices services)
{
    if (!services.showTemplates)
        services.showTemplates = [](VReportSelectDialog& dialog) { return dialog.ShowModal() == wxID_OK; };
    if (!services.chooseFolder)
        services.chooseFolder = ChooseSaveFolder;
    if (!services.newPreview)
        services.newPreview = [](wxWindow* parent) { return std::make_shared<VQueryResultsPreview>(parent); };
    if (!services.openWithShell)
        services.openWithShell = OpenWithShell;
    // Show does not wait for the window to be closed, and no pointer to it is kept here: the
    // command goes on to the next template while the report stays open.
    if (!services.showView)
        services.showView = [](wxWindow* parent, const std::wstring& path, const std::wstring& title)
        { (new VReportView(parent, path, title))->Show(); };
    if (!services.chooseImportFiles)
        services.chooseImportFiles = ChooseXmlFiles;
    return services;
}

VTemplateFolders ExportTemplateFolders()
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    // The program's folder comes first and the user's second; the members are filled by position.
    return {folders.GetProgramExportFolder().GetPath(), folders.GetExportFolder().GetPath()};
}

VTemplateFolders ReportFormTemplateFolders()
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    return {folders.GetProgramTemplateFolder().GetPath(), folders.GetTemplateFolder().GetPath()};
}

void ExportXml(const VKeeperConnection& connection, const VTemplateFolders& folders, const VXmlReportServices& services)
{
    const VConnectionContext& context = connection.GetSetup().connection;
    VReportSelectDialog dialog(context.parent, L"Экспорт", folders.program, folders.user, connection.GetDatabase(), L"",
                               0);
    // The same dialog object serves every round. The loop ends when the dialog is refused or the
    // user stops a template; cancelling the folder choice only leads back to the dialog.
    while (services.showTemplates(dialog))
    {
        const std::wstring folder = services.chooseFolder(context.parent);
        if (folder.empty())
            continue;
        // Starts empty in each round, so the closing box names the files of that round only.
        std::vector<std::wstring> written;
        const bool goOn = RunTemplates(dialog, context.parent, [&](VXMLReportBuilder& builder) {
            builder.SetPreviewHandler(services.newPreview(context.parent));
            // Local to one template: it is destroyed before the next one starts, and after an
            // exception before RunReporting shows the error.
            const auto progress = context.newProgress(1, L"Экспорт данных", true);
            // The returned reference is not used; the call stands here for its check, ahead of the
            // file being made.
            VSingleton<VExportOptions>::CheckInitialized(VSingleton<VExportOptions>::Instance());
            builder.MakeReportFile(folder, L"", connection.GetDatabase(), progress.get(), 2);
            // The path is asked of the builder after the file is made, not put together from the
            // chosen folder. A template that throws never gets this far: with three ticked and one
            // failing, the box lists two lines.
            const std::wstring path = VFileName(builder.GetOutFolder(), builder.GetOutFile()).GetPath();
            const std::wstring line = L"Записан файл " + path + L" (" + FileSizeText(path) + L")";
            VLogStream(LOG_LEVEL_INFO) << line;
            written.push_back(line);
        });
        // Where the export went, once for all the templates of the run.
        if (!written.empty())
            ShowMessageBox(boost::algorithm::join(written, L"\n"), L"Экспорт в XML завершен",
                           wxOK | wxICON_INFORMATION, context.parent);
        // Tested after the box, so that files finished before a stop are still named to the user.
        if (!goOn)
            return;
    }
}

void BuildReportForms(const VKeeperConnection& connection, const VTemplateFolders& folders,
                      const VXmlReportServices& services)
{
    const VConnectionContext& context = connection.GetSetup().connection;
    VReportSelectDialog dialog(context.parent, L"Отчеты", folders.program, folders.user, connection.GetDatabase(),
                               L"database", 1);
    if (!services.showTemplates(dialog))
        return;
    const std::wstring folder = services.chooseFolder(context.parent);
    // Unlike the export there is no second round: cancelling the folder ends the command.
    if (folder.empty())
        return;
    // The result is ignored because nothing follows the run, whether it was stopped or not.
    RunTemplates(dialog, context.parent, [&](VXMLReportBuilder& builder) {
        builder.SetPreviewHandler(services.newPreview(context.parent));
        const auto progress = context.newProgress(1, L"Формирование отчета", true);
        // The parameters are set on each builder anew and must be in place before MakeReportFile.
        SetReportFormParameters(builder);
        const VSystemOptions& options = VSingleton<VSystemOptions>::CheckInitialized(VSingleton<VSystemOptions>::Instance());
        const std::wstring openCommand = options.GetOpenCommand();
        builder.MakeReportFile(folder, openCommand, connection.GetDatabase(), progress.get(), 1);
        const std::wstring path = VFileName(builder.GetOutFolder(), builder.GetOutFile()).GetPath();
        // The option decides the way: without an open command the report goes to the program's own
        // view, otherwise to the shell. The command handed to the shell is the builder's, read
        // after the file is made, not the option's text.
        if (openCommand.empty())
            services.showView(context.parent, path, builder.GetName());
        else
            services.openWithShell(builder.GetOpenCommand(), path);
    });
}

bool ImportXml(VKeeperConnection& connection, const std::shared_ptr<VConfirm>& confirm,
               const VXmlReportServices& services)
{
    wxWindow* parent = connection.GetSetup().connection.parent;
    const std::vector<std::wstring> files = services.chooseImportFiles(parent);
    if (files.empty())
        return false;
    bool imported = false;
    const VOutcome outcome = RunReporting(
        [&] {
            // Inside the guarded action, so a transaction that cannot be started is shown like a
            // failed import and no file is read.
            connection.StartTransaction();
            imported = ImportXmlCommandFiles(connection.GetDatabase(), connection.GetTransaction(), files, confirm);
        },
        parent);
    // Both are needed: the import can return false without an exception, which gives DONE with
    // nothing to reload.
    if (outcome != VOutcome::DONE || !imported)
        return false;
    // Outside RunReporting: an exception from the reload goes to the caller.
    connection.GetView().ReloadMasterGrids();
    return true;
}
