#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A disk file from which windows ("views") are mapped into memory at any offset, and which can
// grow or shrink. Offsets and sizes are 64-bit; view offsets are multiples of the page size.
//
// Structural changes never leave a half-moved file behind: growing or shrinking at the end
// happens in place, while opening a gap or removing a range inside the file writes a complete
// new copy next to the file, flushes it and renames it over the old one. A failure at any step
// leaves the old file as it was.
//
// A staged file (MODE_STAGE) takes any number of changes without writing anything: its content
// is a list of pieces, ranges of the file as it was and bytes in memory, and Commit writes the
// new content whole, once, in the same way (a copy next to the file, flushed and renamed over it).
//
// Failures give false (or a null view) and keep the system error; nothing is thrown.
class VMappedFile
{
public:
    enum VMode : int
    {
        MODE_READ = 1,       // read; others may read too
        MODE_READ_WRITE = 2, // read and write an existing file, held exclusively
        MODE_CREATE = 3,     // create or empty, read and write, held exclusively
        // Read an existing file that may be written and keep every change in memory until
        // Commit; the file is not held, as a copy of it would not be, and stays as it was when
        // it is closed first.
        MODE_STAGE = 4
    };

    VMappedFile();
    ~VMappedFile();
    VMappedFile(const VMappedFile&) = delete;
    VMappedFile& operator=(const VMappedFile&) = delete;

    bool Open(const std::wstring& name, int mode);
    bool Close();
    bool IsOpen() const { return isOpen; }
    int GetMode() const { return mode; }
    const std::wstring& GetFileName() const { return name; }
    // The size of the file, 0 when closed.
    std::uint64_t GetSize() const { return isOpen ? size : 0; }

    std::uint64_t GetGranularity() const { return granularity; }
    // The largest multiple of the granularity below x (0 for x up to the granularity): the start
    // of a view that reaches x.
    std::uint64_t AlignOffset(std::uint64_t x) const;

    // A view of length bytes from offset, which must be a multiple of the granularity; the view
    // must lie inside the file. Read-only in read mode, writable otherwise. A populated view has
    // its pages in place at once; otherwise each page is mapped when it is first touched.
    // A view of a staged file is writable only where it lies inside one piece held in memory:
    // the first page as the file was opened, where its header lies, or bytes written or inserted
    // together. Inside one piece of the file it shows the file; otherwise it is a read-only copy.
    void* MapView(std::uint64_t offset, std::size_t length, bool populate = true);
    bool UnmapView(void* view);
    // Gives back the memory of the pages of a view that the length bytes from "from" (counted
    // from the start of the view) touch; the view stays, and a page touched again is read from
    // the file again.
    bool ReleasePages(void* view, std::uint64_t from, std::uint64_t length);
    std::size_t GetViewCount() const { return views.size(); }

    // Bounded reads and writes inside the current size.
    bool Read(std::uint64_t offset, void* destination, std::size_t length);
    bool Write(std::uint64_t offset, const void* source, std::size_t length);

    // Sets the end of the file; new bytes read as zero.
    bool SetSize(std::uint64_t newSize);
    // Opens a gap of n zero bytes at the offset (at the end: the file just grows).
    bool InsertPart(std::uint64_t offset, std::uint64_t n);

    struct VByteRange
    {
        const void* data;
        std::size_t length;
    };
    // Inserts the bytes of the ranges, one after the other, at the offset. At the end the file
    // grows in place and is cut back when a write fails; inside it the rewritten copy holds the
    // new bytes before it replaces the file, so the file is never seen with an empty gap.
    bool InsertBytes(std::uint64_t offset, const VByteRange* ranges, std::size_t count);
    // Removes the bytes from target (included) to source (excluded).
    bool DeletePart(std::uint64_t target, std::uint64_t source);
    // Writes the content of a staged file in place of the file, whole; the file stays staged
    // over its new content. On failure the file is as it was and the changes are kept.
    bool Commit();

    // The bytes that the mapped files of this process have written to disk (written or copied in
    // the kernel), for the tests and benchmarks that count what a change costs.
    static std::uint64_t GetWrittenBytes();
    // Called with that count after every piece written; a test stops a write where it chooses.
    using VWriteHook = void (*)(std::uint64_t written);
    static void SetWriteHook(VWriteHook hook);

    int GetLastError() const { return lastError; }
    std::wstring GetLastErrorText() const;
    // The file that holds the new copy while a range is inserted or removed.
    std::string GetRewritePath() const;

private:
    // A range of the new file: bytes of the old file from "from", or the bytes at "data".
    struct VPart
    {
        std::uint64_t to;
        std::uint64_t length;
        std::uint64_t from = 0;
        const void* data = nullptr;
    };
    // A piece of a staged file's content: bytes of the file from "from", or of "bytes" when set.
    struct VPiece
    {
        std::uint64_t length;
        std::uint64_t from;
        std::shared_ptr<std::vector<std::uint8_t>> bytes;
    };
    struct VView
    {
        std::size_t length; // of the view
        void* base;         // what was mapped, null for bytes in memory
        std::size_t mapped; // how much was mapped
        bool fromFile;      // a mapping of the file, whose pages can be given back and read again
        // The bytes in memory the view shows, kept while it lasts.
        std::shared_ptr<std::vector<std::uint8_t>> bytes;
    };

    bool Fail(int error);
    bool WriteAll(int descriptor, std::uint64_t offset, const void* source, std::size_t length);
    bool ReadAll(std::uint64_t offset, void* destination, std::size_t length);
    // The new file of newSize bytes, made of the parts.
    bool Rewrite(const std::vector<VPart>& parts, std::uint64_t newSize);
    bool CopyRange(int target, const VPart& part);
    bool Lock(int descriptor);
    bool IsStaged() const { return mode == MODE_STAGE; }
    // The content of a staged file as the file holds it, its first page in memory.
    bool StageFile();
    // The number of the piece that starts at the offset, a piece being cut there when needed.
    std::size_t CutAt(std::uint64_t offset);
    // Puts the ranges' bytes (n zero bytes when there are none) in place of "removed" bytes from
    // the offset on; false when memory runs out.
    bool Splice(std::uint64_t offset, std::uint64_t removed, const VByteRange* ranges, std::size_t count,
                std::uint64_t n);
    bool ReadStaged(std::uint64_t offset, void* destination, std::size_t length);
    bool WriteStaged(std::uint64_t offset, const void* source, std::size_t length);
    void* MapStaged(std::uint64_t offset, std::size_t length, bool populate);

    int fd = -1;
    std::uint64_t size = 0;
    std::wstring name;
    std::string path;
    int mode = 0;
    bool isOpen = false;
    std::uint64_t granularity;
    int lastError = 0;
    // Two views of the same bytes in memory have the same address.
    std::multimap<void*, VView> views;
    std::vector<VPiece> pieces;
};
