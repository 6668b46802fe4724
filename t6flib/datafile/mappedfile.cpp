/*
 * Opens a regular file and serves it through mapped views and positioned reads and writes, with
 * room for inserting and cutting bytes in the middle. Outside staging, changes at the end of the
 * file resize it in place, while changes in the middle build a complete new file beside it and
 * rename that over the old name. In staging the file on disk stays untouched: its content is
 * described by an ordered list of pieces, some in memory and some still in the file, and Commit
 * writes them out as the new file. Views are recorded by address until they are unmapped or the
 * file is closed. Failures return false or null and leave an errno value behind for the error
 * text.
 */
#include "t6flib/datafile/mappedfile.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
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

// The folder part of a path, in a form that can be opened: "a/b" gives "a", "/b" gives "/", and a
// bare "b" gives "." for the current folder.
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

std::atomic<std::uint64_t> writtenBytes{0};
std::atomic<VMappedFile::VWriteHook> writeHook{nullptr};

// The total covers every object in the process and grows with bytes written by pwrite and
// copy_file_range; changes made through a view or held in staged pieces are not counted when they
// are made. The hook gets the total that this very addition produced, on the thread that wrote.
void CountWritten(std::uint64_t n)
{
    const std::uint64_t total = writtenBytes += n;
    if (const VMappedFile::VWriteHook hook = writeHook.load())
        hook(total);
}

} // namespace

std::uint64_t VMappedFile::GetWrittenBytes()
{
    return writtenBytes.load();
}

void VMappedFile::SetWriteHook(VWriteHook hook)
{
    writeHook = hook;
}

// The page size is the unit for view offsets, for the part of a staged file held in memory and for
// releasing pages.
VMappedFile::VMappedFile() : granularity(static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)))
{
}

VMappedFile::~VMappedFile()
{
    Close();
}

// Returns false so that a caller can record the error and leave in one statement. Reads do not
// reset the value on success, so it tells something only straight after a failure.
bool VMappedFile::Fail(int error)
{
    lastError = error;
    return false;
}

std::wstring VMappedFile::GetLastErrorText() const
{
    return Utf8ToWString(std::strerror(lastError));
}

// The file is built in the same folder because a rename cannot cross file systems. The dot and the
// suffix add 9 bytes, so with a NAME_MAX of 255 a name of up to 246 bytes is kept and a longer one
// is hashed.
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

// Does not wait: a file held by someone else fails at once, and only an interrupted call is
// repeated. The kind of lock follows from the mode, which must therefore be set before the call.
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

// Closes a file that is still open, then opens, locks, checks and, for a new file, empties, in
// that order. Any failure closes the descriptor again and leaves the object not open.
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
    case MODE_STAGE:
        // Opened for writing, though never written, so that a file its owner may not change
        // is refused here rather than replaced at the commit.
        flags |= O_RDWR;
        break;
    default:
        return Fail(EINVAL);
    }
    const int descriptor = ::open(path.c_str(), flags, 0644);
    if (descriptor < 0)
        return Fail(errno);
    struct stat status{};
    int error = 0;
    // The first failing step ends the chain, so the later ones do not run: a file that could not
    // be locked is not emptied, and neither is something other than a regular file. A staged file
    // takes no lock.
    if (mode != MODE_STAGE && !Lock(descriptor))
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
    // Descriptor and size are set before staging starts, because StageFile reads through them;
    // they are taken back if it fails.
    fd = descriptor;
    // The status was read before the file was emptied and may still hold the old length, so a
    // created file gets 0 explicitly.
    size = mode == MODE_CREATE ? 0 : static_cast<std::uint64_t>(status.st_size);
    if (IsStaged() && !StageFile())
    {
        error = lastError;
        ::close(descriptor);
        fd = -1;
        size = 0;
        return Fail(error);
    }
    isOpen = true;
    lastError = 0;
    return true;
}

// Starts the piece list afresh from the file on disk. With pages of 4096 bytes, a file of 10000
// becomes 4096 bytes in memory followed by 5904 bytes read from file offset 4096. An empty file
// has no pieces.
bool VMappedFile::StageFile()
{
    pieces.clear();
    if (size == 0)
        return true;
    // The header lies in the first page and is written through its view.
    const std::uint64_t head = std::min(size, granularity);
    try
    {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(head));
        if (!ReadAll(0, bytes->data(), bytes->size()))
            return false;
        pieces.push_back({head, 0, std::move(bytes)});
        if (size > head)
            pieces.push_back({size - head, head, nullptr});
    }
    catch (const std::bad_alloc&)
    {
        pieces.clear();
        return Fail(ENOMEM);
    }
    return true;
}

// Makes a piece begin exactly at the offset and returns its index, or the number of pieces when
// the offset is the end of the content. Cutting a piece of 10000 bytes at 4000 leaves lengths 4000
// and 6000 and returns 1.
std::size_t VMappedFile::CutAt(std::uint64_t offset)
{
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < pieces.size(); start += pieces[i].length, ++i)
    {
        if (offset == start)
            return i;
        if (offset < start + pieces[i].length)
        {
            // Both halves of a piece in memory share one buffer and differ only in start and
            // length, so no content is copied and views into it stay valid.
            VPiece tail = pieces[i];
            const std::uint64_t head = offset - start;
            tail.from += head;
            tail.length -= head;
            pieces[i].length = head;
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
    }
    return pieces.size();
}

// The one place where staged content changes its layout: replaces "removed" bytes at the offset by
// n new ones, taken from the ranges and filled up with zeros. The caller has checked that the
// removed part lies inside the content, and the ranges together must not exceed n.
bool VMappedFile::Splice(std::uint64_t offset, std::uint64_t removed, const VByteRange* ranges, std::size_t count,
                         std::uint64_t n)
{
    try
    {
        std::shared_ptr<std::vector<std::uint8_t>> bytes;
        if (n > 0)
        {
            // The ranges may lie in views of this very file: they are copied before it changes.
            bytes = std::make_shared<std::vector<std::uint8_t>>();
            bytes->reserve(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < count; ++i)
            {
                const auto* data = static_cast<const std::uint8_t*>(ranges[i].data);
                bytes->insert(bytes->end(), data, data + ranges[i].length);
            }
            // Whatever the ranges did not fill becomes zeros; with no ranges the whole insertion
            // is zeros.
            bytes->resize(static_cast<std::size_t>(n));
        }
        // The list is copied first, so that a failure leaves it as it was.
        std::vector<VPiece> before = pieces;
        try
        {
            // The second cut lies at or after the first, so it cannot shift the first index.
            // Removing 1000 bytes at 4000 from one piece of 10000 cuts it into 4000, 1000 and 5000
            // and erases index 1.
            const std::size_t first = CutAt(offset);
            const std::size_t last = CutAt(offset + removed);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                         pieces.begin() + static_cast<std::ptrdiff_t>(last));
            if (bytes)
                pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(first), VPiece{n, 0, std::move(bytes)});
        }
        catch (const std::bad_alloc&)
        {
            pieces.swap(before);
            throw;
        }
    }
    catch (const std::bad_alloc&)
    {
        return Fail(ENOMEM);
    }
    size = size - removed + n;
    lastError = 0;
    return true;
}

// Unmaps the views still recorded, so pointers from MapView are invalid afterwards. Staged changes
// that were not committed are dropped. Every step is carried out even after an error, and the
// object ends up closed either way.
bool VMappedFile::Close()
{
    if (!isOpen)
        return true;
    bool ok = true;
    for (const auto& [view, entry] : views)
    {
        if (entry.base != nullptr && ::munmap(entry.base, entry.mapped) != 0)
            ok = Fail(errno);
    }
    views.clear();
    pieces.clear();
    if (::close(fd) != 0)
        ok = Fail(errno);
    fd = -1;
    size = 0;
    isOpen = false;
    return ok;
}

// The last page boundary strictly below x, not at it: with pages of 4096 bytes, 4097 gives 4096
// but 4096 gives 0.
std::uint64_t VMappedFile::AlignOffset(std::uint64_t x) const
{
    return x == 0 ? 0 : (x - 1) / granularity * granularity;
}

// The offset must be a multiple of the page size, while the length may end anywhere up to the end
// of the file: with a size of 10000, a view at 8192 can hold at most 1808 bytes. The length is
// compared with what is left rather than added to the offset, so the check cannot overflow.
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
    if (IsStaged())
        return MapStaged(offset, length, populate);
    const int protection = mode == MODE_READ ? PROT_READ : PROT_READ | PROT_WRITE;
    void* view = ::mmap(nullptr, length, protection, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd,
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED)
    {
        Fail(errno);
        return nullptr;
    }
    views.emplace(view, VView{length, view, length, true, nullptr});
    return view;
}

// Chooses among three kinds of view. A range inside a memory piece gives its bytes directly, and
// writes through it become part of the staged content; a range inside a file piece gives a
// read-only mapping; a range over several pieces gives a read-only copy that does not follow later
// changes.
void* VMappedFile::MapStaged(std::uint64_t offset, std::size_t length, bool populate)
{
    std::uint64_t start = 0;
    for (const VPiece& piece : pieces)
    {
        if (offset >= start + piece.length)
        {
            start += piece.length;
            continue;
        }
        if (offset + length > start + piece.length)
            break;
        // Inside one piece the view shows the piece itself.
        const std::uint64_t at = piece.from + (offset - start);
        if (piece.bytes)
        {
            void* view = piece.bytes->data() + at;
            // The view shares ownership of the buffer, so the address stays valid even after the
            // piece has been cut out of the list. The base is null because there is nothing to
            // unmap.
            views.emplace(view, VView{length, nullptr, 0, false, piece.bytes});
            return view;
        }
        // After insertions a piece can start anywhere in the file, but mmap needs a page boundary.
        // For file offset 5000 the mapping starts at 4096, is 904 bytes longer than asked, and the
        // caller gets the address 904 bytes into it.
        const std::uint64_t page = at / granularity * granularity;
        const std::size_t mapped = length + static_cast<std::size_t>(at - page);
        void* base = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd,
                            static_cast<off_t>(page));
        if (base == MAP_FAILED)
        {
            Fail(errno);
            return nullptr;
        }
        void* view = static_cast<std::uint8_t*>(base) + (at - page);
        views.emplace(view, VView{length, base, mapped, true, nullptr});
        return view;
    }
    // Across pieces the view is a copy, read-only so that a write through it cannot be lost.
    void* copy = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
    {
        Fail(errno);
        return nullptr;
    }
    // The copy is filled while it is still writable and protected only afterwards.
    if (!ReadStaged(offset, copy, length) || ::mprotect(copy, length, PROT_READ) != 0)
    {
        const int error = lastError != 0 ? lastError : errno;
        ::munmap(copy, length);
        Fail(error);
        return nullptr;
    }
    views.emplace(copy, VView{length, copy, length, false, nullptr});
    return copy;
}

bool VMappedFile::UnmapView(void* view)
{
    const auto found = views.find(view);
    if (found == views.end())
        return Fail(EINVAL);
    // Copied before the erase, since the entry is still needed for unmapping. For a view of memory
    // this drops its share of the buffer, which goes away if no piece or other view uses it.
    const VView entry = found->second;
    views.erase(found);
    if (entry.base != nullptr && ::munmap(entry.base, entry.mapped) != 0)
        return Fail(errno);
    return true;
}

// Lets go of the memory behind part of a view while the view itself stays usable: the next access
// reads the pages from the file again. The range counts from the address the caller got.
bool VMappedFile::ReleasePages(void* view, std::uint64_t from, std::uint64_t length)
{
    const auto found = views.find(view);
    if (found == views.end() || from > found->second.length || length > found->second.length - from)
        return Fail(EINVAL);
    // Bytes in memory and copies cannot be read again: they stay.
    if (length == 0 || !found->second.fromFile)
        return true;
    // Mappings start on a page, so the pages are those of the offsets from its start; the last
    // one may reach past the end of the mapping, which the kernel counts to it.
    const std::uint64_t shift = static_cast<std::uint64_t>(static_cast<std::uint8_t*>(view) -
                                                           static_cast<std::uint8_t*>(found->second.base));
    // Rounded outwards to whole pages. A view that starts 904 bytes into its mapping, released
    // from 0 for 100 bytes, covers bytes 904 to 1004 and so gives up page 0 to 4096. Neighbouring
    // bytes on those pages are simply loaded again.
    const std::uint64_t begin = (shift + from) / granularity * granularity;
    const std::uint64_t end = (shift + from + length + granularity - 1) / granularity * granularity;
    // The pages of a shared file mapping are only unmapped: what was written through them is in
    // the page cache and goes to the file as before.
    if (::madvise(static_cast<std::uint8_t*>(found->second.base) + begin, static_cast<std::size_t>(end - begin),
                  MADV_DONTNEED) != 0)
        return Fail(errno);
    return true;
}

// Reads the current content, which in staging includes changes not yet committed. A range that
// reaches past the end fails as a whole rather than giving a short result.
bool VMappedFile::Read(std::uint64_t offset, void* destination, std::size_t length)
{
    if (!isOpen)
        return Fail(EBADF);
    if (offset > size || length > size - offset)
        return Fail(EINVAL);
    return IsStaged() ? ReadStaged(offset, destination, length) : ReadAll(offset, destination, length);
}

// Collects the range piece by piece. With 4096 bytes in memory and the rest in the file, reading
// 200 bytes at 4000 takes 96 from memory and 104 from the file.
bool VMappedFile::ReadStaged(std::uint64_t offset, void* destination, std::size_t length)
{
    auto* out = static_cast<std::uint8_t*>(destination);
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < pieces.size() && length > 0; start += pieces[i].length, ++i)
    {
        const VPiece& piece = pieces[i];
        if (offset >= start + piece.length)
            continue;
        const std::uint64_t at = piece.from + (offset - start);
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, start + piece.length - offset));
        if (piece.bytes)
            std::memcpy(out, piece.bytes->data() + at, n);
        else if (!ReadAll(at, out, n))
            return false;
        out += n;
        offset += n;
        length -= n;
    }
    return length == 0 ? true : Fail(EIO);
}

// Overwrites within the existing size. Bytes already in memory are changed in place, where open
// views see them; bytes still in the file are replaced by a new memory piece, since the file must
// not change before the commit.
bool VMappedFile::WriteStaged(std::uint64_t offset, const void* source, std::size_t length)
{
    const auto* in = static_cast<const std::uint8_t*>(source);
    while (length > 0)
    {
        std::uint64_t start = 0;
        std::size_t i = 0;
        // The piece is searched from the start in each round, because a splice below rearranges
        // the list. The search has no end check of its own: it relies on Write having kept the
        // range inside the content.
        while (offset >= start + pieces[i].length)
            start += pieces[i++].length;
        const VPiece& piece = pieces[i];
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, start + piece.length - offset));
        if (piece.bytes)
        {
            // The source may be a view of this same buffer and overlap the target, hence memmove.
            std::memmove(piece.bytes->data() + piece.from + (offset - start), in, n);
        }
        else
        {
            // As many bytes are removed as are put in, so the size stays the same. Writing 100
            // bytes at 5000 into a freshly staged file of 10000 gives pieces of 4096 in memory,
            // 904 in the file, 100 in memory and 4900 in the file.
            const VByteRange range{in, n};
            if (!Splice(offset, n, &range, 1, n))
                return false;
        }
        in += n;
        offset += n;
        length -= n;
    }
    return true;
}

// pread may return fewer bytes than asked, so it is repeated until the range is full. Reaching the
// end of the file first sets no errno and is reported as EIO.
bool VMappedFile::ReadAll(std::uint64_t offset, void* destination, std::size_t length)
{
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

// Never extends the file: SetSize or an insertion has to make room first.
bool VMappedFile::Write(std::uint64_t offset, const void* source, std::size_t length)
{
    if (!isOpen)
        return Fail(EBADF);
    if (mode == MODE_READ)
        return Fail(EBADF);
    if (offset > size || length > size - offset)
        return Fail(EINVAL);
    return IsStaged() ? WriteStaged(offset, source, length) : WriteAll(fd, offset, source, length);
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
        CountWritten(static_cast<std::uint64_t>(n));
        in += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// New bytes at the end read as zeros, both on disk and in staging, where they occupy memory until
// the commit. Views are not adjusted: after shrinking the file, a view must not be touched beyond
// the new end.
bool VMappedFile::SetSize(std::uint64_t newSize)
{
    if (!isOpen || mode == MODE_READ)
        return Fail(EBADF);
    if (newSize > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return Fail(EFBIG);
    if (IsStaged())
        return newSize < size ? Splice(newSize, size - newSize, nullptr, 0, 0) : Splice(size, 0, nullptr, 0, newSize - size);
    if (::ftruncate(fd, static_cast<off_t>(newSize)) != 0)
        return Fail(errno);
    // The recorded size changes only when the file did, so a failed resize leaves the
    // object usable.
    size = newSize;
    lastError = 0;
    return true;
}

// Opens a gap of n zero bytes at the offset and moves what followed behind it. At the end of the
// file growing is enough; elsewhere the file is rewritten, and its old views then show the old
// content.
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
    if (IsStaged())
        return Splice(offset, 0, nullptr, 0, n);
    if (offset == size)
    {
        if (!SetSize(size + n))
        {
            LogError(L"Insert part: SetFileSize() failed: " + GetLastErrorText());
            return false;
        }
        return true;
    }
    // Each part is target offset, length and source offset. Inserting 20 bytes at 100 into a file
    // of 300 copies 100 bytes from 0 to 0 and 200 bytes from 100 to 120; no part covers 100 to
    // 120, which stays zero.
    if (!Rewrite({{0, offset, 0}, {offset + n, size - offset, offset}}, size + n))
    {
        LogError(L"Insert part: rewrite failed: " + GetLastErrorText());
        return false;
    }
    return true;
}

// Like InsertPart, but the gap is filled from the ranges, one after another, in the same step. The
// ranges may point into views of this file, as neither appending nor rewriting alters the bytes
// they show.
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
    if (IsStaged())
    {
        if (!Splice(offset, 0, ranges, count, n))
        {
            LogError(L"Insert part: " + GetLastErrorText());
            return false;
        }
        return true;
    }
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
    // The two parts around the gap come from the old file, the others from memory. Each carries
    // its own target offset, so their order in the list does not matter.
    std::vector<VPart> parts = {{0, offset, 0}, {offset + n, size - offset, offset}};
    for (std::uint64_t at = offset, i = 0; i < count; at += ranges[i].length, ++i)
        parts.push_back({at, ranges[i].length, 0, ranges[i].data});
    if (!Rewrite(parts, size + n))
    {
        LogError(L"Insert part: rewrite failed: " + GetLastErrorText());
        return false;
    }
    return true;
}

// Removes the bytes from target up to, but not including, source, so that what began at source now
// begins at target. Cutting 100 to 150 out of a file of 300 leaves 250 bytes, the last 150 of them
// copied from offset 150 to 100.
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
    if (IsStaged())
        return Splice(target, source - target, nullptr, 0, 0);
    if (source == size)
    {
        if (!SetSize(target))
        {
            LogError(L"Delete block: SetFileSize() failed: " + GetLastErrorText());
            return false;
        }
        return true;
    }
    if (!Rewrite({{0, target, 0}, {target, size - source, source}}, size - (source - target)))
    {
        LogError(L"Delete block: rewrite failed: " + GetLastErrorText());
        return false;
    }
    return true;
}

// Copies from the current file into the new one. The kernel call advances both offsets itself and
// may copy less than asked, so the buffered loop continues exactly where it stopped.
bool VMappedFile::CopyRange(int target, const VPart& part)
{
    loff_t in = static_cast<loff_t>(part.from);
    loff_t out = static_cast<loff_t>(part.to);
    std::uint64_t left = part.length;
    // In the kernel where the file system allows it; otherwise through a buffer.
    while (left > 0)
    {
        const ssize_t n = ::copy_file_range(fd, &in, target, &out, left, 0);
        if (n > 0)
        {
            CountWritten(static_cast<std::uint64_t>(n));
            left -= static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // These results mean that the kernel cannot copy here, or made no progress. The loop below
        // then takes over, and a source that really ends too early shows up there as EIO.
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
        if (!WriteAll(target, static_cast<std::uint64_t>(out), buffer.data(), static_cast<std::size_t>(n)))
            return false;
        in += n;
        out += n;
        left -= static_cast<std::uint64_t>(n);
    }
    return true;
}

// Builds the new content in a separate file and puts it in place by a rename, so the name refers
// to either the complete old file or the complete new one. Until the rename any failure removes
// the new file and leaves the object working on the old one.
bool VMappedFile::Rewrite(const std::vector<VPart>& parts, std::uint64_t newSize)
{
    if (mode == MODE_READ)
        return Fail(EBADF);
    std::string rewritePath = GetRewritePath();
    int target = -1;
    if (IsStaged())
    {
        // A staged file is not held: two programs may stage it at once, and each commit writes
        // a copy of its own, named after the file as every replacement of a file is (a name too
        // long for that cannot be replaced).
        rewritePath = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
        target = ::mkstemp(rewritePath.data());
        if (target >= 0)
            ::fcntl(target, F_SETFD, FD_CLOEXEC);
    }
    else
    {
        target = ::open(rewritePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (target < 0)
        return Fail(errno);
    bool ok = true;
    struct stat status{};
    if (::fstat(fd, &status) == 0)
        ::fchmod(target, status.st_mode & 07777);
    // Setting the full length first makes every range that no part covers read as zeros, which
    // InsertPart relies on.
    if (::ftruncate(target, static_cast<off_t>(newSize)) != 0)
        ok = Fail(errno);
    for (std::size_t i = 0; ok && i < parts.size(); ++i)
    {
        if (parts[i].length == 0)
            continue;
        ok = parts[i].data != nullptr
                 ? WriteAll(target, parts[i].to, parts[i].data, static_cast<std::size_t>(parts[i].length))
                 : CopyRange(target, parts[i]);
    }
    // The content has to be on disk before the name points to it; otherwise a crash could leave
    // the name with an incomplete file.
    if (ok && ::fsync(target) != 0)
        ok = Fail(errno);
    // The lock belongs to the opened file, not to its name. The new file is locked before the
    // rename, so that nobody can take it between the rename and the closing of the old one.
    if (ok && !IsStaged() && !Lock(target))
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

// Writes the staged pieces as the new file and starts staging again from it, so more changes and
// commits can follow. If the rewrite fails, the pieces are kept and the commit can be repeated.
bool VMappedFile::Commit()
{
    if (!isOpen || !IsStaged())
        return Fail(EBADF);
    std::vector<VPart> parts;
    std::uint64_t to = 0;
    for (const VPiece& piece : pieces)
    {
        // Memory pieces are written from their buffer, file pieces are copied from the old file,
        // which Rewrite keeps open until the new one is in place. The target offset is the running
        // sum of the lengths before it.
        parts.push_back(piece.bytes ? VPart{to, piece.length, 0, piece.bytes->data() + piece.from}
                                    : VPart{to, piece.length, piece.from});
        to += piece.length;
    }
    if (!Rewrite(parts, size))
    {
        LogError(L"Commit: rewrite failed: " + GetLastErrorText());
        return false;
    }
    // The pieces of the new file are read from it; views of the old content stay as they were.
    if (!StageFile())
    {
        LogError(L"Commit: the new file cannot be read: " + GetLastErrorText());
        return false;
    }
    return true;
}
