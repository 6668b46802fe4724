#include "baselib/text/textfile.h"

#include "baselib/platform/fileerrors.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file into bytes; 0, ENOENT for a missing file, or the errno of the step that failed.
int ReadFileBytes(const std::string& path, std::string& bytes)
{
    int fd = -1;
    // Without waiting on a pipe put in the file's place.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    const std::unique_ptr<FILE, int (*)(FILE*)> file(::fdopen(fd, "rb"), std::fclose);
    if (!file)
    {
        const int error = errno;
        ::close(fd);
        return error;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return ENODEV;
    // The size is only a first guess: the file may grow or shrink while it is read.
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char buffer[65536];
    errno = 0;
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file.get())) != 0)
        bytes.append(buffer, got);
    if (std::ferror(file.get()))
        return errno != 0 ? errno : EIO;
    return 0;
}

} // namespace

std::wstring DecodeTextBytes(const std::string& bytes)
{
    if (IsUtf8Text(bytes))
        return Utf8ToWString(bytes);
    // The CP1251 conversion ends at a zero byte, so the pieces between zero bytes go one by one.
    std::wstring text;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t zero = bytes.find('\0', start);
        text += Cp1251ToWString(bytes.substr(start, zero == std::string::npos ? zero : zero - start));
        if (zero == std::string::npos)
            return text;
        text += L'\0';
        start = zero + 1;
    }
}

bool ReadTextFile(const std::wstring& path, std::wstring& text, std::wstring* failure)
{
    text.clear();
    if (failure)
        failure->clear();
    std::string bytes;
    const int error = ReadFileBytes(ToNativePath(path), bytes);
    if (error == ENOENT)
        return true;
    if (error != 0)
    {
        if (failure)
            *failure = error == ENODEV ? GetFileReadFailure(ToNativePath(path)) : DescribeFileError(error);
        return false;
    }
    text = DecodeTextBytes(bytes);
    return true;
}

std::wstring ReadTextFile(const std::wstring& path)
{
    std::wstring text;
    ReadTextFile(path, text);
    return text;
}
