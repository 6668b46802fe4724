#include "live/processing/bufferfile.h"

#include "baselib/platform/fileerrors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

VBufferFile::~VBufferFile()
{
    Close();
}

bool VBufferFile::Open(const std::filesystem::path& path)
{
    Close();
    do
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        failure = DescribeFileError(errno);
        return false;
    }
    pending.reserve(4096);
    return true;
}

bool VBufferFile::Flush()
{
    if (fd < 0)
    {
        pending.clear();
        return false;
    }
    std::size_t written = 0;
    while (written < pending.size())
    {
        const ssize_t n = ::write(fd, pending.data() + written, pending.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            failure = DescribeFileError(n < 0 ? errno : ENOSPC);
            pending.clear();
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    pending.clear();
    return true;
}

bool VBufferFile::Close()
{
    if (fd < 0)
        return true;
    const bool flushed = Flush();
    ::close(fd);
    fd = -1;
    return flushed;
}
