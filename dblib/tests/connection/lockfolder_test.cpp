#include "dblib/connection/lockfolder.h"
#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// The machine's (or a test's) value wins, then the package's shared folder when it is there; the
// engine's own folder is left only where neither is.
TEST(LockFolderTest, TheVariableThenTheSharedFolderThenTheEnginesOwn)
{
    const VScratchFolder folder;
    const std::string shared = (folder / "shared").string();
    const std::string missing = (folder / "missing").string();
    fs::create_directory(shared);
    struct Case
    {
        const char* variable;
        std::string sharedFolder;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, missing, ENGINE_LOCK_FOLDER},
        {"", missing, ENGINE_LOCK_FOLDER},
        {nullptr, shared, shared},
        {"", shared, shared},
        {"/var/lock/machine", shared, "/var/lock/machine"},
        {"/var/lock/machine", missing, "/var/lock/machine"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLockFolder(c.variable, c.sharedFolder), c.expected)
            << (c.variable ? c.variable : "(unset)") << " " << c.sharedFolder;
}

// A folder the engine can use passes; one it cannot is named with what stops it and what to do,
// also where another account's lock file lies in a folder this account may write (the engine
// makes its files for their owner and group only).
TEST(LockFolderTest, AFolderThatCannotBeUsedIsNamedWithWhatToDo)
{
    const VScratchFolder folder;
    const fs::path usable = folder / "usable";
    fs::create_directory(usable);
    std::ofstream(usable / "fb_init") << "";
    EXPECT_EQ(CheckLockFolder(usable.string()), L"");
    EXPECT_EQ(CheckLockFolder((folder / "made by the engine").string()), L"");

    const std::wstring remedy = L". Все программы, открывающие одну базу данных, хранят свои блокировки в одной "
                                L"папке. Пакет sledix создаёт для этого общую папку /run/sledix группы sledix";
    std::ofstream(folder / "file") << "";
    const std::wstring file = Utf8ToWString((folder / "file").string());
    EXPECT_EQ(CheckLockFolder((folder / "file").string()).rfind(file + L": это не папка" + remedy, 0), 0u)
        << WStringToUtf8(CheckLockFolder((folder / "file").string()));
    const std::wstring below = CheckLockFolder((folder / "file" / "lock").string());
    EXPECT_EQ(below.rfind(file + L"/lock: папки нет, а в " + file + L" её нельзя создать" + remedy, 0), 0u)
        << WStringToUtf8(below);

    if (::geteuid() != 0)
        GTEST_SKIP() << "another account's files need root to make";
    // Another account's folder and file, as a first account's program leaves them.
    const uid_t other = 61873;
    const fs::path foreign = folder / "foreign";
    fs::create_directory(foreign);
    fs::permissions(foreign, fs::perms::owner_all | fs::perms::group_all);
    ASSERT_EQ(::chown(foreign.c_str(), other, other), 0);
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all);
    std::ofstream(shared / "fb_lock_1") << "";
    fs::permissions(shared / "fb_lock_1", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::group_write);
    ASSERT_EQ(::chown((shared / "fb_lock_1").c_str(), other, other), 0);
    VFileRightsApply rights;
    if (!rights.Apply())
        GTEST_SKIP() << "the thread keeps root's rights over files";
    const std::wstring closed = CheckLockFolder(foreign.string());
    EXPECT_EQ(closed.rfind(Utf8ToWString(foreign.string()) + L": нет права записи в папку" + remedy, 0), 0u)
        << WStringToUtf8(closed);
    const std::wstring held = CheckLockFolder(shared.string());
    EXPECT_EQ(held.rfind(Utf8ToWString(shared.string()) +
                             L": файл fb_lock_1 другой учётной записи недоступен для чтения и записи" + remedy,
                         0),
              0u)
        << WStringToUtf8(held);
}

// Only the names of the embedded engine need the lock folder: an account that cannot use it still
// reaches its servers.
TEST(LockFolderTest, OnlyTheEmbeddedEnginesNamesAreStoppedByAnUnusableFolder)
{
    struct Case
    {
        const char* name;
        bool embedded;
    };
    const Case cases[] = {
        {"", true},
        {"/home/user/Sledix3/sample/sample.fdb", true},
        {"/data/a:b.fdb", true},
        {"sample.fdb", true},
        {"service_mgr", true},
        {"localhost:service_mgr", false},
        {"localhost:/var/lib/firebird/data/track.fdb", false},
        {"10.0.0.5/3051:/data/track.fdb", false},
        {"server:track", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEmbeddedName(c.name), c.embedded) << c.name;

    const VScratchFolder folder;
    std::ofstream(folder / "file") << "";
    const char* before = std::getenv("FIREBIRD_LOCK");
    const std::string kept = before ? before : "";
    setenv("FIREBIRD_LOCK", (folder / "file").c_str(), 1);
    EXPECT_NO_THROW(CheckEmbeddedLockFolder("localhost:/data/track.fdb"));
    try
    {
        CheckEmbeddedLockFolder("/data/track.fdb");
        ADD_FAILURE() << "the embedded name passed";
    }
    catch (const VException& refused)
    {
        EXPECT_EQ(refused.GetMessage(), L"Нет доступа к папке блокировок Firebird.");
        EXPECT_EQ(refused.GetDetails(), CheckLockFolder((folder / "file").string()));
    }
    if (before)
        setenv("FIREBIRD_LOCK", kept.c_str(), 1);
    else
        unsetenv("FIREBIRD_LOCK");
}
