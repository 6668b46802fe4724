/*
 * Tests path handling as plain text first, then the operations that touch the disk. A path is
 * split into folders and a name, with both kinds of slash accepted and forbidden characters
 * replaced, and the text tests check that result without needing the files. The FileSystemTest
 * cases build real files in a folder of their own and check queries, listing by mask, removal of
 * old logs and moves to the trash. Tests that depend on HOME or XDG_DATA_HOME change them through
 * VScopedEnv, which puts the old values back at the end of the scope.
 */
#include "t6flib/files/filename.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "t6flib/files/trash.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Sets (or unsets, with nullptr) an environment variable for one test.
class VScopedEnv
{
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the tests
    // pass literals.
    VScopedEnv(const char* name, const char* value) : name(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the text that getenv points to.
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~VScopedEnv()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    // Empty when the variable was not set at all. The destructor then unsets it, which is not the
    // same as restoring an empty text.
    std::optional<std::string> saved;
};

// Sorts the names because a folder is read in no fixed order. Expected lists must therefore be in
// code unit order, with capitals before small letters: A.LOG comes before a.log.
std::vector<std::wstring> Names(const std::vector<VFileName>& files)
{
    std::vector<std::wstring> names;
    for (const VFileName& f : files)
        names.push_back(f.GetName());
    std::sort(names.begin(), names.end());
    return names;
}

class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs and tests apart. What an aborted run
        // with the same id may have left is removed before the folder is made.
        folder = fs::temp_directory_path() /
                 ("files_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::wstring Wide(const fs::path& path) const { return FromFsPath(path); }

    fs::path folder;
};

} // namespace

TEST(FileNameTest, SplitsPaths)
{
    struct Case
    {
        std::wstring path;
        std::vector<std::wstring> folders;
        std::wstring name;
        std::wstring printed;
    };
    // What follows the last slash is the name, and it may be empty. A colon survives only in a
    // drive name that stands as the first folder: "C:\" keeps "C:", but "C:" alone is a name and
    // becomes "C_", and "a:b/x" gets the folder "a_b". Empty parts are kept as empty folders, so
    // "/" has one and "//server" starts with two, and joining the parts gives the slashes back.
    const Case cases[] = {
        {L"/home/ivan/a.t6f", {L"", L"home", L"ivan"}, L"a.t6f", L"/home/ivan/a.t6f"},
        {L"C:\\Users\\ivan\\a.t6f", {L"C:", L"Users", L"ivan"}, L"a.t6f", L"C:/Users/ivan/a.t6f"},
        {L"a.t6f", {}, L"a.t6f", L"a.t6f"},
        {L"", {}, L"", L""},
        {L"C:", {}, L"C_", L"C_"},
        {L"C:\\", {L"C:"}, L"", L"C:/"},
        {L"C:\\a/b", {L"C:", L"a"}, L"b", L"C:/a/b"},
        {L"x/a:b/c?.t6f", {L"x", L"a_b"}, L"c_.t6f", L"x/a_b/c_.t6f"},
        {L"a:b/x", {L"a_b"}, L"x", L"a_b/x"},
        {L"//server/share/f", {L"", L"", L"server", L"share"}, L"f", L"//server/share/f"},
        {L"/home/ivan/", {L"", L"home", L"ivan"}, L"", L"/home/ivan/"},
        {L"/", {L""}, L"", L"/"},
        {L"a//b", {L"a", L""}, L"b", L"a//b"},
        {L"отчёты/\"итог\"|<1>*.html", {L"отчёты"}, L"_итог___1__.html", L"отчёты/_итог___1__.html"},
    };
    for (const Case& c : cases)
    {
        // The narrowing conversion garbles letters outside ASCII; the text only labels a failure.
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        const VFileName file(c.path);
        EXPECT_EQ(file.GetFolders(), c.folders);
        EXPECT_EQ(file.GetName(), c.name);
        EXPECT_EQ(file.GetPath(), c.printed);
        EXPECT_EQ(VFileName(c.path.c_str()), file);
    }
}

TEST(FileNameTest, FoldersAndChildren)
{
    VFileName file(L"x.t6f");
    // SetFolder replaces the folders and leaves the name alone. A slash at the end adds no empty
    // folder, so the forms with and without it compare equal below.
    file.SetFolder(L"C:/x\\y\\");
    EXPECT_EQ(file.GetFolders(), (std::vector<std::wstring>{L"C:", L"x", L"y"}));
    EXPECT_EQ(file.GetFolder(), L"C:/x/y/");
    EXPECT_EQ(file.GetName(), L"x.t6f");
    file.SetFolder(L"");
    EXPECT_TRUE(file.GetFolders().empty());
    EXPECT_EQ(file.GetFolder(), L"");

    VFileName slashes(L"f");
    VFileName backslashes(L"f");
    slashes.SetFolder(L"/data/trips/");
    backslashes.SetFolder(L"\\data\\trips");
    EXPECT_EQ(slashes, backslashes);

    const VFileName root(L"/home/ivan/Sledix3");
    // As a parent, a path contributes its name as one more folder: the name Sledix3 becomes the
    // last folder of config.
    const VFileName config(root, L"config");
    EXPECT_EQ(config.GetPath(), L"/home/ivan/Sledix3/config");
    // A child name is one path part, so its slashes are replaced like other forbidden characters:
    // "a/b:c.txt" becomes "a_b_c.txt" and cannot lead into another folder.
    EXPECT_EQ(VFileName(config, L"a/b:c.txt").GetPath(), L"/home/ivan/Sledix3/config/a_b_c.txt");
    // A parent with an empty name adds no folder for it, so the result has no double slash.
    const VFileName folderOnly(L"/home/ivan/");
    EXPECT_EQ(VFileName(folderOnly, L"x").GetPath(), L"/home/ivan/x");
    EXPECT_EQ(VFileName(L"/tmp/a", L"b?.log").GetPath(), L"/tmp/a/b_.log");

    VFileName renamed(L"/tmp/a.log");
    // SetName replaces the whole name, including the extension: a.log becomes x_y, not x_y.log.
    renamed.SetName(L"x|y");
    EXPECT_EQ(renamed.GetPath(), L"/tmp/x_y");
    EXPECT_EQ(PathSeparator(), L"/");
}

TEST(FileNameTest, Extensions)
{
    struct HasCase
    {
        std::wstring path;
        std::wstring extension;
        bool has;
    };
    // The extension is compared with the end of the name without regard to case. The dot is part
    // of it, so "x" has no ".t6f", and "x." has the extension ".".
    const HasCase hasCases[] = {
        {L"x.t6f", L".T6F", true},  {L"x.T6F", L".t6f", true}, {L"x", L".t6f", false},
        {L"/a/", L".t6f", false},   {L"x.t6fx", L".t6f", false}, {L"x.t6", L".t6f", false},
        {L"a.b.t6f", L".t6f", true}, {L"x.", L".", true},
    };
    for (const HasCase& c : hasCases)
        EXPECT_EQ(VFileName(c.path).HasExtension(c.extension), c.has) << c.path.size();
    EXPECT_TRUE(VFileName(L"/a/b.T6F").IsT6F());
    EXPECT_TRUE(VFileName(L"b.inm").IsINM());
    EXPECT_TRUE(VFileName(L"b.r6f").IsR6F());
    EXPECT_FALSE(VFileName(L"b.r6f").IsT6F());

    struct SetCase
    {
        std::wstring name;
        std::wstring result;
    };
    // Only the part from the last dot is replaced: "x.a.b" gives "x.a.t6f". A name without a dot,
    // even an empty one, gets the extension appended.
    const SetCase setCases[] = {{L"x.tmp", L"x.t6f"}, {L"x.a.b", L"x.a.t6f"}, {L"x", L"x.t6f"}, {L"", L".t6f"}};
    for (const SetCase& c : setCases)
    {
        VFileName file(L"/d", c.name);
        file.SetExtension(L".t6f");
        EXPECT_EQ(file.GetName(), c.result);
    }

    struct BaseCase
    {
        std::wstring path;
        std::wstring base;
        std::wstring withoutExtension;
    };
    const BaseCase baseCases[] = {
        {L"/d/x.y.t6f", L"x.y", L"/d/x.y"},
        {L"/d/x", L"x", L"/d/x"},
        // A dot in a folder name is no extension.
        {L"/home/ivan.petrov/x", L"x", L"/home/ivan.petrov/x"},
        {L"/a.b/c.log", L"c", L"/a.b/c"},
    };
    for (const BaseCase& c : baseCases)
    {
        EXPECT_EQ(VFileName(c.path).GetBaseName(), c.base);
        EXPECT_EQ(VFileName(c.path).GetPathWithoutExtension(), c.withoutExtension);
    }
}

TEST(FileNameTest, Comparison)
{
    EXPECT_NE(VFileName(L"/d/A"), VFileName(L"/d/a"));
    EXPECT_EQ(VFileName(L"/d/a"), VFileName(L"\\d\\a"));
    // The folder lists are compared part by part before the names. "z" has no folders and comes
    // first, although "z" sorts after "a" as a name; "a/b/a" with folders a, b precedes "b/a" with
    // folder b, although it is deeper.
    const VFileName ordered[] = {VFileName(L"z"), VFileName(L"a/z"), VFileName(L"a/b/a"), VFileName(L"b/a")};
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i)
    {
        EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
    }
    EXPECT_TRUE(VFileName(L"/d/a") < VFileName(L"/d/b"));
}

TEST(FileNameTest, CleaningAndDriveNames)
{
    std::wstring text = L"a:b*c?d\"e<f>g|h/i\\j";
    // Here both slashes are replaced as well, since the text is a single name and not a path.
    MakeValidName(text);
    EXPECT_EQ(text, L"a_b_c_d_e_f_g_h_i_j");
    std::wstring clean = L"Поездка 2024.t6f";
    MakeValidName(clean);
    EXPECT_EQ(clean, L"Поездка 2024.t6f");

    // A drive name is exactly one Latin letter and a colon. The Cyrillic letter shows that being a
    // letter is not enough.
    const std::pair<std::wstring, bool> drives[] = {{L"C:", true}, {L"z:", true}, {L"1:", false},
                                                    {L"C", false}, {L"CC:", false}, {L"Ж:", false}};
    for (const auto& [name, drive] : drives)
        EXPECT_EQ(IsDriveName(name), drive);
}

TEST(FileNameTest, GeneratedNames)
{
    // Zero and negative numbers give an empty text, not "0". Digits run from 0 to 9 and then a to
    // z, so 35 is "z" and 36 is "10".
    const std::pair<int64_t, std::wstring> base36[] = {
        {0, L""}, {-5, L""}, {35, L"z"}, {36, L"10"}, {1704449250, L"s6s9gi"}, {INT64_MAX, L"1y2p0ij32e8e7"}};
    for (const auto& [value, text] : base36)
    {
        EXPECT_EQ(ToBase36(value), text) << value;
        EXPECT_EQ(Base36String(value), std::string(text.begin(), text.end()));
    }
    // 64-bit identifiers use the whole unsigned range.
    const std::pair<uint64_t, std::wstring> unsignedBase36[] = {
        {0, L""}, {1, L"1"}, {255, L"73"}, {1295, L"zz"}, {UINT64_MAX, L"3w5e11264sgsf"}};
    for (const auto& [value, text] : unsignedBase36)
        EXPECT_EQ(UnsignedToBase36(value), text) << value;

    // The number is appended in base 36, so 36 ends the name as "_10". An empty first part is
    // dropped together with its underscore.
    EXPECT_EQ(MakeUniqueFileName(L"тележка", L"Путь1", L"Участок", 36, L"t6f"), L"тележка_Путь1_Участок_10.t6f");
    EXPECT_EQ(MakeUniqueFileName(L"", L"a", L"b", 35, L"t6f"), L"a_b_z.t6f");

    // The date and time depend on the clock, so only their form is checked; the last group must be
    // the id of this process.
    const std::wstring dated = MakeDatedFileName(L"admin", L"log");
    const std::wregex datedForm(L"admin\\[(\\d{8})\\.(\\d{6})\\.(\\d+)\\]\\.log");
    std::wsmatch match;
    ASSERT_TRUE(std::regex_match(dated, match, datedForm)) << std::string(dated.begin(), dated.end());
    EXPECT_EQ(match[3].str(), std::to_wstring(::getpid()));

    const std::wstring stamp = MakeTimestampName(L"a:b", L"c/d");
    // The form ends its time in milliseconds, and both parts are cleaned: "a:b" and "c/d" appear
    // as "a_b-c_d".
    EXPECT_TRUE(std::regex_match(stamp, std::wregex(L"\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3} a_b-c_d")))
        << std::string(stamp.begin(), stamp.end());
}

TEST(FileNameTest, HomeFolder)
{
    {
        VScopedEnv home("HOME", "/home/ivan");
        // A default file name is the home folder with an empty name, hence the slash at the end.
        // GetHomeFolder instead has the last part, "ivan", as its name; both can serve as a
        // parent.
        EXPECT_EQ(VFileName().GetPath(), L"/home/ivan/");
        EXPECT_TRUE(VFileName().IsNameEmpty());
        const VFileName homeFolder = GetHomeFolder();
        EXPECT_EQ(homeFolder.GetName(), L"ivan");
        EXPECT_EQ(VFileName(homeFolder, L"Sledix3").GetPath(), L"/home/ivan/Sledix3");
    }
    {
        // Without HOME both are empty rather than an error, and a child of the empty path becomes
        // a relative path.
        VScopedEnv home("HOME", nullptr);
        EXPECT_EQ(VFileName().GetPath(), L"");
        EXPECT_EQ(GetHomeFolder().GetPath(), L"");
        EXPECT_EQ(VFileName(GetHomeFolder(), L"Sledix3").GetPath(), L"Sledix3");
    }
}

TEST(FileNameTest, ProgramFile)
{
    const VFileName self = GetProgramFileName();
    // This is the name of the test executable itself, so renaming that build target breaks the
    // check.
    EXPECT_EQ(self.GetName(), L"t6flib_tests");
    EXPECT_TRUE(self.Exists());
}

TEST_F(FileSystemTest, QueriesAndChanges)
{
    const VFileName base(Wide(folder));
    const VFileName deep(VFileName(VFileName(base, L"a"), L"b"), L"c");
    EXPECT_FALSE(deep.Exists());
    EXPECT_TRUE(deep.CreateFolders());
    // The second call finds the folders in place and must still report success.
    EXPECT_TRUE(deep.CreateFolders());
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));

    const VFileName file(base, L"данные.t6f");
    EXPECT_EQ(file.GetFileSize(), -1);
    WriteBytes(folder / "данные.t6f", "12345");
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(file.GetFileSize(), 5);
    EXPECT_EQ(deep.GetFileSize(), -1);
    // A regular file in the way makes this fail, both as the last part of the path and as a folder
    // above it.
    EXPECT_FALSE(CreateFolderPath(file.GetPath()));
    EXPECT_FALSE(CreateFolderPath(file.GetPath() + L"/x"));

    fs::create_symlink(folder / "nowhere", folder / "dangling");
    fs::create_symlink(folder / "данные.t6f", folder / "link");
    // Exists looks at the link itself, so a link to nothing counts as existing. The size is given
    // for regular files only: the link below has a valid 5-byte target and still gives -1, like a
    // folder or a missing file.
    EXPECT_TRUE(VFileName(base, L"dangling").Exists());
    EXPECT_EQ(VFileName(base, L"link").GetFileSize(), -1);

    VFileStamp stamp;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(file.GetInfo(&stamp));
    EXPECT_EQ(stamp.size, 5);
    EXPECT_NEAR(static_cast<double>(stamp.lastWriteTime), static_cast<double>(now), 5.0);
    // A creation time of 0 is accepted, since not every file system can supply one.
    EXPECT_TRUE(stamp.creationTime == 0 || std::abs(stamp.creationTime - now) <= 5);
    // A folder has information but no size: the call succeeds with -1. For a missing file the call
    // fails and sets all three fields to -1, so nothing from the earlier call remains.
    ASSERT_TRUE(GetFileInfo(&stamp, deep));
    EXPECT_EQ(stamp.size, -1);
    EXPECT_FALSE(GetFileInfo(&stamp, VFileName(base, L"missing")));
    EXPECT_EQ(stamp.size, -1);
    EXPECT_EQ(stamp.lastWriteTime, -1);
    EXPECT_EQ(stamp.creationTime, -1);
    try
    {
        GetFileInfo(nullptr, file);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // Only the start of the message is compared, so the source line number after the colon may
        // change freely.
        EXPECT_EQ(std::string(e.what()).rfind("Null pointer [filename.cpp:", 0), 0u) << e.what();
    }

    EXPECT_TRUE(file.Remove());
    // Removing a missing file returns false, while a removal that the system refuses, as for the
    // folder with content below, throws.
    EXPECT_FALSE(file.Remove());
    EXPECT_FALSE(file.Exists());
    EXPECT_THROW(VFileName(base, L"a").Remove(), fs::filesystem_error); // not empty
}

TEST_F(FileSystemTest, ListingByMask)
{
    // a.log and A.LOG must be two files here, so the test needs a file system that tells case
    // apart.
    for (const char* name : {"a.log", "b.log", "A.LOG", "aXlog", "a1.log", "ab.log", "x[1].log", "note.txt"})
        WriteBytes(folder / name, "x");
    fs::create_directories(folder / "sub.log");
    fs::create_symlink(folder / "a.log", folder / "link.log");

    struct Case
    {
        std::wstring mask;
        std::vector<std::wstring> names;
    };
    // The mask covers the whole name and respects case. Only "*" and "?" are special: the dot does
    // not match the X of aXlog, the brackets are plain characters, and "(" is no broken pattern
    // but simply matches nothing. The folder sub.log and the link link.log fit "*.log" and are
    // still left out, because only regular files are listed.
    const Case cases[] = {
        {L"*.log", {L"a.log", L"a1.log", L"ab.log", L"b.log", L"x[1].log"}},
        {L"a.log", {L"a.log"}},
        {L"a?.log", {L"a1.log", L"ab.log"}},
        {L"x[1]*", {L"x[1].log"}},
        {L"*", {L"A.LOG", L"a.log", L"a1.log", L"aXlog", L"ab.log", L"b.log", L"note.txt", L"x[1].log"}},
        {L"*.LOG", {L"A.LOG"}},
        {L"(", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(ListFiles(Wide(folder), c.mask)), c.names) << std::string(c.mask.begin(), c.mask.end());

    // A folder given with a slash at the end must not produce a double slash in the paths found.
    const std::vector<VFileName> full = ListFiles(Wide(folder) + L"/", L"b.log");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].GetPath(), Wide(folder / "b.log"));

    EXPECT_TRUE(ListFiles(Wide(folder / "missing"), L"*").empty());
    EXPECT_TRUE(ListFiles(Wide(folder / "a.log"), L"*").empty());
    EXPECT_TRUE(ListRecentFiles(Wide(folder / "missing"), L"*", 1).empty());

    // The star has to try again: "ab" at the start is followed by "c", so it must extend over
    // "abc" before "abd" fits.
    EXPECT_TRUE(MatchesMask(L"abcabd", L"*abd"));
    EXPECT_TRUE(MatchesMask(L"", L"*"));
    EXPECT_FALSE(MatchesMask(L"", L"?"));
    EXPECT_FALSE(MatchesMask(L"ab", L"a"));
}

TEST_F(FileSystemTest, RecentFiles)
{
    const auto now = fs::file_time_type::clock::now();
    WriteBytes(folder / "old.log", "x");
    WriteBytes(folder / "recent.log", "x");
    fs::last_write_time(folder / "old.log", now - std::chrono::hours(49));
    fs::last_write_time(folder / "recent.log", now - std::chrono::seconds(2));

    // The age limit is in days back from now. With 0 even a file 2 seconds old is out; 1 takes
    // that one only; 49 hours is just over two days, so 3 takes both.
    EXPECT_EQ(Names(ListRecentFiles(Wide(folder), L"*.log", 0)), std::vector<std::wstring>{});
    EXPECT_EQ(Names(ListRecentFiles(Wide(folder), L"*.log", 1)), std::vector<std::wstring>{L"recent.log"});
    EXPECT_EQ(Names(ListRecentFiles(Wide(folder), L"*.log", 3)), (std::vector<std::wstring>{L"old.log", L"recent.log"}));
}

TEST_F(FileSystemTest, RemovesOldLogFiles)
{
    const auto now = fs::file_time_type::clock::now();
    const auto thirtyDays = std::chrono::hours(24 * 30);
    // The write time decides, not the date in the name. A file exactly 30 days old stays and one a
    // second older goes. The keeper and .zip entries are old enough but have another prefix or
    // extension.
    const std::pair<const char*, fs::file_time_type> files[] = {
        {"admin[20240105.100730.1].log", now - thirtyDays},
        {"admin[20240104.100730.2].log", now - thirtyDays - std::chrono::seconds(1)},
        {"admin[20230101.000000.3].log", now - thirtyDays * 10},
        {"admin[20240106.000000.4].log", now},
        {"keeper[20230101.000000.5].log", now - thirtyDays * 10},
        {"admin[20230101.000000.6].zip", now - thirtyDays * 10},
    };
    for (const auto& [name, time] : files)
    {
        WriteBytes(folder / name, "x");
        fs::last_write_time(folder / name, time);
    }

    // The same "now" that set the write times is passed in, which makes the 30-day edge exact. The
    // result holds full paths.
    std::vector<std::wstring> removed = RemoveOldLogFiles(VFileName(Wide(folder)), L"admin", now);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::wstring>{Wide(folder / "admin[20230101.000000.3].log"),
                                                  Wide(folder / "admin[20240104.100730.2].log")}));
    EXPECT_TRUE(fs::exists(folder / "admin[20240105.100730.1].log"));
    EXPECT_TRUE(fs::exists(folder / "admin[20240106.000000.4].log"));
    EXPECT_TRUE(fs::exists(folder / "keeper[20230101.000000.5].log"));
    EXPECT_TRUE(fs::exists(folder / "admin[20230101.000000.6].zip"));
    EXPECT_FALSE(fs::exists(folder / "admin[20240104.100730.2].log"));
    EXPECT_TRUE(RemoveOldLogFiles(VFileName(Wide(folder)), L"admin", now).empty());
}

TEST_F(FileSystemTest, MovesToTheUserTrash)
{
    const fs::path data = folder / "data";
    fs::create_directories(data);
    // Points the trash into the test folder; without this the moves would fill the trash of
    // whoever runs the tests.
    VScopedEnv dataHome("XDG_DATA_HOME", (folder / "share").c_str());
    const fs::path trash = folder / "share" / "Trash";
    EXPECT_EQ(GetTrashFolder(), trash);

    WriteBytes(data / "поездка 1.t6f", "first");
    const VFileName file(Wide(data / "поездка 1.t6f"));
    ASSERT_TRUE(file.MoveToRecycleBin());
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ(ReadBytes(trash / "files" / "поездка 1.t6f"), "first");
    const std::string info = ReadBytes(trash / "info" / "поездка 1.t6f.trashinfo");
    // The UTF-8 bytes outside ASCII and the space are percent-encoded, while slashes stay. The
    // folder part is compared unencoded, so the temporary folder must have a plain path.
    const std::string encodedPath = "%D0%BF%D0%BE%D0%B5%D0%B7%D0%B4%D0%BA%D0%B0%201.t6f";
    EXPECT_NE(info.find("[Trash Info]\nPath=" + data.native() + "/" + encodedPath + "\nDeletionDate="),
              std::string::npos)
        << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")));

    // A second item of the same name gets a name of its own; a folder goes whole.
    WriteBytes(data / "поездка 1.t6f", "second");
    ASSERT_TRUE(file.MoveToRecycleBin());
    // The number goes before the extension, and the .trashinfo record takes the same new name,
    // since the two are paired by name.
    EXPECT_EQ(ReadBytes(trash / "files" / "поездка 1 2.t6f"), "second");
    EXPECT_TRUE(fs::exists(trash / "info" / "поездка 1 2.t6f.trashinfo"));
    fs::create_directories(data / "folder");
    WriteBytes(data / "folder" / "x", "x");
    ASSERT_TRUE(VFileName(Wide(data / "folder")).MoveToRecycleBin());
    EXPECT_EQ(ReadBytes(trash / "files" / "folder" / "x"), "x");

    EXPECT_FALSE(VFileName(Wide(data / "missing")).MoveToRecycleBin());
    // A failed move must not leave a record behind that describes no file.
    EXPECT_FALSE(fs::exists(trash / "info" / "missing.trashinfo"));
    // An item already in the trash is refused and stays where it is.
    EXPECT_FALSE(VFileName(Wide(trash / "files" / "folder")).MoveToRecycleBin());
    EXPECT_TRUE(fs::exists(trash / "files" / "folder"));
}

TEST_F(FileSystemTest, TrashFailureIsReported)
{
    WriteBytes(folder / "blocker", "not a folder");
    WriteBytes(folder / "keep.t6f", "data");
    // The data home is a regular file, so the trash folders cannot be made in it. The move must
    // fail and leave the source untouched.
    VScopedEnv dataHome("XDG_DATA_HOME", (folder / "blocker").c_str());
    EXPECT_FALSE(VFileName(Wide(folder / "keep.t6f")).MoveToRecycleBin());
    EXPECT_EQ(ReadBytes(folder / "keep.t6f"), "data");

    // Guards for the same variable may be nested: they are destroyed in reverse order, so this one
    // brings back the blocker path and the first one then the value from before the test.
    VScopedEnv noDataHome("XDG_DATA_HOME", nullptr);
    VScopedEnv home("HOME", (folder / "home").c_str());
    EXPECT_EQ(GetTrashFolder(), folder / "home" / ".local" / "share" / "Trash");
    ASSERT_TRUE(VFileName(Wide(folder / "keep.t6f")).MoveToRecycleBin());
    EXPECT_TRUE(fs::exists(folder / "home" / ".local" / "share" / "Trash" / "files" / "keep.t6f"));
}

TEST_F(FileSystemTest, TrashFromAnotherFileSystemCopies)
{
    // This lies outside the fixture's folder, so TearDown does not remove it and every way out of
    // the test has to.
    const fs::path other = fs::path("/dev/shm") / ("files_test_" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directories(other, error);
    struct stat a{};
    struct stat b{};
    // Equal device numbers mean one file system, where a plain rename would do and the copying
    // would not be tested.
    if (error || ::stat(other.c_str(), &a) != 0 || ::stat(folder.c_str(), &b) != 0 || a.st_dev == b.st_dev)
    {
        fs::remove_all(other, error);
        GTEST_SKIP() << "no second file system at hand";
    }
    VScopedEnv dataHome("XDG_DATA_HOME", (folder / "share").c_str());
    fs::create_directories(other / "run");
    WriteBytes(other / "run" / "a.t6f", "data");
    // The results are stored first so that the folder can be removed before the checks.
    const bool moved = VFileName(Wide(other / "run")).MoveToRecycleBin();
    const bool sourceLeft = fs::exists(other / "run");
    fs::remove_all(other, error);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(sourceLeft);
    EXPECT_EQ(ReadBytes(folder / "share" / "Trash" / "files" / "run" / "a.t6f"), "data");
}

TEST(FileNameTest, FolderNameAndExtension)
{
    struct Case
    {
        std::wstring folder;
        std::wstring name;
        std::wstring extension;
        std::wstring path;
    };
    // The name is cleaned and its own extension replaced, so "notice.old" with ".html" gives
    // "notice.html". Dots in the folder do not count as an extension: live.1.0 stays whole.
    const Case cases[] = {
        {L"/tmp/live.1.0/", L"absCoord", L".tmp", L"/tmp/live.1.0/absCoord.tmp"},
        {L"/tmp/live.1.0", L"a:b/c", L".tmp", L"/tmp/live.1.0/a_b_c.tmp"},
        {L"/tmp", L"notice.old", L".html", L"/tmp/notice.html"},
        // The extension is used as given, without a dot of its own.
        {L"/tmp", L"notice.old", L"txt", L"/tmp/noticetxt"},
        {L"/tmp", L"notice", L"txt", L"/tmp/noticetxt"},
        {L"C:\\data\\", L"a*b", L".t6f", L"C:/data/a_b.t6f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VFileName(c.folder, c.name, c.extension).GetPath(), c.path) << c.path.size();
}
