/*
 * Turns the binary records of an INM file into lines of text and writes them as one UTF-8 file.
 * The field table drives both the header and the record lines: the same version test picks the
 * columns, and a switch on the field's format picks how a value is written. Records pass in blocks
 * from the input through a reused buffer, are viewed in place, formatted as wide text and
 * converted to UTF-8. The output goes to a replacement file, which is committed only after every
 * block was read and written.
 */
#include "calclib/inm/inmrecorddump.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/corruptflags.h"
#include "calclib/frames/inmfields.h"
#include "calclib/inm/inmfileinfo.h"

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <fstream>
#include <sstream>

namespace {

// The separator of the dump's fields.
const wchar_t* const SEPARATOR = L"; ";
// Records read and written at once.
constexpr std::size_t DUMP_BLOCK = 1024;

// A first version of 0 means the field belongs to every version. Otherwise a field with first
// version 3 is left out for version 2 and shown for 3 and later. Header and record lines must both
// use this test, or their columns would not match.
bool IsShown(const VInmFieldInfo& field, std::int32_t version)
{
    return field.format != VInmFieldFormat::NOT_SHOWN && (field.firstVersion == 0 || field.firstVersion <= version);
}

std::wstring HexText(std::uint32_t value)
{
    // The longest result, 0xffffffff, takes 10 characters and the terminator, so 16 are enough.
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%x", value);
    return text;
}

// The unsigned value of an integer field.
std::uint32_t UnsignedField(const std::uint8_t* record, const VInmFieldInfo& field)
{
    switch (field.type)
    {
    case VInmFieldType::U8: return ReadInmField<std::uint8_t>(record, field.offset);
    case VInmFieldType::U16: return ReadInmField<std::uint16_t>(record, field.offset);
    // Every type other than U8 and U16 is read as four bytes here.
    default: return ReadInmField<std::uint32_t>(record, field.offset);
    }
}

double RealField(const std::uint8_t* record, const VInmFieldInfo& field)
{
    return field.type == VInmFieldType::F64 ? ReadInmField<double>(record, field.offset)
                                            : ReadInmField<float>(record, field.offset);
}

std::uint32_t RideTime(const std::uint8_t* record)
{
    // The high half is widened to unsigned 32 bits before the shift, so its top bit cannot run
    // into the sign of an int. Halves 1 and 2 give 65538.
    return std::uint32_t(ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("timeHigh"))) << 16 |
           ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("timeLow"));
}

void WriteField(VCsvFieldWriter& writer, const std::uint8_t* record, std::uint32_t frameNumber,
                const VInmFieldInfo& field)
{
    switch (field.format)
    {
    case VInmFieldFormat::NOT_SHOWN: break;
    case VInmFieldFormat::FIXED: writer.WriteValue(RealField(record, field)); break;
    case VInmFieldFormat::DECIMAL:
        // The number comes from the caller, not from the record's bytes.
        if (field.type == VInmFieldType::RECORD_INDEX)
            writer.WriteText(std::to_wstring(frameNumber));
        else if (field.type == VInmFieldType::I32)
            writer.WriteText(std::to_wstring(ReadInmField<std::int32_t>(record, field.offset)));
        else
            writer.WriteText(std::to_wstring(UnsignedField(record, field)));
        break;
    case VInmFieldFormat::HEX: writer.WriteText(HexText(UnsignedField(record, field))); break;
    case VInmFieldFormat::CORRUPT_TOKENS:
        writer.WriteText(CorruptFieldText(ReadInmField<std::uint16_t>(record, field.offset)));
        break;
    case VInmFieldFormat::PPR_CORRUPT_TOKENS:
        writer.WriteText(PprCorruptFieldText(ReadInmField<std::uint16_t>(record, field.offset)));
        break;
    case VInmFieldFormat::TRUNCATED:
        writer.WriteText(std::to_wstring(TruncateInmInt32(RealField(record, field))));
        break;
    case VInmFieldFormat::LOCAL_TIME: writer.WriteText(VTime(UnsignedField(record, field)).ToWString()); break;
    case VInmFieldFormat::RIDE_TIME: writer.WriteText(std::to_wstring(RideTime(record))); break;
    case VInmFieldFormat::RIDE_TIME_LOCAL: writer.WriteText(VTime(RideTime(record)).ToWString()); break;
    case VInmFieldFormat::GNSS_TIME_OF_DAY:
    {
        const std::int32_t seconds = TruncateInmInt32(RealField(record, field));
        // Zero seconds gives an empty text, but the separator is still written, so the later
        // columns keep their places.
        writer.WriteText(seconds == 0 ? std::wstring() : VTime(std::int64_t(seconds)).FormatTimeOfDay());
        break;
    }
    }
}

} // namespace

VCsvFieldWriter::VCsvFieldWriter(std::wostream& out, const std::wstring& separator) : out(out), separator(separator)
{
}

void VCsvFieldWriter::WriteValue(double value)
{
    // A point and no grouping, whatever the user's locale: the dump is read by programs.
    char text[400];
    // The longest finite double in this form has a sign, 309 digits, a point and 6 decimals, 317
    // characters in all, so the conversion cannot run out of room. 1.5 becomes 1.500000.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    out << std::wstring(text, result.ptr) << separator;
}

void VCsvFieldWriter::WriteText(const std::wstring& text)
{
    // The separator follows the last field too, so header and record lines alike end with it
    // before the line feed.
    out << text << separator;
}

std::wstring VInmRecordView::CsvLine() const
{
    // The top bit is not part of the version: a word of 0x8005 selects the columns of version 5.
    const std::int32_t version = ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("version")) & 0x7FFF;
    std::wostringstream line;
    VCsvFieldWriter writer(line, SEPARATOR);
    for (const VInmFieldInfo& field : INM_FIELDS)
        if (IsShown(field, version))
            WriteField(writer, record, frameNumber, field);
    line << L'\n';
    return line.str();
}

bool VInmRecordBlock::Read(std::istream& input, std::uint64_t first, std::size_t recordCount)
{
    // A short read leaves the stream failed, so later calls return false here until its state is
    // cleared.
    if (!input.good() || input.eof())
        return false;
    // A changed count resizes the buffer, and each read overwrites it, so records and views taken
    // from the block are valid only until the next call.
    if (recordCount != count)
    {
        buffer.assign(recordCount * RECORD_SIZE, 0);
        count = recordCount;
    }
    input.seekg(std::streamoff(first * RECORD_SIZE));
    input.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()));
    const std::size_t arrived = std::size_t(input.gcount());
    // Clears what the previous block left behind the bytes that arrived.
    std::fill(buffer.begin() + std::ptrdiff_t(arrived), buffer.end(), std::uint8_t(0));
    return arrived == buffer.size();
}

// Expects the version without its top bit; with it set, the number would pass for a very late
// version.
std::wstring InmCsvHeader(std::int32_t version)
{
    std::wostringstream line;
    VCsvFieldWriter writer(line, SEPARATOR);
    for (const VInmFieldInfo& field : INM_FIELDS)
        if (IsShown(field, version))
            writer.WriteText(std::wstring(field.name.begin(), field.name.end()));
    line << L'\n';
    return line.str();
}

std::wstring CorruptFieldText(std::uint16_t word)
{
    return CorruptFlagsText(word);
}

std::wstring PprCorruptFieldText(std::uint16_t word)
{
    return PprCorruptFlagsText(word);
}

std::wstring WriteInmRecordDump(const std::wstring& inmPath, const std::wstring& targetPath,
                                const VDumpProgress& progress)
{
    std::uint64_t count = 0;
    VDumpStepProgress told;
    // Without a callback this stays empty, and the other overload then skips its progress calls.
    // Capturing by reference is enough because the dump ends before this function returns.
    if (progress)
        told = [&progress](const VDumpStep& step) { progress(step.written, step.count); };
    return WriteInmRecordDump(inmPath, targetPath, told, count);
}

std::wstring WriteInmRecordDump(const std::wstring& inmPath, const std::wstring& targetPath,
                                const VDumpStepProgress& progress, std::uint64_t& count)
{
    count = 0;
    // Every early return below leaves without the commit.
    VFileReplacement replacement(ToNativePath(targetPath));
    std::ofstream out;
    if (replacement.Create())
        out.open(replacement.GetPath(), std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return L"Не удалось открыть файл для записи " + targetPath;
    VInmFileInfo info;
    if (!info.Open(VFileName(inmPath)))
        return L"Не удалось открыть файл " + inmPath;
    const std::wstring unreadable = L"Не удалось прочитать файл " + inmPath;
    // A file without a valid record still has its records dumped, under the oldest header.
    info.FindLastVersion();
    // The open state, not the result of the search, decides: a read failure closes the file, while
    // a file with no valid record stays open and is dumped with version 0.
    if (!info.IsOpen())
        return unreadable;

    WriteUtf8Bom(out);
    // The version of a record is the word without its top bit: the header names the columns its
    // lines have.
    out << WStringToUtf8(InmCsvHeader(std::int32_t(info.GetVersion() & 0x7FFF)));
    count = info.GetFrameCount();
    VInmRecordBlock block;
    for (std::uint64_t from = 0; from < count; from += DUMP_BLOCK)
    {
        // A full disk ends the dump here rather than after every record was formatted.
        if (!out)
            return L"Не удалось записать файл " + targetPath;
        if (progress)
            progress({from, count, std::uint64_t(out.tellp())});
        // The last block may be shorter: 2500 records are read as 1024, 1024 and 452.
        const std::size_t records = std::size_t(std::min<std::uint64_t>(DUMP_BLOCK, count - from));
        // The block seeks to its own start, so the position left by the version search does not
        // matter.
        if (!block.Read(info.GetInput(), from, records))
            return unreadable;
        std::wstring lines;
        for (std::size_t k = 0; k < records; ++k)
            lines += block.GetView(k, std::uint32_t(from + k)).CsvLine();
        out << WStringToUtf8(lines);
    }
    info.Close();
    // Closing flushes the buffered bytes, so a late write error shows in the stream state tested
    // next, and the commit is then not tried.
    out.close();
    if (!out || !replacement.Commit())
        return L"Не удалось записать файл " + targetPath;
    return {};
}
