/*
 * Turns a list of chosen report templates into files in one folder and puts each finished file on
 * screen. BuildReports settles the folder and the progress window once, then for each form sets
 * the parameters, makes the file and passes it to ShowReport. A hook left empty in VReportRun
 * falls back to a default, so one loop serves both cases. Most errors are caught inside the loop
 * and leave the remaining forms to be built, while a stop by the user or a refused selection
 * returns from the whole run.
 */
#include "report/reportbuilding.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/shellopen.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "baselib/core/singleton.h"
#include "calclib/options/systemoptions.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "t6flib/files/filename.h"
#include "uilib/dialogs/savefolder.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/reports/queryresultspreview.h"
#include "uilib/reportview/reportview.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <wx/msgdlg.h>

namespace {

constexpr wchar_t PROGRESS_TITLE[] = L"Построение отчета";

std::wstring OpenCommand(const VReportRun& run)
{
    return run.openCommand ? run.openCommand() : VSingleton<VSystemOptions>::Instance().GetOpenCommand();
}

// Shows the built form in the view or opens it with the form's or the options' command.
void ShowReport(const VXMLReportBuilder& report, const VReportRun& run)
{
    const std::wstring path = VFileName(report.GetOutFolder(), report.GetOutFile()).GetPath();
    // An empty command here sends the form to the view, whatever command the report itself holds;
    // otherwise the command that is run is the report's, not this one.
    if (OpenCommand(run).empty())
    {
        const std::wstring address = L"file://" + path;
        if (run.showView)
            run.showView(address, report.GetName());
        else
            (new VReportView(run.parent, address, report.GetName()))->Show();
    }
    else if (run.launch)
        run.launch(report.GetOpenCommand(), path);
    else
        OpenWithShell(report.GetOpenCommand(), path);
}

} // namespace

void CreateReportFolder(const std::wstring& folder)
{
    std::filesystem::path made;
    // The path grows part by part: "/srv/out" is tried as "/", "/srv" and "/srv/out", so parents
    // exist before their children.
    for (const std::filesystem::path& part : std::filesystem::path(WStringToUtf8(folder)))
    {
        made /= part;
        if (::mkdir(made.c_str(), 0755) != 0 && errno != EEXIST)
            throw VSimpleException(L"Не удалось создать папку", Utf8ToWString(made.string()) + L": " +
                                                                     Utf8ToWString(std::strerror(errno)),
                                   V_SOURCE);
    }
    // EEXIST also comes back for a plain file of that name, hence this last test. It also refuses
    // an empty folder text, for which the loop above makes nothing.
    if (!std::filesystem::is_directory(made))
        throw VSimpleException(L"Не удалось создать папку", folder, V_SOURCE);
}

void BuildReports(std::vector<std::shared_ptr<VXMLReportBuilder>> reports, const VReportRun& run)
{
    const std::wstring folder = run.chooseFolder ? run.chooseFolder() : ChooseSaveFolder(run.parent);
    if (folder.empty())
        return;
    const VProgressBox progress(run.progress ? run.progress(1, PROGRESS_TITLE, true)
                                             : NewProgressWindow(1, PROGRESS_TITLE, true));
    if (VProgressInterface* window = progress.GetInterface())
        window->SetRange(0, 0);
    // Stands outside the try below: without the folder no form can be written, so the exception
    // goes to the caller before any form is started.
    CreateReportFolder(folder);
    for (const std::shared_ptr<VXMLReportBuilder>& report : reports)
    {
        // The preview is the form's only while it is built.
        struct VPreviewHold
        {
            // Declared ahead of the try, so the preview is taken off after a normal pass, a
            // continue, a return and a caught exception alike.
            VXMLReportBuilder& report;
            ~VPreviewHold() { report.SetPreviewHandler(nullptr); }
        } hold{*report};
        try
        {
            report->SetPreviewHandler(run.preview ? run.preview() : std::make_shared<VQueryResultsPreview>(run.parent));
            const VSelectionParameters selection = run.selection ? run.selection() : VSelectionParameters();
            // Asked before anything is set: a lacking choice concerns this form alone, so the loop
            // goes on, unlike the refusal below.
            if (const std::optional<std::wstring> missing = MissingChoice(*report, selection))
            {
                LogSkippedForm(*report, *missing);
                continue;
            }
            if (const std::optional<std::wstring> refusal = SetSelectionParameters(*report, selection))
            {
                ShowMessageBox(*refusal, L"Ошибка", wxOK | wxCENTRE, run.parent);
                return;
            }
            report->MakeReportFile(folder, OpenCommand(run), run.database, progress.GetInterface(), 1);
            ShowReport(*report, run);
        }
        catch (const VUserException& stop)
        {
            // Handlers are tried in order, and this one stands first so that a stop is logged
            // without an error box.
            VLogStream(LOG_LEVEL_INFO) << stop.GetMessage();
            return;
        }
        catch (const VException& error)
        {
            ShowVExceptionMessage(error, run.parent);
        }
        catch (const std::exception& error)
        {
            ShowStdExceptionMessage(error, run.parent);
        }
        catch (...)
        {
            ShowMessageBox(L"Неизвестное исключение", L"Ошибка", wxOK | wxICON_ERROR, run.parent);
        }
    }
}
