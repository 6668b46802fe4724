/*
 * Works out where the program keeps its user folders and where its own data files lie. The first
 * call of Instance() builds the one shared object from the home folder and the program file, and
 * the constructor tries to create the user folders without reporting failures. CheckUserFolders
 * goes through the same list and throws at the first folder that cannot be written to. The
 * program's data folders are only located, never created.
 */
#include "t6flib/files/programfolders.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fileerrors.h"
#include "baselib/text/strlib.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const wchar_t rootFolderName[] = L"Sledix3";

VFileName AsFolder(const fs::path& path)
{
    // The added separator makes every part a folder and leaves the name empty; otherwise the last
    // part would become the name.
    return VFileName(FromFsPath(path) + PathSeparator());
}

// Why the folder cannot be written to: made when missing, then asked with the process's own
// rights; 0 when it can.
int FolderWriteError(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return error.value();
    if (!fs::is_directory(folder, error))
        return error ? error.value() : ENOTDIR;
    // The rights the program writes with: the effective ones, not those of the user who started it.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

const VProgramFolders& VProgramFolders::Instance()
{
    static const VProgramFolders folders(GetHomeFolder(), GetProgramFileName());
    return folders;
}

// Members are initialised in the order the class declares them, so root, settingsRoot and
// programFolder must be declared before the folders built from them.
VProgramFolders::VProgramFolders(const VFileName& home, const VFileName& programFile)
    : root(home, rootFolderName),
      settingsRoot(home, rootFolderName),
      config(settingsRoot, L"config"),
      log(settingsRoot, L"log"),
      logBackup(settingsRoot, L"logbackup"),
      backup(root, L"backup"),
      report(root, L"report"),
      spooler(root, L"spooler"),
      routes(root, L"routes"),
      video(root, L"video"),
      temp(settingsRoot, L"temp"),
      debug(settingsRoot, L"debug"),
      vekton(root, L"vekton"),
      vektonLirs(root, L"vekton_lirs"),
      updates(root, L"updates"),
      templates(root, L"template"),
      exports(root, L"export"),
      graphics(root, L"graphics"),
      programFolder(FindProgramDataFolder(programFile)),
      sql(programFolder, L"sql"),
      xsl(programFolder, L"xsl"),
      programTemplates(programFolder, L"template"),
      programExports(programFolder, L"export"),
      programGraphics(programFolder, L"graphics")
{
    // A folder that cannot be created is not reported here: whatever writes into it later
    // fails with its own error.
    for (const VFileName* folder : UserFolders())
        folder->CreateFolders();
}

std::array<const VFileName*, 16> VProgramFolders::UserFolders() const
{
    return {&config, &log, &logBackup, &backup, &report, &spooler, &routes, &video, &temp,
            &debug, &vekton, &vektonLirs, &updates, &templates, &exports, &graphics};
}

void VProgramFolders::CheckUserFolders() const
{
    for (const VFileName* folder : UserFolders())
        if (const int error = FolderWriteError(folder->GetFsPath()))
            throw VSimpleException(L"Нет доступа на запись в папку",
                                   folder->GetPath() + L" (" + DescribeFolderWriteError(error) + L")", V_SOURCE);
}

VFileName FindProgramDataFolder(const VFileName& programFile)
{
    // GetFolder() ends with a separator, so parent_path() only strips that: "/usr/bin/" gives
    // "/usr/bin".
    const fs::path bin = ToFsPath(programFile.GetFolder()).parent_path();
    std::error_code error;
    for (const char* name : {"sql", "xsl", "template", "graphics"})
        if (fs::is_directory(bin / name, error))
            return AsFolder(bin);
    // For a program in "/usr/bin" this is "/usr/share/sledix".
    const fs::path share = (bin.parent_path() / "share" / "sledix").lexically_normal();
    if (!bin.empty() && fs::is_directory(share, error))
        return AsFolder(share);
    return VFileName(programFile.GetFolder());
}

std::wstring LocalFolderFromSetting(const std::wstring& setting, const VFileName& root)
{
    if (setting.empty())
        return setting;
    std::wstring path = setting;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    const bool onDrive = IsDriveName(path.substr(0, 2));
    if (!onDrive && path.front() == L'/')
        return path;
    if (onDrive)
        path.erase(0, 2);
    // The rest must be relative to be appended to the root: "D:\video\a" becomes "video/a" below
    // it. For "D:\" nothing but slashes is left, the search gives npos, erase clears the text and
    // the result is the root folder itself.
    path.erase(0, path.find_first_not_of(L'/'));
    return VFileName(root, L"").GetFolder() + path;
}

std::wstring LocalFolderFromSetting(const std::wstring& setting)
{
    return LocalFolderFromSetting(setting, VProgramFolders::Instance().GetRootFolder());
}
