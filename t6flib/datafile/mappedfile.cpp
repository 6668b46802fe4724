#include "t6flib/datafile/mappedfile.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void LogError(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is durable only once the folder entry is on disk too.
void SyncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

VMappedFile::VMappedFile() : granularity(static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)))
{
}

VMappedFile::~VMappedFile()
{
    Close();
}

bool VMappedFile::Fail(int error)
{
    lastError = error;
    return false;
}

std::wstring VMappedFile::GetLastErrorText() const
{
    return Utf8ToWString(std::strerror(lastError));
}

std::string VMappedFile::GetRewritePath() const
{
    const std::string fileName = NameOf(path);
    std::string rewriteName = "." + fileName + ".rewrite";
    // A folder entry holds at most NAME_MAX bytes: a long name gets a short stand-in.
    if (rewriteName.size() > NAME_MAX)
    {
        std::ostringstream hashed;
        hashed << ".rewrite-" << std::hex << std::hash<std::string>{}(fileName);
        rewriteName = hashed.str();
    }
    return FolderOf(path) + "/" + rewriteName;
}

bool VMappedFile::Lock(int descriptor)
{
    // Readers share the file; a writer holds it alone until it closes it.
    const int operation = (mode == MODE_READ ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (::flock(descriptor, operation) != 0)
    {
        if (errno != EINTR)
            return Fail(errno);
    }
    return true;
}

bool VMappedFile::Open(const std::wstring& fileName, int openMode)
{
    if (isOpen)
        Close();
    name = fileName;
    path = WStringToUtf8(fileName);
    mode = openMode;
    int flags = O_CLOEXEC;
    switch (mode)
    {
    case MODE_READ:
        flags |= O_RDONLY;
        break;
    case MODE_READ_WRITE:
        flags |= O_RDWR;
        break;
    case MODE_CREATE:
        // Emptied only after the lock is held, so a file another program holds is not lost.
        flags |= O_RDWR | O_CREAT;
        break;
    default:
        return Fail(EINVAL);
    }
    const int descriptor = ::open(path.c_str(), flags, 0644);
    if (descriptor < 0)
        return Fail(errno);
    struct stat status{};
    int error = 0;
    if (!Lock(descriptor))
        error = lastError;
    else if (::fstat(descriptor, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = EISDIR;
    else if (mode == MODE_CREATE && ::ftruncate(descriptor, 0) != 0)
        error = errno;
    if (error != 0)
    {
        ::close(descriptor);
        return Fail(error);
    }
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    fd = descriptor;
    size = mode == MODE_CREATE ? 0 : static_cast<std::uint64_t>(status.st_size);
    isOpen = true;
    lastError = 0;
    return true;
}

bool VMappedFile::Close()
{
    if (!isOpen)
        return true;
    bool ok = true;
    for (const auto& [view, length] : views)
    {
        if (::munmap(view, length) != 0)
            ok = Fail(errno);
    }
    views.clear();
    if (::close(fd) != 0)
        ok = Fail(errno);
    fd = -1;
    size = 0;
    isOpen = false;
    return ok;
}

std::uint64_t VMappedFile::AlignOffset(std::uint64_t x) const
{
    return x == 0 ? 0 : (x - 1) / granularity * granularity;
}

void* VMappedFile::MapView(std::uint64_t offset, std::size_t length, bool populate)
{
    if (!isOpen)
    {
        Fail(EBADF);
        return nullptr;
    }
    // Touching a page past the end of a file kills the process, so a view never reaches there.
    if (length == 0 || offset % granularity != 0 || offset > size || length > size - offset)
    {
        Fail(EINVAL);
        return nullptr;
    }
    const int protection = mode == MODE_READ ? PROT_READ : PROT_READ | PROT_WRITE;
    void* view = ::mmap(nullptr, length, protection, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd,
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED)
    {
        Fail(errno);
        return nullptr;
    }
    views.emplace(view, length);
    return view;
}

bool VMappedFile::UnmapView(void* view)
{
    const auto found = views.find(view);
    if (found == views.end())
        return Fail(EINVAL);
    const bool ok = ::munmap(found->first, found->second) == 0;
    const int error = errno;
    views.erase(found);
    return ok ? true : Fail(error);
}

bool VMappedFile::ReleasePages(void* view, std::uint64_t from, std::uint64_t length)
{
    const auto found = views.find(view);
    if (found == views.end() || from > found->second || length > found->second - from)
        return Fail(EINVAL);
    if (length == 0)
        return true;
    // Views start on a page, so the pages are those of the offsets; the last one may reach past
    // the end of the view, which the kernel counts to the view.
    const std::uint64_t begin = from / granularity * granularity;
    const std::uint64_t end = (from + length + granularity - 1) / granularity * granularity;
    // The pages of a shared file mapping are only unmapped: what was written through them is in
    // the page cache and goes to the file as before.
    if (::madvise(static_cast<std::uint8_t*>(view) + begin, static_cast<std::size_t>(end - begin), MADV_DONTNEED) != 0)
        return Fail(errno);
    return true;
}

bool VMappedFile::Read(std::uint64_t offset, void* destination, std::size_t length)
{
    if (!isOpen)
        return Fail(EBADF);
    if (offset > size || length > size - offset)
        return Fail(EINVAL);
    auto* out = static_cast<char*>(destination);
    while (length > 0)
    {
        const ssize_t n = ::pread(fd, out, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        out += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool VMappedFile::Write(std::uint64_t offset, const void* source, std::size_t length)
{
    if (!isOpen)
        return Fail(EBADF);
    if (mode == MODE_READ)
        return Fail(EBADF);
    if (offset > size || length > size - offset)
        return Fail(EINVAL);
    return WriteAll(fd, offset, source, length);
}

bool VMappedFile::WriteAll(int descriptor, std::uint64_t offset, const void* source, std::size_t length)
{
    // Written with pwrite rather than through a view: a full disk then gives an error code
    // instead of a fault on a page of the view.
    const auto* in = static_cast<const char*>(source);
    while (length > 0)
    {
        const ssize_t n = ::pwrite(descriptor, in, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        in += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool VMappedFile::SetSize(std::uint64_t newSize)
{
    if (!isOpen || mode == MODE_READ)
        return Fail(EBADF);
    if (newSize > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return Fail(EFBIG);
    if (::ftruncate(fd, static_cast<off_t>(newSize)) != 0)
        return Fail(errno);
    // The recorded size changes only when the file did, so a failed resize leaves the
    // object usable.
    size = newSize;
    lastError = 0;
    return true;
}

bool VMappedFile::InsertPart(std::uint64_t offset, std::uint64_t n)
{
    if (!isOpen)
    {
        LogError(L"Insert part: file is not loaded");
        return Fail(EBADF);
    }
    if (offset > size)
    {
        LogError(L"Insert part: Offset > FileSize");
        return Fail(EINVAL);
    }
    if (n == 0)
        return true;
    if (offset == size)
    {
        if (!SetSize(size + n))
        {
            LogError(L"Insert part: SetFileSize() failed: " + GetLastErrorText());
            return false;
        }
        return true;
    }
    const VCopySpan spans[] = {{0, offset, 0}, {offset, size - offset, offset + n}};
    if (!Rewrite(spans, 2, size + n))
    {
        LogError(L"Insert part: rewrite failed: " + GetLastErrorText());
        return false;
    }
    return true;
}

bool VMappedFile::InsertBytes(std::uint64_t offset, const VByteRange* ranges, std::size_t count)
{
    if (!isOpen || mode == MODE_READ)
    {
        LogError(isOpen ? L"Insert part: file is opened for reading" : L"Insert part: file is not loaded");
        return Fail(EBADF);
    }
    if (offset > size)
    {
        LogError(L"Insert part: Offset > FileSize");
        return Fail(EINVAL);
    }
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n += ranges[i].length;
    if (n == 0)
        return true;
    if (offset == size)
    {
        const std::uint64_t oldSize = size;
        bool ok = SetSize(size + n);
        for (std::uint64_t at = offset, i = 0; ok && i < count; at += ranges[i].length, ++i)
            ok = WriteAll(fd, at, ranges[i].data, ranges[i].length);
        if (!ok)
        {
            LogError(L"Insert part: write failed: " + GetLastErrorText());
            // Cut back to what the file held; the error of the write is the one kept.
            const int error = lastError;
            if (size != oldSize && !SetSize(oldSize))
                LogError(L"Insert part: SetFileSize() failed: " + GetLastErrorText());
            return Fail(error);
        }
        return true;
    }
    const VCopySpan spans[] = {{0, offset, 0}, {offset, size - offset, offset + n}};
    if (!Rewrite(spans, 2, size + n, ranges, count, offset))
    {
        LogError(L"Insert part: rewrite failed: " + GetLastErrorText());
        return false;
    }
    return true;
}

bool VMappedFile::DeletePart(std::uint64_t target, std::uint64_t source)
{
    if (!isOpen)
    {
        LogError(L"Delete block: file is not loaded");
        return Fail(EBADF);
    }
    if (target >= source || source > size)
    {
        LogError(L"Delete block: Target >= Source || Source > FileSize");
        return Fail(EINVAL);
    }
    if (source == size)
    {
        if (!SetSize(target))
        {
            LogError(L"Delete block: SetFileSize() failed: " + GetLastErrorText());
            return false;
        }
        return true;
    }
    const VCopySpan spans[] = {{0, target, 0}, {source, size - source, target}};
    if (!Rewrite(spans, 2, size - (source - target)))
    {
        LogError(L"Delete block: rewrite failed: " + GetLastErrorText());
        return false;
    }
    return true;
}

bool VMappedFile::CopyRange(int target, const VCopySpan& span)
{
    loff_t in = static_cast<loff_t>(span.from);
    loff_t out = static_cast<loff_t>(span.to);
    std::uint64_t left = span.length;
    // In the kernel where the file system allows it; otherwise through a buffer.
    while (left > 0)
    {
        const ssize_t n = ::copy_file_range(fd, &in, target, &out, left, 0);
        if (n > 0)
        {
            left -= static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            break;
        return Fail(errno);
    }
    std::vector<char> buffer(std::min<std::uint64_t>(left, 8u << 20));
    while (left > 0)
    {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const ssize_t n = ::pread(fd, buffer.data(), chunk, in);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        std::size_t written = 0;
        while (written < static_cast<std::size_t>(n))
        {
            const ssize_t w = ::pwrite(target, buffer.data() + written, static_cast<std::size_t>(n) - written,
                                       out + static_cast<loff_t>(written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return Fail(w < 0 ? errno : EIO);
            written += static_cast<std::size_t>(w);
        }
        in += n;
        out += n;
        left -= static_cast<std::uint64_t>(n);
    }
    return true;
}

bool VMappedFile::Rewrite(const VCopySpan* spans, std::size_t count, std::uint64_t newSize, const VByteRange* fill,
                          std::size_t fillCount, std::uint64_t fillOffset)
{
    if (mode == MODE_READ)
        return Fail(EBADF);
    const std::string rewritePath = GetRewritePath();
    const int target = ::open(rewritePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (target < 0)
        return Fail(errno);
    bool ok = true;
    struct stat status{};
    if (::fstat(fd, &status) == 0)
        ::fchmod(target, status.st_mode & 07777);
    if (::ftruncate(target, static_cast<off_t>(newSize)) != 0)
        ok = Fail(errno);
    for (std::size_t i = 0; ok && i < count; ++i)
        ok = CopyRange(target, spans[i]);
    for (std::size_t i = 0; ok && i < fillCount; fillOffset += fill[i].length, ++i)
        ok = WriteAll(target, fillOffset, fill[i].data, fill[i].length);
    if (ok && ::fsync(target) != 0)
        ok = Fail(errno);
    if (ok && !Lock(target))
        ok = false;
    if (ok && std::rename(rewritePath.c_str(), path.c_str()) != 0)
        ok = Fail(errno);
    if (!ok)
    {
        ::close(target);
        ::unlink(rewritePath.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    // Views of the old file stay valid until released; they no longer show the file.
    ::close(fd);
    fd = target;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    size = newSize;
    lastError = 0;
    return true;
}
