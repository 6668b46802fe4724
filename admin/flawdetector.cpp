/*
 * Carries out the exchange commands of the main frame: imports over the selected trip files, the
 * export of gaps to CSV, and the loading of car data into one file. The import and loading
 * handlers pass their service as a function pointer to a shared routine, which refreshes the
 * selection, runs the service and rereads the entries in the lists. The export takes each file
 * through OpenForGaps, which loads the common data and checks the ride identifier, and then
 * through ExportTrip. A file that fails the first is skipped, while false from the second ends the
 * run.
 */
#include "admin/flawdetector.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "admin/pprgapexport.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/tcplink.h"
#include "calclib/parameters/parametercodes.h"
#include "uilib/importexport/pprcardata.h"
#include "uilib/importexport/pprcrosssections.h"
#include "uilib/importexport/rabeaconimport.h"
#include "uilib/importexport/ragapimport.h"
#include "uilib/importexport/raimportframe.h"
#include "uilib/importexport/rasleeperimport.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/listctrl.h"

#include <boost/make_shared.hpp>
#include <wx/defs.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

const std::wstring EXPORT_TITLE = L"Экспорт зазоров ППР в Радиоавионику";
const std::wstring T6F_CAPTION = L"Ошибка T6F";

void ReportError(const std::wstring& text, const std::wstring& caption, wxWindow* parent)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
    ShowMessageBox(text, caption, wxOK | wxICON_ERROR, parent);
}

// The file opened with what every line needs; otherwise the first missing piece is reported and
// nothing is returned.
boost::shared_ptr<VDataSet> OpenForGaps(const VFileName& file, wxWindow* parent)
{
    const std::wstring path = file.GetPath();
    // Only read: a trip file that cannot be written is exported all the same.
    const auto dataSet = boost::make_shared<VDataSet>();
    if (!dataSet->OpenFile(file, 1))
    {
        ReportError(L"Ошибка: не удалось открыть файл проезда " + path, L"Ошибка", parent);
        return nullptr;
    }
    if (!dataSet->Load(ABS_COORD))
    {
        ReportError(L"Ошибка: не удалось загрузить абсолютную координату из файла " + path, T6F_CAPTION, parent);
        return nullptr;
    }
    if (!dataSet->Load(APRINFO))
    {
        ReportError(L"Ошибка: не удалось загрузить априорную информацию из файла " + path, T6F_CAPTION, parent);
        return nullptr;
    }
    if (dataSet->Load(HEADER_ADDON) && dataSet->GetRideId().empty())
    {
        ReportError(L"Ошибка: не удалось загрузить GUID из файла " + path, T6F_CAPTION, parent);
        return nullptr;
    }
    // ExportTrip dereferences the result of PprGapFileName without a test, so an identifier that
    // gives no name has to be stopped here.
    if (!PprGapFileName(dataSet->GetRideId()))
    {
        ReportError(L"Ошибка: идентификатор поездки \"" + dataSet->GetRideId() +
                        L"\" не может быть именем файла экспорта, файл пропущен: " + path,
                    T6F_CAPTION, parent);
        return nullptr;
    }
    if (!dataSet->Load(RA_SYSCOORD))
    {
        ReportError(L"Ошибка: не удалось загрузить системную координату РА из файла " + path, T6F_CAPTION, parent);
        return nullptr;
    }
    return dataSet;
}

bool MakeFolder(const std::wstring& folder)
{
    std::error_code error;
    // The return value is no use as a test, being false also for a folder that already exists. The
    // check below decides instead: an existing folder passes, a plain file of that name does not.
    std::filesystem::create_directories(ToFsPath(folder), error);
    return std::filesystem::is_directory(ToFsPath(folder), error);
}

// Exports one opened trip; false when its file could not be written, which ends the export.
bool ExportTrip(VDataSet& dataSet, const std::wstring& folder, VProgressInterface& progress, wxWindow* parent)
{
    const std::wstring path = dataSet.GetFileName().GetPath();
    const std::wstring name = *PprGapFileName(dataSet.GetRideId());
    const std::wstring target = VFileName(folder, name).GetPath();
    const bool left = dataSet.Load(PPR_ZAZOR_LEFT);
    if (!left)
        ReportError(L"Ошибка: не удалось левый зазор ППР из файла " + path, T6F_CAPTION, parent);
    const bool right = dataSet.Load(PPR_ZAZOR_RIGHT);
    if (!right)
        ReportError(L"Ошибка: не удалось правый зазор ППР из файла " + path, T6F_CAPTION, parent);
    // With neither side loaded there is nothing to write, but true lets the export go on to the
    // next trip.
    if (!left && !right)
        return true;

    // A list is asked for its count only when its Load succeeded. With 80 gaps on the left and the
    // right side not loaded, the total is 80 + 0.
    const std::size_t total = (left ? dataSet.GetZazorList(PPR_ZAZOR_LEFT).GetCount() : 0) +
                              (right ? dataSet.GetZazorList(PPR_ZAZOR_RIGHT).GetCount() : 0);
    const VRaProgressScale scale(total);
    progress.SetRange(0, scale.range);
    // Comes after the check of both sides, so a run in which no trip has a gap list creates no
    // folder.
    if (!MakeFolder(folder))
    {
        ReportError(L"Ошибка создания папки экспорта " + folder + L" для файла " + target, L"Ошибка", parent);
        return false;
    }
    // The callback holds references to locals and must not outlive this function. It takes a
    // number of gaps, which the scale turns into the percentage of the text and the position on
    // gauge 0, whose range came from the same scale.
    const VPprGapLines lines = MakePprGapLines(dataSet, left, right, [&](std::size_t number) {
        progress.SetMessage(0, (L"Импорт зазоров: " + std::to_wstring(scale.Percent(number)) + L"% (" +
                                std::to_wstring(number) + L" из " + std::to_wstring(total) + L")")
                                   .c_str());
        progress.SetPosition(0, scale.Position(number));
        progress.Update();
    });
    // The lines are complete in memory before the target is touched, so a failure while making
    // them leaves an earlier export as it was.
    if (!WriteFileAtomically(ToNativePath(target), lines.bytes))
    {
        ReportError(L"Ошибка создания CSV файла " + target, L"Ошибка", parent);
        return false;
    }
    progress.Step(1);

    const std::wstring quoted = L"Экспорт файла \"" + name + L"\"";
    const std::wstring counters = L" (" + RaCountersText(lines.total, lines.written) + L")";
    // Gaps left out do not fail the export: the file is already written and both branches return
    // true. With 125 gaps and 120 written the box below reports 5 skipped; that subtraction relies
    // on written not exceeding total. Two zeros count as complete.
    if (lines.written == lines.total)
    {
        VLogStream(LOG_LEVEL_INFO) << quoted << L" завершен." << counters;
        return true;
    }
    ShowMessageBox(quoted + L" завершен с ошибками.\n\nВсего зазоров: " + std::to_wstring(lines.total) +
                       L"\nДобавлено: " + std::to_wstring(lines.written) + L"\nПропущено: " +
                       std::to_wstring(lines.total - lines.written) + L"\n\nПодробности см. в журнале ошибок",
                   L"Экспорт зазоров завершен с ошибками", wxOK | wxICON_WARNING, parent);
    VLogStream(LOG_LEVEL_INFO) << quoted << L" завершен с ошибками." << counters;
    return true;
}

// The entries of the files read anew in the list of the view they came from, and the lists shown.
void RereadEntries(VAdminMainFrame& frame, const std::vector<VFileName>& files, bool station)
{
    for (const VFileName& file : files)
    {
        if (station)
            frame.GetDirectory().UpdateStation(file);
        else
            frame.GetDirectory().UpdateFile(file);
    }
    if (station)
        frame.GetStationList()->Refresh();
    else
        frame.GetFileList()->Refresh();
    frame.RefreshLists();
}

} // namespace

void RunRaImportCommand(VRaImportService import, const std::vector<VFileName>& files,
                        const VTripProgressFactory& newProgress, wxWindow* parent)
{
    std::wstring journal;
    const bool added = import(files, journal, newProgress);
    // An empty journal ends the command without a box, whether or not records were added.
    if (journal.empty())
        return;
    if (added)
        ShowMessageBox(journal, L"Ошибка", wxOK | wxICON_ERROR, parent);
    else
        ShowMessageBox(journal, L"Предупреждение", wxOK | wxICON_WARNING, parent);
}

void ExportPprGaps(const std::vector<VFileName>& files, const std::wstring& folder,
                   const VTripProgressFactory& newProgress, wxWindow* parent)
{
    // Tested before the progress window is made, so an unset folder gives one box for the whole
    // run and not one for each file.
    if (folder.empty())
    {
        ReportError(L"Не задана папка экспорта зазоров ППР (RA_EXPORT_ZAZPPR_FOLDER)", L"Ошибка", parent);
        return;
    }
    const std::unique_ptr<VProgressInterface> progress = newProgress(2, EXPORT_TITLE, false);
    progress->SetRange(1, static_cast<int>(files.size()));
    VLogStream(LOG_LEVEL_INFO) << L"Экспорт в: " << folder;
    progress->SetPosition(1, 0);
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        // Setting the position from the index makes up for trips that ended without the Step in
        // ExportTrip. If file 0 does not open, the gauge still stands at 1 when file 1 begins.
        progress->SetPosition(1, static_cast<int>(i));
        const boost::shared_ptr<VDataSet> dataSet = OpenForGaps(files[i], parent);
        // A null data set has already been reported and skips only this file. After a false the
        // remaining files are not tried, and those written before stay in the folder.
        if (dataSet && !ExportTrip(*dataSet, folder, *progress, parent))
            return;
    }
}

bool RunPprService(VPprService service, const VFileName& file, const VTripProgressFactory& newProgress,
                   std::chrono::milliseconds timeout, wxWindow* parent)
{
    // Catching here lets LoadPprMachineData go on to reread the entry after a failed loading. An
    // exception of neither type still passes through.
    try
    {
        return service(boost::make_shared<VDataSet>(), file.GetPath(), newProgress, timeout);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, parent);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, parent);
    }
    return false;
}

namespace {

// An import over the current view's selection, the entries read anew after it.
void ImportFlawDetectorData(VAdminMainFrame& frame, VRaImportService import, const VTripProgressFactory& newProgress)
{
    frame.UpdateSelection();
    // This copy is taken before the import, so the same names are reread afterwards even if the
    // selection changes meanwhile.
    const std::vector<VFileName> files = frame.GetSelectedFiles();
    if (files.empty())
    {
        ShowNoFileSelected(&frame);
        return;
    }
    RunRaImportCommand(import, files, newProgress, &frame);
    // RunRaImportCommand hands back no result, so the entries are reread even when nothing was
    // added. Mode 2 is the station-way view; in any other the files are updated as main-way ones.
    RereadEntries(frame, files, frame.GetViewMode() == 2);
}

// A loading into the main-way list's first selected file, whatever the view; the services save
// what they loaded themselves, and the entry is read anew whatever they reported.
void LoadPprMachineData(VAdminMainFrame& frame, VPprService load, const VTripProgressFactory& newProgress,
                        std::chrono::milliseconds timeout)
{
    frame.UpdateSelection();
    VListFiles& selected = frame.GetDirectory().selectedFiles;
    if (selected.Count() == 0)
    {
        ShowNoFileSelected(&frame);
        return;
    }
    // Copied out of the list entry, so the name stays valid through the loading and the rereading.
    // Further selected files are ignored.
    const VFileName file = selected.At(0)->file;
    // Zero or a negative timeout means that none was set: 0 ms becomes VTcpLink::DEFAULT_TIMEOUT,
    // while 5000 ms is passed on as it is.
    RunPprService(load, file, newProgress, timeout.count() > 0 ? timeout : VTcpLink::DEFAULT_TIMEOUT, &frame);
    // The false names the main-way list, where the file was taken from, even if the station view
    // is the one showing.
    RereadEntries(frame, {file}, false);
}

} // namespace

void VAdminMainFrame::OnImportGaps(wxCommandEvent&)
{
    ImportFlawDetectorData(*this, ImportRaGaps, setup.progress);
}

void VAdminMainFrame::OnImportSleepers(wxCommandEvent&)
{
    ImportFlawDetectorData(*this, ImportRaSleepers, setup.progress);
}

void VAdminMainFrame::OnImportBeaconShifts(wxCommandEvent&)
{
    ImportFlawDetectorData(*this, ImportRaBeaconShifts, setup.progress);
}

void VAdminMainFrame::OnExportPprGaps(wxCommandEvent&)
{
    UpdateSelection();
    const std::vector<VFileName> files = GetSelectedFiles();
    if (files.empty())
    {
        ShowNoFileSelected(this);
        return;
    }
    // An empty export folder needs no test here, as ExportPprGaps reports it and returns.
    ExportPprGaps(files, PprGapExportFolder(), setup.progress, this);
}

void VAdminMainFrame::OnLoadPprData(wxCommandEvent&)
{
    LoadPprMachineData(*this, ImportPprCarData, setup.progress, setup.pprTimeout);
}

void VAdminMainFrame::OnLoadPprRailProfiles(wxCommandEvent&)
{
    LoadPprMachineData(*this, ImportPprCrossSections, setup.progress, setup.pprTimeout);
}
