/*
 * Exercises replacing a file through a temporary one beside it: create or copy, write to the
 * temporary path, then commit, discard or let the object go. Until the commit, readers of the
 * target must see the old bytes. Nearly every scenario ends by listing the folder, because a
 * temporary file left behind would show up only there.
 */
#include "baselib/platform/atomicfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named after the test and the process, so that runs side by
// side do not meet. The target is only named here, not created: tests that need an old file write
// it first.
class FileReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("baselib_") + info->name() + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process number may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
        target = (folder / "trip.t6f").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // A file that cannot be opened reads as an empty string, so this does not prove that the file
    // exists.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Keeps the permission bits and drops the file type, so the result compares directly with an
    // octal mode.
    static unsigned int Mode(const std::string& path)
    {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
    // The order of a directory listing is not defined; the tests expect at most one name, so no
    // sorting is needed.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    std::string target;
};

TEST_F(FileReplacementTest, CommittedCopyReplacesTheFileAndKeepsItsPermissions)
{
    // Larger than one copy buffer, so the copy runs in several pieces.
    std::string old(3 * 1024 * 1024 + 17, 'a');
    // Marks spread over the content make a lost, repeated or misplaced piece visible, which a run
    // of equal letters would hide.
    for (std::size_t i = 0; i < old.size(); i += 4093)
        old[i] = static_cast<char>(i % 251);
    Write(target, old);
    ::chmod(target.c_str(), 0640);

    VFileReplacement replacement(target);
    ASSERT_TRUE(replacement.CreateCopy());
    const std::string temporary = replacement.GetPath();
    // The temporary file must share the target's folder: a rename replaces a file in one step only
    // within one file system.
    EXPECT_EQ(fs::path(temporary).parent_path(), folder);
    EXPECT_EQ(Read(temporary), old);
    EXPECT_EQ(Mode(temporary), 0640u);

    // Opening with truncation keeps the existing file and its mode, so the copied permissions are
    // still there at the commit.
    Write(temporary, "new content");
    EXPECT_EQ(Read(target), old);
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(Read(target), "new content");
    EXPECT_EQ(Mode(target), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});
}

TEST_F(FileReplacementTest, ReplacementNotCommittedGoesAndLeavesTheFile)
{
    Write(target, "old");
    {
        // The inner block ends the object's life without a commit, before the checks below look at
        // the folder.
        VFileReplacement replacement(target);
        ASSERT_TRUE(replacement.CreateCopy());
        Write(replacement.GetPath(), "half written");
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});

    VFileReplacement discarded(target);
    ASSERT_TRUE(discarded.Create(0600));
    discarded.Discard();
    // After Discard there is nothing to commit. The object is still alive at the checks below, so
    // it is Discard and not the destructor that removed the file.
    EXPECT_FALSE(discarded.Commit());
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});
}

TEST_F(FileReplacementTest, MissingFileGivesNoCopyAndANewFileIsWrittenWhole)
{
    VFileReplacement replacement(target);
    // A failed copy must not leave an empty temporary file either.
    EXPECT_FALSE(replacement.CreateCopy());
    EXPECT_TRUE(Entries().empty());

    ASSERT_TRUE(WriteFileAtomically(target, "whole", 0600));
    EXPECT_EQ(Read(target), "whole");
    EXPECT_EQ(Mode(target), 0600u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});
}

// A big file whose write-back is started as it grows, and one written at once in pieces: both
// come out whole, and nothing is started without a temporary file.
TEST_F(FileReplacementTest, AWriteBackStartedAsTheFileGrowsKeepsItWhole)
{
    Write(target, "old");
    VFileReplacement replacement(target);
    EXPECT_FALSE(replacement.StartWriteBack());
    ASSERT_TRUE(replacement.Create());
    EXPECT_TRUE(replacement.StartWriteBack());
    std::string expected;
    {
        // The stream lives in its own block so that it is closed before the commit.
        std::ofstream out(replacement.GetPath(), std::ios::binary);
        for (int piece = 0; piece < 3; ++piece)
        {
            // The sizes grow by one byte each, so later pieces do not start on a round offset.
            const std::string bytes(5 * 1024 * 1024 + piece, static_cast<char>('a' + piece));
            // Without the flush, part of the piece could still sit in the stream's buffer when the
            // write-back starts.
            out << bytes << std::flush;
            expected += bytes;
            EXPECT_TRUE(replacement.StartWriteBack()) << piece;
            // A second call with nothing new written must succeed as well.
            EXPECT_TRUE(replacement.StartWriteBack()) << piece;
        }
    }
    EXPECT_EQ(Read(target), "old");
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(Read(target), expected);
    // The commit used up the temporary file, so there is again nothing to start.
    EXPECT_FALSE(replacement.StartWriteBack());
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});

    // Three pieces of 8 MiB and a rest of 5 bytes.
    std::string big(3 * 8 * 1024 * 1024 + 5, 'x');
    for (std::size_t i = 0; i < big.size(); i += 1000003)
        big[i] = static_cast<char>('0' + i % 10);
    ASSERT_TRUE(WriteFileAtomically(target, big));
    EXPECT_EQ(Read(target), big);
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});
}

} // namespace

// A file committed in place is whole for its readers at once, without a flush; one flushed
// afterwards says so, and a file that is not there cannot be flushed.
TEST_F(FileReplacementTest, ACommitInPlaceIsWholeAndAFlushOfAMissingFileFails)
{
    Write(target, "old");
    VFileReplacement replacement(target);
    ASSERT_TRUE(replacement.Create());
    Write(replacement.GetPath(), "new bytes");
    ASSERT_TRUE(replacement.Commit(VFileReplacement::VDurability::IN_PLACE));
    EXPECT_EQ(Read(target), "new bytes");
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});
    EXPECT_TRUE(FlushToDisk(target));
    // The listing below also shows that the failed flush did not create the file.
    EXPECT_FALSE(FlushToDisk((folder / "missing.zip").string()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"trip.t6f"});
}
