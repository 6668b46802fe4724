#include "admin/redecoding.h"
#include "admin/tests/mainframewindow.h"

#include "baselib/core/exception.h"
#include "baselib/dataflow/null.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/history/history.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "dblib/connection/database.h"
#include "t6flib/files/programfolders.h"
#include "calclib/oversteps/overstepanalysislist.h"
#include "uilib/corrections/correctioncommands.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tripfiles/directory.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>

#include <wx/app.h>
#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using VKmPtr = boost::shared_ptr<VLiveKmData>;

const wchar_t SAVE_QUESTION[] = L"Сохранить результаты перешифровки?";
const wchar_t STOPPED[] = L"Перешифровка отменена";
const wchar_t NOT_SAVED[] = L"Сохранение отступлений не производилось";

// A tape stage that draws nothing; at its first kilometre and when it goes, it runs what the test
// asks for.
class VQuietTapeStage : public VNull<VKmPtr>
{
public:
    VQuietTapeStage(std::function<void()> onFirstKm, std::function<void()> onEnd)
        : onFirstKm(std::move(onFirstKm)), onEnd(std::move(onEnd))
    {
    }
    ~VQuietTapeStage() override
    {
        if (onEnd)
            onEnd();
    }
    void Put(const VKmPtr&) override
    {
        if (onFirstKm)
            std::exchange(onFirstKm, nullptr)();
    }

private:
    std::function<void()> onFirstKm;
    std::function<void()> onEnd;
};

// How long a run waits for the stop: far beyond what a loaded machine needs to show the window
// and hand the stop on.
constexpr std::chrono::seconds STOP_DEADLINE(30);

// The Cancel of a run as its threads meet it. The command reads the window's stop on its own
// thread (GetStopFlag) and hands it to every run before it shows the window again (Update): a run
// held at a kilometre until then stops at that kilometre, and one held as its file ends begins no
// other file, so that the test makes the state in which the Cancel comes instead of hoping to
// catch it.
class VRunStop
{
public:
    // On any thread: the Cancel, which the window answers from then on.
    void Ask() { asked = true; }
    bool IsAsked() const { return asked; }

    // On the command's thread: the window's answer to the stop flag, and the window shown again.
    void Answered(bool stop)
    {
        if (stop)
            answered = true;
    }
    void Shown()
    {
        if (!answered)
            return;
        const std::lock_guard<std::mutex> lock(mutex);
        reached = true;
        reachedChanged.notify_all();
    }

    // On a run's thread: waits until the stop has reached the runs; at the deadline the test fails
    // and the run goes on.
    void WaitUntilReached()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!reachedChanged.wait_for(lock, STOP_DEADLINE, [this] { return reached; }))
            ADD_FAILURE() << "the stop did not reach the runs";
    }

    // Between runs only.
    void Reset()
    {
        asked = false;
        answered = false;
        const std::lock_guard<std::mutex> lock(mutex);
        reached = false;
    }

private:
    std::atomic<bool> asked = false;
    // Only the command's thread sets and reads it.
    bool answered = false;
    std::mutex mutex;
    std::condition_variable reachedChanged;
    bool reached = false;
};

// The window of the command, which also answers a stop asked from another thread, and tells the
// stop when the command has read it and shown the window again.
class VStopAskedProgress : public VProgressInterface
{
public:
    VStopAskedProgress(std::unique_ptr<VProgressInterface> window, VRunStop& stop)
        : window(std::move(window)), stop(stop)
    {
    }
    void SetRange(unsigned level, int range) override { window->SetRange(level, range); }
    void SetPosition(unsigned level, int value) override { window->SetPosition(level, value); }
    void Step(unsigned level) override { window->Step(level); }
    void SetMessage(unsigned level, const wchar_t* text) override { window->SetMessage(level, text); }
    void SetTitle(const wchar_t* text) override { window->SetTitle(text); }
    bool GetStopFlag() override
    {
        const bool stopped = stop.IsAsked() || window->GetStopFlag();
        stop.Answered(stopped);
        return stopped;
    }
    void Update() override
    {
        stop.Shown();
        window->Update();
    }
    bool WaitForStopAnswer() override { return stop.IsAsked() || window->WaitForStopAnswer(); }

private:
    std::unique_ptr<VProgressInterface> window;
    VRunStop& stop;
};

// Three fixture trips of the fixture way, each with a gauge widening and a pit that the
// recalculation finds, in a trip folder of their own; the test's folder set, the detection
// options under the 436 instruction with the passport question on, a private copy of the
// fixture database, and every window, question and box answered by the test.
class RedecodingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(tripFolder);
        WriteTrips();
        UseTestServices();
    }

    // The three trips as written, whatever a run before did to them.
    void WriteTrips(double length = 1000)
    {
        files.clear();
        for (const char* name : {"a.t6f", "b.t6f", "c.t6f"})
        {
            VSyntheticTripSpec spec = MeasurementTripSpec(length, files.size() + 1);
            spec.defects = {{WIDTH, 10800, 12, 30}, {PIT_LEFT, 11200, 8, 40}};
            files.push_back(VFileName(FromFsPath(tripFolder / name)));
            fs::remove(files.back().GetFsPath());
            WriteMeasurementTrip(files.back().GetPath(), spec);
        }
    }

    // The form answers `choices`, the windows record, the tapes draw nothing (a run can be held at
    // its first kilometre or at a stage's end until a stop asked there has reached it), the outputs
    // go to the test's folders.
    void UseTestServices()
    {
        services.askChoices = [this](wxWindow*) { return choices; };
        services.newProgress = [this](unsigned levels, const std::wstring& title, bool allowCancel) {
            return std::make_unique<VStopAskedProgress>(windows.Factory()(levels, title, allowCancel), stop);
        };
        // The stages are made and ended on the recalculation's threads.
        services.makeTapeStage = [this](const VTapeStageSettings&) {
            const int made = ++stagesMade;
            std::function<void()> onFirstKm;
            std::function<void()> onEnd;
            if (holdFromStage != 0 && made >= holdFromStage)
                onFirstKm = [this] {
                    if (++runsHeld == stopWhenHeld)
                        stop.Ask();
                    stop.WaitUntilReached();
                };
            if (made == stopWhenStageEnds)
                onEnd = [this] {
                    stop.Ask();
                    stop.WaitUntilReached();
                };
            return std::make_unique<VQuietTapeStage>(onFirstKm, onEnd);
        };
        services.folders = &folders;
        services.reportEnd = [this](wxWindow*, const VRedecodingSummary& summary) { ends.push_back(summary); };
    }

    VRedecodingEnd Run(int saveAnswer, const std::vector<VFileName>& selection,
                       const std::shared_ptr<VIBDatabase>& database, VDirectory* directory = nullptr)
    {
        VMessageBoxRecorder boxes(saveAnswer);
        const VRedecodingEnd end = RedecodeTripFiles(parentMarker, selection, database, directory, false,
                                                     WatcherSwitch(), services);
        saveBoxes = boxes.GetBoxes();
        return end;
    }
    VRedecodingEnd Run(int saveAnswer) { return Run(saveAnswer, files, db.GetDatabase()); }

    VWatcherSwitch WatcherSwitch()
    {
        return {[this] { watcherCalls.push_back("detach"); }, [this] { watcherCalls.push_back("attach"); }};
    }

    std::map<std::wstring, std::string> Bytes() const
    {
        std::map<std::wstring, std::string> bytes;
        for (const VFileName& file : files)
            bytes[file.GetName()] = ReadBytes(file.GetFsPath());
        return bytes;
    }

    // The oversteps the file stores, and the text of its last history record.
    static std::size_t StoredOversteps(const VFileName& file)
    {
        VDataSet saved;
        saved.Open(file, 1);
        if (!saved.Load(OVRS3))
            return 0;
        return saved.GetOverstepAnalysis().GetEntries().size();
    }
    static std::wstring LastHistoryText(const VFileName& file)
    {
        VDataSet saved;
        saved.Open(file, 1);
        if (!saved.Load(HISTORY) || saved.GetHistory().GetCount() == 0)
            return L"";
        return saved.GetHistory().GetItem(saved.GetHistory().GetCount() - 1).text;
    }

    // The files whose re-decoding the information lines say ended, by name (files of a run end
    // in any order).
    std::vector<std::wstring> Finished(const VDebugLogCapture& log) const
    {
        std::vector<std::wstring> finished;
        for (const std::wstring& line : log.LinesOf(LOG_LEVEL_INFO))
            for (const VFileName& file : files)
                if (boost::starts_with(line, L"Перешифровка файла " + file.GetPath() + L" заняла "))
                    finished.push_back(file.GetName());
        std::sort(finished.begin(), finished.end());
        return finished;
    }
    static bool HasSummary(const VDebugLogCapture& log, std::size_t count)
    {
        // "Перешифровка 1 файла", "21 файла", else "… файлов".
        const bool one = count % 10 == 1 && count % 100 != 11;
        const std::wstring head = L"Перешифровка " + std::to_wstring(count) + (one ? L" файла" : L" файлов") + L" заняла ";
        const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_INFO);
        return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
            return boost::starts_with(line, head);
        });
    }
    static std::size_t CountOf(const std::vector<std::wstring>& lines, const std::wstring& text)
    {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    const VNormOptions options{L"УТН-436/р"};
    const VScopedDetectOption warnings{L"SHOW_PASSPORT_WARNINGS", L"Да"};
    const VScopedCurrentSituation keptSituation{CurrentSituation()};
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    const fs::path tripFolder = home / "trips";
    VMeasurementDatabase db;
    std::vector<VFileName> files;
    std::optional<VRedecodingChoices> choices = VRedecodingChoices{0, false};
    VRecordingWindows windows;
    VRedecodingServices services;
    std::atomic<int> stagesMade = 0;
    // The window's Cancel, asked on the recalculation's threads, which the command reads on its own.
    VRunStop stop;
    // From this tape stage on (counted from 1; 0: none), each run waits at its first kilometre
    // until the stop has reached the runs; the stop is asked there once so many runs wait (0: the
    // test asks it otherwise).
    int holdFromStage = 0;
    int stopWhenHeld = 0;
    std::atomic<int> runsHeld = 0;
    // The tape stage whose end asks the run to stop and waits until the stop has reached the runs.
    int stopWhenStageEnds = 0;
    std::vector<std::string> watcherCalls;
    std::vector<VMessageBox> saveBoxes;
    // What the ends of the finished runs told.
    std::vector<VRedecodingSummary> ends;
    // Stands for the main frame: only its address is handed on.
    char frameBytes = 0;
    wxWindow* const parentMarker = reinterpret_cast<wxWindow*>(&frameBytes);
};

} // namespace

// Yes to the question: each file holds the new oversteps and the history record, its entry of
// the folder list is read again, the window and the log tell every step, and the watcher is
// detached for the run and attached again.
TEST_F(RedecodingTest, SavedResultsReplaceTheOverstepsAndTheListEntriesAreReadAgain)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    const std::vector<VFileName> two(files.begin(), files.begin() + 2);
    VRecordingWindows directoryWindows;
    VDirectory directory(FromFsPath(tripFolder), directoryWindows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(FromFsPath(tripFolder), VListTrails(), true));
    ASSERT_EQ(directory.files.Count(), 3u);
    // A stale count shows whether an entry was read again.
    for (const auto& entry : directory.files.Items())
        entry->oversteps = 999;

    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxYES, two, db.GetDatabase(), &directory), VRedecodingEnd::FINISHED);

    ASSERT_EQ(saveBoxes.size(), 1u);
    EXPECT_EQ(saveBoxes[0].text, SAVE_QUESTION);
    EXPECT_EQ(saveBoxes[0].caption, L"Внимание");
    EXPECT_EQ(saveBoxes[0].style, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    EXPECT_EQ(saveBoxes[0].parent, parentMarker);
    for (const VFileName& file : two)
    {
        SCOPED_TRACE(WStringToUtf8(file.GetName()));
        const std::size_t stored = StoredOversteps(file);
        EXPECT_GT(stored, 0u);
        EXPECT_EQ(LastHistoryText(file), L"Перешифровка отступлений программой Sledix 3.77.29223");
        const auto& entry = directory.files.At(directory.files.Find(file));
        EXPECT_EQ(entry->oversteps, static_cast<std::int32_t>(stored));
    }
    EXPECT_EQ(StoredOversteps(files[2]), 0u);
    EXPECT_EQ(directory.files.At(directory.files.Find(files[2]))->oversteps, 999);

    EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f", L"b.t6f"}));
    EXPECT_TRUE(HasSummary(log, 2));
    const std::vector<std::wstring> info = log.LinesOf(LOG_LEVEL_INFO);
    for (const VFileName& file : two)
        EXPECT_EQ(CountOf(info, L"Перешифровка файла " + file.GetPath()), 1u);
    EXPECT_EQ(CountOf(info, NOT_SAVED), 0u);

    ASSERT_EQ(windows.GetWindows().size(), 1u);
    // A line for the run and one for each file, which tells that file's steps only.
    EXPECT_EQ(windows.GetWindows()[0].levels, 3u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Оценка ГРК");
    EXPECT_TRUE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Подготовка списка файлов", L"Файл 1 из 2: a.t6f", L"Файл 2 из 2: b.t6f",
                                         L"Перешифровка файлов: 2"}));
    for (const auto& [line, name] : {std::pair<unsigned, std::wstring>{1, L"a.t6f: "}, {2, L"b.t6f: "}})
    {
        SCOPED_TRACE(line);
        const std::vector<std::wstring> steps = windows.GetProgress().Messages(line);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), name + L"Загрузка априорных данных");
        for (const std::wstring& step : steps)
            EXPECT_TRUE(boost::starts_with(step, name)) << WStringToUtf8(step);
        EXPECT_TRUE(boost::starts_with(steps.back(), name + L"Запись в файл ")) << WStringToUtf8(steps.back());
    }
    EXPECT_EQ(watcherCalls, (std::vector<std::string>{"detach", "attach"}));
}

// No to the question: every file is recalculated and logged, but stays byte for byte as it was,
// and no entry is read again.
TEST_F(RedecodingTest, WithoutSavingEveryFileStaysAsItWas)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    VRecordingWindows directoryWindows;
    VDirectory directory(FromFsPath(tripFolder), directoryWindows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(FromFsPath(tripFolder), VListTrails(), true));
    for (const auto& entry : directory.files.Items())
        entry->oversteps = 999;
    const std::map<std::wstring, std::string> before = Bytes();

    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxNO, files, db.GetDatabase(), &directory), VRedecodingEnd::FINISHED);

    EXPECT_TRUE(Bytes() == before) << "a file changed";
    EXPECT_EQ(CountOf(log.LinesOf(LOG_LEVEL_INFO), NOT_SAVED), 3u);
    EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f", L"b.t6f", L"c.t6f"}));
    EXPECT_TRUE(HasSummary(log, 3));
    for (const auto& entry : directory.files.Items())
        EXPECT_EQ(entry->oversteps, 999) << WStringToUtf8(entry->file.GetName());
}

// Cancel in the form or in the question: no window, no line of the log, no file touched; the
// watcher is attached again all the same.
TEST_F(RedecodingTest, CancelInTheFormOrTheQuestionDoesNothing)
{
    struct Case
    {
        const char* name;
        bool formAnswered;
        int saveAnswer;
        std::size_t questions;
    };
    for (const Case& c : {Case{"form", false, wxYES, 0}, Case{"question", true, wxCANCEL, 1}})
    {
        SCOPED_TRACE(c.name);
        choices = c.formAnswered ? std::optional<VRedecodingChoices>(VRedecodingChoices{0, false}) : std::nullopt;
        watcherCalls.clear();
        const std::map<std::wstring, std::string> before = Bytes();
        const VDebugLogCapture log;
        EXPECT_EQ(Run(c.saveAnswer), VRedecodingEnd::CANCELLED);
        EXPECT_EQ(saveBoxes.size(), c.questions);
        EXPECT_TRUE(windows.GetWindows().empty());
        EXPECT_EQ(stagesMade.load(), 0);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(Bytes() == before) << "a file changed";
        EXPECT_EQ(watcherCalls, (std::vector<std::string>{"detach", "attach"}));
    }
}

// Sources 0 and 1 load from the database on the trip's date and on the current one; source 2
// takes the file's own information and never needs the database. A load that fails is logged
// and the next file follows.
TEST_F(RedecodingTest, EachSourceTakesItsInformationAndAFailedLoadSkipsTheFile)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    const std::vector<VFileName> two(files.begin(), files.begin() + 2);
    const std::shared_ptr<VIBDatabase> neverConnected = std::make_shared<VIBDatabase>();
    enum Database
    {
        FIXTURE,
        NONE,
        DISCONNECTED,
    };
    struct Case
    {
        std::int32_t source;
        Database database;
        // The text before the date of the information's line; empty when nothing loads.
        std::wstring mode;
        // The information's date, or (empty) the current date.
        std::wstring date;
    };
    const std::wstring fixture = L"База данных ТОРВ-6 (УТН-436/р)";
    const std::wstring rideDate = L"15.06.2024 10:00:00";
    for (const Case& c : {Case{0, FIXTURE, fixture, rideDate}, Case{1, FIXTURE, fixture, L""},
                          Case{2, FIXTURE, L"", L"00.00.0000 00:00:00"}, Case{2, NONE, L"", L"00.00.0000 00:00:00"},
                          Case{2, DISCONNECTED, L"", L"00.00.0000 00:00:00"}, Case{0, NONE, L"", L""},
                          Case{1, DISCONNECTED, L"", L""}})
    {
        SCOPED_TRACE(testing::Message() << "source " << c.source << ", database " << c.database);
        choices = VRedecodingChoices{c.source, false};
        const std::shared_ptr<VIBDatabase> database =
            c.database == FIXTURE ? db.GetDatabase() : c.database == NONE ? nullptr : neverConnected;
        const bool loads = c.database == FIXTURE || c.source == 2;
        const VDebugLogCapture log;
        const VTime before = VTime::CurrentTime();
        ASSERT_EQ(Run(wxNO, two, database), VRedecodingEnd::FINISHED);
        const VTime after = VTime::CurrentTime();

        std::vector<std::wstring> modes;
        for (const std::wstring& line : log.LinesOf(LOG_LEVEL_INFO))
            if (boost::starts_with(line, L"Режим формирования априорной информации: "))
                modes.push_back(line.substr(std::wstring(L"Режим формирования априорной информации: ").size()));
        std::vector<std::wstring> failures;
        for (const std::wstring& line : log.LinesOf(LOG_LEVEL_ERROR))
            if (boost::starts_with(line, L"Не удалось загрузить априорные данные для файла "))
                failures.push_back(line);
        EXPECT_TRUE(HasSummary(log, 2));
        if (!loads)
        {
            EXPECT_TRUE(modes.empty());
            EXPECT_EQ(failures, (std::vector<std::wstring>{L"Не удалось загрузить априорные данные для файла " +
                                                               two[0].GetPath(),
                                                           L"Не удалось загрузить априорные данные для файла " +
                                                               two[1].GetPath()}));
            EXPECT_TRUE(Finished(log).empty());
            continue;
        }
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f", L"b.t6f"}));
        ASSERT_EQ(modes.size(), 2u);
        for (const std::wstring& line : modes)
        {
            ASSERT_TRUE(boost::starts_with(line, c.mode + L"; ")) << WStringToUtf8(line);
            const std::wstring date = line.substr(c.mode.size() + 2);
            if (!c.date.empty())
            {
                EXPECT_EQ(date, c.date);
                continue;
            }
            const VTime stamp = ParseTime(WStringToUtf8(date));
            EXPECT_FALSE(stamp < before) << WStringToUtf8(date);
            EXPECT_FALSE(after < stamp) << WStringToUtf8(date);
        }
    }
}

// A file whose information does not load from the database (it lies beyond the fixture way) is
// logged and skipped; the next one is re-decoded.
TEST_F(RedecodingTest, AFileOutsideTheDatabaseWayIsSkippedAndTheNextFollows)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    VSyntheticTripSpec outside = MeasurementTripSpec(1000, 7);
    outside.startCoordinate = 15000;
    const VFileName beyond(FromFsPath(tripFolder / "beyond.t6f"));
    WriteMeasurementTrip(beyond.GetPath(), outside);

    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxNO, {beyond, files[0]}, db.GetDatabase()), VRedecodingEnd::FINISHED);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(CountOf(errors, L"Не удалось загрузить априорные данные для файла " + beyond.GetPath()), 1u);
    EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f"}));
    EXPECT_TRUE(HasSummary(log, 2));
}

// A file that does not open is logged with the data set's reason at level 1 and counted; it gets
// no a-priori load and no recalculation, and the next file follows.
TEST_F(RedecodingTest, AFileThatDoesNotOpenIsLoggedAndSkipped)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    const VFileName missing(FromFsPath(tripFolder / "missing.t6f"));
    const VFileName garbage(FromFsPath(tripFolder / "garbage.t6f"));
    WriteBytes(garbage.GetFsPath(), "not a trip file at all");

    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxYES, {missing, garbage, files[0]}, db.GetDatabase()), VRedecodingEnd::FINISHED);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    for (const VFileName& file : {missing, garbage})
    {
        SCOPED_TRACE(WStringToUtf8(file.GetName()));
        EXPECT_EQ(CountOf(errors, L"Не удалось открыть файл для чтения (" + file.GetPath() + L")"), 1u);
        EXPECT_EQ(CountOf(errors, L"Не удалось загрузить априорные данные для файла " + file.GetPath()), 0u);
        EXPECT_EQ(CountOf(errors, L"Перешифровка файла " + file.GetPath() + L" завершена с ошибкой"), 0u);
    }
    EXPECT_EQ(stagesMade.load(), 1);
    EXPECT_FALSE(fs::exists(missing.GetFsPath()));
    EXPECT_EQ(ReadBytes(garbage.GetFsPath()), "not a trip file at all");
    EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f"}));
    EXPECT_TRUE(HasSummary(log, 3));
}

// A finished run's end counts the files that did not open or whose information did not load as
// failed (a skipped one is not), and names the output folder of each recalculated file, once in
// the log after the file and once in what it hands to the end report.
TEST_F(RedecodingTest, TheEndCountsTheFailedFilesAndNamesTheFoldersOfTheResults)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    const VFileName missing(FromFsPath(tripFolder / "missing.t6f"));
    VSyntheticTripSpec outside = MeasurementTripSpec(1000, 7);
    outside.startCoordinate = 15000;
    const VFileName beyond(FromFsPath(tripFolder / "beyond.t6f"));
    WriteMeasurementTrip(beyond.GetPath(), outside);

    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxNO, {missing, files[0], beyond, files[1]}, db.GetDatabase()), VRedecodingEnd::FINISHED);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].files, 4u);
    EXPECT_EQ(ends[0].failed, 2u);
    const std::vector<std::wstring> summary = log.LinesOf(LOG_LEVEL_INFO);
    EXPECT_TRUE(std::any_of(summary.begin(), summary.end(), [](const std::wstring& line) {
        return boost::starts_with(line, L"Перешифровка 4 файлов заняла ") &&
               boost::ends_with(line, L" сек. Не удалось перешифровать файлов: 2 из 4");
    }));

    // Each file's results in a folder of its own under the spooler of the run's folder set.
    ASSERT_EQ(ends[0].folders.size(), 2u);
    const std::vector<std::wstring> info = log.LinesOf(LOG_LEVEL_INFO);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const std::wstring& folder = ends[0].folders[i];
        SCOPED_TRACE(WStringToUtf8(folder));
        EXPECT_TRUE(fs::is_directory(ToFsPath(folder)));
        EXPECT_TRUE(boost::starts_with(folder, folders.GetSpoolerFolder().GetPath())) << WStringToUtf8(folder);
        const std::size_t named =
            CountOf(info, L"Результаты перешифровки файла " + files[0].GetPath() + L" записаны в папку " + folder) +
            CountOf(info, L"Результаты перешифровки файла " + files[1].GetPath() + L" записаны в папку " + folder);
        EXPECT_EQ(named, 1u);
    }
    EXPECT_NE(ends[0].folders[0], ends[0].folders[1]);

    // Without a failure the end still names the folder.
    ends.clear();
    ASSERT_EQ(Run(wxNO, {files[2]}, db.GetDatabase()), VRedecodingEnd::FINISHED);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].files, 1u);
    EXPECT_EQ(ends[0].failed, 0u);
    EXPECT_EQ(ends[0].folders.size(), 1u);
}

// The box at the end of a run: the failed files, the folder of the results (the one folder, or
// the folder that holds several) with the question whether to open it; Yes opens it, a folder
// that no program opens is said in a box of its own; nothing to tell shows nothing.
TEST(RedecodingEndTest, TheBoxTellsTheFailuresAndOffersTheFolderOfTheResults)
{
    const std::wstring spooler = L"/home/u/Sledix3/spooler";
    const std::wstring one = spooler + L"/2026-12-29 010203 90001-1";
    const std::wstring other = spooler + L"/2026-12-29 010210 90001-2";
    const std::wstring offer = L"Результаты перешифровки записаны в папку\n";
    struct Case
    {
        const char* name;
        VRedecodingSummary summary;
        int answer;
        // Empty: no box.
        std::wstring text;
        long style;
        std::vector<std::wstring> opened;
    };
    const std::wstring failedOne = L"Не удалось перешифровать файлов: 1 из 3. Причины записаны в журнал.";
    const std::vector<Case> cases = {
        {"one folder, yes", {2, 0, {one}}, wxYES, offer + one + L"\n\nОткрыть папку?", wxYES_NO | wxICON_QUESTION, {one}},
        {"one folder, no", {2, 0, {one}}, wxNO, offer + one + L"\n\nОткрыть папку?", wxYES_NO | wxICON_QUESTION, {}},
        {"two folders", {3, 1, {one, other}}, wxYES,
         failedOne + L"\n\n" + offer + spooler + L"\n\nОткрыть папку?", wxYES_NO | wxICON_ERROR, {spooler}},
        {"all failed", {1, 1, {}}, wxOK,
         L"Не удалось перешифровать файлов: 1 из 1. Причины записаны в журнал.", wxOK | wxICON_ERROR, {}},
        {"nothing to tell", {1, 0, {}}, wxOK, L"", 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VMessageBoxRecorder boxes(c.answer);
        std::vector<std::wstring> opened;
        char parentBytes = 0;
        wxWindow* const parent = reinterpret_cast<wxWindow*>(&parentBytes);
        ReportRedecodingEnd(parent, c.summary, [&opened](const std::wstring& folder) { opened.push_back(folder); });
        EXPECT_EQ(opened, c.opened);
        if (c.text.empty())
        {
            EXPECT_TRUE(boxes.GetBoxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.text);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Оценка ГРК");
        EXPECT_EQ(boxes.GetBoxes()[0].style, c.style);
        EXPECT_EQ(boxes.GetBoxes()[0].parent, parent);
    }

    // No program for folders: the reason in a box, nothing thrown.
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_NO_THROW(ReportRedecodingEnd(nullptr, {1, 0, {one}}, [](const std::wstring&) {
        throw std::runtime_error("Не удалось выполнить команду по умолчанию. xdg-open");
    }));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[1].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(boxes.GetBoxes()[1].text, L"Не удалось открыть папку " + one +
                                            L": не запускается программа просмотра папок.\n\n"
                                            L"Не удалось выполнить команду по умолчанию. xdg-open");
}

// The end box as the user sees it after a run where one of three files failed: the count, the
// folder of the results and the question, with the error icon; its Yes opens the folder.
TEST(RedecodingEndWindowTest, TheBoxOfARunWithAFailedFileShowsTheCountAndOffersTheFolder)
{
    SLEDIX_START_WINDOW_TEST();
    const std::wstring folder = L"/home/u/Sledix3/spooler/2026-12-29 010203 90001-1";
    std::vector<std::wstring> opened;
    VTestPicture picture;
    RunShownModalSteps({{L"Оценка ГРК",
                         [&picture](wxDialog& dialog) {
                             picture = GrabPainted(dialog);
                             Press(dialog, wxID_YES);
                         }}},
                       [&] {
                           ReportRedecodingEnd(nullptr, {3, 1, {folder}},
                                               [&opened](const std::wstring& shown) { opened.push_back(shown); });
                       });
    EXPECT_TRUE(MatchesGolden(picture, AdminGolden("redecodingend.png"), TEXT_PICTURE));
    EXPECT_EQ(opened, std::vector<std::wstring>{folder});
}

// The passport question over three files whose information the fixture database gives with
// errors, with the results saved: who is asked, which files are re-decoded, skipped or left.
TEST_F(RedecodingTest, PassportWarningsAskSkipOrGoOnAsAnsweredAndRemembered)
{
    struct Case
    {
        const char* name;
        const wchar_t* option;
        std::vector<VRichAnswer> answers;
        std::size_t questions;
        std::vector<std::wstring> finished;
        std::size_t skipped;
        VRedecodingEnd end;
    };
    const std::vector<std::wstring> all{L"a.t6f", L"b.t6f", L"c.t6f"};
    const std::vector<Case> cases{
        {"option off", L"Нет", {}, 0, all, 0, VRedecodingEnd::FINISHED},
        {"go on, remembered", L"Да", {{wxYES, true}}, 1, all, 0, VRedecodingEnd::FINISHED},
        {"go on, asked each time", L"Да", {{wxYES, false}, {wxYES, false}, {wxYES, false}}, 3, all, 0,
         VRedecodingEnd::FINISHED},
        {"skip, remembered", L"Да", {{wxNO, true}}, 1, {}, 3, VRedecodingEnd::FINISHED},
        {"skip, asked each time", L"Да", {{wxNO, false}, {wxNO, false}, {wxNO, false}}, 3, {}, 3,
         VRedecodingEnd::FINISHED},
        {"skip once, then go on", L"Да", {{wxNO, false}, {wxYES, true}}, 2, {L"b.t6f", L"c.t6f"}, 1,
         VRedecodingEnd::FINISHED},
        {"stop at the second", L"Да", {{wxYES, false}, {wxCANCEL, true}}, 2, {L"a.t6f"}, 0, VRedecodingEnd::STOPPED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from the files as written.
        WriteTrips();
        const std::map<std::wstring, std::string> before = Bytes();
        const VScopedDetectOption option(L"SHOW_PASSPORT_WARNINGS", c.option);
        VRichMessageBoxRecorder questions(c.answers);
        const VDebugLogCapture log;
        EXPECT_EQ(Run(wxYES), c.end);

        EXPECT_EQ(questions.GetQuestions().size(), c.questions);
        EXPECT_EQ(Finished(log), c.finished);
        const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
        EXPECT_EQ(CountOf(warnings, L"Файл пропущен"), c.skipped);
        // The information's own text is logged for every file that got so far, as an error.
        const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
        const std::size_t reached = c.end == VRedecodingEnd::STOPPED ? 2 : 3;
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::wstring& line) {
                                    return boost::starts_with(line, L"Отсутствуют скорости по приказу на участке:");
                                }),
                  static_cast<std::ptrdiff_t>(reached));
        const std::map<std::wstring, std::string> after = Bytes();
        for (const std::wstring& name : all)
        {
            const bool done = std::find(c.finished.begin(), c.finished.end(), name) != c.finished.end();
            EXPECT_EQ(after.at(name) == before.at(name), !done) << WStringToUtf8(name);
        }
        EXPECT_EQ(HasSummary(log, 3), c.end == VRedecodingEnd::FINISHED);
        EXPECT_EQ(CountOf(warnings, STOPPED), c.end == VRedecodingEnd::STOPPED ? 1u : 0u);
        EXPECT_EQ(windows.GetOpenCount(), 0);
        watcherCalls.clear();
        stagesMade = 0;
    }
}

// What the passport question shows: the fixed texts, the three labels, the check box checked,
// and the information's own text, trimmed, unfolded under it; over the frame.
TEST_F(RedecodingTest, ThePassportQuestionShowsTheInformationsText)
{
    VRichMessageBoxRecorder questions({{wxYES, true}});
    ASSERT_EQ(Run(wxNO, {files[0]}, db.GetDatabase()), VRedecodingEnd::FINISHED);
    ASSERT_EQ(questions.GetQuestions().size(), 1u);
    const VRichMessageBox& question = questions.GetQuestions()[0];
    EXPECT_EQ(question.caption, L"Внимание!");
    EXPECT_EQ(question.text, L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.");
    EXPECT_EQ(question.style, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    EXPECT_EQ(question.parent, parentMarker);
    EXPECT_EQ(question.checkBoxText, L"Больше не спрашивать.");
    EXPECT_TRUE(question.checked);
    EXPECT_EQ(question.yesLabel, L"Продолжить");
    EXPECT_EQ(question.noLabel, L"Пропустить");
    EXPECT_EQ(question.cancelLabel, L"Прервать");
    EXPECT_TRUE(boost::starts_with(question.detailedText, L"Отсутствуют скорости по приказу на участке:\n"))
        << WStringToUtf8(question.detailedText);
    EXPECT_EQ(question.detailedText, TrimCopy(question.detailedText));
}

// The file's own information without a text neither asks nor skips, even with the question on.
TEST_F(RedecodingTest, InformationWithoutATextAsksNothing)
{
    choices = VRedecodingChoices{2, false};
    VRichMessageBoxRecorder questions;
    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxNO), VRedecodingEnd::FINISHED);
    EXPECT_TRUE(questions.GetQuestions().empty());
    EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f", L"b.t6f", L"c.t6f"}));
    EXPECT_EQ(CountOf(log.LinesOf(LOG_LEVEL_WARN), L"Файл пропущен"), 0u);
}

// Cancel in the progress window: every file in work stops at its next kilometre, or before its
// results are saved, without being saved, and no other is begun; the files that ended keep their
// results, the others are untouched, and no summary is written. One file at a time, Cancel comes
// inside the second file or as the first one ends, before its results are saved; three at a time,
// inside all three. Each run is held where the Cancel comes until it has reached the runs.
TEST_F(RedecodingTest, CancelInTheProgressWindowStopsTheRunUnsaved)
{
    struct Case
    {
        const char* name;
        std::size_t parallel;
        int holdFromStage;
        int stopWhenHeld;
        int stopWhenStageEnds;
        int fewestStages;
        int mostStages;
        bool firstDone;
    };
    for (const Case& c : {Case{"inside the second file", 1, 2, 1, 0, 2, 2, true},
                          Case{"as the first file ends", 1, 0, 0, 1, 1, 1, false},
                          Case{"inside all three at once", 3, 1, 3, 0, 3, 3, false}})
    {
        SCOPED_TRACE(c.name);
        const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
        WriteTrips();
        stagesMade = 0;
        runsHeld = 0;
        holdFromStage = c.holdFromStage;
        stopWhenHeld = c.stopWhenHeld;
        stopWhenStageEnds = c.stopWhenStageEnds;
        stop.Reset();
        services.parallel = c.parallel;
        const std::map<std::wstring, std::string> before = Bytes();
        const VDebugLogCapture log;
        EXPECT_EQ(Run(wxYES), VRedecodingEnd::STOPPED);
        EXPECT_GE(stagesMade.load(), c.fewestStages);
        EXPECT_LE(stagesMade.load(), c.mostStages);
        const std::map<std::wstring, std::string> after = Bytes();
        EXPECT_EQ(after.at(L"a.t6f") == before.at(L"a.t6f"), !c.firstDone);
        if (c.firstDone)
        {
            EXPECT_EQ(LastHistoryText(files[0]), L"Перешифровка отступлений программой Sledix 3.77.29223");
        }
        EXPECT_TRUE(after.at(L"b.t6f") == before.at(L"b.t6f")) << "a file in work changed";
        EXPECT_TRUE(after.at(L"c.t6f") == before.at(L"c.t6f")) << "a later file changed";
        EXPECT_EQ(Finished(log), c.firstDone ? std::vector<std::wstring>{L"a.t6f"} : std::vector<std::wstring>{});
        EXPECT_EQ(CountOf(log.LinesOf(LOG_LEVEL_WARN), STOPPED), 1u);
        EXPECT_FALSE(HasSummary(log, 3));
        EXPECT_EQ(windows.GetOpenCount(), 0);
    }
}

// An exception of the form leaves the command, but the watcher is attached to the frame again and
// the progress window is closed. A tape stage that fails fails its file only: each file is logged
// with the reason, stays as it was, and the command ends.
TEST_F(RedecodingTest, AFailureInsideTheRunGivesTheWatcherBack)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    struct Case
    {
        const char* name;
        bool inForm;
    };
    for (const Case& c : {Case{"form", true}, Case{"recalculation", false}})
    {
        SCOPED_TRACE(c.name);
        watcherCalls.clear();
        UseTestServices();
        if (c.inForm)
            services.askChoices = [](wxWindow*) -> std::optional<VRedecodingChoices> {
                throw std::runtime_error("Object VDetectOptions is not initialaized.");
            };
        else
            services.makeTapeStage = [](const VTapeStageSettings&) -> std::unique_ptr<VKmStage> {
                throw VSimpleException(L"Лента не построена", L"", V_SOURCE);
            };
        const std::map<std::wstring, std::string> before = Bytes();
        VMessageBoxRecorder boxes(wxYES);
        const VDebugLogCapture log;
        if (c.inForm)
            EXPECT_ANY_THROW(RedecodeTripFiles(parentMarker, files, db.GetDatabase(), nullptr, false,
                                               WatcherSwitch(), services));
        else
        {
            EXPECT_EQ(RedecodeTripFiles(parentMarker, files, db.GetDatabase(), nullptr, false, WatcherSwitch(),
                                        services),
                      VRedecodingEnd::FINISHED);
            const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
            for (const VFileName& file : files)
                EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                        [&](const std::wstring& line) {
                                            return boost::starts_with(line, L"Перешифровка файла " + file.GetPath() +
                                                                                L" завершена с ошибкой: ") &&
                                                   line.find(L"Лента не построена") != std::wstring::npos;
                                        }),
                          1)
                    << WStringToUtf8(file.GetName());
            EXPECT_TRUE(Finished(log).empty());
        }
        EXPECT_EQ(watcherCalls, (std::vector<std::string>{"detach", "attach"}));
        EXPECT_EQ(windows.GetOpenCount(), 0);
        EXPECT_TRUE(Bytes() == before) << "a file changed";
    }
}

namespace {

// The operator's three corrections of a re-decoded trip file, made through the correction
// commands as the correction list makes them, and saved: the alignment fault at 11 km 10 m
// deleted, the left pit at 11 km 202 m changed to 18, a level overstep inserted at 10 km 900 m.
class CorrectedRedecodingTest : public RedecodingTest
{
protected:
    void SetUp() override
    {
        RedecodingTest::SetUp();
        quiet.emplace(L"SHOW_PASSPORT_WARNINGS", L"Нет");
        file = files[0];
        ASSERT_EQ(Run(wxYES, {file}, db.GetDatabase()), VRedecodingEnd::FINISHED);
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(file, 2));
        ASSERT_TRUE(dataSet.Load(OVRS3));
        VOverstepAnalysisList& list = dataSet.GetOverstepAnalysis();
        const VOverstepAnalysisList::VEntry alignment = Find(list, 13);
        const VOverstepAnalysisList::VEntry pit = Find(list, 5);
        ASSERT_TRUE(alignment && pit);
        VOverstepCorrections corrections(list);
        corrections.SetReasonDialog([](const boost::shared_ptr<VOverstepAnalysis>&, int) {
            return VReasonAnswer{true, 3, 0};
        });
        corrections.SetEditor([](const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind) {
            if (overstep)
            {
                overstep->SetValue(18);
                return VEditorAnswer{true, overstep, 1, 2};
            }
            auto inserted = boost::make_shared<VOverstepAnalysis>();
            inserted->SetType(11);
            inserted->SetDegree(2);
            inserted->SetCoordinates(VWayCoord(10, 900), 10900);
            inserted->SetExtent(10895, 10905);
            inserted->SetValue(30);
            inserted->SetLength(10);
            inserted->SetCorrection(kind, 1, 1);
            inserted->RecomputeHash();
            inserted->SetEdited();
            inserted->SetModified();
            return VEditorAnswer{true, inserted, 0, 0};
        });
        corrections.Run(COMMAND_DELETE, {alignment->GetHash()}, nullptr);
        corrections.Run(COMMAND_CHANGE, {pit->GetHash()}, nullptr);
        corrections.Run(COMMAND_INSERT, {}, nullptr);
        ASSERT_EQ(corrections.GetChangeLog().size(), 3u);
        dataSet.MarkChanged(OVRS3);
        ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
        corrected = InForce(file);
    }

    // The first overstep in force of the code.
    static VOverstepAnalysisList::VEntry Find(const VOverstepAnalysisList& list, std::uint32_t code)
    {
        for (const VOverstepAnalysisList::VEntry& entry : list.GetVisible())
            if (entry->GetCode() == code)
                return entry;
        return nullptr;
    }

    // The oversteps in force the file stores, with their correction marks and exclusions.
    static std::vector<std::wstring> InForce(const VFileName& file)
    {
        VDataSet saved;
        saved.Open(file, 1);
        std::vector<std::wstring> rows;
        if (!saved.Load(OVRS3))
            return rows;
        for (const VOverstepAnalysisList::VEntry& entry : saved.GetOverstepAnalysis().GetVisible())
            rows.push_back(entry->GetDescription() + L" | " + entry->GetCorrectionKindText() + L" | " +
                           (entry->IsExcluded() ? entry->GetExclReason() : L"-"));
        return rows;
    }

    static std::size_t Corrected(const std::vector<std::wstring>& rows)
    {
        return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const std::wstring& row) {
            return row.find(L" | -") == std::wstring::npos || row.find(L"Вставка") != std::wstring::npos;
        }));
    }

    std::optional<VScopedDetectOption> quiet;
    VFileName file;
    std::vector<std::wstring> corrected;
};

} // namespace

// The same options find the same oversteps: all three corrections are kept, the save question is
// asked once as always, and the file's oversteps in force are those it had before.
TEST_F(CorrectedRedecodingTest, TheSameOptionsKeepEveryCorrection)
{
    ASSERT_EQ(Corrected(corrected), 3u);
    const VDebugLogCapture log;
    ASSERT_EQ(Run(wxYES, {file}, db.GetDatabase()), VRedecodingEnd::FINISHED);
    ASSERT_EQ(saveBoxes.size(), 1u) << "no question of lost corrections";
    EXPECT_EQ(InForce(file), corrected);
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Корректировки отступлений файла " + file.GetPath() +
                                            L": сохранено 3, потеряно 0"));
    EXPECT_EQ(LastHistoryText(file), L"Перешифровка отступлений программой Sledix 3.77.29223");
}

// Without the left pit channel the changed pit is not found again: the question after the run
// names it for its file, No by default; No leaves the file byte for byte as it was, Yes writes it
// with the two other corrections.
TEST_F(CorrectedRedecodingTest, ACorrectionThatCannotBeKeptIsNamedAndNoLeavesTheFile)
{
    const VScopedDetectOption noPits(L"USE_PIT_LEFT", L"Нет");
    const std::string before = ReadBytes(file.GetFsPath());
    VRecordingWindows directoryWindows;
    VDirectory directory(FromFsPath(tripFolder), directoryWindows.Factory());
    ASSERT_TRUE(directory.UpdateFiles(FromFsPath(tripFolder), VListTrails(), true));
    directory.files.At(directory.files.Find(file))->oversteps = 999;
    const VDebugLogCapture log;
    {
        VMessageBoxRecorder boxes(wxYES);
        boxes.AnswerInTurn({wxYES, wxNO});
        ASSERT_EQ(RedecodeTripFiles(parentMarker, {file}, db.GetDatabase(), &directory, false, WatcherSwitch(),
                                    services),
                  VRedecodingEnd::FINISHED);
        ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
        const VMessageBox& question = boxes.GetBoxes()[1];
        EXPECT_EQ(question.caption, L"Внимание");
        EXPECT_EQ(question.style, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
        EXPECT_EQ(question.parent, parentMarker);
        EXPECT_EQ(question.text, LostCorrectionsQuestion({{L"a.t6f", {L"Изменение параметров отступления: 11 км 202 м Пр.лв"}}}));
    }
    EXPECT_EQ(ReadBytes(file.GetFsPath()), before) << "No leaves the file as it was";
    EXPECT_EQ(directory.files.At(directory.files.Find(file))->oversteps, 999);
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Корректировки отступлений файла " + file.GetPath() +
                                            L": сохранено 2, потеряно 1 (Изменение параметров отступления: 11 км 202 м "
                                            L"Пр.лв)"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Файл " + file.GetPath() + L" оставлен без изменений: корректировки сохранены"));
    EXPECT_TRUE(HasSummary(log, 1));
    EXPECT_EQ(ends.back().failed, 0u);

    VMessageBoxRecorder boxes(wxYES);
    ASSERT_EQ(RedecodeTripFiles(parentMarker, {file}, db.GetDatabase(), &directory, false, WatcherSwitch(), services),
              VRedecodingEnd::FINISHED);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    const std::vector<std::wstring> saved = InForce(file);
    EXPECT_EQ(Corrected(saved), 2u);
    EXPECT_EQ(directory.files.At(directory.files.Find(file))->oversteps, static_cast<std::int32_t>(StoredOversteps(file)));
}

// The question names every file that would lose corrections, each with its own, one a line.
TEST(LostCorrectionsQuestionTest, NamesEachFileWithItsCorrections)
{
    EXPECT_EQ(LostCorrectionsQuestion({{L"a.t6f", {L"Удаление: 11 км 401 м Пр.лв 3"}},
                                       {L"b.t6f", {L"Удаление: 2 км 5 м Уш 2", L"Изменение параметров отступления: 3 км 0 м П 3"}}}),
              L"Сохранить результаты перешифровки?\n\nКорректировки, которые будут потеряны:\na.t6f:\n    Удаление: 11 "
              L"км 401 м Пр.лв 3\nb.t6f:\n    Удаление: 2 км 5 м Уш 2\n    Изменение параметров отступления: 3 км 0 м П "
              L"3\n\n«Да» сохранит эти файлы без этих корректировок, «Нет» оставит их без изменений.");
}

namespace {

// The program's progress window with its lines open to the test.
class VOpenProgressWindow : public VProgressWindow
{
public:
    using VProgressWindow::GetMessageLine;
    using VProgressWindow::VProgressWindow;
};


// The run under the program's own progress window, whose Cancel a timer presses, the stop
// question answered Yes.
class RedecodingProgressWindowTest : public RedecodingTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        RedecodingTest::SetUp();
    }
};

} // namespace

// The command's own window has a line for each file, which shows that file's run while the
// files run at once; Cancel there stops them all: every file stays as it was and no summary is
// written. Each file waits at its first kilometre until the Cancel has reached it.
TEST_F(RedecodingProgressWindowTest, CancelInTheWindowStopsTheRun)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    services.parallel = 3;
    holdFromStage = 1;
    bool hadCancel = false;
    VOpenProgressWindow* shown = nullptr;
    services.newProgress = [&](unsigned levels, const std::wstring& title, bool allowCancel) {
        auto window = std::make_unique<VOpenProgressWindow>(levels, title, allowCancel, wxTheApp->GetTopWindow(), true);
        window->SetCancelQuestion([](wxWindow*) { return true; });
        hadCancel = window->FindWindow(wxID_CANCEL) != nullptr;
        shown = window.get();
        return std::make_unique<VStopAskedProgress>(std::move(window), stop);
    };
    // What each file's line showed once all three were decoding, and the dark pixels of its text.
    std::vector<std::wstring> lines;
    std::vector<int> textPixels;
    const auto allRunning = [&] {
        for (unsigned line = 1; line <= 3; ++line)
        {
            const std::wstring name = files[line - 1].GetName() + L": ";
            const std::wstring label = shown->GetMessageLine(line)->GetLabel().ToStdWstring();
            if (!boost::starts_with(label, name + L"Расшифровка"))
                return false;
        }
        return true;
    };
    bool pressed = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!shown || pressed || runsHeld.load() != 3 || !allRunning())
            return;
        // The lines are looked at once the screen shows them: until then the next tick looks
        // again, the files waiting meanwhile.
        const VTestPicture picture = GrabClientArea(*shown);
        std::vector<int> pixels;
        for (unsigned line = 0; line <= 3; ++line)
            pixels.push_back(DarkPixels(picture, *shown, *shown->GetMessageLine(line)));
        if (std::any_of(pixels.begin(), pixels.end(), [](int count) { return count <= 50; }))
            return;
        textPixels = pixels;
        for (unsigned line = 0; line <= 3; ++line)
            lines.push_back(shown->GetMessageLine(line)->GetLabel().ToStdWstring());
        wxWindow* cancel = shown->FindWindow(wxID_CANCEL);
        pressed = true;
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->ProcessWindowEvent(click);
    });
    timer.Start(20);
    const std::map<std::wstring, std::string> before = Bytes();
    const VDebugLogCapture log;
    EXPECT_EQ(Run(wxYES), VRedecodingEnd::STOPPED);
    timer.Stop();
    EXPECT_TRUE(hadCancel);
    ASSERT_TRUE(pressed);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"Перешифровка файлов: 3");
    for (std::size_t line = 0; line < lines.size(); ++line)
        EXPECT_GT(textPixels[line], 50) << WStringToUtf8(lines[line]);
    EXPECT_TRUE(Bytes() == before) << "a file changed";
    EXPECT_EQ(CountOf(log.LinesOf(LOG_LEVEL_WARN), STOPPED), 1u);
    EXPECT_FALSE(HasSummary(log, 3));
    WaitFor(
        [] {
            return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                                [](wxWindow* window) { return dynamic_cast<VProgressWindow*>(window) != nullptr; });
        },
        "the progress window to close");
    EXPECT_EQ(std::count_if(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                            [](wxWindow* window) { return dynamic_cast<VProgressWindow*>(window) != nullptr; }),
              0);
}

namespace {

// The command's window, which counts the runs that wait in it for the answer to its stop question.
class VWaitCountingProgress : public VProgressInterface
{
public:
    explicit VWaitCountingProgress(std::unique_ptr<VProgressInterface> window) : window(std::move(window)) {}
    void SetRange(unsigned level, int range) override { window->SetRange(level, range); }
    void SetPosition(unsigned level, int value) override { window->SetPosition(level, value); }
    void Step(unsigned level) override { window->Step(level); }
    void SetMessage(unsigned level, const wchar_t* text) override { window->SetMessage(level, text); }
    void SetTitle(const wchar_t* text) override { window->SetTitle(text); }
    bool GetStopFlag() override { return window->GetStopFlag(); }
    void Update() override { window->Update(); }
    bool WaitForStopAnswer() override
    {
        ++waiting;
        const bool stop = window->WaitForStopAnswer();
        --waiting;
        return stop;
    }

    // The runs inside WaitForStopAnswer now.
    static std::atomic<int> waiting;

private:
    std::unique_ptr<VProgressInterface> window;
};

std::atomic<int> VWaitCountingProgress::waiting = 0;

} // namespace

// Cancel pressed while the three files run at once, inside them or as they end: while the question
// "Прервать текущую операцию?" is open every run waits at its next safe point and no file changes,
// however long the user takes. "Да" then stops them all unsaved; "Нет" lets them go on to their
// end, and every file is saved. Each run is held where Cancel comes until the question is open.
TEST_F(RedecodingProgressWindowTest, TheRunWaitsForTheAnswerToTheStopQuestion)
{
    const VScopedDetectOption quiet(L"SHOW_PASSPORT_WARNINGS", L"Нет");
    services.parallel = 3;
    struct Case
    {
        const char* name;
        // Cancel comes as the runs end (before their saves), else at their first kilometre.
        bool atTheEnd;
        bool yes;
    };
    for (const Case& c : {Case{"inside the files, Да", false, true}, Case{"inside the files, Нет", false, false},
                          Case{"as the files end, Да", true, true}, Case{"as the files end, Нет", true, false}})
    {
        SCOPED_TRACE(c.name);
        WriteTrips();
        std::atomic<int> held = 0;
        std::atomic<bool> asked = false;
        services.makeTapeStage = [&](const VTapeStageSettings&) {
            const auto hold = [&] {
                ++held;
                if (!WaitUntil([&] { return asked.load(); }, STOP_DEADLINE))
                    ADD_FAILURE() << "the question was not asked";
            };
            return std::make_unique<VQuietTapeStage>(c.atTheEnd ? std::function<void()>() : hold,
                                                     c.atTheEnd ? hold : std::function<void()>());
        };
        const std::map<std::wstring, std::string> before = Bytes();
        bool allWaited = false;
        bool unchangedWhileAsked = false;
        std::unique_ptr<wxTimer> timer;
        services.newProgress = [&](unsigned levels, const std::wstring& title, bool allowCancel) {
            auto window =
                std::make_unique<VOpenProgressWindow>(levels, title, allowCancel, wxTheApp->GetTopWindow(), true);
            window->SetCancelQuestion([&](wxWindow*) {
                asked = true;
                allWaited = WaitUntil([] { return VWaitCountingProgress::waiting.load() == 3; }, STOP_DEADLINE);
                unchangedWhileAsked = Bytes() == before;
                return c.yes;
            });
            auto* shown = window.get();
            // Cancel once every run is held where it comes.
            timer = std::make_unique<wxTimer>();
            timer->Bind(wxEVT_TIMER, [shown, &timer, &held](wxTimerEvent&) {
                if (held.load() != 3)
                    return;
                timer->Stop();
                wxWindow* cancel = shown->FindWindow(wxID_CANCEL);
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(cancel);
                cancel->ProcessWindowEvent(click);
            });
            timer->Start(20);
            return std::make_unique<VWaitCountingProgress>(std::move(window));
        };
        const VDebugLogCapture log;
        EXPECT_EQ(Run(wxYES), c.yes ? VRedecodingEnd::STOPPED : VRedecodingEnd::FINISHED);
        timer.reset();
        EXPECT_TRUE(asked.load());
        EXPECT_TRUE(allWaited) << "the runs went on while the question was open";
        EXPECT_TRUE(unchangedWhileAsked) << "a file changed while the question was open";
        if (c.yes)
        {
            EXPECT_TRUE(Bytes() == before) << "a file changed";
            EXPECT_TRUE(Finished(log).empty());
            EXPECT_EQ(CountOf(log.LinesOf(LOG_LEVEL_WARN), STOPPED), 1u);
            EXPECT_FALSE(HasSummary(log, 3));
        }
        else
        {
            EXPECT_EQ(Finished(log), (std::vector<std::wstring>{L"a.t6f", L"b.t6f", L"c.t6f"}));
            for (const VFileName& file : files)
                EXPECT_EQ(LastHistoryText(file), L"Перешифровка отступлений программой Sledix 3.77.29223");
            EXPECT_TRUE(HasSummary(log, 3));
        }
    }
}
