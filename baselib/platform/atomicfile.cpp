/*
 * Replaces a file's content through a temporary file in the target's folder that is renamed over
 * the target. A VFileReplacement goes from Create or CreateCopy, through the caller's writing to
 * GetPath, to Commit; Discard is the shared way out for failures, a new start and the destructor.
 * The member temporary carries the state: it is empty while there is nothing to rename or remove,
 * and writeBackStarted counts bytes of that one file and is reset with it. WriteFileAtomically
 * runs the whole sequence for bytes already in memory.
 */
#include "baselib/platform/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <vector>

namespace {

// The piece of a big file after which its write-back is started.
constexpr std::size_t WRITE_BACK_PIECE = std::size_t(8) << 20;

bool StartWriteBackOf(int fd, std::uint64_t from, std::uint64_t to)
{
    // An empty range must not reach sync_file_range, which takes a length of 0 as "up to the end
    // of the file".
    return to <= from || ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(to - from),
                                           SYNC_FILE_RANGE_WRITE) == 0;
}

// A write may take fewer bytes than asked, so the loop goes on from done. With 20 MiB and full
// writes, done becomes 8, 16 and 20 MiB; write-back is started for 0-8 and 8-16, and the last 4
// MiB are left to the later flush.
bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    std::size_t started = 0;
    while (done < size)
    {
        const ssize_t n = ::write(fd, bytes + done, std::min(size - done, WRITE_BACK_PIECE));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
        // Only a hint: the flush before the rename decides.
        if (done - started >= WRITE_BACK_PIECE)
        {
            StartWriteBackOf(fd, started, done);
            started = done;
        }
    }
    return true;
}

// Copies everything from one descriptor to the other: inside the kernel (sharing the extents
// where the file system can), else through a buffer from where that stopped.
bool CopyAll(int from, int to)
{
    for (;;)
    {
        // Null offsets make the call use and advance the descriptors' own positions, so the buffer
        // loop below goes on exactly where this one stopped.
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These errors mean that the kernel cannot copy between this pair of files; any other,
        // such as a full disk, would hit the buffer loop too and ends the copy.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break;
    }
    std::vector<char> buffer(1 << 20);
    for (;;)
    {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n)))
            return false;
    }
}

// A rename is durable only once the folder entry is on disk too.
void SyncFolder(const std::string& path)
{
    std::string folder = boost::filesystem::path(path).parent_path().string();
    // A bare name such as "a.txt" has no parent part; its folder is the current one.
    if (folder.empty())
        folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
}

bool FlushFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // The descriptor is closed even when the flush failed, and an error of either step counts.
    const bool closed = fd >= 0 && ::close(fd) == 0;
    return synced && closed;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned int permissions)
{
    // On every early return below, the destructor of this object removes the temporary file.
    VFileReplacement replacement(path);
    if (!replacement.Create(permissions))
        return false;
    const int fd = ::open(replacement.GetPath().c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    const bool closed = ::close(fd) == 0;
    return written && closed && replacement.Commit();
}

VFileReplacement::VFileReplacement(const std::string& target) : target(target)
{
}

VFileReplacement::~VFileReplacement()
{
    Discard();
}

bool VFileReplacement::StartWriteBack()
{
    if (temporary.empty())
        return false;
    const int fd = ::open(temporary.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat status {};
    bool started = ::fstat(fd, &status) == 0;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // The mark moves only after success, so a refused range is asked for again by the next call.
    started = started && StartWriteBackOf(fd, writeBackStarted, size);
    ::close(fd);
    if (started)
        writeBackStarted = std::max(writeBackStarted, size);
    return started;
}

// Returns the open descriptor, which the caller must close, or -1.
int VFileReplacement::MakeTemporary(unsigned int permissions)
{
    // One object owns at most one temporary file, so a second Create drops the first.
    Discard();
    const boost::filesystem::path path(target);
    // The same folder keeps the rename within one file system. For "/data/a.txt" the pattern is
    // "/data/.a.txt.XXXXXX"; mkstemp overwrites the X's in place with the name it made.
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return -1;
    temporary = pattern;
    // mkstemp creates the file 0600; give it the mode asked for.
    ::fchmod(fd, static_cast<mode_t>(permissions));
    return fd;
}

bool VFileReplacement::Create(unsigned int permissions)
{
    const int fd = MakeTemporary(permissions);
    if (fd < 0)
        return false;
    if (::close(fd) != 0)
    {
        Discard();
        return false;
    }
    return true;
}

bool VFileReplacement::CreateCopy()
{
    const int source = ::open(target.c_str(), O_RDONLY);
    if (source < 0)
        return false;
    struct stat status {};
    int fd = -1;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
    if (::fstat(source, &status) == 0)
        fd = MakeTemporary(status.st_mode & 07777);
    const bool copied = fd >= 0 && CopyAll(source, fd);
    ::close(source);
    const bool closed = fd >= 0 && ::close(fd) == 0;
    if (!copied || !closed)
    {
        Discard();
        return false;
    }
    return true;
}

bool VFileReplacement::Commit(VDurability durability)
{
    if (temporary.empty())
        return false;
    const bool onDisk = durability == VDurability::ON_DISK;
    // The flush must come before the rename, or a crash could leave the target's name on content
    // that never reached the disk.
    if ((onDisk && !FlushFile(temporary)) || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        Discard();
        return false;
    }
    // The file now lives under the target's name; forgetting the old one keeps the destructor from
    // unlinking that path.
    temporary.clear();
    writeBackStarted = 0;
    if (onDisk)
        SyncFolder(target);
    return true;
}

bool FlushToDisk(const std::string& path)
{
    if (!FlushFile(path))
        return false;
    SyncFolder(path);
    return true;
}

void VFileReplacement::Discard()
{
    if (temporary.empty())
        return;
    ::unlink(temporary.c_str());
    temporary.clear();
    writeBackStarted = 0;
}
