#include "live/processing/sectionfolders.h"

#include "live/processing/riderecorder.h"
#include "live/processing/sectionlayout.h"

#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SectionFoldersTest : public ::testing::Test
{
protected:
    fs::path Folder(unsigned pid, unsigned index) const
    {
        return folders.GetTempFolder().GetFsPath() / ("live." + std::to_string(pid) + "." + std::to_string(index));
    }
    fs::path Own(unsigned index) const { return Folder(static_cast<unsigned>(::getpid()), index); }
    static void Touch(const fs::path& file) { std::ofstream(file).put('x'); }

    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
};

// The id of a process that has ended.
unsigned EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<unsigned>(child);
}

std::size_t FileSize(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

} // namespace

TEST_F(SectionFoldersTest, NamesAndPaths)
{
    const std::wstring folder = GetSectionFolder(4321, 7, folders);
    EXPECT_EQ(ToFsPath(folder), folders.GetTempFolder().GetFsPath() / "live.4321.7");
    EXPECT_EQ(ToFsPath(GetSectionFolder(3, folders)), Own(3));
    EXPECT_EQ(GetSectionFilePath(3, L"absCoord", folders).GetFsPath(), Own(3) / "absCoord.tmp");
    EXPECT_EQ(GetSectionFilePath(folder, L"descr").GetFsPath(), ToFsPath(folder) / "descr.tmp");
}

TEST_F(SectionFoldersTest, ListSectionsOfThisProcess)
{
    for (unsigned index : {0u, 2u, 5u, 999u, 1000u, 1200u})
        fs::create_directories(Own(index));
    for (unsigned index : {2u, 999u, 1000u})
        Touch(Own(index) / "flag_finalized.tmp");
    // Another process's folders and other names are never this process's sections.
    fs::create_directories(Folder(EndedProcess(), 1));
    fs::create_directories(folders.GetTempFolder().GetFsPath() / "live.x.3");
    EXPECT_EQ(ListSections(false, folders), (std::vector<unsigned>{0, 2, 5, 999}));
    EXPECT_EQ(ListSections(true, folders), (std::vector<unsigned>{2, 999}));
}

TEST_F(SectionFoldersTest, DeleteSectionRemovesEverything)
{
    fs::create_directories(Own(1) / "graph");
    fs::create_directories(Own(2) / "ppr");
    for (const fs::path& file : {Own(1) / "absCoord.tmp", Own(1) / ".hidden", Own(1) / "graph" / "G_1_2.tmp",
                                 Own(2) / "ppr" / "a.bin", Own(2) / "speed.tmp"})
        Touch(file);
    const VDebugLogCapture log;
    DeleteSection(1, folders);
    DeleteSection(2, folders);
    // Deleting what is not there says nothing either.
    DeleteSection(3, folders);
    EXPECT_FALSE(fs::exists(Own(1)));
    EXPECT_FALSE(fs::exists(Own(2)));
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

// The length of a section is the span of its coordinate buffer, either way of travel; a buffer
// that is missing tells nothing, one without a whole frame or with a span that is no number gives 0.
TEST_F(SectionFoldersTest, TheExtentOfASectionIsTheSpanOfItsCoordinates)
{
    struct VCase
    {
        const char* name;
        bool present;
        std::vector<double> coordinates;
        std::size_t extraBytes;
        std::size_t frames;
        double length;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const VCase cases[] = {
        {"missing", false, {}, 0, 0, 0},
        {"empty", true, {}, 0, 0, 0},
        {"a cut frame only", true, {}, 5, 0, 0},
        {"one frame", true, {1200.5}, 0, 1, 0},
        {"rising", true, {1000, 1050.25, 1099.75}, 0, 3, 99.75},
        {"falling, a cut frame after", true, {5000, 4900, 4880}, 3, 3, 120},
        {"no number at the end", true, {1000, 1100, nan}, 0, 3, 0},
        {"infinite start", true, {-infinity, 1000}, 0, 2, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = Own(7);
        fs::create_directories(folder);
        if (c.present)
        {
            std::ofstream file(folder / "absCoord.tmp", std::ios::binary);
            for (const double value : c.coordinates)
                file.write(reinterpret_cast<const char*>(&value), sizeof value);
            file << std::string(c.extraBytes, '\x7f');
        }
        const std::optional<VSectionExtent> extent = ReadSectionExtent(FromFsPath(folder));
        ASSERT_EQ(extent.has_value(), c.present);
        if (c.present)
        {
            EXPECT_EQ(extent->frames, c.frames);
            EXPECT_DOUBLE_EQ(extent->length, c.length);
            EXPECT_EQ(extent->IsShort(), c.length < 100);
        }
        fs::remove_all(folder);
    }
}

TEST_F(SectionFoldersTest, OrphanedSectionsAreThoseOfEndedProcesses)
{
    const unsigned ended = EndedProcess();
    fs::create_directories(Folder(ended, 0));
    fs::create_directories(Folder(ended, 1));
    Touch(Folder(ended, 1) / "flag_finalized.tmp");
    fs::create_directories(Folder(ended, 1000));
    // This process's folder and that of a process of this program that runs are not orphaned.
    fs::create_directories(Own(0));
    const pid_t running = ::fork();
    if (running == 0)
    {
        ::pause();
        ::_exit(0);
    }
    fs::create_directories(Folder(static_cast<unsigned>(running), 0));
    const std::vector<VOrphanedSection> orphaned = ListOrphanedSections(folders);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);

    ASSERT_EQ(orphaned.size(), 2u);
    EXPECT_EQ(ToFsPath(orphaned[0].folder), Folder(ended, 0));
    EXPECT_EQ(orphaned[0].pid, ended);
    EXPECT_EQ(orphaned[0].index, 0u);
    EXPECT_FALSE(orphaned[0].finalized);
    EXPECT_EQ(orphaned[1].index, 1u);
    EXPECT_TRUE(orphaned[1].finalized);
    // Once that process has ended too, its folder is orphaned.
    EXPECT_EQ(ListOrphanedSections(folders).size(), 3u);
}

// A ride recorded by a child process killed in the middle: what reached the disk stays whole
// and readable, every per-frame buffer holding the same frames, a flush at a time.
TEST_F(SectionFoldersTest, KilledRideLeavesItsRecordedPartReadable)
{
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const pid_t child = ::fork();
    if (child == 0)
    {
        VRideRecorder recorder(folders);
        recorder.AddSection(aprinfo, VSectionDescription{}, VRideIds{L"m", L"r", L"s"});
        // 2 km at a frame every 0.25 m, about 333 frames a second as a ride thread gets them.
        for (std::uint32_t k = 0; k < 8000; ++k)
        {
            VLiveParameter frame;
            frame.absCoord = 0.25 * k;
            frame.frameNumber = k;
            frame.dpp = k;
            frame.level.Set(float(k % 50), false);
            recorder.WriteFrame(frame);
            if (k % 100 == 99)
            {
                auto overstep = boost::make_shared<VOverstepAnalysis>();
                overstep->SetType(7);
                overstep->SetCoordinates(VWayCoord(0, float(0.25 * k)), 0.25 * k);
                recorder.WriteOverstep(overstep);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(3000));
        }
        ::_exit(0);
    }
    const fs::path folder = Folder(static_cast<unsigned>(child), 0);
    std::size_t seen = 0;
    for (int wait = 0; wait < 3000 && seen < 1000; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = FileSize(folder / "absCoord.tmp") / 8;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_GE(seen, 1000u);

    const std::vector<VOrphanedSection> orphaned = ListOrphanedSections(folders);
    ASSERT_EQ(orphaned.size(), 1u);
    EXPECT_EQ(ToFsPath(orphaned[0].folder), folder);
    EXPECT_FALSE(orphaned[0].finalized);
    for (const wchar_t* header : {L"descr", L"ids", L"aprInfo"})
        EXPECT_GT(FileSize(folder / (std::wstring(header) + L".tmp")), 0u) << header;

    // Flushes of 100 frames; a kill inside a flush leaves buffers at most one flush apart (and
    // may cut the last record of the buffer it was writing, which the whole-record count drops).
    std::size_t fewest = SIZE_MAX, most = 0;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
        if (buffer.IsPerFrame())
        {
            const std::size_t records = FileSize(folder / (std::wstring(buffer.name) + L".tmp")) / buffer.RecordSize();
            fewest = std::min(fewest, records);
            most = std::max(most, records);
        }
    EXPECT_GE(fewest, seen - 100);
    EXPECT_LE(most - fewest, 100u);
    std::ifstream coords(folder / "absCoord.tmp", std::ios::binary);
    std::ifstream levels(folder / "level.tmp", std::ios::binary);
    for (std::uint32_t k = 0; k < fewest; ++k)
    {
        double coord = -1;
        float level = -1;
        coords.read(reinterpret_cast<char*>(&coord), 8);
        levels.read(reinterpret_cast<char*>(&level), 4);
        ASSERT_EQ(coord, 0.25 * k) << k;
        ASSERT_EQ(level, float(k % 50)) << k;
    }
    // The oversteps written before the last flush are there, whole.
    EXPECT_GE(FileSize(folder / "oversteps.tmp") / 2048, fewest / 100 - 1);

    DeleteSectionFolder(orphaned[0].folder);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(ListOrphanedSections(folders).empty());
}
