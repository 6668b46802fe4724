/*
 * Appended bytes gather in one heap block, which Grow enlarges and Flush empties into a POSIX
 * descriptor; Close, and through it Open and the destructor, flush before letting a descriptor go.
 * A negative fd stands for not open. Each Flush leaves used at 0 whatever its outcome, but keeps
 * the block for later records.
 */
#include "live/processing/bufferfile.h"

#include "baselib/platform/fileerrors.h"

#include <algorithm>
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
    return true;
}

void VBufferFile::Grow(std::size_t size)
{
    // With 4000 of 4096 bytes used, a record of 200 gives max(4096, 4200, 8192) = 8192; used +
    // size wins only for a record that doubling cannot hold.
    const std::size_t wanted = std::max<std::size_t>({4096, used + size, 2 * capacity});
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
    if (used != 0)
        std::memcpy(grown.get(), pending.get(), used);
    pending = std::move(grown);
    capacity = wanted;
}

bool VBufferFile::Flush()
{
    if (fd < 0)
    {
        used = 0;
        return false;
    }
    std::size_t written = 0;
    while (written < used)
    {
        const ssize_t n = ::write(fd, pending.get() + written, used - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            failure = DescribeFileError(n < 0 ? errno : ENOSPC);
            used = 0;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    used = 0;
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
