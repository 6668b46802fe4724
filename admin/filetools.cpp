/*
 * Shows the structure report of a chosen trip file and converts a measurement file into a new trip
 * file, each started by a handler of the main frame. The conversion goes from the handler's dialog
 * through ConvertFromInm to a result whose two members are judged apart: written decides whether
 * the folder is reread, message whether something is reported. Both can hold after one run, when
 * stretches were dropped.
 */
#include "admin/filetools.h"

#include "admin/errorreport.h"
#include "admin/mainframe.h"
#include "admin/structurereport.h"
#include "admin/structurereportdialog.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "calclib/inm/importstationtrail.h"
#include "calclib/options/detectoptions.h"
#include "dblib/connection/database.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/importexport/importstationtraildialog.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <optional>
#include <system_error>

void ShowFileStructure(wxWindow* parent, const std::wstring& folder)
{
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Открыть", folder, L"", L"Файлы поездок(*.t6f)|*.t6f",
                    wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, parent});
    if (!chosen)
        return;
    std::wstring report;
    // The report is built in full before its window exists, so a file that throws VException gives
    // just the error box. Other exception types pass through to the caller.
    try
    {
        report = FileStructureReport(chosen->path);
    }
    catch (const VException& error)
    {
        ShowMessageBox(error.GetDescription(), L"Ошибка при открытии файла", wxOK | wxICON_ERROR, parent);
        return;
    }
    VStructureReportDialog dialog(parent, chosen->path, report);
    dialog.ShowModal();
}

VInmConversion ConvertFromInm(const VImportStationTrailParams& params, const std::wstring& carName,
                              const VTripProgressFactory& progress)
{
    // An empty factory is allowed: the box then gets a null pointer in place of a progress window.
    VProgressBox box(progress ? progress(1, L"Импорт измерений", false) : nullptr);
    box.SetMessage(0, L"Создание файла R6F");
    VInmConversion result;
    result.message = ImportStationTrail(params, carName);
    // The import leaves no file of either name when it fails; a file dropping stretches is kept.
    std::error_code error;
    // This overload yields false when the path cannot be examined, where the one without the error
    // code would throw.
    result.written = std::filesystem::is_regular_file(ToNativePath(params.TargetFile.GetPath()), error);
    return result;
}

void VAdminMainFrame::OnDataFileInfo(wxCommandEvent&)
{
    ShowFileStructure(this, workingFolder);
}

void VAdminMainFrame::OnConvertFromInm(wxCommandEvent&)
{
    if (!database->IsConnected())
    {
        ShowMessageBox(L"Отсутствует соединение с БД", L"Ошибка", wxOK | wxICON_ERROR, this);
        return;
    }
    VImportStationTrailDialog dialog(this, database.get(), workingFolder, workingFolder);
    const int answer = setup.showImportStationTrail ? setup.showImportStationTrail(dialog) : dialog.ShowModal();
    if (answer != wxID_OK)
        return;
    const VInmConversion result =
        ConvertFromInm(dialog.GetParams(), DetectOptions().GetOption(L"VPS").GetValue(), setup.progress);
    if (result.written)
        RereadFolder(true);
    if (!result.message.empty())
    {
        VLogStream(LOG_LEVEL_WARN) << result.message;
        ReportOperationErrors(this, result.message, nullptr, false);
    }
}
