/*
 * Turns the header and block list of a trip data file into a plain text report. The overload
 * taking a path opens the file for reading and passes it to the overload taking an open file,
 * which writes the trip lines and then calls DescribeBlock for each block in file order. All lines
 * go into one wide string stream, so DescribeBlock has to leave it in decimal mode for the next
 * block.
 */
#include "admin/structurereport.h"

#include "calclib/dataset/tripheader.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/mappedfile.h"

#include <cstddef>
#include <cstdint>
#include <locale>
#include <sstream>

namespace {

void DescribeBlock(std::wostream& out, const VBlockInfo& info)
{
    // The header is packed: its fields are copied out by value.
    const VBlockHeader& header = info.headerCopy;
    // A reference or pointer to a packed field could be misaligned, and the stream operators take
    // some arguments by reference.
    const std::uint32_t type = header.blockType;
    const std::uint32_t stored = header.storedSize;
    const std::uint32_t count = header.recordCount;
    const std::uint32_t size = header.recordSize;
    const std::uint32_t flags = header.flags;

    out << GetParameterTitle(GetParameterCodeByBlockType(static_cast<std::int32_t>(type))) << L" (" << type
        << L")\n";
    // The offset printed is that of the block's data, just past its header.
    out << L"Смещение 0x" << std::hex << info.offset + BLOCK_HEADER_SIZE << std::dec << L"\n";
    out << L"Размер блока: " << stored << L"\n";
    if (count != 0)
        out << L"Количество записей: " << count << L"\n";
    // Without a record count and a record size there is no element type to report and no product
    // to compare, so the entry ends here with its blank line.
    if (count == 0 && size == 0)
    {
        out << L"\n";
        return;
    }
    if (size != 0)
        out << L"Размер записи: " << size << L"\n";
    if ((flags & BLOCK_FLAG_EXTRA_VALUE) != 0)
        out << L"Тип данных: multidata\n";
    else
        out << L"Тип данных: " << ElementTypeName(static_cast<int>(header.elementType)) << L"\n";
    // The product as the header's 32-bit fields give it, wrapping as they do.
    const std::uint32_t expected = count * size;
    // The stored size is the divisor below, so zero must be ruled out. With 100 records of 8 bytes
    // and a stored size of 1000, expected is 800 and the ratio shown is 0.8.
    if (count != 0 && size != 0 && stored != 0 && stored != expected)
    {
        out << L"Ожидаемый размер блока: " << expected << L" ("
            << static_cast<double>(expected) / static_cast<double>(stored) << L")\n";
        // Hexadecimal mode holds for both sizes and the address: the same block gives 0x3e8 ->
        // 0x320. The address is that of the storedSize field within the file, not of the block's
        // start.
        out << L"Коррекция: 0x" << std::hex << stored << L" -> 0x" << expected << L" по адресу 0x"
            << info.offset + offsetof(VBlockHeader, storedSize) << std::dec << L"\n";
    }
    out << L"\n";
}

} // namespace

std::wstring FileStructureReport(VBaseDataFile& file)
{
    const VTripHeader header(file.GetFileHeader());
    std::wostringstream out;
    // The classic locale keeps digit grouping out of the numbers, whatever the global locale is.
    out.imbue(std::locale::classic());
    out << L"Дата поездки: " << header.GetTripDate().ToWStringRu(2) << L"\n";
    out << L"Дата создания файла: " << header.GetCreationTime().ToWStringRu(2) << L"\n";
    out << L"Дата изменения файла: " << header.GetUpdateTime().ToWStringRu(2) << L"\n";
    out << L"Число кадров: " << header.GetFrameCount() << L"\n";
    out << L"Направление: " << header.GetDirCode() << L" (" << header.GetDirName() << L")\n";
    out << L"Путь: " << header.GetWayCode() << L"\n";
    out << L"Перегон: " << header.GetPeregon() << L"\n";
    out << L"Источник данных: " << header.GetDataSource() << L"\n\n";
    for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
        DescribeBlock(out, *file.GetBlockInfo(n));
    return out.str();
}

std::wstring FileStructureReport(const std::wstring& path)
{
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    std::wstring report = FileStructureReport(file);
    file.Close();
    return report;
}
