/*
 * Checks the set of folders the program works with: per-user ones below a Sledix3 folder in the
 * home, and installed ones found from the program's path. Building a VProgramFolders creates the
 * per-user folders at once, so the tests prepare a temporary home and program folder first and
 * then look at the disk and the getters. Folders that cannot be made or written are reported by
 * the separate call CheckUserFolders, not by the constructor. The last test covers turning folder
 * settings with drive paths into local paths.
 */
#include "t6flib/files/programfolders.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProgramFoldersTest : public ::testing::Test
{
protected:
    // Makes the home and the program's folder, but neither the file admin nor any data folder. The
    // tests add the data folders when they need them, as the search for installed files depends on
    // which exist.
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("folders_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "home" / "ivan");
        fs::create_directories(folder / "opt" / "bin");
    }
    void TearDown() override { fs::remove_all(folder); }

    VFileName Home() const { return VFileName(FromFsPath(folder / "home" / "ivan")); }
    VFileName Program() const { return VFileName(FromFsPath(folder / "opt" / "bin" / "admin")); }

    // Lists direct entries only, files as well as folders. Comparing whole sets shows unexpected
    // entries as well as missing ones.
    static std::set<std::string> Children(const fs::path& path)
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder;
};

// The complete content expected below the root. A folder added to the program must be added here,
// or the comparisons fail.
const std::set<std::string> perUserFolders = {"config", "log",    "logbackup", "backup",      "report",  "spooler",
                                              "routes", "video",  "temp",      "debug",       "vekton",  "vekton_lirs",
                                              "updates", "template", "export", "graphics"};

} // namespace

TEST_F(ProgramFoldersTest, CreatesThePerUserFolders)
{
    const VProgramFolders folders(Home(), Program());
    const fs::path root = folder / "home" / "ivan" / "Sledix3";
    EXPECT_EQ(Children(folder / "home" / "ivan"), std::set<std::string>{"Sledix3"});
    EXPECT_EQ(Children(root), perUserFolders);
    // Nothing may be created beside the program, which may be installed where the user has no
    // right to write.
    EXPECT_EQ(Children(folder / "opt" / "bin"), std::set<std::string>{});

    const std::wstring rootText = FromFsPath(root);
    EXPECT_EQ(folders.GetRootFolder().GetPath(), rootText);
    EXPECT_EQ(folders.GetSettingsRootFolder().GetPath(), rootText);
    struct Case
    {
        const VFileName& entry;
        const wchar_t* name;
    };
    const Case cases[] = {
        {folders.GetConfigFolder(), L"config"},       {folders.GetLogFolder(), L"log"},
        {folders.GetLogBackupFolder(), L"logbackup"}, {folders.GetBackupFolder(), L"backup"},
        {folders.GetReportFolder(), L"report"},       {folders.GetSpoolerFolder(), L"spooler"},
        {folders.GetRoutesFolder(), L"routes"},       {folders.GetVideoFolder(), L"video"},
        {folders.GetTempFolder(), L"temp"},           {folders.GetDebugFolder(), L"debug"},
        {folders.GetTemplateFolder(), L"template"},   {folders.GetGraphicsFolder(), L"graphics"},
        {folders.GetExportFolder(), L"export"},       {folders.GetVektonFolder(), L"vekton"},
        {folders.GetVektonLirsFolder(), L"vekton_lirs"}, {folders.GetUpdatesFolder(), L"updates"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.entry.GetPath(), rootText + L"/" + c.name);

    // A file in a folder is named as its child.
    EXPECT_EQ(VFileName(folders.GetConfigFolder(), L".calcoptions").GetPath(), rootText + L"/config/.calcoptions");
}

TEST_F(ProgramFoldersTest, InstalledFilesBesideTheProgram)
{
    const std::wstring bin = FromFsPath(folder / "opt" / "bin");
    {
        const VProgramFolders folders(Home(), Program());
        // The program folder is a path with an empty name, hence the slash at the end; the folders
        // below it are named children without one.
        EXPECT_EQ(folders.GetProgramFolder().GetPath(), bin + L"/");
        EXPECT_EQ(folders.GetSqlFolder().GetPath(), bin + L"/sql");
        EXPECT_EQ(folders.GetXslFolder().GetPath(), bin + L"/xsl");
        EXPECT_EQ(folders.GetProgramTemplateFolder().GetPath(), bin + L"/template");
        EXPECT_EQ(folders.GetProgramExportFolder().GetPath(), bin + L"/export");
        EXPECT_EQ(folders.GetProgramGraphicsFolder().GetPath(), bin + L"/graphics");
        // With no installed files found, the getters still give paths beside the program, though
        // nothing exists there.
        EXPECT_FALSE(folders.GetSqlFolder().Exists());
    }

    // Installed under a prefix: the files are in <prefix>/share/sledix.
    fs::create_directories(folder / "opt" / "share" / "sledix" / "sql");
    const std::wstring share = FromFsPath(folder / "opt" / "share" / "sledix");
    EXPECT_EQ(VProgramFolders(Home(), Program()).GetSqlFolder().GetPath(), share + L"/sql");
    // One place is chosen for all installed files: only sql exists in the share folder, yet xsl is
    // given there too.
    EXPECT_EQ(VProgramFolders(Home(), Program()).GetXslFolder().GetPath(), share + L"/xsl");

    // Files beside the program (a build tree) win over the share folder.
    fs::create_directories(folder / "opt" / "bin" / "xsl");
    // Likewise a single xsl folder beside the program moves sql back there, although sql exists
    // only in the share folder.
    EXPECT_EQ(VProgramFolders(Home(), Program()).GetSqlFolder().GetPath(), bin + L"/sql");
}

TEST_F(ProgramFoldersTest, WithoutHomeTheRootIsRelative)
{
    const fs::path saved = fs::current_path();
    // With an empty home the constructor makes its folders in the current folder, so that is
    // switched to the test folder for the call. It is switched back before the checks, since
    // TearDown deletes the test folder.
    fs::current_path(folder);
    const VProgramFolders folders(VFileName(std::wstring()), Program());
    fs::current_path(saved);
    EXPECT_EQ(folders.GetConfigFolder().GetPath(), L"Sledix3/config");
    EXPECT_EQ(Children(folder / "Sledix3"), perUserFolders);
}

TEST_F(ProgramFoldersTest, ProcessWideInstance)
{
    const char* old = std::getenv("HOME");
    // A copy is needed because the setenv below may invalidate the text behind the pointer.
    const std::optional<std::string> savedHome = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("HOME", (folder / "home" / "ivan").c_str(), 1);
    // The first call in the process builds the instance from HOME, so HOME must be changed before
    // it and can be restored right after.
    const VProgramFolders& first = VProgramFolders::Instance();
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
    else
        unsetenv("HOME");

    const fs::path root = folder / "home" / "ivan" / "Sledix3";
    // If another test in this process called Instance earlier, its home is fixed for good and the
    // disk checks would look in the wrong place.
    if (first.GetRootFolder().GetPath() != FromFsPath(root))
        GTEST_SKIP() << "the folder set was built earlier in this process";
    EXPECT_EQ(Children(root), perUserFolders);
    // Later calls give the same object and leave the disk alone.
    fs::remove_all(root / "temp");
    EXPECT_EQ(&VProgramFolders::Instance(), &first);
    EXPECT_FALSE(fs::exists(root / "temp"));
    EXPECT_EQ(first.GetProgramFolder(), FindProgramDataFolder(GetProgramFileName()));
}

// A home whose folders cannot be made (it lies under a regular file, which no user, root either,
// can make folders in) or cannot be written is named with the folder and the system's reason;
// a writable one passes.
TEST_F(ProgramFoldersTest, UserFoldersThatCannotBeWrittenAreNamed)
{
    VProgramFolders(Home(), Program()).CheckUserFolders();

    {
        // The inner scope closes the stream, so the file is complete before it is used as a
        // folder.
        std::ofstream(folder / "file") << "a file, not a folder";
    }
    const VFileName underFile(FromFsPath(folder / "file" / "home"));
    // The constructor does not throw although no folder can be made here; the failure appears only
    // in the check.
    const VProgramFolders folders(underFile, Program());
    try
    {
        folders.CheckUserFolders();
        ADD_FAILURE() << "a home under a regular file passed";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Нет доступа на запись в папку");
        EXPECT_EQ(e.GetDetails(),
                  folders.GetConfigFolder().GetPath() + L" (одна из папок пути не является папкой)");
    }

    // Without the right to write: the bits hold for root too while the rights apply.
    const fs::path log = folder / "home" / "ivan" / "Sledix3" / "log";
    // Only log loses the right to write. The other folders stay writable, so the check has to get
    // as far as this one and name it.
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_exec);
    {
        VFileRightsApply rights;
        // GTEST_SKIP leaves the function at once, so the permissions are restored before it.
        if (!rights.Apply())
        {
            fs::permissions(log, fs::perms::owner_all);
            GTEST_SKIP() << "the permission bits cannot be made to hold for this thread";
        }
        const VProgramFolders readOnly(Home(), Program());
        try
        {
            readOnly.CheckUserFolders();
            ADD_FAILURE() << "a folder without the right to write passed";
        }
        catch (const VException& e)
        {
            // The description is the message and the details joined by a space, compared here as
            // one text.
            EXPECT_EQ(e.GetDescription(), L"Нет доступа на запись в папку " + readOnly.GetLogFolder().GetPath() +
                                              L" (нет прав на запись)");
        }
    }
    // Comes after the inner scope, when the rights object has already been destroyed.
    fs::permissions(log, fs::perms::owner_all);
}

// Folder settings keep their Windows defaults; on this system a drive path and a relative path lie
// below the per-user root, an absolute path is kept.
TEST_F(ProgramFoldersTest, FolderSettingsBecomeLocalFolders)
{
    const VProgramFolders folders(Home(), Program());
    // The slash is added here because the root folder's own path ends without one.
    const std::wstring root = FromFsPath(folder / "home" / "ivan" / "Sledix3") + L"/";
    struct Case
    {
        std::wstring setting;
        std::wstring expected;
    };
    // A drive letter and its colon are dropped and the rest goes below the root, with or without a
    // backslash after them: "D:VEKTON\DATA\" gives VEKTON/DATA/. A bare drive gives the root
    // itself, but an empty setting stays empty. "1:" is no drive name, so it remains as a folder
    // of a relative path. A slash at the end is kept only if the setting had one.
    const std::vector<Case> cases = {
        {L"D:\\VEKTON\\DATA\\ZAZOR\\", root + L"VEKTON/DATA/ZAZOR/"},
        {L"d:\\x", root + L"x"},
        {L"/data/a/", L"/data/a/"},
        {L"", L""},
        {L"D:", root},
        {L"D:\\", root},
        {L"D:VEKTON\\DATA\\", root + L"VEKTON/DATA/"},
        {L"DATA\\SHPALY\\", root + L"DATA/SHPALY/"},
        {L"data/a", root + L"data/a"},
        {L"\\data\\a\\", L"/data/a/"},
        {L"1:\\x\\", root + L"1:/x/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalFolderFromSetting(c.setting, folders.GetRootFolder()), c.expected) << WStringToUtf8(c.setting);
}
