#include "dblib/connection/lockfolder.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::wstring AccountName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return Utf8ToWString(found->pw_name);
    return L"<учётная запись>";
}

// With the process's effective account and rights, as the engine meets them: only a refusal of
// the rights counts. A lock file that another process removes between the listing and the test
// is gone, not refused.
bool Denies(const fs::path& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

// What stops the process, empty when nothing does.
std::wstring FindObstacle(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found)
    {
        const fs::path parent = folder.parent_path();
        if (!fs::is_directory(parent, error) || Denies(parent, W_OK | X_OK))
            return L"папки нет, а в " + Utf8ToWString(parent.string()) + L" её нельзя создать";
        return L"";
    }
    if (status.type() != fs::file_type::directory)
        return L"это не папка";
    if (Denies(folder, R_OK | W_OK | X_OK))
        return L"нет права записи в папку";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && Denies(entry.path(), R_OK | W_OK))
            return L"файл " + Utf8ToWString(entry.path().filename().string()) +
                   L" другой учётной записи недоступен для чтения и записи";
    return L"";
}

} // namespace

std::string ChooseLockFolder(const char* variableValue, const std::string& sharedFolder)
{
    if (variableValue != nullptr && *variableValue != '\0')
        return variableValue;
    std::error_code error;
    if (fs::is_directory(sharedFolder, error))
        return sharedFolder;
    return ENGINE_LOCK_FOLDER;
}

std::wstring CheckLockFolder(const std::string& folder)
{
    const std::wstring obstacle = FindObstacle(folder);
    if (obstacle.empty())
        return L"";
    const std::wstring group = Utf8ToWString(SHARED_LOCK_GROUP);
    const std::wstring remedy =
        folder == SHARED_LOCK_FOLDER
            ? L"Администратор компьютера добавляет учётную запись в группу " + group + L" (sudo adduser " +
                  AccountName() + L" " + group + L"), после чего нужно выйти из системы и войти снова."
            : L"Пакет sledix создаёт для этого общую папку " + Utf8ToWString(SHARED_LOCK_FOLDER) +
                  L" группы " + group + L": установите его (или перезагрузите компьютер после установки) и "
                  L"добавьте учётную запись в группу " + group + L" (sudo adduser " + AccountName() + L" " + group +
                  L").";
    return Utf8ToWString(folder) + L": " + obstacle +
           L". Все программы, открывающие одну базу данных, хранят свои блокировки в одной папке. " + remedy;
}

void PrepareLockFolder()
{
    const std::string folder = ChooseLockFolder(std::getenv("FIREBIRD_LOCK"), SHARED_LOCK_FOLDER);
    // The engine's own folder is its default: named to it only when it is another.
    if (folder != ENGINE_LOCK_FOLDER)
        setenv("FIREBIRD_LOCK", folder.c_str(), 1);
}

bool IsEmbeddedName(const std::string& name)
{
    return name.empty() || name.front() == '/' || name.find(':') == std::string::npos;
}

void CheckEmbeddedLockFolder(const std::string& name, const std::wstring& engineWords)
{
    if (!IsEmbeddedName(name))
        return;
    const char* named = std::getenv("FIREBIRD_LOCK");
    const std::string folder = named != nullptr && *named != '\0' ? named : ENGINE_LOCK_FOLDER;
    // A failure of the engine's own that names no lock file (a file that may only be read, one
    // that is not there) is its own to tell.
    if (!engineWords.empty() && engineWords.find(Utf8ToWString(folder)) == std::wstring::npos)
        return;
    const std::wstring failure = CheckLockFolder(folder);
    if (!failure.empty())
        throw VSimpleException(L"Нет доступа к папке блокировок Firebird.",
                               engineWords.empty() ? failure : failure + L"\n" + engineWords, V_SOURCE);
}
