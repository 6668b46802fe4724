#include "t6flib/datafile/basedatafile.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <boost/format.hpp>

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
    if (header.recordCount != 0 && header.recordSize != 0 &&
        static_cast<std::uint32_t>(header.recordCount * header.recordSize) != size)
    {
        LogHeaderError(LOG_LEVEL_ERROR, header.blockType,
                       (boost::wformat(L"Размер данных %1% != размер записи %2% * число записей %3%") % size %
                        header.recordSize % header.recordCount)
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
    while (position + BLOCK_HEADER_SIZE <= size)
    {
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
    const std::uint64_t viewStart = file.AlignOffset(entry.offset);
    void* view = file.MapView(viewStart, static_cast<std::size_t>(end - viewStart));
    if (view == nullptr)
        Throw(L"Не удалось загрузить блок данных");
    entry.view = view;
    entry.header = reinterpret_cast<VBlockHeader*>(static_cast<std::uint8_t*>(view) + (entry.offset - viewStart));
    entry.data = reinterpret_cast<std::uint8_t*>(entry.header) + BLOCK_HEADER_SIZE;
    return &entry;
}

void VBaseDataFile::UnloadBlock(std::uint64_t n)
{
    if (n >= blocks.size() || blocks[n].view == nullptr)
        return;
    VBlockInfo& entry = blocks[n];
    if (!file.UnmapView(entry.view))
        return;
    entry.view = nullptr;
    entry.header = nullptr;
    entry.data = nullptr;
}

void VBaseDataFile::UnloadBlocks()
{
    for (std::uint64_t i = 0; i < blocks.size(); ++i)
        UnloadBlock(i);
}

void VBaseDataFile::AddBlock(const VBlockHeader* header, const void* data)
{
    InsertBlock(header, data, blocks.size());
}

void VBaseDataFile::InsertBlock(const VBlockHeader* header, const void* data, std::uint64_t position)
{
    WriteBlock(header, data, position);
}

void VBaseDataFile::WriteBlock(const VBlockHeader* header, const void* data, std::uint64_t position)
{
    if (header == nullptr || data == nullptr)
        throw NULL_POINTER_ERROR;
    if (!isOpen || header->headerSize != BLOCK_HEADER_SIZE || !HasCompleteBlockMark(*header))
        Throw(L"Не удалось добавить блок данных");
    const std::uint64_t offset = position < blocks.size() ? blocks[position].offset : file.GetSize();
    const std::uint64_t length = BLOCK_HEADER_SIZE + std::uint64_t(header->storedSize);
    if (!UnmapHeader())
        Throw(L"Не удалось добавить блок данных");
    UnloadBlocks();
    bool written = file.InsertPart(offset, length);
    if (written && !(file.Write(offset, header, BLOCK_HEADER_SIZE) &&
                     file.Write(offset + BLOCK_HEADER_SIZE, data, header->storedSize)))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось записать блок данных: " << file.GetLastErrorText();
        // Take the gap out again so that the file holds what it held before.
        file.DeletePart(offset, offset + length);
        written = false;
    }
    const bool restored = MapHeader() && InitBlockList();
    if (!written || !restored)
        Throw(L"Не удалось добавить блок данных");
}

void VBaseDataFile::DeleteBlock(std::uint64_t n)
{
    if (n >= blocks.size())
        return;
    const std::uint64_t begin = blocks[n].offset;
    const std::uint64_t end = n + 1 < blocks.size() ? blocks[n + 1].offset : file.GetSize();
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

void VBaseDataFile::ReplaceBlock(std::uint64_t n, const VBlockHeader* header, const void* data)
{
    if (n >= blocks.size())
        Throw(L"Блок не найден в файле");
    const std::uint64_t oldOffset = blocks[n].offset;
    WriteBlock(header, data, blocks.size());
    if (n >= blocks.size() || blocks[n].offset != oldOffset)
        Throw(L"Не удалось удалить блок данных (init block list)");
    try
    {
        DeleteBlock(n);
    }
    catch (const VException&)
    {
        // The old block stays; the new one at the end is taken back so that readers of the
        // first block of the type do not see two versions.
        try
        {
            DeleteBlock(blocks.size() - 1);
        }
        catch (const VException&)
        {
        }
        throw;
    }
}

std::wstring VBaseDataFile::SaveFileErrorText(const std::wstring& name)
{
    return L"Не удалось сохранить файл: " + name;
}
