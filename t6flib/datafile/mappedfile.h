#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// A disk file from which windows ("views") are mapped into memory at any offset, and which can
// grow or shrink. Offsets and sizes are 64-bit; view offsets are multiples of the page size.
//
// Structural changes never leave a half-moved file behind: growing or shrinking at the end
// happens in place, while opening a gap or removing a range inside the file writes a complete
// new copy next to the file, flushes it and renames it over the old one. A failure at any step
// leaves the old file as it was.
//
// Failures give false (or a null view) and keep the system error; nothing is thrown.
class VMappedFile
{
public:
    enum VMode : int
    {
        MODE_READ = 1,       // read; others may read too
        MODE_READ_WRITE = 2, // read and write an existing file, held exclusively
        MODE_CREATE = 3      // create or empty, read and write, held exclusively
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

    int GetLastError() const { return lastError; }
    std::wstring GetLastErrorText() const;
    // The file that holds the new copy while a range is inserted or removed.
    std::string GetRewritePath() const;

private:
    struct VCopySpan
    {
        std::uint64_t from;   // offset in the old file
        std::uint64_t length; // bytes to copy
        std::uint64_t to;     // offset in the new file
    };

    bool Fail(int error);
    bool WriteAll(int descriptor, std::uint64_t offset, const void* source, std::size_t length);
    // The new file of newSize bytes: the spans of the old one, then the ranges written from
    // fillOffset on.
    bool Rewrite(const VCopySpan* spans, std::size_t count, std::uint64_t newSize,
                 const VByteRange* fill = nullptr, std::size_t fillCount = 0, std::uint64_t fillOffset = 0);
    bool CopyRange(int target, const VCopySpan& span);
    bool Lock(int descriptor);

    int fd = -1;
    std::uint64_t size = 0;
    std::wstring name;
    std::string path;
    int mode = 0;
    bool isOpen = false;
    std::uint64_t granularity;
    int lastError = 0;
    std::map<void*, std::size_t> views;
};
