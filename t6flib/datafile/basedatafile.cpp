#include "t6flib/datafile/basedatafile.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "t6flib/datafile/checksum.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include <boost/format.hpp>
#include <zstd.h>

namespace {

// The block search of a damaged file looks at the file through windows of this size.
constexpr std::uint64_t RECOVERY_WINDOW = 16u << 20;

[[noreturn]] void Throw(const std::wstring& message, const std::wstring& details = std::wstring())
{
    throw VSimpleException(message, details, V_SOURCE);
}

void LogHeaderError(int level, std::uint32_t type, const std::wstring& text)
{
    VLogStream(level) << L"Некорректные данные заголовка блока данных для типа данных " << type;
    VLogStream(level) << text;
}

// Where the mark of a block header lies in [begin, end), as a header offset, or npos.
std::size_t FindMark(const char* begin, const char* end)
{
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    const auto found = text.find(std::string_view(BLOCK_MARK, 7));
    return found == std::string_view::npos ? std::string_view::npos : found;
}

} // namespace

VBaseDataFile::~VBaseDataFile()
{
    Close();
}

bool VBaseDataFile::CheckFileType()
{
    return true;
}

void VBaseDataFile::Open(const std::wstring& name, int mode)
{
    // Views of an earlier file would outlive its mapping.
    Close();
    if (!file.Open(name, mode))
        Throw(L"Не удалось открыть файл", name);
    if (mode == VMappedFile::MODE_CREATE)
    {
        const std::uint32_t description[] = {3, 64, 1, 1};
        const std::uint32_t tripSize = static_cast<std::uint32_t>(TRIP_DESCRIPTION_SIZE);
        const bool ok = file.SetSize(FILE_HEADER_SIZE) && file.Write(0, "T6F", 4) &&
                        file.Write(FILE_DESCRIPTION_OFFSET, description, sizeof(description)) &&
                        file.Write(28, &tripSize, sizeof(tripSize)) && MapHeader();
        if (!ok)
        {
            Close();
            Throw(L"Не удалось инициализировать заголовок файла", name);
        }
    }
    else
    {
        if (!MapHeader())
        {
            Close();
            Throw(L"Не удалось прочитать заголовок файла", name);
        }
        if (!InitBlockList())
        {
            Close();
            Throw(L"Не удалось прочитать блоки данных", name);
        }
        if (!CheckFileType())
        {
            Close();
            Throw(L"Неверный тип файла", name);
        }
    }
    isOpen = true;
    fileName = name;
}

void VBaseDataFile::Commit()
{
    if (!isOpen || file.GetMode() != VMappedFile::MODE_STAGE)
        Throw(SaveFileErrorText(fileName), L"Файл не подготовлен к записи");
    // The views show the staged content, which the new file replaces.
    if (!UnmapHeader())
        headerView = nullptr;
    UnloadBlocks();
    const bool committed = file.Commit();
    const std::wstring error = file.GetLastErrorText();
    // The list is the same; it is walked again in the new file so that it is read from there.
    const bool listed = MapHeader() && InitBlockList();
    if (!committed)
        Throw(SaveFileErrorText(fileName), error);
    if (!listed)
        Throw(SaveFileErrorText(fileName), L"Не удалось прочитать блоки данных");
}

void VBaseDataFile::Close()
{
    UnmapHeader();
    UnloadBlocks();
    blocks.clear();
    file.Close();
    isOpen = false;
}

bool VBaseDataFile::MapHeader()
{
    if (headerView != nullptr)
        return true;
    if (file.GetSize() < FILE_HEADER_SIZE)
        return false;
    headerView = file.MapView(0, FILE_HEADER_SIZE);
    if (headerView == nullptr)
        return false;
    tripDescription = static_cast<std::uint8_t*>(headerView) + TRIP_DESCRIPTION_OFFSET;
    return true;
}

bool VBaseDataFile::UnmapHeader()
{
    if (headerView == nullptr)
        return true;
    if (!file.UnmapView(headerView))
        return false;
    headerView = nullptr;
    tripDescription = nullptr;
    return true;
}

VBlockInfo* VBaseDataFile::GetBlockInfo(std::uint64_t n)
{
    return n < blocks.size() ? &blocks[n] : nullptr;
}

std::int64_t VBaseDataFile::FindBlock(std::uint32_t type, std::uint64_t n) const
{
    std::uint64_t matches = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        if (blocks[i].headerCopy.blockType == type && matches++ == n)
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

void VBaseDataFile::AddEntry(std::uint64_t offset, const VBlockHeader& header)
{
    CheckGap(offset);
    const std::uint32_t size = (header.flags & BLOCK_FLAG_PACKED) ? header.unpackedSize : header.storedSize;
    // Fields of the packed header are copied out before the formatter takes them by reference.
    const std::uint32_t recordCount = header.recordCount;
    const std::uint32_t recordSize = header.recordSize;
    if (recordCount != 0 && recordSize != 0 && static_cast<std::uint32_t>(recordCount * recordSize) != size)
    {
        LogHeaderError(LOG_LEVEL_ERROR, header.blockType,
                       (boost::wformat(L"Размер данных %1% != размер записи %2% * число записей %3%") % size %
                        recordSize % recordCount)
                           .str());
    }
    VBlockInfo entry;
    entry.offset = offset;
    entry.headerCopy = header;
    blocks.push_back(entry);
}

void VBaseDataFile::CheckGap(std::uint64_t offset)
{
    // Only a block found by the recovery search can disagree with the size of the one before.
    if (blocks.empty())
        return;
    const VBlockInfo& previous = blocks.back();
    const std::int64_t gap = static_cast<std::int64_t>(offset - previous.offset) - BLOCK_HEADER_SIZE;
    const std::int64_t stored = previous.headerCopy.storedSize;
    if (gap < stored)
    {
        LogHeaderError(LOG_LEVEL_ERROR, previous.headerCopy.blockType,
                       (boost::wformat(L"Фактический размер блока данных %1% меньше указанного в заголовке блока %2%") %
                        gap % stored)
                           .str());
    }
    else if (gap > stored)
    {
        LogHeaderError(LOG_LEVEL_WARN, previous.headerCopy.blockType,
                       (boost::wformat(L"Фактический размер блока данных %1% не соответствует указанному в заголовке блока %2%") %
                        gap % stored)
                           .str());
    }
}

bool VBaseDataFile::InitBlockList()
{
    UnloadBlocks();
    blocks.clear();
    return WalkBlocks(FILE_HEADER_SIZE);
}

bool VBaseDataFile::WalkBlocks(std::uint64_t from)
{
    const std::uint64_t size = file.GetSize();
    std::uint64_t position = from;
    while (position < size)
    {
        if (position + BLOCK_HEADER_SIZE > size)
        {
            // No header fits after the last block: bytes of no block follow it, or its stored
            // size is damaged and ends inside the data of a block after it.
            std::uint64_t found = 0;
            if (!SearchDamagedTail(position, found))
                return false;
            if (found == 0)
                break;
            position = found;
            continue;
        }
        VBlockHeader header;
        if (!file.Read(position, &header, sizeof(header)))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"VBaseDataFile::InitBlockList(): Не удалось прочитать заголовок блока по смещению "
                                        << position << L": " << file.GetLastErrorText();
            return false;
        }
        if (!HasBlockMark(header))
        {
            // The stored sizes do not lead to a header: the file is damaged. Search from the data
            // of the last good block, which may be shorter than its header says.
            const std::uint64_t searchFrom = blocks.empty() ? position : blocks.back().offset + BLOCK_HEADER_SIZE;
            VLogStream(LOG_LEVEL_ERROR) << L"Файл данных поврежден: по смещению " << position
                                        << L" нет заголовка блока данных. Поиск блоков по метке начиная со смещения "
                                        << searchFrom;
            std::uint64_t found = 0;
            if (!RecoverBlocks(searchFrom, found))
                return false;
            if (found == 0)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Других блоков данных в файле не найдено";
                return true;
            }
            VLogStream(LOG_LEVEL_WARN) << L"Найден блок данных по смещению " << found;
            position = found;
            continue;
        }
        AddEntry(position, header);
        const std::uint64_t end = position + BLOCK_HEADER_SIZE + header.storedSize;
        if (end > size)
        {
            // The last block is cut short, or its size is damaged and more blocks follow.
            std::uint64_t found = 0;
            if (!RecoverBlocks(position + BLOCK_HEADER_SIZE, found))
                return false;
            if (found == 0)
                return true;
            VLogStream(LOG_LEVEL_ERROR) << L"Файл данных поврежден: размер блока по смещению " << position
                                        << L" выходит за конец файла; найден блок данных по смещению " << found;
            position = found;
            continue;
        }
        position = end;
    }
    if (position != size)
        VLogStream(LOG_LEVEL_WARN) << L"В конце файла данных " << (size - position) << L" байт не принадлежат ни одному блоку";
    return true;
}

bool VBaseDataFile::RecoverBlocks(std::uint64_t from, std::uint64_t& found)
{
    found = 0;
    const std::uint64_t size = file.GetSize();
    std::uint64_t start = from; // first header position not examined yet
    while (start + BLOCK_HEADER_SIZE <= size)
    {
        const std::uint64_t end = std::min(start + RECOVERY_WINDOW, size);
        const std::uint64_t viewStart = start - start % file.GetGranularity();
        const std::size_t length = static_cast<std::size_t>(end - viewStart);
        void* view = file.MapView(viewStart, length);
        if (view == nullptr)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"VBaseDataFile::InitBlockList(): Не удалось спроецировать память размером "
                                        << length << L" байт по смещению " << viewStart;
            return false;
        }
        const char* bytes = static_cast<const char*>(view);
        // Headers at p with start <= p and p + 128 <= end have their mark in [start + 120, end - 1).
        const char* first = bytes + (start - viewStart) + BLOCK_MARK_OFFSET;
        const char* last = bytes + (end - viewStart) - 1;
        const std::size_t hit = FindMark(first, last);
        file.UnmapView(view);
        if (hit != std::string_view::npos)
        {
            found = start + hit;
            return true;
        }
        if (end == size)
            break;
        start = end - BLOCK_HEADER_SIZE + 1;
    }
    return true;
}

bool VBaseDataFile::SearchDamagedTail(std::uint64_t position, std::uint64_t& found)
{
    found = 0;
    if (blocks.empty() || BlockEnd(blocks.size() - 1) != position)
        return true;
    // Only here are block data read while the list is built: a block whose data agree with its
    // stored size is whole, and the bytes after it are the rest of a header cut short.
    const VBlockInfo& last = blocks.back();
    if (CheckData(last.offset, last.headerCopy) == VDataCheck::HOLDS)
        return true;
    VLogStream(LOG_LEVEL_ERROR) << L"Файл данных поврежден: блок по смещению " << last.offset
                                << L" заканчивается за " << (file.GetSize() - position)
                                << L" байт до конца файла, где не помещается заголовок блока, и его данные "
                                   L"не подтверждают его размер. Поиск целых блоков внутри него";
    if (!FindIntactBlock(last.offset + BLOCK_HEADER_SIZE, position, found))
        return false;
    if (found != 0)
        VLogStream(LOG_LEVEL_WARN) << L"Найден блок данных по смещению " << found;
    return true;
}

bool VBaseDataFile::FindIntactBlock(std::uint64_t from, std::uint64_t limit, std::uint64_t& found)
{
    found = 0;
    for (std::uint64_t start = from;;)
    {
        std::uint64_t mark = 0;
        if (!RecoverBlocks(start, mark))
            return false;
        if (mark == 0 || mark >= limit)
            return true;
        VBlockHeader header;
        if (!file.Read(mark, &header, sizeof(header)))
            return false;
        if (IsIntactAt(mark, header))
        {
            found = mark;
            return true;
        }
        start = mark + 1;
    }
}

bool VBaseDataFile::IsIntactAt(std::uint64_t offset, const VBlockHeader& header)
{
    return HasCompleteBlockMark(header) && header.headerSize == BLOCK_HEADER_SIZE &&
           CheckData(offset, header) != VDataCheck::FAILS;
}

VBaseDataFile::VDataCheck VBaseDataFile::CheckData(std::uint64_t offset, const VBlockHeader& header)
{
    const std::uint64_t begin = offset + BLOCK_HEADER_SIZE;
    const std::uint64_t length = header.storedSize;
    if (begin + length > file.GetSize())
        return VDataCheck::FAILS;
    const bool packed = (header.flags & BLOCK_FLAG_PACKED) != 0;
    const std::uint32_t crc = header.crc;
    if (length == 0 || (!packed && crc == 0))
        return VDataCheck::NONE;
    const std::uint64_t viewStart = file.AlignOffset(begin);
    void* view = file.MapView(viewStart, static_cast<std::size_t>(begin + length - viewStart));
    if (view == nullptr)
        return VDataCheck::NONE;
    const std::uint8_t* data = static_cast<const std::uint8_t*>(view) + (begin - viewStart);
    bool holds = false;
    if (packed)
    {
        const std::size_t frame = ZSTD_findFrameCompressedSize(data, static_cast<std::size_t>(length));
        holds = !ZSTD_isError(frame) && frame == length;
    }
    else
    {
        holds = BlockCrc32(data, static_cast<std::size_t>(length)) == crc;
    }
    file.UnmapView(view);
    return holds ? VDataCheck::HOLDS : VDataCheck::FAILS;
}

VBlockInfo* VBaseDataFile::LoadBlock(std::uint64_t n)
{
    if (n >= blocks.size())
        Throw(L"Блок не найден в файле");
    UnloadBlock(n);
    VBlockInfo& entry = blocks[n];
    VBlockHeader header;
    if (entry.offset + BLOCK_HEADER_SIZE > file.GetSize() || !file.Read(entry.offset, &header, sizeof(header)) ||
        !HasCompleteBlockMark(header))
        Throw(L"Не удалось загрузить блок данных");
    // A stored size that runs past the end of the file is refused: such a view cannot be read.
    const std::uint64_t end = entry.offset + BLOCK_HEADER_SIZE + header.storedSize;
    if (end > file.GetSize())
        Throw(L"Не удалось загрузить блок данных");
    // One view for all blocks: a view per block would cost a mapping and its release each time.
    // It covers the whole file, since every change of the file releases it. Its pages are mapped
    // as they are read: a header alone costs one page, not the block.
    if (blocksView == nullptr)
        blocksView = file.MapView(0, static_cast<std::size_t>(file.GetSize()), false);
    if (blocksView == nullptr)
        Throw(L"Не удалось загрузить блок данных");
    entry.view = blocksView;
    entry.header = reinterpret_cast<VBlockHeader*>(static_cast<std::uint8_t*>(blocksView) + entry.offset);
    entry.data = reinterpret_cast<std::uint8_t*>(entry.header) + BLOCK_HEADER_SIZE;
    return &entry;
}

void VBaseDataFile::UnloadBlock(std::uint64_t n)
{
    if (n >= blocks.size() || blocks[n].view == nullptr)
        return;
    VBlockInfo& entry = blocks[n];
    // The pages at its ends may hold a neighbour's bytes; a loaded neighbour reads them again.
    // Should the release fail, the pages just stay until the view goes.
    file.ReleasePages(entry.view, entry.offset, BLOCK_HEADER_SIZE + entry.headerCopy.storedSize);
    entry.view = nullptr;
    entry.header = nullptr;
    entry.data = nullptr;
}

void VBaseDataFile::UnloadBlocks()
{
    for (VBlockInfo& entry : blocks)
    {
        entry.view = nullptr;
        entry.header = nullptr;
        entry.data = nullptr;
    }
    // A failed release leaves the view mapped until the file closes; a new one is mapped anyway.
    if (blocksView != nullptr)
        file.UnmapView(blocksView);
    blocksView = nullptr;
}

bool VBaseDataFile::ReadBlockData(std::uint64_t n, std::uint64_t from, void* destination, std::size_t length)
{
    if (n >= blocks.size() || blocks[n].view == nullptr)
        return false;
    const std::uint64_t stored = blocks[n].headerCopy.storedSize;
    if (from > stored || length > stored - from)
        return false;
    return file.Read(blocks[n].offset + BLOCK_HEADER_SIZE + from, destination, length);
}

void VBaseDataFile::AddBlock(const VBlockHeader* header, const void* data)
{
    InsertBlock(header, data, blocks.size());
}

void VBaseDataFile::InsertBlock(const VBlockHeader* header, const void* data, std::uint64_t position)
{
    WriteBlock(header, data, position);
}

std::uint64_t VBaseDataFile::BlockEnd(std::uint64_t n) const
{
    return blocks[n].offset + BLOCK_HEADER_SIZE + blocks[n].headerCopy.storedSize;
}

bool VBaseDataFile::IsWholeBlock(std::uint64_t n) const
{
    if (n >= blocks.size())
        return false;
    // A block found inside the stored size of the one before belongs to no walk from there.
    if (n > 0 && BlockEnd(n - 1) > blocks[n].offset)
        return false;
    const std::uint64_t limit = n + 1 < blocks.size() ? blocks[n + 1].offset : file.GetSize();
    return BlockEnd(n) <= limit;
}

bool VBaseDataFile::IsDamaged() const
{
    std::uint64_t expected = FILE_HEADER_SIZE;
    for (std::uint64_t n = 0; n < blocks.size(); ++n)
    {
        if (blocks[n].offset != expected)
            return true;
        expected = BlockEnd(n);
    }
    return expected != file.GetSize();
}

std::uint64_t VBaseDataFile::TailPosition() const
{
    // A block cut short keeps its place at the end: a block written after it could lie within
    // its stored size, where the walk would pass over it. Bytes of no block after the last whole
    // block stay at the end too; they may be the rest of a block whose size is damaged.
    const std::uint64_t count = blocks.size();
    return count > 0 && !IsWholeBlock(count - 1) ? count - 1 : count;
}

std::uint64_t VBaseDataFile::WriteBlock(const VBlockHeader* header, const void* data, std::uint64_t position)
{
    if (header == nullptr || data == nullptr)
        throw NULL_POINTER_ERROR;
    if (!isOpen || header->headerSize != BLOCK_HEADER_SIZE || !HasCompleteBlockMark(*header))
        Throw(L"Не удалось добавить блок данных");
    const std::uint64_t at = std::min<std::uint64_t>(position, TailPosition());
    const std::uint64_t offset =
        at < blocks.size() ? blocks[at].offset : (blocks.empty() ? FILE_HEADER_SIZE : BlockEnd(blocks.size() - 1));
    // The last block of a list that reached the end of the file is followed directly by an
    // appended one: the list then grows by the walk from there, which gives what a walk of the
    // whole file would, without reading every header again for every block written. Not so when
    // a stored size runs past the end of the file: in the grown file it may end anywhere.
    bool append = offset == file.GetSize();
    for (std::uint64_t n = 0; append && n < blocks.size(); ++n)
        append = BlockEnd(n) <= offset;
    // The file takes the whole block or nothing: an append is cut back on failure, an insertion
    // inside the file writes the block into the rewritten copy before it replaces the file.
    // The header and the data may lie in views of this very file (a block copied within it);
    // views stay readable while the file grows or is replaced by its copy, so they are released
    // only once the block is written.
    const VBlockHeader stored = *header;
    const std::deque<VBlockInfo> before = blocks;
    const VMappedFile::VByteRange ranges[] = {{&stored, BLOCK_HEADER_SIZE}, {data, stored.storedSize}};
    bool restored = false;
    const bool written = PutBytes(offset, ranges, 2, append, restored);
    // A block counts as written only when the walk lists it where it was put, with every block
    // listed before still there.
    const bool listed = written && restored && ListIs(Inserted(before, at, offset, stored));
    if (written && !listed)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Записанный блок данных по смещению " << offset
                                    << L" не найден в списке блоков файла: запись отменена";
        TakeBack(offset, offset + BLOCK_HEADER_SIZE + stored.storedSize);
    }
    if (!listed)
        Throw(L"Не удалось добавить блок данных");
    return at;
}

bool VBaseDataFile::PutBytes(std::uint64_t offset, const VMappedFile::VByteRange* ranges, std::size_t count,
                             bool append, bool& listed)
{
    const bool written = file.InsertBytes(offset, ranges, count);
    if (!written)
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать блок данных: " << file.GetLastErrorText();
    // A failed release leaves the view mapped; the header is mapped afresh in any case, since
    // a rewritten file is a new one.
    if (headerView != nullptr && !UnmapHeader())
        headerView = nullptr;
    UnloadBlocks();
    listed = MapHeader() && (written && append ? WalkBlocks(offset) : InitBlockList());
    return written;
}

std::deque<VBlockInfo> VBaseDataFile::Inserted(std::deque<VBlockInfo> list, std::uint64_t at, std::uint64_t offset,
                                               const VBlockHeader& header)
{
    const std::uint64_t length = BLOCK_HEADER_SIZE + header.storedSize;
    for (std::uint64_t i = at; i < list.size(); ++i)
        list[i].offset += length;
    VBlockInfo entry;
    entry.offset = offset;
    entry.headerCopy = header;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
    return list;
}

std::deque<VBlockInfo> VBaseDataFile::Removed(std::deque<VBlockInfo> list, std::uint64_t n, std::uint64_t length)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::uint64_t i = n; i < list.size(); ++i)
        list[i].offset -= length;
    return list;
}

bool VBaseDataFile::ListIs(const std::deque<VBlockInfo>& expected) const
{
    return std::equal(blocks.begin(), blocks.end(), expected.begin(), expected.end(),
                      [](const VBlockInfo& a, const VBlockInfo& b) {
                          return a.offset == b.offset &&
                                 std::memcmp(&a.headerCopy, &b.headerCopy, sizeof(VBlockHeader)) == 0;
                      });
}

void VBaseDataFile::RemoveRange(std::uint64_t begin, std::uint64_t end)
{
    if (!UnmapHeader())
        Throw(L"Не удалось удалить блок данных (unmap headers)");
    UnloadBlocks();
    const bool deleted = file.DeletePart(begin, end);
    // The header and the list are restored in any case, so a failed deletion leaves a usable file.
    const bool mapped = MapHeader();
    const bool listed = mapped && InitBlockList();
    if (!deleted)
        Throw(L"Не удалось удалить блок данных (delete part)");
    if (!mapped)
        Throw(L"Не удалось удалить блок данных (map headers)");
    if (!listed)
        Throw(L"Не удалось удалить блок данных (init block list)");
}

void VBaseDataFile::TakeBack(std::uint64_t begin, std::uint64_t end)
{
    try
    {
        RemoveRange(begin, end);
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось отменить запись блока данных: " << e.GetFullDescription();
    }
}

void VBaseDataFile::DeleteBlock(std::uint64_t n)
{
    if (n >= blocks.size())
        return;
    // The bytes of a damaged block cannot be told from those of the blocks its stored size
    // covers: they stay.
    const std::wstring damage = DamageOf(n);
    if (!damage.empty())
        Throw(L"Не удалось удалить блок данных: блок поврежден", damage);
    RemoveBlock(n);
}

std::wstring VBaseDataFile::DamageOf(std::uint64_t n)
{
    const VBlockInfo& entry = blocks[n];
    if (!IsWholeBlock(n))
    {
        return (boost::wformat(L"Размер блока данных по смещению %1% выходит за начало следующего блока или за конец файла") %
                entry.offset)
            .str();
    }
    // Read only here, before the bytes go: opening the file reads the headers alone.
    if (CheckData(entry.offset, entry.headerCopy) != VDataCheck::FAILS)
        return std::wstring();
    std::uint64_t found = 0;
    if (FindIntactBlock(entry.offset + BLOCK_HEADER_SIZE, BlockEnd(n), found) && found == 0)
        return std::wstring();
    return (boost::wformat(L"Данные блока по смещению %1% не соответствуют его размеру, и внутри него найден блок данных") %
            entry.offset)
        .str();
}

void VBaseDataFile::RemoveBlock(std::uint64_t n)
{
    const std::uint64_t begin = blocks[n].offset;
    const std::size_t length = static_cast<std::size_t>(BlockEnd(n) - begin);
    // The bytes are kept until the walk has listed the file without them.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]);
    if (!bytes || !file.Read(begin, bytes.get(), length))
        Throw(L"Не удалось удалить блок данных (read)");
    const std::deque<VBlockInfo> expected = Removed(blocks, n, length);
    const std::uint64_t size = file.GetSize();
    try
    {
        RemoveRange(begin, begin + length);
        if (ListIs(expected))
            return;
        // The bytes that followed the block lead the walk elsewhere now (into the stored size of
        // the block before, or to a mark inside a header).
        VLogStream(LOG_LEVEL_ERROR) << L"После удаления блока данных по смещению " << begin
                                    << L" список блоков файла изменился иначе: удаление отменено";
    }
    catch (const VException&)
    {
        if (file.GetSize() == size)
            throw;
    }
    // The bytes are put back, and the file is what it was.
    const VMappedFile::VByteRange range = {bytes.get(), length};
    bool listed = false;
    if (!PutBytes(begin, &range, 1, false, listed) || !listed)
        Throw(L"Не удалось вернуть удаленный блок данных");
    Throw(L"Не удалось удалить блок данных: другие блоки перестали бы читаться",
          (boost::wformat(L"Блок данных по смещению %1% оставлен в файле") % begin).str());
}

void VBaseDataFile::ReplaceBlock(std::uint64_t n, const VBlockHeader* header, const void* data)
{
    if (n >= blocks.size())
        Throw(L"Блок не найден в файле");
    if (!DamageOf(n).empty())
    {
        VLogStream(LOG_LEVEL_WARN) << L"Блок данных по смещению " << blocks[n].offset
                                   << L" поврежден и остается в файле; новый блок записан перед ним";
        WriteBlock(header, data, n);
        return;
    }
    // The new block goes after every whole block, so block n keeps its number.
    const std::uint64_t written = WriteBlock(header, data, blocks.size());
    const std::uint64_t size = file.GetSize();
    const std::uint64_t begin = blocks[written].offset;
    const std::uint64_t end = BlockEnd(written);
    try
    {
        RemoveBlock(n);
    }
    catch (const VException&)
    {
        // While the old block is still there, the new one is taken back, so that readers of the
        // first block of the type do not see two versions and the file is as it was.
        if (file.GetSize() == size)
            TakeBack(begin, end);
        throw;
    }
}

std::wstring VBaseDataFile::SaveFileErrorText(const std::wstring& name)
{
    return L"Не удалось сохранить файл: " + name;
}
