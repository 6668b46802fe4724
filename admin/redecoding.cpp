#include "admin/redecoding.h"

#include "admin/passportquestion.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/shellopen.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/recalculationbatch.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/tapes/livegraphprocessor.h"
#include "t6flib/files/programfolders.h"
#include "uilib/importexport/redetectform.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/directory.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <wx/defs.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>

namespace {

// The load mode of the a-priori information from the database, for either date.
constexpr std::int32_t DATABASE_LOAD_MODE = 3;

const wchar_t TITLE[] = L"Оценка ГРК";
const wchar_t SAVE_QUESTION[] = L"Сохранить результаты перешифровки?";

// What the passport-warning question left for the later files of the run.
enum class VPassportMode
{
    ASK,
    GO_ON,
    SKIP,
};

enum class VPassportVerdict
{
    PROCESS,
    SKIP,
    STOP,
};

// Attaches the watcher again on every way out.
class VWatcherDetached
{
public:
    explicit VWatcherDetached(const VWatcherSwitch& watcher) : watcher(watcher)
    {
        if (watcher.detach)
            watcher.detach();
    }
    ~VWatcherDetached()
    {
        if (watcher.attach)
            watcher.attach();
    }
    VWatcherDetached(const VWatcherDetached&) = delete;
    VWatcherDetached& operator=(const VWatcherDetached&) = delete;

private:
    const VWatcherSwitch& watcher;
};

std::int64_t SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
}

// The information's error or warning text, trimmed and logged; then what the mode, or the user
// asked, makes of a file that has one.
VPassportVerdict CheckPassport(const VAprinfo& aprinfo, VPassportMode& mode, wxWindow* parent)
{
    const std::wstring text = TrimCopy(aprinfo.message);
    if (text.empty())
        return VPassportVerdict::PROCESS;
    VLogStream(aprinfo.error ? LOG_LEVEL_ERROR : LOG_LEVEL_WARN) << text;
    if (mode == VPassportMode::GO_ON)
        return VPassportVerdict::PROCESS;
    if (mode == VPassportMode::SKIP)
        return VPassportVerdict::SKIP;

    const VPassportReply reply = AskPassportQuestion(text, true, parent);
    if (reply.answer == VPassportAnswer::CONTINUE)
    {
        if (reply.remember)
            mode = VPassportMode::GO_ON;
        return VPassportVerdict::PROCESS;
    }
    if (reply.answer == VPassportAnswer::SKIP)
    {
        if (reply.remember)
            mode = VPassportMode::SKIP;
        return VPassportVerdict::SKIP;
    }
    return VPassportVerdict::STOP;
}

// The a-priori information of the chosen source in the data set's working information; false
// when it does not load from the database, or when the file holds none that can be read: rated
// without kilometres the trip would find nothing, and saving that would wipe its oversteps. The
// database holds a station-way trip's information in its station-way tables, which keep no
// dates: either date gives the information of the trip's station way as it is now, as entering
// the trip's curves reads it.
bool LoadChosenAprinfo(VDataSet& dataSet, std::int32_t source, const std::shared_ptr<VIBDatabase>& database)
{
    if (source != VRedetectForm::SOURCE_FILE && dataSet.IsStation())
        return dataSet.LoadStationAprinfo(database, dataSet.GetFileName().GetName());
    switch (source)
    {
    case VRedetectForm::SOURCE_DATABASE_RIDE_DATE:
        return dataSet.LoadAprinfo(database, VTime(), DATABASE_LOAD_MODE);
    case VRedetectForm::SOURCE_DATABASE_NOW:
        return dataSet.LoadAprinfo(database, VTime::CurrentTime(), DATABASE_LOAD_MODE);
    default:
        return dataSet.Load(APRINFO);
    }
}

void RefreshEntry(VDirectory* directory, bool stationFiles, const VFileName& file)
{
    if (directory == nullptr)
        return;
    if (stationFiles)
        directory->UpdateStation(file);
    else
        directory->UpdateFile(file);
}

// A file whose results wait for the user's word, as the batch left them ready in its data set.
struct VHeldFile
{
    VFileName file;
    boost::shared_ptr<VDataSet> dataSet;
    std::vector<std::wstring> lost;
};

// What one run holds for all its files; the passport mode changes during the run.
struct VRedecodingRun
{
    wxWindow* parent;
    VRedecodingChoices choices;
    bool save;
    const std::shared_ptr<VIBDatabase>& database;
    VDirectory* directory;
    bool stationFiles;
    const VRedecodingServices& services;
    const VProgramFolders& folders;
    VProgressBox& progress;
    VPassportMode passportMode;
    // What the end of the run tells.
    VRedecodingSummary summary;
    // The files recalculated whole whose saving would lose corrections: unsaved, ready.
    std::vector<VHeldFile> held;
};

// A file opened with its information, waiting for the recalculation; its line in the window.
struct VReadyFile
{
    VFileName file;
    boost::shared_ptr<VDataSet> dataSet;
    unsigned line = 0;
};

enum class VPreparation
{
    READY,
    // Skipped as the passport question or its remembered answer said.
    LEFT_OUT,
    // Not opened, or its information did not load.
    FAILED,
    STOP,
};

// One file of the run, the number-th of count, opened with the information of the chosen source
// and its passport warnings handled; STOP when the user stopped the run here.
VPreparation PrepareFile(VRedecodingRun& run, const VFileName& file, int number, int count,
                         std::vector<VReadyFile>& ready)
{
    VProgressBox& progress = run.progress;
    const std::wstring path = file.GetPath();
    const unsigned line = static_cast<unsigned>(number);
    progress.SetMessage(0, L"Файл " + std::to_wstring(number) + L" из " + std::to_wstring(count) + L": " +
                               file.GetName());
    VLogStream(LOG_LEVEL_INFO) << L"Перешифровка файла " << path;

    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    // Opening also answers false for a file without a-priori information of its own, which still
    // goes on: only a file that is not open is given up here.
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen())
    {
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
        progress.Step(0);
        return VPreparation::FAILED;
    }

    progress.SetMessage(line, file.GetName() + L": Загрузка априорных данных");
    if (!LoadChosenAprinfo(*dataSet, run.choices.passportSource, run.database))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить априорные данные для файла " << path;
        progress.Step(0);
        return VPreparation::FAILED;
    }
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const VPassportVerdict verdict = CheckPassport(aprinfo, run.passportMode, run.parent);
    if (verdict == VPassportVerdict::STOP)
        return VPreparation::STOP;
    if (verdict == VPassportVerdict::SKIP)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Файл пропущен";
        progress.SetMessage(line, file.GetName() + L": Файл пропущен");
        progress.Step(0);
        return VPreparation::LEFT_OUT;
    }
    VLogStream(LOG_LEVEL_INFO) << L"Режим формирования априорной информации: " << aprinfo.mode << L"; "
                               << aprinfo.dateMakeinfo.ToWStringRu(2);
    ready.push_back({file, dataSet, line});
    return VPreparation::READY;
}

// The files made ready, recalculated at once; false when the user stopped them. Each data set
// goes as soon as its file has ended.
bool RecalculateFiles(VRedecodingRun& run, std::vector<VReadyFile>& ready)
{
    std::vector<VBatchTrip> trips;
    VBatchSettings settings;
    for (const VReadyFile& file : ready)
    {
        trips.push_back({file.dataSet.get(), &file.dataSet->GetAprinfo(), nullptr});
        settings.lines.push_back(file.line);
    }
    settings.save = run.save;
    settings.reverse = run.choices.turnRound;
    settings.parallel = run.services.parallel;
    settings.makeTapeStage = run.services.makeTapeStage;
    settings.folders = &run.folders;
    settings.ended = [&](std::size_t trip, const VBatchResult& result) {
        VReadyFile& file = ready[trip];
        const std::wstring path = file.file.GetPath();
        switch (result.outcome)
        {
        case VBatchOutcome::DONE:
            if (result.corrections.held)
                run.held.push_back({file.file, file.dataSet, result.corrections.corrections.lost});
            else
            {
                file.dataSet->CloseFile();
                if (run.save)
                    RefreshEntry(run.directory, run.stationFiles, file.file);
            }
            VLogStream(LOG_LEVEL_INFO) << L"Перешифровка файла " << path << L" заняла "
                                       << FormatDuration(static_cast<std::int64_t>(result.seconds));
            break;
        case VBatchOutcome::NOT_LOADED:
            VLogStream(LOG_LEVEL_ERROR) << L"Перешифровка файла " << path << L" завершена с ошибкой";
            ++run.summary.failed;
            break;
        case VBatchOutcome::FAILED:
            // The batch logged the reason.
            ++run.summary.failed;
            break;
        default:
            break;
        }
        if (result.outcome == VBatchOutcome::DONE && !result.outputFolder.empty())
        {
            VLogStream(LOG_LEVEL_INFO) << L"Результаты перешифровки файла " << path << L" записаны в папку "
                                       << result.outputFolder;
            std::vector<std::wstring>& folders = run.summary.folders;
            if (std::find(folders.begin(), folders.end(), result.outputFolder) == folders.end())
                folders.push_back(result.outputFolder);
        }
        if (result.outcome != VBatchOutcome::STOPPED)
            run.progress.Step(0);
        file.dataSet.reset();
    };
    run.progress.SetMessage(0, L"Перешифровка файлов: " + std::to_wstring(ready.size()));
    const std::vector<VBatchResult> results = RecalculateBatch(trips, settings, run.progress.GetInterface());
    return std::none_of(results.begin(), results.end(), [](const VBatchResult& result) {
        return result.outcome == VBatchOutcome::STOPPED || result.outcome == VBatchOutcome::WAITING;
    });
}

void LogLeftUnchanged(const VHeldFile& held)
{
    VLogStream(LOG_LEVEL_INFO) << L"Файл " << held.file.GetPath() << L" оставлен без изменений: корректировки сохранены";
}

// The files whose saving would lose corrections are saved only after the user's Yes to the save
// question that names those corrections; its default is No, which leaves them as they were.
void SaveHeldFiles(VRedecodingRun& run)
{
    if (run.held.empty())
        return;
    std::vector<VLostCorrections> files;
    for (const VHeldFile& held : run.held)
        files.push_back({held.file.GetName(), held.lost});
    const int answer = ShowMessageBox(LostCorrectionsQuestion(files), L"Внимание",
                                      wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, run.parent);
    for (VHeldFile& held : run.held)
    {
        const std::wstring path = held.file.GetPath();
        if (answer != wxYES)
            LogLeftUnchanged(held);
        else if (!held.dataSet->Save())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось сохранить файл " << path << L": " << held.dataSet->GetLastError();
            ++run.summary.failed;
        }
        else
        {
            VLogStream(LOG_LEVEL_WARN) << L"Файл " << path << L" сохранён, потеряно корректировок: " << held.lost.size();
            RefreshEntry(run.directory, run.stationFiles, held.file);
        }
        held.dataSet->CloseFile();
        held.dataSet.reset();
    }
    run.held.clear();
}

std::wstring FailedFilesText(const VRedecodingSummary& summary)
{
    return (boost::wformat(L"Не удалось перешифровать файлов: %1% из %2%") % summary.failed % summary.files).str();
}

} // namespace

std::wstring LostCorrectionsQuestion(const std::vector<VLostCorrections>& files)
{
    std::wstring text = SAVE_QUESTION;
    text += L"\n\nКорректировки, которые будут потеряны:";
    for (const VLostCorrections& file : files)
    {
        text += L"\n" + file.fileName + L":";
        for (const std::wstring& correction : file.corrections)
            text += L"\n    " + correction;
    }
    return text + L"\n\n«Да» сохранит эти файлы без этих корректировок, «Нет» оставит их без изменений.";
}

void OpenFolderWithDesktop(const std::wstring& folder)
{
    OpenWithShell(DEFAULT_OPEN_COMMAND, folder);
}

void ShowFolderToUser(const std::wstring& folder, const VFolderOpener& open, wxWindow* parent)
{
    try
    {
        open(folder);
    }
    catch (const std::exception& failure)
    {
        const std::wstring reason = Utf8ToWString(failure.what());
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось открыть папку " << folder << L": " << reason;
        ShowMessageBox(L"Не удалось открыть папку " + folder +
                           L": не запускается программа просмотра папок.\n\n" + reason,
                       L"Ошибка", wxOK | wxICON_ERROR, parent);
    }
}

std::wstring ResultsFolder(const VRedecodingSummary& summary)
{
    if (summary.folders.empty())
        return L"";
    if (summary.folders.size() == 1)
        return summary.folders.front();
    // Each run has a folder of its own under the spooler.
    std::filesystem::path common = ToFsPath(summary.folders.front()).parent_path();
    for (const std::wstring& folder : summary.folders)
        if (ToFsPath(folder).parent_path() != common)
            return summary.folders.front();
    return FromFsPath(common);
}

void ReportRedecodingEnd(wxWindow* parent, const VRedecodingSummary& summary, const VFolderOpener& open)
{
    const std::wstring folder = ResultsFolder(summary);
    if (summary.failed == 0 && folder.empty())
        return;
    std::wstring text;
    if (summary.failed > 0)
        text = FailedFilesText(summary) + L". Причины записаны в журнал.";
    long style = summary.failed > 0 ? wxICON_ERROR : wxICON_QUESTION;
    if (folder.empty())
        style |= wxOK;
    else
    {
        if (!text.empty())
            text += L"\n\n";
        text += L"Результаты перешифровки записаны в папку\n" + folder + L"\n\nОткрыть папку?";
        style |= wxYES_NO;
    }
    if (ShowMessageBox(text, TITLE, style, parent) == wxYES && !folder.empty())
        ShowFolderToUser(folder, open, parent);
}

std::optional<VRedecodingChoices> AskRedecodingChoices(wxWindow* parent)
{
    VRedetectForm form(parent);
    if (form.ShowModal() != wxID_OK)
        return std::nullopt;
    return VRedecodingChoices{form.GetPassportSource(), form.GetTurnRound()};
}

VTapeStageFactory ChartTapeStages()
{
    return [](const VTapeStageSettings& settings) {
        return CreateLiveGraphStage(settings.outputFolder, settings.tempFolder, settings.stem, settings.tripTime,
                                    settings.title, settings.aprinfoDateText, settings.rideKindText,
                                    settings.carNumber, settings.vehicleVendor, settings.vehicleModel);
    };
}

VRedecodingEnd RedecodeTripFiles(wxWindow* parent, const std::vector<VFileName>& files,
                                 const std::shared_ptr<VIBDatabase>& database, VDirectory* directory,
                                 bool stationFiles, const VWatcherSwitch& watcher,
                                 const VRedecodingServices& services)
{
    const VWatcherDetached detached(watcher);

    const std::optional<VRedecodingChoices> choices = services.askChoices(parent);
    if (!choices)
        return VRedecodingEnd::CANCELLED;
    const int saveAnswer = ShowMessageBox(SAVE_QUESTION, L"Внимание",
                                          wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, parent);
    if (saveAnswer != wxYES && saveAnswer != wxNO)
        return VRedecodingEnd::CANCELLED;

    std::optional<VProgressBox> window;
    VProgressBox& progress = window.emplace(services.newProgress(static_cast<unsigned>(files.size()) + 1, TITLE, true));
    progress.SetMessage(0, L"Подготовка списка файлов");
    const int count = static_cast<int>(files.size());
    progress.SetRange(0, count);
    VRedecodingRun run{parent,
                       *choices,
                       saveAnswer == wxYES,
                       database,
                       directory,
                       stationFiles,
                       services,
                       services.folders ? *services.folders : VProgramFolders::Instance(),
                       progress,
                       DetectOptions().GetOption(L"SHOW_PASSPORT_WARNINGS").IsYes() ? VPassportMode::ASK
                                                                                    : VPassportMode::GO_ON};
    const auto runStart = std::chrono::steady_clock::now();

    // The files are opened and their questions asked here, one after another; then those made
    // ready are recalculated at once, also when the user stopped at a later file's question
    // ("Прервать"), but not after Cancel in the window.
    std::vector<VReadyFile> ready;
    bool cancelled = false;
    bool interrupted = false;
    int number = 0;
    run.summary.files = files.size();
    for (const VFileName& file : files)
    {
        ++number;
        cancelled = progress.GetStopFlag();
        const VPreparation prepared = cancelled ? VPreparation::STOP : PrepareFile(run, file, number, count, ready);
        interrupted = !cancelled && prepared == VPreparation::STOP;
        if (prepared == VPreparation::FAILED)
            ++run.summary.failed;
        if (cancelled || interrupted)
            break;
    }
    const bool ended = cancelled || ready.empty() || RecalculateFiles(run, ready);
    if (cancelled || interrupted || !ended)
    {
        // A stopped run asks nothing more: what would lose corrections stays as it was.
        for (const VHeldFile& held : run.held)
            LogLeftUnchanged(held);
        VLogStream(LOG_LEVEL_WARN) << L"Перешифровка отменена";
        return VRedecodingEnd::STOPPED;
    }
    // The window goes before the question, which would otherwise stand under it.
    window.reset();
    SaveHeldFiles(run);
    // Each failure was logged as an error when it happened; the line of the run counts them.
    VLogStream(LOG_LEVEL_INFO) << L"Перешифровка " << count << L" файлов заняла " << FormatDuration(SecondsSince(runStart))
                               << (run.summary.failed > 0 ? L". " + FailedFilesText(run.summary) : std::wstring());
    if (services.reportEnd)
        services.reportEnd(parent, run.summary);
    else
        ReportRedecodingEnd(parent, run.summary, OpenFolderWithDesktop);
    return VRedecodingEnd::FINISHED;
}
