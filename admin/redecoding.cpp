#include "admin/redecoding.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/tapes/livegraphprocessor.h"
#include "t6flib/files/programfolders.h"
#include "uilib/importexport/redetectform.h"
#include "uilib/messages/messagebox.h"
#include "uilib/messages/richmessagebox.h"
#include "uilib/tripfiles/directory.h"

#include <boost/make_shared.hpp>

#include <wx/defs.h>

#include <chrono>
#include <limits>

namespace {

// The load mode of the a-priori information from the database, for either date.
constexpr std::int32_t DATABASE_LOAD_MODE = 3;

const wchar_t TITLE[] = L"Оценка ГРК";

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

    VRichMessageBox question;
    question.text = L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.";
    question.caption = L"Внимание!";
    question.style = wxYES_NO | wxCANCEL | wxICON_EXCLAMATION;
    question.parent = parent;
    question.checkBoxText = L"Больше не спрашивать.";
    question.checked = true;
    question.detailedText = text;
    question.yesLabel = L"Продолжить";
    question.noLabel = L"Пропустить";
    question.cancelLabel = L"Прервать";
    const VRichAnswer answer = ShowRichMessageBox(question);
    if (answer.button == wxYES)
    {
        if (answer.checked)
            mode = VPassportMode::GO_ON;
        return VPassportVerdict::PROCESS;
    }
    if (answer.button == wxNO)
    {
        if (answer.checked)
            mode = VPassportMode::SKIP;
        return VPassportVerdict::SKIP;
    }
    return VPassportVerdict::STOP;
}

// The a-priori information of the chosen source in the data set's working information; false
// when it does not load from the database, or when the file holds none that can be read: rated
// without kilometres the trip would find nothing, and saving that would wipe its oversteps.
bool LoadChosenAprinfo(VDataSet& dataSet, std::int32_t source, const std::shared_ptr<VIBDatabase>& database)
{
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
};

// One file of the run, the number-th of count: false when the user stopped the run here.
bool RedecodeFile(VRedecodingRun& run, const VFileName& file, int number, int count)
{
    VProgressBox& progress = run.progress;
    const std::wstring path = file.GetPath();
    progress.SetMessage(0, L"Файл " + std::to_wstring(number) + L" из " + std::to_wstring(count) + L": " +
                               file.GetName());
    VLogStream(LOG_LEVEL_INFO) << L"Перешифровка файла " << path;
    const auto fileStart = std::chrono::steady_clock::now();

    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    // Opening also answers false for a file without a-priori information of its own, which still
    // goes on: only a file that is not open is given up here.
    dataSet->Open(file, 1);
    if (!dataSet->IsOpen())
    {
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
        progress.Step(0);
        return true;
    }

    progress.SetMessage(1, L"Загрузка априорных данных");
    if (!LoadChosenAprinfo(*dataSet, run.choices.passportSource, run.database))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить априорные данные для файла " << path;
        progress.Step(0);
        return true;
    }
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    const VPassportVerdict verdict = CheckPassport(aprinfo, run.passportMode, run.parent);
    if (verdict == VPassportVerdict::STOP)
        return false;
    if (verdict == VPassportVerdict::SKIP)
    {
        VLogStream(LOG_LEVEL_WARN) << L"Файл пропущен";
        progress.Step(0);
        return true;
    }
    VLogStream(LOG_LEVEL_INFO) << L"Режим формирования априорной информации: " << aprinfo.mode << L"; "
                               << aprinfo.dateMakeinfo.ToWStringRu(2);

    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    std::wstring outputFolder;
    bool done = false;
    try
    {
        done = Recalculator(run.save, run.choices.turnRound, *dataSet, aprinfo, &progress, 0,
                            std::numeric_limits<std::uint64_t>::max(), oversteps, outputFolder,
                            run.services.makeTapeStage, run.folders);
    }
    catch (const VUserException&)
    {
        return false;
    }
    if (!done)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Перешифровка файла " << path << L" завершена с ошибкой";
        progress.Step(0);
        return true;
    }
    dataSet->CloseFile();
    if (run.save)
        RefreshEntry(run.directory, run.stationFiles, file);
    VLogStream(LOG_LEVEL_INFO) << L"Перешифровка файла " << path << L" заняла "
                               << FormatDuration(SecondsSince(fileStart));
    return true;
}

} // namespace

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
    const int saveAnswer = ShowMessageBox(L"Сохранить результаты перешифровки?", L"Внимание",
                                          wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, parent);
    if (saveAnswer != wxYES && saveAnswer != wxNO)
        return VRedecodingEnd::CANCELLED;

    VProgressBox progress(services.newProgress(2, TITLE, true));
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

    int number = 0;
    for (const VFileName& file : files)
    {
        ++number;
        // A stop asked between two files ends the run before the next one.
        if (progress.GetStopFlag() || !RedecodeFile(run, file, number, count))
        {
            VLogStream(LOG_LEVEL_WARN) << L"Перешифровка отменена";
            return VRedecodingEnd::STOPPED;
        }
    }
    VLogStream(LOG_LEVEL_INFO) << L"Перешифровка " << count << L" файлов заняла " << FormatDuration(SecondsSince(runStart));
    return VRedecodingEnd::FINISHED;
}
