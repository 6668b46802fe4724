#include "baselib/text/textfile.h"

#include "baselib/platform/fileerrors.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor it holds.
class VFileDescriptor
{
public:
    explicit VFileDescriptor(int fd) : fd(fd) {}
    ~VFileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    VFileDescriptor(const VFileDescriptor&) = delete;
    VFileDescriptor& operator=(const VFileDescriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

// The whole file into bytes; 0, ENOENT for a missing file, or the errno of the step that failed.
int ReadFileBytes(const std::string& path, std::string& bytes)
{
    int opened = -1;
    // Without waiting on a pipe put in the file's place.
    do
        opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return errno;
    const VFileDescriptor fd(opened);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return ENODEV;
    // The size is only a first guess: the file may grow or shrink while it is read.
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof(buffer));
        if (got == 0)
            return 0;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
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
