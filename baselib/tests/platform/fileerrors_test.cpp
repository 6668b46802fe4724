/*
 * Checks the Russian messages that explain why a file cannot be read or a folder cannot be
 * written. The first tests build real obstacles in a temporary folder and ask about the path; the
 * others pass error numbers directly. An empty message means that the file can be read.
 */
#include "baselib/platform/fileerrors.h"

#include "baselib/tests/fixtures/filerights.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The folder is named by the process alone, so the tests of this fixture reuse one path in turn;
// each clears it before and after.
class FileReadFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("baselib_fileerrors_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string At(const std::string& name) const { return (folder / name).string(); }
    void Write(const std::string& name) const { std::ofstream(At(name)) << "trip"; }

    fs::path folder;
};

TEST_F(FileReadFailureTest, NamesWhatKeepsAFileFromBeingRead)
{
    Write("trip.t6f");
    Write("empty.t6f");
    // Write put text into it; reopening with truncation leaves a file of zero bytes, which must
    // still count as readable.
    std::ofstream(At("empty.t6f"), std::ios::trunc).close();
    fs::create_directory(At("folder.t6f"));
    ASSERT_EQ(::mkfifo(At("pipe.t6f").c_str(), 0644), 0);
    Write("plain");
    // A link to itself: following it never ends, so the system gives up with an error.
    fs::create_symlink(At("loop.t6f"), At("loop.t6f"));
    fs::create_symlink(At("trip.t6f"), At("link.t6f"));
    // "plain" is an ordinary file, so using it as a folder in "plain/trip.t6f" fails differently
    // from a missing name.
    const struct
    {
        std::string name;
        std::wstring failure;
    } cases[] = {
        {"trip.t6f", L""},
        {"empty.t6f", L""},
        {"link.t6f", L""},
        {"missing.t6f", L"файл не найден"},
        {"folder.t6f", L"это папка, а не файл"},
        // Opened without waiting for a writer.
        {"pipe.t6f", L"это не обычный файл, а канал или устройство"},
        {"plain/trip.t6f", L"одна из папок пути не является папкой"},
        {"loop.t6f", L"слишком много символических ссылок по пути к файлу"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFileReadFailure(At(c.name)), c.failure);
    }
}

// The bits hold for root too: the test drops root's right to pass them for its thread.
TEST_F(FileReadFailureTest, AFileWithoutReadRightsIsNamedSo)
{
    Write("locked.t6f");
    ASSERT_EQ(::chmod(At("locked.t6f").c_str(), 0200), 0);
    VFileRightsApply rights;
    // Where the right cannot be dropped, root would read the file anyway and the check would fail
    // for no fault of the code.
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be made to hold for this thread";
    EXPECT_EQ(GetFileReadFailure(At("locked.t6f")), L"нет прав на чтение файла");
    // The owner may change the mode without being able to read the file. With the read bit set the
    // message goes away, so it was that bit that caused it.
    ASSERT_EQ(::chmod(At("locked.t6f").c_str(), 0400), 0);
    EXPECT_EQ(GetFileReadFailure(At("locked.t6f")), L"");
}

TEST(FileErrorTest, ErrorsWithoutWordsOfTheirOwnAreNamedByNumber)
{
    EXPECT_EQ(DescribeFileError(EPERM), L"нет прав на чтение файла");
    EXPECT_EQ(DescribeFileError(EIO), L"ошибка ввода-вывода при чтении с носителя");
    // ENOSPC has no words among the read errors, though it has its own among the folder errors
    // below. Only the number 28 and the brackets are compared, not the text inside them.
    const std::wstring other = DescribeFileError(ENOSPC);
    EXPECT_TRUE(other.starts_with(L"системная ошибка 28 (")) << other;
    EXPECT_TRUE(other.ends_with(L")")) << other;
}

// A folder that cannot be made or written is told why in the user's words, the others by number.
TEST(FileErrorTest, AFolderThatCannotBeWrittenIsToldWhy)
{
    // EACCES and EPERM share one message, and it speaks of writing, where DescribeFileError names
    // reading for EPERM.
    const std::pair<int, std::wstring> cases[] = {
        {EACCES, L"нет прав на запись"},
        {EPERM, L"нет прав на запись"},
        {EROFS, L"диск доступен только для чтения"},
        {ENOSPC, L"на диске нет места"},
        {ENOTDIR, L"одна из папок пути не является папкой"},
        {EEXIST, L"на месте папки лежит файл"},
    };
    for (const auto& [error, words] : cases)
        EXPECT_EQ(DescribeFolderWriteError(error), words) << error;
    const std::wstring other = DescribeFolderWriteError(EBADF);
    EXPECT_TRUE(other.starts_with(L"системная ошибка 9 (")) << other;
}

} // namespace
