/*
 * Carries a report or export command from the menu event to the saved settings. The event handlers
 * pass a command number to one frame method, which gathers folders, settings files, a selection
 * callback and replaceable services into a context. The command then shows the template dialog,
 * asks for the folder and goes through the chosen builders one by one. Report forms are built and
 * opened here, while the two exports are handed on with the same context. Parameters are computed
 * as a plain list first and given to a builder in a separate step.
 */
#include "admin/reportforms.h"

#include "admin/adminsettings.h"
#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/triplisttext.h"
#include "admin/vektonexport.h"
#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/shellopen.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "grlib/reports/lackedchoice.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/dialogs/savefolder.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/reports/queryresultspreview.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/reportview/reportpreview.h"
#include "uilib/reportview/reportview.h"
#include "uilib/trees/directiontree.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/config.h>
#include <wx/filename.h>

#include <array>
#include <sstream>

namespace {

// Names the parameter list fills by itself. The comparison is exact, case included, and keeps an
// export option from adding a second entry under one of these names.
const std::array<const wchar_t*, 6> FIXED_NAMES = {L"PART_NUMBER", L"SQL_WAY_SECTIONS", L"WAY_SECTIONS_DESCRIPTION",
                                                   L"SQL_TRAILS",  L"START_DATE",       L"END_DATE"};

bool IsFixedName(const std::wstring& name)
{
    for (const wchar_t* fixed : FIXED_NAMES)
        if (name == fixed)
            return true;
    return false;
}

} // namespace

// The last two arguments count only for the export by kilometres, which throws on a null
// kilometre; the other commands ignore both. The export options are likewise not looked at for the
// report forms.
std::vector<VReportParameter> ReportParameters(VReportCommand command, const VReportSelection& selection,
                                               const VOptions& exportOptions, const VKilometreRow* kilometre,
                                               std::size_t part)
{
    std::wstring partNumber;
    std::wstring waysSql = selection.waysQuery;
    if (command == VReportCommand::EXPORT)
        waysSql = TripWaysQuery(selection.trips);
    if (command == VReportCommand::EXPORT_BY_KM)
    {
        if (kilometre == nullptr)
            throw RUNTIME_ERROR("no kilometre for the export by kilometres");
        partNumber = std::to_wstring(part);
        // The section query is limited to the trips of this row, while SQL_TRAILS below still
        // covers the whole selection. For part 3 the part number is the text "3"; for the other
        // commands it stays empty.
        waysSql = KilometreQuery(kilometre->km, kilometre->startAbs, kilometre->endAbs, kilometre->trips);
    }
    // The two dates are constants for every command and are not taken from the selected trips. The
    // flag at the end of each entry decides which builder call receives the value, so a query
    // entered with false would be passed as an ordinary parameter.
    std::vector<VReportParameter> parameters = {
        {L"PART_NUMBER", partNumber, false},
        {L"SQL_WAY_SECTIONS", waysSql, true},
        {L"WAY_SECTIONS_DESCRIPTION", selection.waysDescription, false},
        {L"SQL_TRAILS", TripIdsQuery(selection.trips), true},
        {L"START_DATE", L"1970-01-01", false},
        {L"END_DATE", L"9999-12-31", false},
    };
    if (command != VReportCommand::FORMS)
        for (std::size_t i = 0; i < exportOptions.GetCount(); ++i)
        {
            const VOption& option = exportOptions.GetAt(i);
            if (!IsFixedName(option.GetKey()))
                parameters.push_back({option.GetKey(), option.GetValue(), false});
        }
    return parameters;
}

void ApplyParameters(VXMLReportBuilder& builder, const std::vector<VReportParameter>& parameters)
{
    for (const VReportParameter& parameter : parameters)
    {
        if (parameter.sql)
            builder.SetSqlFragment(parameter.name, parameter.value);
        else
            builder.SetParameter(parameter.name, parameter.value);
    }
}

// Works on its own copy and fills only the empty members, so a caller can replace one service and
// keep the rest real. Later code calls the members without testing them, and calling an empty
// std::function throws, so a new member needs its default here too.
VReportServices RealReportServices(VReportServices services)
{
    if (!services.showTemplates)
        services.showTemplates = [](VReportSelectDialog& dialog) { return dialog.ShowModal() == wxID_OK; };
    if (!services.chooseFolder)
        services.chooseFolder = [](wxWindow* parent, bool exportFolder)
        { return exportFolder ? ChooseExportSaveFolder(parent) : ChooseSaveFolder(parent); };
    if (!services.newPreview)
        services.newPreview = [](wxWindow* parent) { return std::make_shared<VQueryResultsPreview>(parent); };
    if (!services.openWithShell)
        services.openWithShell = OpenWithShell;
    // The view is created with new and not held here, because Show does not wait and the window
    // has to outlive this call.
    if (!services.showView)
        services.showView = [](wxWindow* parent, const std::wstring& address, const std::wstring& title)
        { (new VReportView(parent, address, title))->Show(); };
    if (!services.showUploadPreview)
        services.showUploadPreview = [](wxWindow* parent, const std::string& html, const std::wstring& title)
        {
            // The preview reads from this stream; declared first, it is destroyed after the
            // dialog.
            std::istringstream text(html);
            VReportPreview preview(parent, text, title);
            return preview.ShowModal() == wxID_OK;
        };
    return services;
}

std::wstring ResultPath(const VXMLReportBuilder& builder)
{
    return VFileName(builder.GetOutFolder(), builder.GetOutFile()).GetPath();
}

void RunReportForm(VXMLReportBuilder& builder, const std::wstring& folder, const VReportContext& context,
                   const VReportSelection& selection)
{
    // The trip popup gives no repair: a form that needs one would run its SQL unfilled.
    if (const std::optional<std::wstring> lacked = LackedChoice(builder))
    {
        LogSkippedForm(builder, *lacked);
        return;
    }
    builder.SetPreviewHandler(context.services.newPreview(context.parent));
    const std::unique_ptr<VProgressInterface> progress = context.progress(1, L"Формирование отчета", true);
    ApplyParameters(builder, ReportParameters(VReportCommand::FORMS, selection, VSingleton<VExportOptions>::Instance()));
    // One reading of the option serves both the build and the choice of viewer below, so the two
    // cannot disagree.
    const std::wstring openCommand = VSingleton<VSystemOptions>::Instance().GetOpenCommand();
    builder.MakeReportFile(folder, openCommand, context.database, progress.get(), 1);
    // Asked for after the build, because it is put together from the builder's output folder and
    // file as they then stand.
    const std::wstring path = ResultPath(builder);
    // The built-in view takes an address, so the path is turned into a file URL; the shell gets
    // the plain path, with the command the builder reports rather than the system one read above.
    if (openCommand.empty())
        context.services.showView(context.parent, wxFileName::FileNameToURL(wxFileName(path)).ToStdWstring(),
                                  builder.GetName());
    else
        context.services.openWithShell(builder.GetOpenCommand(), path);
}

void RunReportCommand(VReportCommand command, const VReportContext& context)
{
    const bool forms = command == VReportCommand::FORMS;
    VReportSelection selection = context.readSelection();
    if (selection.trips.empty())
    {
        ShowNoFileSelected(context.parent);
        return;
    }
    VReportSelectDialog dialog(context.parent, forms ? L"Отчеты" : L"Экспорт", context.programFolder,
                               context.userFolder, context.database, forms ? L"main" : L"export", forms ? 1 : 0);
    const VAdminSettings remembered = ReadAdminSettings(context.adminFile->GetConfig());
    // Forms and exports remember their checked templates separately. If nothing was stored for
    // this group, the dialog keeps the choice it was built with.
    if (const auto& checked = forms ? remembered.checkedTemplates : remembered.checkedExports)
        dialog.RestoreChecked(*checked);
    dialog.LoadParameters(context.parameterFile->GetConfig());
    if (!context.services.showTemplates(dialog))
        return;
    const std::wstring folder = context.services.chooseFolder(context.parent, !forms);
    if (folder.empty())
        return;
    // The selection is read again once both dialogs are closed, and this one reading serves all
    // forms of the run. The exports receive only the context, with its callback for reading the
    // selection.
    if (forms)
        selection = context.readSelection();
    for (const std::shared_ptr<VXMLReportBuilder>& builder : dialog.GetSelection())
    {
        // The try is inside the loop so that an error costs one template: with three chosen and
        // the second failing, the first and third are still built and the choice is still saved.
        try
        {
            if (forms)
                RunReportForm(*builder, folder, context, selection);
            else if (command == VReportCommand::EXPORT)
                RunVektonExport(*builder, folder, context);
            else
                RunVektonExportByKm(*builder, folder, context);
        }
        catch (const VUserException& stop)
        {
            VLogStream(LOG_LEVEL_INFO) << stop.GetMessage();
            return;
        }
        catch (const VException& error)
        {
            ShowVExceptionMessage(error, context.parent);
        }
        catch (const std::exception& error)
        {
            ShowStdExceptionMessage(error, context.parent);
        }
    }
    // Read again instead of reusing the copy from before the dialog, so that anything stored there
    // during the builds survives. Only this group's choice is replaced; the other group's is
    // written back as just read.
    VAdminSettings settings = ReadAdminSettings(context.adminFile->GetConfig());
    (forms ? settings.checkedTemplates : settings.checkedExports) = dialog.GetCheckedText().ToStdWstring();
    WriteAdminSettings(context.adminFile->GetConfig(), settings);
    context.adminFile->Flush();
    dialog.SaveParameters(context.parameterFile->GetConfig());
    context.parameterFile->Flush();
}

void VAdminMainFrame::RunReports(int command)
{
    VReportContext context;
    context.parent = this;
    context.database = database;
    const VProgramFolders& folders = VProgramFolders::Instance();
    const bool forms = command == int(VReportCommand::FORMS);
    context.programFolder = (forms ? folders.GetProgramTemplateFolder() : folders.GetProgramExportFolder()).GetPath();
    context.userFolder = (forms ? folders.GetTemplateFolder() : folders.GetExportFolder()).GetPath();
    // A folder given in the frame's setup takes precedence over the standard one; an empty text
    // means it was not given.
    if (!setup.reportProgramFolder.empty())
        context.programFolder = setup.reportProgramFolder;
    if (!setup.reportUserFolder.empty())
        context.userFolder = setup.reportUserFolder;
    // The context borrows these pointers, and the callback below captures the frame itself. That
    // holds because the command runs to its end inside this call; the context must not be kept for
    // later.
    context.adminFile = adminSettings.get();
    context.parameterFile = forms ? reportSettings.get() : exportSettings.get();
    context.readSelection = [this]
    {
        // Has to come first: the list and the tree are read right after it, and would otherwise
        // give the selection as it was before the update.
        UpdateSelection();
        VReportSelection selection;
        for (const auto& trail : trailList->GetSelectedRows().Items())
            selection.trips.push_back(trail->file.GetName());
        selection.waysQuery = directionTree->GetWaysQuery();
        selection.waysDescription = directionTree->GetSelectionText();
        return selection;
    };
    context.progress = setup.progress;
    context.services = RealReportServices(setup.reports);
    // The cast back gives a named value because the handlers below pass nothing but the enum's own
    // numbers.
    RunReportCommand(static_cast<VReportCommand>(command), context);
}

void VAdminMainFrame::OnReportForms(wxCommandEvent&)
{
    RunReports(int(VReportCommand::FORMS));
}

void VAdminMainFrame::OnExportVekton(wxCommandEvent&)
{
    RunReports(int(VReportCommand::EXPORT));
}

void VAdminMainFrame::OnExportVektonByKm(wxCommandEvent&)
{
    RunReports(int(VReportCommand::EXPORT_BY_KM));
}
