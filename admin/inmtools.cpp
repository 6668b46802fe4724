/*
 * Runs three commands of the main window: an information page for an INM file, its conversion to
 * CSV with progress, and the saving of the file list shown. Each Run function asks for its paths,
 * does the work and shows or passes on errors, and a cancelled dialog ends it quietly. The
 * openers, the progress and the clock are passed in as function objects, and defaults step in
 * where an opener or a clock is empty. Before an INM file is converted or described, the output is
 * compared with it so that the measurements are not overwritten.
 */
#include "admin/inmtools.h"

#include "admin/mainframe.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/shellopen.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/plural.h"
#include "baselib/text/strlib.h"
#include "calclib/inm/inmfileinfo.h"
#include "calclib/inm/inmrecorddump.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/listexport.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

const wchar_t* const INM_TYPES = L"Файл измерительной информации(*.inm)|*.inm";
// The rate is shown once the time passed means something.
constexpr std::int64_t RATE_AFTER_SECONDS = 5;
// The list export's forms by the file type chosen: HTML first, then CSV.
constexpr int HTML_FORM = 2;
constexpr int CSV_FORM = 1;

// The INM file of the tools' open dialog; nothing when cancelled.
std::optional<VChosenFile> ChooseInmFile(wxWindow* parent)
{
    return ChooseFile({L"Открыть", L"", L"", INM_TYPES, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, parent});
}

// The save dialog of an output beside the INM file, named by the INM's name and the extension.
std::optional<VChosenFile> ChooseOutputBeside(wxWindow* parent, const std::wstring& inmPath, const wchar_t* message,
                                              const wchar_t* extension, const wchar_t* types)
{
    const VFileName inm(inmPath);
    return ChooseFile({message, inm.GetFolder(), inm.GetName() + extension, types,
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
}

// A caller's opener takes the place of the shell command; an empty one falls back to the shell.
void Open(const VReportFileOpener& open, const std::wstring& path)
{
    if (open)
        open(path);
    else
        OpenWithShell(DEFAULT_OPEN_COMMAND, path);
}

// An output chosen over the INM file itself would replace the measurements by their table or page.
bool IsSameFile(const std::wstring& inmPath, const std::wstring& outputPath)
{
    // Compares the files themselves, so another spelling of the path or a link to the INM file is
    // recognised. An output that does not exist yet sets the error code and gives false, which is
    // the right answer for a new file.
    std::error_code ignored;
    return std::filesystem::equivalent(ToFsPath(inmPath), ToFsPath(outputPath), ignored);
}

std::wstring SameFileMessage(const std::wstring& path)
{
    return L"Файл " + path + L" выбран и для чтения, и для записи";
}

void ShowError(const std::wstring& text, wxWindow* parent)
{
    ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, parent);
}

} // namespace

// The steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// differences between two readings mean anything.
VSecondsClock SteadySecondsClock()
{
    return [] {
        return std::int64_t(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
}

// Record 250 of 1000 after 10 seconds and 5120000 bytes shows 25.00% and 5120000 / 10 / 1024 = 500
// KB per second.
std::wstring InmDumpMessage(std::uint64_t first, std::uint64_t count, std::int64_t seconds, std::uint64_t bytes)
{
    // An empty file shows 0% and avoids the division by zero.
    const double share = count == 0 ? 0.0 : double(first) * 100 / double(count);
    std::wstring text = L"Запись " + std::to_wstring(first) + L" из " + std::to_wstring(count) + L" :: " +
                        Utf8ToWString(ClassicFixedText(share, 2)) + L"% :: " + FormatDuration(seconds);
    // At exactly 5 seconds the rate is still left out. The test also keeps zero and negative times
    // away from the division.
    if (seconds > RATE_AFTER_SECONDS)
        text += L" :: " + std::to_wstring(bytes / std::uint64_t(seconds) / 1024) + L" КБ/сек";
    return text;
}

std::wstring ConvertInmToCsv(const std::wstring& inmPath, const std::wstring& csvPath,
                             const VTripProgressFactory& progress, const VSecondsClock& clock)
{
    // Must come before the writer gets the path, since replacing the file would lose its source.
    if (IsSameFile(inmPath, csvPath))
        return SameFileMessage(csvPath);
    const VSecondsClock now = clock ? clock : SteadySecondsClock();
    const std::int64_t start = now();
    // Without a factory a quiet progress takes its place, so the code below can use the bar
    // without testing for null.
    std::unique_ptr<VProgressInterface> bar =
        progress ? progress(1, L"Преобразование INM -> CSV", false) : std::make_unique<VQuietProgress>();
    bool ranged = false;
    std::uint64_t count = 0;
    const std::wstring error = WriteInmRecordDump(
        inmPath, csvPath,
        [&](const VDumpStep& step)
        {
            // The number of records is first known from a step, so the range is set once, on the
            // first one.
            if (!ranged)
            {
                bar->SetRange(0, int(step.count));
                ranged = true;
            }
            bar->SetMessage(0, InmDumpMessage(step.written, step.count, now() - start, step.bytes).c_str());
            bar->SetPosition(0, int(step.written));
            bar->Update();
        },
        count);
    // Leaves before the closing message and the log line, which are meant for a finished file
    // only.
    if (!error.empty())
        return error;
    // The total comes from the writer through its last argument, so the final position does not
    // depend on which step was reported last.
    bar->SetPosition(0, int(count));
    bar->SetMessage(0, L"Завершение записи");
    bar->Update();
    VLogStream(LOG_LEVEL_INFO) << L"Экспорт измерений в файл " << csvPath << L" ("
                               << CountText(static_cast<std::int64_t>(count), {L"запись", L"записи", L"записей"}) << L") занял "
                               << FormatDuration(now() - start);
    return {};
}

void RunInmInfoPage(wxWindow* parent, const VReportFileOpener& open)
{
    const std::optional<VChosenFile> inm = ChooseInmFile(parent);
    if (!inm)
        return;
    const std::optional<VChosenFile> page =
        ChooseOutputBeside(parent, inm->path, L"Сохранить отчет...", L".html", L"Файлы html|*.html");
    if (!page)
        return;
    // SaveInmInfoPage gets the paths directly, so the check is made here; for the CSV command
    // ConvertInmToCsv makes it.
    if (IsSameFile(inm->path, page->path))
    {
        ShowError(SameFileMessage(page->path), parent);
        return;
    }
    if (!SaveInmInfoPage(inm->path, page->path))
    {
        ShowError(L"Не удалось сохранить файл: " + page->path, parent);
        return;
    }
    // Reached only after the page was saved, so a failed save opens nothing.
    Open(open, page->path);
}

void RunInmToCsv(wxWindow* parent, const VTripProgressFactory& progress, const VSecondsClock& clock)
{
    const std::optional<VChosenFile> inm = ChooseInmFile(parent);
    if (!inm)
        return;
    const std::optional<VChosenFile> csv =
        ChooseOutputBeside(parent, inm->path, L"Сохранить файл CSV...", L".csv", L"Файлы CSV|*.csv");
    if (!csv)
        return;
    // Errors are logged and shown here, as ConvertInmToCsv only returns their text. Unlike the
    // page, the finished CSV is not opened.
    const std::wstring error = ConvertInmToCsv(inm->path, csv->path, progress, clock);
    if (!error.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << error;
        ShowError(error, parent);
    }
}

void RunSaveFileList(wxWindow* parent, wxListCtrl& list, const std::wstring& databaseName, const VTime& now,
                     const VReportFileOpener& open)
{
    // The order of the types in the filter matters: the first, HTML, has index 0 and selects
    // HTML_FORM, and the other selects CSV_FORM. Swapping them here alone would save each under
    // the wrong form.
    const std::optional<VChosenFile> chosen = ChooseFile(
        {L"Сохранить как", VProgramFolders::Instance().GetReportFolder().GetPath(),
         databaseName + L"_" + now.ToCompactWString(), L"Файлы html(*.html)|*.html|Файлы csv(*.csv)|*.csv",
         wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
    if (!chosen)
        return;
    // The export reports a file it cannot write itself.
    if (SaveListCtrl(list, chosen->path, chosen->fileType == 0 ? HTML_FORM : CSV_FORM))
        Open(open, chosen->path);
}

void VAdminMainFrame::OnInmFileInfo(wxCommandEvent&)
{
    RunInmInfoPage(this, setup.openReport);
}

void VAdminMainFrame::OnConvertInmToCsv(wxCommandEvent&)
{
    RunInmToCsv(this, setup.progress, setup.secondsClock);
}

void VAdminMainFrame::OnSaveFileList(wxCommandEvent&)
{
    // Saves the list that belongs to the current view: the station list in mode 2, the file list
    // in the others. The casts give both branches the one pointer type the conditional needs.
    wxListCtrl* list = viewMode == 2 ? static_cast<wxListCtrl*>(stationList) : static_cast<wxListCtrl*>(fileList);
    RunSaveFileList(this, *list, description.name, VTime::CurrentTime(), setup.openReport);
}
