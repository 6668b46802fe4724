/*
 * Turns errno values into Russian phrases for the user. GetFileReadFailure finds the error by
 * opening and examining the file and hands it to DescribeFileError, while DescribeFolderWriteError
 * has its own table because the same number needs other words for a folder being written. Both
 * tables fall back to SystemErrorText.
 */
#include "baselib/platform/fileerrors.h"

#include "baselib/text/strlib.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An error without words of its own: its number and the system's text.
std::wstring SystemErrorText(int error)
{
    return L"системная ошибка " + std::to_wstring(error) + L" (" + Utf8ToWString(std::strerror(error)) + L")";
}

} // namespace

std::wstring GetFileReadFailure(const std::string& path)
{
    int fd = -1;
    // O_NONBLOCK keeps the opening of a pipe without a writer from waiting, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return DescribeFileError(errno);
    struct stat info {};
    // errno is saved here because the close below may overwrite it.
    const int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0)
        return DescribeFileError(error);
    // A folder opens for reading without an error, so only its mode gives it away; EISDIR is
    // passed on to get the same words as a real error.
    if (S_ISDIR(info.st_mode))
        return DescribeFileError(EISDIR);
    if (!S_ISREG(info.st_mode))
        return L"это не обычный файл, а канал или устройство";
    return std::wstring();
}

std::wstring DescribeFileError(int error)
{
    switch (error)
    {
    case EACCES:
    case EPERM: return L"нет прав на чтение файла";
    case ENOENT: return L"файл не найден";
    case ENOTDIR: return L"одна из папок пути не является папкой";
    case EISDIR: return L"это папка, а не файл";
    case ELOOP: return L"слишком много символических ссылок по пути к файлу";
    case ENAMETOOLONG: return L"слишком длинное имя файла";
    case EIO: return L"ошибка ввода-вывода при чтении с носителя";
    case EMFILE:
    case ENFILE: return L"открыто слишком много файлов";
    case ENOMEM: return L"не хватает памяти";
    case ETXTBSY:
    case EBUSY: return L"файл занят другой программой";
    case ENXIO:
    case ENODEV: return L"устройство файла недоступно";
    case ESTALE: return L"файл на сетевом диске больше недоступен";
    default: break;
    }
    return SystemErrorText(error);
}

std::wstring DescribeFolderWriteError(int error)
{
    switch (error)
    {
    case EACCES:
    case EPERM: return L"нет прав на запись";
    case EROFS: return L"диск доступен только для чтения";
    case ENOSPC:
    case EDQUOT: return L"на диске нет места";
    case ENOTDIR: return L"одна из папок пути не является папкой";
    case EEXIST: return L"на месте папки лежит файл";
    case ENAMETOOLONG: return L"слишком длинное имя папки";
    case ELOOP: return L"слишком много символических ссылок по пути к папке";
    case EIO: return L"ошибка ввода-вывода при записи на носитель";
    default: break;
    }
    return SystemErrorText(error);
}
