#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/externalprogram.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/sectiontail.h"
#include "live/tests/app/liveprogramtest.h"
#include "live/tests/fixtures/controlsender.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "live/tests/fixtures/productdatabase.h"
#include "live/tests/fixtures/udplistener.h"
#include "t6flib/files/programfolders.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// The ride-control system's XML start of way 1 of direction 90001 (the fixture way) from km 11,
// the coordinate taken from the measuring computer's frames.
const std::string XML_START = "<registrationStart><direction>90001</direction><putNumber>1</putNumber>"
                              "<startCOORD_KM>11</startCOORD_KM><startCOORD_M>0</startCOORD_M>"
                              "<startType>0</startType><kmChange>1</kmChange><Inst_num>0</Inst_num>"
                              "<Zero_line>0</Zero_line><rideType>1</rideType><RegStart>1</RegStart>"
                              "<seansID>S-1</seansID><seansFragID>F-1</seansFragID></registrationStart>";

// The same start bound at the operator's mark: the frames wait for a km post.
const std::string XML_START_AT_MARK = std::regex_replace(XML_START, std::regex("<startType>0<"), "<startType>1<");

// 2 km of frames at 0.25 m.
constexpr std::size_t TWO_KM_FRAMES = 8000;
// The frames of one second at 100 km/h, at 0.25 m.
constexpr std::size_t ONE_SECOND_FRAMES = 112;

// The frames a section folder holds on disk: the smallest whole-record count of its per-frame
// buffers.
std::size_t FramesOnDisk(const std::wstring& section)
{
    std::optional<std::size_t> frames;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(GetSectionFilePath(section, buffer.name).GetFsPath(), missing);
        if (!buffer.IsPerFrame() || missing)
            continue;
        const auto records = static_cast<std::size_t>(size / buffer.RecordSize());
        frames = std::min(frames.value_or(records), records);
    }
    return frames.value_or(0);
}

// The frames a section folder keeps for the recovery: the numbers of those on disk, of those the
// binder held and of those in its tail, each once.
std::size_t FramesKept(const std::wstring& section)
{
    std::set<std::uint32_t> numbers;
    const std::string onDisk = ::ReadBytes(GetSectionFilePath(section, L"frameNumber").GetFsPath());
    for (std::size_t i = 0; i < FramesOnDisk(section) && 4 * i + 4 <= onDisk.size(); ++i)
    {
        std::uint32_t number = 0;
        std::memcpy(&number, onDisk.data() + 4 * i, 4);
        numbers.insert(number);
    }
    for (const std::optional<VSectionTail>& kept : {VSectionTail::LoadHeld(section), VSectionTail::Load(section)})
        for (std::size_t i = 0; kept && i < kept->GetCount(); ++i)
            numbers.insert(kept->GetFrameNumber(i));
    return numbers.size();
}

// The logs of the program in the folder, by their process ids.
std::vector<std::pair<unsigned, fs::path>> ProgramLogs(const fs::path& folder)
{
    std::vector<std::pair<unsigned, fs::path>> logs;
    std::error_code missing;
    const std::regex name(R"(live\[\d{8}\.\d{6}\.(\d+)\]\.log)");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing))
    {
        const std::string file = entry.path().filename().string();
        std::smatch match;
        if (std::regex_match(file, match, name))
            logs.emplace_back(static_cast<unsigned>(std::stoul(match[1])), entry.path());
    }
    return logs;
}

// The trip files a log reports written, with their frame counts, in order.
std::vector<std::pair<std::string, std::size_t>> WrittenFiles(const fs::path& log)
{
    std::vector<std::pair<std::string, std::size_t>> files;
    const std::string text = ::ReadBytes(log);
    const std::regex line(R"(Записан файл: ([^\r\n]*) \[(\d+) кадров\])");
    for (std::sregex_iterator at(text.begin(), text.end(), line), end; at != end; ++at)
        files.emplace_back((*at)[1], std::stoul((*at)[2]));
    return files;
}

// Kills the program at the end of a case that failed before the program ended, so that its run
// does not wait for its time limit.
class VKillAtEnd
{
public:
    explicit VKillAtEnd(unsigned pid) : pid(pid) {}
    ~VKillAtEnd()
    {
        if (pid != 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    VKillAtEnd(const VKillAtEnd&) = delete;
    VKillAtEnd& operator=(const VKillAtEnd&) = delete;
    void Release() { pid = 0; }

private:
    unsigned pid;
};

// The process id of the one log of the folder that the ids given do not name.
unsigned NewProgramPid(const fs::path& logFolder, const std::vector<unsigned>& known = {})
{
    unsigned found = 0;
    for (const auto& [pid, log] : ProgramLogs(logFolder))
        if (std::find(known.begin(), known.end(), pid) == known.end())
        {
            EXPECT_EQ(found, 0u) << "two new logs";
            found = pid;
        }
    return found;
}

// A port of the loopback that nothing listens on now.
unsigned short FreeUdpPort()
{
    const VUdpListener probe;
    return probe.GetPort();
}

// A ride that the ride-control system starts over the measuring computer's frames: the product
// database (its trips in the home's "trips") as the program's database, the computer sending the
// frames at 2000 a second and then holding its connection open, the ride's broadcasts to a port
// of the test's own, never to the ride-control system's.
struct VControlledRide
{
    VControlledRide(const fs::path& home, std::size_t frames)
        : computer({Script(home, frames)}), broadcasts("127.255.255.255"), controlPort(FreeUdpPort())
    {
        const fs::path trips = home / "trips";
        fs::create_directories(trips);
        const std::string entry = "Участок;;" + product.GetPath() + ";" + trips.string();
        fs::create_directories(home / "Sledix3" / "config");
        WriteBytes(FromFsPath(home / "Sledix3" / "config" / ".databases"),
                   "Database1=" + entry + "\nDatabase=" + entry + "\n");
    }

    // The keys of ".realtime" that set the ride's peers.
    std::map<std::string, std::string> Settings() const
    {
        return {{"ControlMessages", "1"},
                {"ControlAddress", "127.0.0.1"},
                {"ControlPort", std::to_string(controlPort)},
                {"Sensor", "127.0.0.1"},
                {"SensorPort", std::to_string(computer.GetPort())},
                {"BroadcastPort", std::to_string(broadcasts.GetPort())},
                {"DataSource", "0"},
                {"ErrorMsgbox", "0"}};
    }

    static VMeasuringScript Script(const fs::path& home, std::size_t frames)
    {
        const fs::path synthetic = home / "synthetic";
        fs::create_directories(synthetic);
        VMeasuringScript script;
        script.bytes = FrameBytes(SyntheticTripFrames(FromFsPath(synthetic), 3000, 7, frames));
        script.framesPerSecond = 2000;
        script.end = VMeasuringScript::HOLD;
        return script;
    }

    const VProductDatabase product;
    VMeasuringComputer computer;
    VUdpListener broadcasts;
    const unsigned short controlPort;
};

// A section left by a killed run: its frames on disk at the kill, and those of the trip file
// the next start wrote from it.
struct VRecoveredSection
{
    std::size_t onDisk = 0;
    // With the frames held and those of the tail.
    std::size_t kept = 0;
    std::size_t written = 0;
};

// A ride started by the ride-control system over the measuring computer's frames, then silence
// with the connection open; the program is killed once its section holds enough frames on disk
// and started again, and the operator's Return on its question saves what the killed run
// recorded.
class LiveRecoveryTest : public LiveProgramTest
{
protected:
    // Sends `sent` frames of a synthetic trip after the start message, kills the program once the
    // section keeps `killAt` frames on disk, held and in its tail (a fatal failure when it never
    // does), saves the sections at the next start and ends that run through its window. Each
    // written file must hold at least the frames its section kept at the kill, and the section
    // goes once it is written.
    void KillAndRecover(std::size_t sent, std::size_t killAt, std::vector<VRecoveredSection>& recovered,
                        const std::string& startMessage = XML_START)
    {
        VControlledRide ride(Home(), sent);
        WriteLiveSettings(ride.Settings());

        const auto start = [&] { return StartLive(3 * PROGRAM_BUSY_LIMIT); };
        const VProgramFolders folders(VFileName(Path("")), GetProgramFileName());

        std::future<std::string> killed = start();
        ASSERT_TRUE(WaitForProgramLogText(LogFolder(), "live", "Запуск Приёмника управляющей информации", killed,
                                          PROGRAM_BUSY_LIMIT));
        const unsigned pid = NewProgramPid(LogFolder());
        ASSERT_NE(pid, 0u);
        VKillAtEnd killFirst(pid);
        VControlSender control(ride.controlPort);
        ASSERT_TRUE(control.SendCopies(startMessage));
        ASSERT_TRUE(ride.computer.WaitForConnections(1, PROGRAM_BUSY_LIMIT));
        const std::wstring section = GetSectionFolder(pid, 0, folders);
        ASSERT_TRUE(WaitUntil([&] { return FramesKept(section) >= killAt; }, PROGRAM_BUSY_LIMIT))
            << FramesOnDisk(section) << " frames on disk, " << FramesKept(section) << " kept held and in the tail, "
            << killAt << " waited for";
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        killFirst.Release();
        EXPECT_THROW(killed.get(), std::runtime_error);

        // What the killed run left, as the next start finds it.
        std::vector<std::pair<std::wstring, std::size_t>> left;
        std::vector<std::size_t> onDisk;
        for (const VOrphanedSection& orphan : ListOrphanedSections(folders))
            if (orphan.pid == pid)
            {
                left.emplace_back(orphan.folder, FramesKept(orphan.folder));
                onDisk.push_back(FramesOnDisk(orphan.folder));
            }
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(left[0].first, section);
        // The folder of the ride the killed run made beside its section: where the ride's
        // statement, tapes and logs lie, and where its trip file belongs.
        const fs::path spooler = folders.GetSpoolerFolder().GetFsPath();
        std::vector<fs::path> rideFolders;
        for (const fs::directory_entry& entry : fs::directory_iterator(spooler))
            if (entry.is_directory())
                rideFolders.push_back(entry.path());
        ASSERT_EQ(rideFolders.size(), 1u) << "the ride's folders in " << spooler;

        std::future<std::string> restarted = start();
        unsigned second = 0;
        WaitUntil(
            [&] {
                second = NewProgramPid(LogFolder(), {pid});
                return second != 0 || restarted.wait_for(0s) == std::future_status::ready;
            },
            PROGRAM_BUSY_LIMIT);
        ASSERT_NE(second, 0u);
        VKillAtEnd killSecond(second);
        const std::string question = FindProgramWindow("^ВОПРОС$", PROGRAM_BUSY_LIMIT);
        // Under a window manager the question must stand above the frame with the focus by
        // itself, as the operator meets it: the key then goes where the focus is.
        const bool managed = WindowManagerRuns();
        if (managed)
            EXPECT_TRUE(WaitUntil([&] { return TopMostWindow() == question && ActiveWindow() == question; },
                                  PROGRAM_BUSY_LIMIT, 100ms))
                << "the question " << question << ", the top-most window " << TopMostWindow()
                << ", the focused one " << ActiveWindow();
        const std::vector<std::string> answer =
            managed ? std::vector<std::string>{"xdotool", "key", "Return"}
                    : std::vector<std::string>{"xdotool", "windowfocus", "--sync", question, "key", "Return"};
        const std::string saved = "Записан файл: " + rideFolders[0].string() + "/";
        // The key may come while the box is still being laid out: it is sent again while the box
        // stands; once the box has gone, the saving is waited for.
        bool answered = false;
        for (int attempt = 0; attempt < 5 && !answered; ++attempt)
        {
            try
            {
                RunProgram(answer, 30s);
                answered = WaitForProgramLogText(LogFolder(), "live", saved, restarted, 5s);
                if (!answered)
                    FindProgramWindow("^ВОПРОС$", 1s);
            }
            catch (const std::runtime_error&)
            {
                answered = WaitForProgramLogText(LogFolder(), "live", saved, restarted, PROGRAM_BUSY_LIMIT);
                break;
            }
        }
        EXPECT_TRUE(answered) << saved;

        std::vector<std::pair<std::string, std::size_t>> written;
        for (const auto& [logPid, log] : ProgramLogs(LogFolder()))
            if (logPid == second)
                written = WrittenFiles(log);
        ASSERT_EQ(written.size(), left.size());
        for (std::size_t i = 0; i < written.size(); ++i)
        {
            const auto& [file, frames] = written[i];
            SCOPED_TRACE(file);
            EXPECT_EQ(fs::path(file).parent_path(), rideFolders[0]);
            VDataSet trip;
            ASSERT_TRUE(trip.Open(VFileName(Utf8ToWString(file)), 1)) << WStringToUtf8(trip.GetLastError());
            EXPECT_EQ(trip.GetFrameCount(), frames);
            EXPECT_GE(frames, left[i].second);
            recovered.push_back({onDisk[i], left[i].second, frames});
            // The section goes once its file is written, a moment after the log names the file.
            EXPECT_TRUE(WaitUntil([&] { return !fs::exists(ToFsPath(left[i].first)); }, PROGRAM_BUSY_LIMIT));
        }
        EXPECT_TRUE(ListOrphanedSections(folders).empty());

        EXPECT_EQ(CloseFromItsFirstMenuByPointer(restarted, LIVE_MAIN_WINDOW), "");
        killSecond.Release();
    }
};

} // namespace

// The program killed after 2 km, while the frames still come: started again, it asks whether to
// save what the killed run recorded, and the operator's Return saves each section as a trip file
// in its ride's folder under the spooler folder, beside the ride's statement and tapes, holding at least the frames the section held on disk at the kill, and
// deletes the section. The program then ends through its window as its user ends it.
TEST_F(LiveRecoveryTest, ARideKilledOnTheWayIsSavedAtTheNextStartOnTheOperatorsWord)
{
    // Half a kilometre more than the kill waits for.
    std::vector<VRecoveredSection> recovered;
    KillAndRecover(TWO_KM_FRAMES + 2000, TWO_KM_FRAMES, recovered);
}

// The same under a window manager, whatever the run: the question of the next start is mapped
// while the window manager still places the frame, and must stand above the frame with the focus,
// so that the operator's Return answers it.
TEST_F(LiveRecoveryTest, UnderAWindowManagerTheQuestionOfTheNextStartStandsOnTopWithTheFocus)
{
    const VTestWindowManager manager(WindowManagerOfTheRun().empty() ? "openbox" : WindowManagerOfTheRun());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowManagerRuns());
    std::vector<VRecoveredSection> recovered;
    KillAndRecover(TWO_KM_FRAMES + 2000, TWO_KM_FRAMES, recovered);
}

// The program killed while the car stands: the frames the measuring computer sent before it fell
// silent reach the section's files within a few seconds of the silence, all but at most one
// second's worth, and the next start saves them. A count that is a multiple of no batch of the
// chain, so that a part batch is left waiting.
TEST_F(LiveRecoveryTest, ARideKilledAtAStandstillKeepsTheFramesReceivedBefore)
{
    constexpr std::size_t sent = 2777;
    std::vector<VRecoveredSection> recovered;
    KillAndRecover(sent, sent - ONE_SECOND_FRAMES, recovered);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_GE(recovered[0].written, sent - ONE_SECOND_FRAMES);
    EXPECT_LE(recovered[0].written, sent);
}

// The same with the side-track detector (the hidden setting DETECT_SIDEWAYS) before the writer,
// which holds the frames of the last 100 m for the crossings it may yet see.
TEST_F(LiveRecoveryTest, ARideKilledAtAStandstillKeepsTheFramesTheSideTrackDetectorHeld)
{
    constexpr std::size_t sent = 2777;
    fs::create_directories(ConfigFolder());
    WriteBytes(FromFsPath(ConfigFolder() / ".debug"), "DETECT_SIDEWAYS = 1\n");
    std::vector<VRecoveredSection> recovered;
    KillAndRecover(sent, sent - ONE_SECOND_FRAMES, recovered);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_GE(recovered[0].written, sent - ONE_SECOND_FRAMES);
    EXPECT_LE(recovered[0].written, sent);
}

// With SAVE_CORRECTED_COORDINATE "Да" the writer comes after the calculation's stages, which hold
// more than a thousand frames for their look-ahead while the car stands: those frames go into the
// section's tail at the standstill, and the next start saves them with those on disk, each once.
TEST_F(LiveRecoveryTest, ARideKilledAtAStandstillKeepsTheFramesTheCalculationHeld)
{
    constexpr std::size_t sent = 2777;
    VDetectOptions options;
    options.GetOption(L"SAVE_CORRECTED_COORDINATE").SetValue(L"Да");
    fs::create_directories(ConfigFolder());
    options.Save(FromFsPath(ConfigFolder() / ".detectoptions"));
    std::vector<VRecoveredSection> recovered;
    KillAndRecover(sent, sent - ONE_SECOND_FRAMES, recovered);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_LT(recovered[0].onDisk, sent - ONE_SECOND_FRAMES) << "the buffers alone keep them";
    EXPECT_GE(recovered[0].kept, sent - ONE_SECOND_FRAMES);
    EXPECT_GE(recovered[0].written, sent - ONE_SECOND_FRAMES);
    EXPECT_LE(recovered[0].written, sent);
}

// The start point bound at a km post that the frames, all within one km, never reach: the binder
// holds every frame, and the section's held frames keep them; killed while the sender pauses,
// the next start saves all but at most one second's worth, though none reached the buffers.
TEST_F(LiveRecoveryTest, ARideKilledWhileWaitingForAStartPointKeepsTheHeldFrames)
{
    constexpr std::size_t sent = 2777;
    std::vector<VRecoveredSection> recovered;
    KillAndRecover(sent, sent - ONE_SECOND_FRAMES, recovered, XML_START_AT_MARK);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].onDisk, 0u) << "the start point was bound";
    EXPECT_GE(recovered[0].kept, sent - ONE_SECOND_FRAMES);
    EXPECT_GE(recovered[0].written, sent - ONE_SECOND_FRAMES);
    EXPECT_LE(recovered[0].written, sent);
    std::cout << "held ride: " << sent << " frames sent, " << recovered[0].onDisk << " on disk, "
              << recovered[0].kept << " kept, " << recovered[0].written << " recovered\n";
}

// A logout or a shutdown during a ride: SIGTERM stops the ride and saves it as F3 answered "Да"
// would, with no box waiting for the operator; the program ends with exit code 0, its settings
// written back, the ride's trip file written (a whole trip file, as the log names it) and no
// section left for the next start. The time from the signal to the end goes to the test's output.
TEST_F(LiveProgramTest, AnEndSignalDuringARideSavesTheRideAndEndsTheProgram)
{
    VControlledRide ride(Home(), TWO_KM_FRAMES + 200000);
    WriteLiveSettings(ride.Settings());
    std::future<std::string> run = StartLive(3 * PROGRAM_BUSY_LIMIT);
    ASSERT_TRUE(WaitForProgramLogText(LogFolder(), "live", "Запуск Приёмника управляющей информации", run,
                                      PROGRAM_BUSY_LIMIT));
    const unsigned pid = NewProgramPid(LogFolder());
    ASSERT_NE(pid, 0u);
    VKillAtEnd kill(pid);
    VControlSender control(ride.controlPort);
    ASSERT_TRUE(control.SendCopies(XML_START));
    ASSERT_TRUE(ride.computer.WaitForConnections(1, PROGRAM_BUSY_LIMIT));
    const VProgramFolders folders(VFileName(Path("")), GetProgramFileName());
    const std::wstring section = GetSectionFolder(pid, 0, folders);
    ASSERT_TRUE(WaitUntil([&] { return FramesOnDisk(section) >= TWO_KM_FRAMES; }, PROGRAM_BUSY_LIMIT))
        << FramesOnDisk(section) << " frames on disk";

    EndBySignal(run, static_cast<pid_t>(pid), SIGTERM, "live during a ride");
    kill.Release();

    std::vector<std::pair<std::string, std::size_t>> written;
    for (const auto& [logPid, log] : ProgramLogs(LogFolder()))
        if (logPid == pid)
            written = WrittenFiles(log);
    ASSERT_EQ(written.size(), 1u);
    const auto& [file, frames] = written[0];
    VDataSet trip;
    ASSERT_TRUE(trip.Open(VFileName(Utf8ToWString(file)), 1)) << WStringToUtf8(trip.GetLastError());
    EXPECT_EQ(trip.GetFrameCount(), frames);
    EXPECT_GE(frames, TWO_KM_FRAMES);
    EXPECT_TRUE(ListOrphanedSections(folders).empty());
    EXPECT_NE(::ReadBytes(ConfigFolder() / ".realtime").find("DebugLogging=1\r\n"), std::string::npos);
    EXPECT_TRUE(ProgramLogHolds(LogFolder(), "live", "Получен сигнал завершения " + std::to_string(SIGTERM)));
}
