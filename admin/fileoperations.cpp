#include "admin/fileoperations.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/triploading.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/files/programfolders.h"
#include "uilib/corrections/copyparamdialog.h"
#include "uilib/corrections/opmarksdialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/imageview/avikondialog.h"
#include "uilib/importexport/attachmentsdialog.h"
#include "uilib/importexport/commentdialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/messages/richmessagebox.h"
#include "uilib/tripfiles/fileinfodialog.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/trailinfodialog.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <system_error>

namespace {

const std::wstring DEFAULT_CAPTION = MESSAGE_CAPTION;

// A file the data set could not write keeps its old content, which the user is told.
void ReportNotSaved(const VDataSet& dataSet, const VFileName& file, wxWindow* parent)
{
    const std::wstring reason = dataSet.GetLastError().empty() ? std::wstring() : L": " + dataSet.GetLastError();
    const std::wstring text =
        (ClassicFormat(L"Не удалось сохранить файл %1%%2%. Файл оставлен без изменений.") % file.GetPath() % reason).str();
    VLogStream(LOG_LEVEL_ERROR) << text;
    ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, parent);
}

} // namespace

VChosenFiles ChooseTripFilesWithDialog(wxWindow* parent, const std::wstring& folder, const std::wstring& filter)
{
    wxFileDialog dialog(parent, L"Открыть", folder, wxEmptyString, filter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE | wxFD_CHANGE_DIR);
    VChosenFiles chosen;
    if (dialog.ShowModal() != wxID_OK)
        return chosen;
    chosen.folder = dialog.GetDirectory().ToStdWstring();
    wxArrayString names;
    dialog.GetFilenames(names);
    for (const wxString& name : names)
        chosen.names.push_back(name.ToStdWstring());
    return chosen;
}

std::wstring ChooseFolderWithDialog(wxWindow* parent, const std::wstring& folder)
{
    wxDirDialog dialog(parent, L"Обзор папок", FolderChooserStart(folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

std::wstring TripFileFilter(bool stationView)
{
    return stationView ? L"Файлы поездок(*.r6f)|*.r6f" : L"Файлы поездок(*.t6f)|*.t6f";
}

bool IsInFolderOf(const VFileName& target, const VFileName& source)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(ToFsPath(target.GetFolder()), ToFsPath(source.GetFolder()), error);
    return !error && same;
}

std::optional<bool> AskDeleteFiles(const std::vector<VFileName>& files, bool toTrash, wxWindow* parent)
{
    VRichMessageBox box;
    box.text = L"Удалить " + CountText(static_cast<std::int64_t>(files.size()), {L"файл", L"файла", L"файлов"}) + L"?";
    box.caption = L"Удаление файлов";
    box.style = wxYES_NO | wxICON_WARNING;
    box.parent = parent;
    box.checkBoxText = L"Переместить в корзину";
    box.checked = toTrash;
    for (const VFileName& file : files)
        box.detailedText += file.GetPath() + L"\n";
    const VRichAnswer answer = ShowRichMessageBox(box);
    if (answer.button != wxYES)
        return std::nullopt;
    return answer.checked;
}

void ReportNotOpened(const VFileName& file, wxWindow* parent)
{
    ShowMessageBox(L"Не удалось открыть для чтения файл " + file.GetPath(), DEFAULT_CAPTION, wxOK | wxICON_ERROR,
                   parent);
}

bool SavePicturesIntoTrip(VDataSet& dataSet, wxWindow* parent)
{
    if (dataSet.Save())
        return true;
    ReportNotSaved(dataSet, dataSet.GetFileName(), parent);
    return false;
}

void UpdateStartCoordinates(const std::vector<VFileName>& files, const VTripProgressFactory& progress,
                            wxWindow* parent)
{
    VProgressBox box(progress(1, L"Обновление географических координат начала поездки", false));
    box.SetRange(0, static_cast<int>(files.size()));
    for (const VFileName& file : files)
    {
        box.SetMessage(0, file.GetName());
        VDataSet dataSet;
        if (!dataSet.OpenFile(file, 2))
        {
            ReportNotOpened(file, parent);
            box.Step(0);
            continue;
        }
        // A trip without one of the channels still has the others to take the start from.
        for (const std::int32_t code : {HISTORY, GPS_LATITUDE, GPS_LONGITUDE, LATITUDE, LONGITUDE})
            dataSet.Load(code);
        std::wstring text;
        if (!dataSet.CheckGps(text))
        {
            ShowMessageBox(text, DEFAULT_CAPTION, wxOK, parent);
            VLogStream(LOG_LEVEL_ERROR) << file.GetName() << L": " << text;
        }
        else if (!dataSet.AddHistoryRecord(text) || !dataSet.Save())
            ReportNotSaved(dataSet, file, parent);
        else
            VLogStream(LOG_LEVEL_INFO) << file.GetName() << L": " << text;
        box.Step(0);
    }
}

// The frame's handlers: each reads the view and the selection and calls the functions above or
// opens the dialog of the selected file.

void VAdminMainFrame::OnAddFiles(wxCommandEvent&)
{
    const bool station = viewMode == 2;
    const VTripFilesChooser choose = setup.chooseTripFiles ? setup.chooseTripFiles : ChooseTripFilesWithDialog;
    const VChosenFiles chosen = choose(this, GetLastDialogFolder(), TripFileFilter(station));
    if (chosen.names.empty())
        return;
    lastDialogFolder = chosen.folder;
    if (station)
        directory->AddStations(chosen.names, chosen.folder, stationTrailList->GetAllRows(), this);
    else
        directory->AddFiles(chosen.names, chosen.folder, trailList->GetAllRows(), this);
    RefreshLists();
}

void VAdminMainFrame::OnCopyFiles(wxCommandEvent&)
{
    UpdateSelection();
    const VFolderChooser choose = setup.chooseFolder ? setup.chooseFolder : ChooseFolderWithDialog;
    const std::wstring folder = choose(this, GetLastDialogFolder());
    if (folder.empty())
        return;
    lastDialogFolder = folder;
    if (viewMode == 2)
        directory->CopyStationsTo(folder, this);
    else
        directory->CopyFilesTo(folder, this);
}

void VAdminMainFrame::OnCopyParameters(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    VFileName target;
    {
        VCopyParamDialog dialog(this, files.front(), database);
        if (dialog.ShowModal() != VCopyParamDialog::ID_COPY)
            return;
        target = dialog.GetTargetName();
    }
    ListCopiedFile(files.front(), target);
}

void VAdminMainFrame::ListCopiedFile(const VFileName& source, const VFileName& target)
{
    if (!IsInFolderOf(target, source))
        return;
    if (viewMode == 2 && target.IsR6F())
    {
        directory->UpdateStation(target);
        directory->SaveStationsCache();
    }
    else if (viewMode == 0 && target.IsT6F())
    {
        directory->UpdateFile(target);
        directory->SaveFilesCache();
    }
    else
        return;
    RefreshLists();
}

void VAdminMainFrame::OnDeleteFiles(wxCommandEvent&)
{
    DeleteSelectedFiles();
}

void VAdminMainFrame::DeleteSelectedFiles()
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    const std::optional<bool> toTrash = AskDeleteFiles(files, deleteToRecycleBin, this);
    if (!toTrash)
        return;
    const std::vector<VFileName> failed =
        viewMode == 2 ? directory->DeleteStations(*toTrash) : directory->DeleteFiles(*toTrash);
    RefreshLists();
    ShowFolderStatistics();
    deleteToRecycleBin = *toTrash;
    SaveSettings();
    if (failed.empty())
        return;
    std::wstring text = *toTrash ? L"Не удалось переместить в корзину файлы:" : L"Не удалось удалить файлы:";
    for (const VFileName& file : failed)
        text += L"\n" + file.GetPath();
    ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, this);
}

void VAdminMainFrame::OnComment(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    VCommentDialog dialog(this, files.front().GetPath());
    dialog.ShowModal();
}

void VAdminMainFrame::OnFileInfo(wxCommandEvent& event)
{
    UpdateSelection();
    const int id = event.GetId();
    try
    {
        if (id == 56 || id == ID_TRAIL_LIST || id == ID_STATION_TRAIL_LIST)
        {
            const VTrailListCtrl& list = viewMode == 2 ? *stationTrailList : *trailList;
            if (list.GetSelectedRows().Count() == 0)
                return;
            VTrailInfoDialog dialog(this, database, list.GetSelectedItem(0)->file.GetName(), setup.progress,
                                    viewMode == 2 ? 1 : 0);
            dialog.ShowModal();
            return;
        }
        const std::vector<VFileName> files = GetSelectedFiles();
        // A row activated is the one file; the menu item asks for one.
        if (id == 16 && !SingleSelectedFile(files, this))
            return;
        if (files.empty())
            return;
        bool fileChanged = false;
        bool databaseChanged = false;
        {
            VFileInfoDialog dialog(this, files.front(), database, setup.progress);
            dialog.ShowModal();
            fileChanged = dialog.IsFileChanged();
            databaseChanged = dialog.IsDatabaseChanged();
        }
        ApplyFileInfoChanges(files.front(), fileChanged, databaseChanged);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}

void VAdminMainFrame::ApplyFileInfoChanges(const VFileName& file, bool fileChanged, bool databaseChanged)
{
    // The trips of the view's own kind: a station trip entered from the dialog shows in list 77.
    // The folder is read after them, so that its rows are marked from the new list.
    if (databaseChanged)
        ReloadTrailList(TripContext(), viewMode == 2 ? *stationTrailList : *trailList, workingFolder);
    if (fileChanged)
        RereadFolder(true);
    if (databaseChanged)
    {
        CheckLoadedTrails({file});
        RefreshLists();
    }
}

void VAdminMainFrame::OnBindObjectsToMarks(wxCommandEvent&)
{
    UpdateSelection();
    if (viewMode != 2 || directory->selectedStations.Count() == 0)
        return;
    const auto& station = directory->selectedStations.At(0);
    if (!station->inBase)
    {
        ShowMessageBox(L"Для привязки объектов файл должен быть занесён в базу", L"Файл не зарегистрирован",
                       wxOK | wxICON_WARNING, this);
        return;
    }
    const VFileName file = station->file;
    {
        VAttachmentsDialog dialog(this, file.GetName(), station->wayCode, database);
        if (dialog.ShowModal() != wxID_OK)
            return;
    }
    CheckLoadedTrails({file});
    RefreshLists();
    stationList->Refresh();
}

void VAdminMainFrame::OnCorrectOperatorMarks(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (viewMode != 0 || files.empty())
        return;
    VOpMarksDialog dialog(this, files.front(),
                          VProgramFolders::Instance().GetReportFolder().GetPath());
    dialog.ShowModal();
}

void VAdminMainFrame::OnImportCameraImages(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (viewMode != 0 || files.empty())
        return;
    const VFileName file = files.front();
    const auto dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->OpenFile(file, 1))
    {
        ReportNotOpened(file, this);
        return;
    }
    {
        VAvikonDialog dialog(this, dataSet);
        if (dialog.ShowModal() != wxID_OK)
            return;
    }
    if (!SavePicturesIntoTrip(*dataSet, this))
        return;
    directory->UpdateFile(file);
    RefreshLists();
}

void VAdminMainFrame::OnUpdateStartCoordinates(wxCommandEvent&)
{
    UpdateSelection();
    if (viewMode != 0)
        return;
    UpdateStartCoordinates(GetSelectedFiles(), setup.progress, this);
}

const std::wstring& VAdminMainFrame::GetLastDialogFolder() const
{
    return lastDialogFolder.empty() ? workingFolder : lastDialogFolder;
}
