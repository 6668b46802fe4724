/*
 * Carries out the commands that recalculate or repair trip data: the recount dialog, station-way
 * profiles, curvature and faulty alignment. The functions over several files go on after a failure
 * and collect one text entry per failed file; an empty result means that all went well. The
 * command handlers take the selection, call these functions, then refresh the lists and report the
 * collected text. The data sets opened here are changed in memory and reach the file only through
 * Save.
 */
#include "admin/profilecommands.h"

#include "admin/listupdate.h"
#include "admin/mainframe.h"
#include "admin/stationmarkcounts.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/progress/progressbox.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/trips/stationtrips.h"
#include "uilib/corrections/recountdialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/listctrl.h"

#include <boost/make_shared.hpp>

#include <wx/filedlg.h>

#include <cstdint>
#include <list>

namespace {

const wchar_t OPEN_ERROR_CAPTION[] = L"Ошибка при открытии файла";

// The blank line at the end separates the entries when they are joined.
std::wstring FailureEntry(const std::wstring& name, const std::wstring& reason)
{
    return name + L"\n" + reason + L"\n\n";
}

// The alignment of one side where it is flagged corrupt: from the curvature and the other side.
void ReplaceCorruptFrames(VParameter& left, VParameter& right, const VParameter& curvature, VDataSet& dataSet)
{
    // Frames past the shortest of the three are left as they are: counts of 1000, 1000 and 998
    // repair up to frame index 997.
    const std::size_t count = std::min({left.GetCount(), right.GetCount(), curvature.GetCount()});
    for (std::size_t i = 0; i < count; ++i)
    {
        const double fromCurvature = CurvatureToRich(curvature.GetItem(i));
        if (left.IsCorrupt(i))
        {
            // The mean of the other side and the curvature's value: 14 on the right and 10 from
            // the curvature give 12. With both sides corrupt only the curvature is left to use.
            left.GetItem(i) = right.IsCorrupt(i) ? static_cast<float>(fromCurvature)
                                                 : static_cast<float>((right.GetItem(i) + fromCurvature) * 0.5);
            left.SetCorrupt(i, false);
            dataSet.MarkChanged(CORRUPT);
            dataSet.MarkChanged(RICH_LEFT);
        }
        // The left side is usable by now, repaired or not, so its flag needs no test. When both
        // were corrupt with 10 from the curvature, left became 10 and right becomes (10 + 10) / 2
        // = 10.
        if (right.IsCorrupt(i))
        {
            right.GetItem(i) = static_cast<float>((left.GetItem(i) + fromCurvature) * 0.5);
            right.SetCorrupt(i, false);
            dataSet.MarkChanged(CORRUPT);
            dataSet.MarkChanged(RICH_RIGHT);
        }
    }
    // The values were written in place through GetItem, so anything cached from the old ones has
    // to go.
    left.ResetCaches();
    right.ResetCaches();
}

// The files of the station-way selection, in its order.
std::vector<VFileName> FilesOf(const VListStations& selection)
{
    std::vector<VFileName> files;
    for (const auto& item : selection.Items())
        files.push_back(item->file);
    return files;
}

} // namespace

bool RecalculateTripFile(wxWindow* parent, const VFileName& file, VDirectory& directory, bool stationFile,
                         const VRecountShow& show)
{
    VRecountDialog dialog(parent, file);
    const int answer = show ? show(dialog) : dialog.ShowModal();
    if (answer != VRecountDialog::ID_SAVE)
        return false;
    if (stationFile)
        directory.UpdateStation(file);
    else
        directory.UpdateFile(file);
    return true;
}

std::wstring CalculateStationProfiles(const std::shared_ptr<VIBDatabase>& database,
                                      const std::vector<VFileName>& files, VProgressBox& progress)
{
    std::wstring errors;
    std::list<VFileName> work(files.begin(), files.end());
    // Each round takes the file with the most marks and counts the remaining files anew, so a
    // change made by the previous calculation is taken into account. Three files need 3 + 2 + 1 =
    // 6 counts.
    while (!work.empty())
    {
        auto next = work.begin();
        std::int64_t most = 0;
        for (auto candidate = work.begin(); candidate != work.end(); ++candidate)
        {
            const std::int64_t count = CountStationProfileMarks(database, candidate->GetName(), true);
            // The first candidate is taken whatever its count, so next is right even when every
            // count is 0; a tie keeps the earlier file.
            if (candidate == work.begin() || count > most)
            {
                next = candidate;
                most = count;
            }
        }
        const std::wstring result = CalcStationPointHeights(database, *next);
        if (!result.empty())
            errors += FailureEntry(next->GetName(), result);
        work.erase(next);
        // Stepped after a failure too, so the bar reaches its end.
        progress.Step(0);
    }
    return errors;
}

std::wstring DeleteStationProfiles(const std::shared_ptr<VIBDatabase>& database, const std::vector<VFileName>& files)
{
    std::wstring errors;
    for (const VFileName& file : files)
    {
        const std::wstring result = ResetStationWayHeights(database, file.GetName());
        if (!result.empty())
            errors += FailureEntry(file.GetPath(), result);
    }
    return errors;
}

std::wstring RestoreCurvatureOfFiles(const std::vector<VFileName>& files,
                                     const std::function<void(const VFileName&)>& saved)
{
    std::wstring errors;
    for (const VFileName& file : files)
    {
        const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
        std::wstring reason;
        dataSet->Open(file, 1);
        // The chain stops at the first failure, so Save is reached only after a successful restore
        // and reason holds a single cause.
        if (!dataSet->IsOpen())
            reason = dataSet->GetLastError();
        else if (!dataSet->RestoreCourseFromRich())
            reason = L"Кривизна и курс не восстановлены: в файле нет рихтовки обеих нитей или истории операций.";
        else if (!dataSet->Save())
            reason = L"Не удалось сохранить файл. " + dataSet->GetLastError();
        if (reason.empty())
        {
            // Called only after a successful save, so the callback finds the new content in the
            // file; it may be empty.
            if (saved)
                saved(file);
            continue;
        }
        reason += L" Файл не изменён.";
        VLogStream(LOG_LEVEL_ERROR) << file.GetPath() << L": " << reason;
        errors += FailureEntry(file.GetPath(), reason);
    }
    return errors;
}

bool ReplaceFaultyAlignment(const VFileName& file, wxWindow* parent)
{
    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    std::wstring reason;
    dataSet->Open(file, 1);
    // Opening and all four loads must succeed before a value is changed; the first reason is kept
    // and the later loads are skipped.
    if (!dataSet->IsOpen())
        reason = dataSet->GetLastError();
    else
        for (const std::int32_t code : {RICH_LEFT, RICH_RIGHT, CURV, CORRUPT})
            if (reason.empty() && !dataSet->Load(code))
                reason = dataSet->GetLastError();
    if (reason.empty())
    {
        ReplaceCorruptFrames(dataSet->GetParameter(RICH_LEFT), dataSet->GetParameter(RICH_RIGHT),
                             dataSet->GetParameter(CURV), *dataSet);
        if (!dataSet->Save())
            reason = L"Не удалось сохранить файл. " + dataSet->GetLastError();
    }
    // Closed on success and failure alike, and only after the error text has been taken.
    dataSet->CloseFile();
    if (!reason.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << file.GetPath() << L": " << reason;
        ShowMessageBox(file.GetPath() + L"\n" + reason + L"\nФайл не изменён.", OPEN_ERROR_CAPTION, wxOK | wxICON_ERROR,
                       parent);
        return false;
    }
    VLogStream(LOG_LEVEL_DEBUG) << L"Рихтовка исправлена";
    return true;
}

std::optional<VFileName> ReplaceFaultyAlignmentOfChosenFile(const std::wstring& folder, wxWindow* parent)
{
    VFileChoice choice;
    choice.message = L"Открыть";
    choice.folder = folder;
    choice.fileTypes = L"Файлы поездок(*.t6f)|*.t6f";
    choice.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR;
    choice.parent = parent;
    const auto chosen = ChooseFile(choice);
    // Cancelling and a failed repair give the same empty result; the failure has already been
    // shown to the user.
    if (!chosen || !ReplaceFaultyAlignment(VFileName(chosen->path), parent))
        return std::nullopt;
    return VFileName(chosen->path);
}

void VAdminMainFrame::OnRecalculateFile(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
        return;
    // In view mode 2 the selection is treated as a station file, which decides both the directory
    // update and the list to redraw.
    const bool stationFile = viewMode == 2;
    // Only the first selected file is recalculated.
    if (!RecalculateTripFile(this, files.front(), *directory, stationFile, setup.showRecount))
        return;
    if (stationFile)
        stationList->Refresh();
    else
        fileList->Refresh();
}

void VAdminMainFrame::OnCalculateProfile(wxCommandEvent&)
{
    UpdateSelection();
    // Copied before the work, so the same files are used for the calculation and for the counts
    // after it.
    const std::vector<VFileName> files = FilesOf(directory->selectedStations);
    std::wstring errors;
    {
        VProgressBox progress(setup.progress(1, L"Расчет профиля", false));
        progress.SetRange(0, static_cast<int>(files.size()));
        errors = CalculateStationProfiles(database, files, progress);
    }
    // The progress window goes before the boxes (the counts' database error, the report), which
    // would otherwise stand under it.
    UpdateStationMarkCounts(*database, files, directory->stations, stationTrailList->GetAllRows());
    fileList->Refresh();
    stationList->Refresh();
    ReportOperationErrors(this, errors, nullptr, false);
}

void VAdminMainFrame::OnDeleteProfile(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = FilesOf(directory->selectedStations);
    const std::wstring errors = DeleteStationProfiles(database, files);
    // The counts are renewed even when some files failed, since others may have been changed.
    UpdateStationMarkCounts(*database, files, directory->stations, stationTrailList->GetAllRows());
    fileList->Refresh();
    stationList->Refresh();
    ReportOperationErrors(this, errors, nullptr, false);
}

void VAdminMainFrame::OnRestoreCurvature(wxCommandEvent&)
{
    UpdateSelection();
    const std::wstring errors =
        RestoreCurvatureOfFiles(GetSelectedFiles(), [this](const VFileName& file) { RereadListedFile(*directory, file); });
    fileList->Refresh();
    ReportOperationErrors(this, errors, nullptr, false);
}

void VAdminMainFrame::OnReplaceFaultyAlignment(wxCommandEvent&)
{
    // The chosen file need not be in the list; without a positive answer from RereadListedFile
    // nothing is redrawn.
    if (const auto file = ReplaceFaultyAlignmentOfChosenFile(workingFolder, this); file && RereadListedFile(*directory, *file))
        fileList->Refresh();
}
