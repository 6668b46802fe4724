#pragma once

#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/mappedfile.h"

#include <cstdint>
#include <deque>
#include <string>

// One entry of the block list of a trip data file.
struct VBlockInfo
{
    VBlockHeader* header = nullptr;  // mapped block header, null while the block is not loaded
    std::uint8_t* data = nullptr;    // mapped block data, null while not loaded
    void* view = nullptr;            // the view of the file that holds the block, null while not loaded
    std::uint64_t offset = 0;        // file offset of the block header
    VBlockHeader headerCopy{};       // copy of the header taken when the list was built
};

// Block-level access to a trip data file (t6f, r6f): the 1088-byte file header, then blocks
// back to back. The block list is rebuilt on open and after every change by walking the block
// headers by their stored sizes; a byte search for the block mark is only the recovery path for
// a damaged file, and is logged. A stored size that leads to no header is searched from the data
// of its block on, so the blocks it runs over are listed; one that ends too near the end of the
// file for a header is searched only when the block's data do not bear it out (checksum, zstd
// frame), and only whole blocks found in it are listed. Block data is not copied here (a loaded
// block lies in one view of the whole file, mapped at the first load and kept until the file
// changes or closes; its pages are read when touched and given back when the block is unloaded),
// but for the bytes of a removed block, kept until the list shows the removal.
// Failures are thrown as VSimpleException.
//
// A damaged file (cut short by a full card or a crash) is written to without losing anything:
// a block is written only where the walk lists it afterwards, in front of a damaged tail rather
// than after it, and is taken back otherwise; only whole blocks are removed, and a removal is
// put back when the walk lists the other blocks differently afterwards.
class VBaseDataFile
{
public:
    VBaseDataFile() = default;
    VBaseDataFile(const VBaseDataFile&) = delete;
    VBaseDataFile& operator=(const VBaseDataFile&) = delete;

    // Whether the opened file has the content its class expects; this class accepts any file.
    virtual bool CheckFileType();
    virtual ~VBaseDataFile();
    // Appends a block at the end of the file.
    virtual void AddBlock(const VBlockHeader* header, const void* data);
    // Inserts a block in front of block "position" (at the end when there is no such block).
    // The header is complete; header size and stored size say how many bytes are copied.
    virtual void InsertBlock(const VBlockHeader* header, const void* data, std::uint64_t position);
    // The number of the n-th block (from 0) of the type, -1 when there is none.
    virtual std::int64_t FindBlock(std::uint32_t type, std::uint64_t n) const;

    // Mode 1 read, 2 read and write an existing file, 3 create (an existing file is emptied),
    // 4 stage an existing file: every change is kept in memory and only Commit writes the file,
    // whole and once.
    void Open(const std::wstring& fileName, int mode);
    // Writes a staged file's changes: the file is then whole with all of them, or as it was
    // (thrown) with all of them still staged.
    void Commit();
    void Close();
    bool IsOpen() const { return isOpen; }
    const std::wstring& GetFileName() const { return fileName; }
    int GetMode() const { return file.GetMode(); }
    std::uint64_t GetFileSize() const { return file.GetSize(); }

    // The trip description: TRIP_DESCRIPTION_SIZE bytes at byte 68 of the mapped header.
    std::uint8_t* GetFileHeader() { return tripDescription; }

    std::uint64_t GetBlockCount() const { return blocks.size(); }
    // Null when n is not below the block count.
    VBlockInfo* GetBlockInfo(std::uint64_t n);

    // Maps block n (header and data) and returns its entry; nothing of the data is read yet.
    VBlockInfo* LoadBlock(std::uint64_t n);
    // Gives back the memory of the pages of block n. Data taken from the block stay readable
    // until the file changes or closes.
    void UnloadBlock(std::uint64_t n);
    // Unloads every block and releases the view of the file.
    void UnloadBlocks();
    // Reads length bytes of the data of loaded block n from byte "from" of its data straight from
    // the file, without its pages; false when the block is not loaded, the bytes lie outside its
    // stored size or the file cannot be read.
    bool ReadBlockData(std::uint64_t n, std::uint64_t from, void* destination, std::size_t length);

    // Removes the bytes of a whole block (header and stored size); a damaged block is refused, and
    // so is one whose data do not bear out its stored size while a whole block lies inside it.
    // Bytes of no block between it and the next one stay. The removal is put back, and fails,
    // when the walk would then list the other blocks differently.
    void DeleteBlock(std::uint64_t n);
    // Puts a new block in place of block n: the new block is written at the end of the file
    // first and the old one removed afterwards, so any failure leaves the old block readable;
    // when the old block cannot go (see DeleteBlock), the new one is taken back and the file is
    // as it was.
    // A damaged block n (one that DeleteBlock refuses) is kept, and the new block goes in front
    // of it, so that it comes first among the blocks of its type. Subclasses that refuse blocks
    // of a type already present do not refuse a replacement.
    void ReplaceBlock(std::uint64_t n, const VBlockHeader* header, const void* data);

    // Whether the walk found block n whole: it starts at or after the end of the stored size of
    // the block before, and its header and stored size of data lie in the file and end at or
    // before the next listed block. False when n is out of range.
    bool IsWholeBlock(std::uint64_t n) const;
    // Whether the file is other than its blocks laid back to back: a listed block is not whole,
    // bytes of no block lie between or after them (a file cut inside a block or its header), or
    // the walk had to search for a header. A file cut exactly at the end of a block shows none of
    // this: it reads as a whole file with fewer blocks.
    bool IsDamaged() const;

    // Rebuilds the block list from the file; false when a part of the file cannot be read.
    bool InitBlockList();
    // Maps the file header and sets the header pointers; false when the mapping fails.
    bool MapHeader();

    static std::wstring SaveFileErrorText(const std::wstring& fileName);

protected:
    // Writes a block in front of block "position" without asking a subclass, and returns its
    // number. A block written at the end goes in front of a damaged tail.
    std::uint64_t WriteBlock(const VBlockHeader* header, const void* data, std::uint64_t position);

private:
    bool UnmapHeader();
    // Why block n cannot be removed alone, empty when it can: it is not whole, or a stored size
    // that ends at a header passes over a whole block, which only its data show.
    std::wstring DamageOf(std::uint64_t n);
    std::uint64_t BlockEnd(std::uint64_t n) const;
    // The number that a block written at the end gets.
    std::uint64_t TailPosition() const;
    // The list with a block written at number "at" (at "offset"): the blocks after it moved by
    // its length.
    static std::deque<VBlockInfo> Inserted(std::deque<VBlockInfo> list, std::uint64_t at, std::uint64_t offset,
                                           const VBlockHeader& header);
    // The list without block n of "length" bytes: the blocks after it moved back by that length.
    static std::deque<VBlockInfo> Removed(std::deque<VBlockInfo> list, std::uint64_t n, std::uint64_t length);
    // Whether the walk listed exactly these blocks: the same offsets and headers.
    bool ListIs(const std::deque<VBlockInfo>& expected) const;
    // Removes the bytes of whole block n; when the walk then lists anything but the other blocks
    // as they were, the bytes are put back and the removal fails.
    void RemoveBlock(std::uint64_t n);
    // Inserts the bytes at "offset" and lists the blocks again: walking on from there when they
    // follow the last listed block at the end of the file ("append"), from the start otherwise.
    // False when the file did not take them; "listed" false when the list could not be rebuilt.
    bool PutBytes(std::uint64_t offset, const VMappedFile::VByteRange* ranges, std::size_t count, bool append,
                  bool& listed);
    // Removes the bytes [begin, end) and lists the blocks again.
    void RemoveRange(std::uint64_t begin, std::uint64_t end);
    void TakeBack(std::uint64_t begin, std::uint64_t end);
    bool WalkBlocks(std::uint64_t from);
    bool RecoverBlocks(std::uint64_t from, std::uint64_t& found);
    // Where the last listed block ends at "position", too close to the end of the file for a
    // header, and its data do not show its stored size right: the first whole block inside it
    // (0 when there is none). False when a part of the file cannot be read.
    bool SearchDamagedTail(std::uint64_t position, std::uint64_t& found);
    // The first header in [from, limit) that starts a whole block (see IsIntactAt), 0 when none.
    bool FindIntactBlock(std::uint64_t from, std::uint64_t limit, std::uint64_t& found);
    // What the data of a block show of its stored size: a packed block's zstd frame fills it
    // exactly, an unpacked block's checksum holds over it. NONE when there is nothing to check
    // (no data, no checksum) or the data cannot be read.
    enum class VDataCheck
    {
        HOLDS,
        FAILS,
        NONE
    };
    VDataCheck CheckData(std::uint64_t offset, const VBlockHeader& header);
    // A header at "offset" that starts a whole block: the complete mark, a header size of 128,
    // and a stored size that lies in the file and that its data do not contradict.
    bool IsIntactAt(std::uint64_t offset, const VBlockHeader& header);
    void AddEntry(std::uint64_t offset, const VBlockHeader& header);
    void CheckGap(std::uint64_t offset);

    VMappedFile file;
    std::deque<VBlockInfo> blocks;
    // The view of the whole file that loaded blocks lie in; null until a block is loaded.
    void* blocksView = nullptr;
    void* headerView = nullptr;
    std::uint8_t* tripDescription = nullptr;
    bool isOpen = false;
    std::wstring fileName;
};
