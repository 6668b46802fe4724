#pragma once

// The dump of an INM measurement file: every record as one line of fields separated by "; ",
// the columns of the record's field table (calclib/frames/inmfields.h) up to the record's
// version. Numbers are written with a point and no grouping whatever the locale.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Writes fields, each followed by the separator.
class VCsvFieldWriter
{
public:
    VCsvFieldWriter(std::wostream& out, const std::wstring& separator);

    // Fixed notation, 6 decimals, a point and no grouping whatever the locale.
    void WriteValue(double value);
    void WriteText(const std::wstring& text);

private:
    std::wostream& out;
    std::wstring separator;
};

// One 512-byte record and its frame number.
class VInmRecordView
{
public:
    VInmRecordView(const std::uint8_t* record, std::uint32_t frameNumber) : record(record), frameNumber(frameNumber) {}

    // The record's line: the fields of its version (bits 0-14 of the version word), then a line feed.
    std::wstring CsvLine() const;

private:
    const std::uint8_t* record;
    std::uint32_t frameNumber;
};

// Whole records read from a stream into one buffer, reused while the count stays.
class VInmRecordBlock
{
public:
    static constexpr std::size_t RECORD_SIZE = 512;

    // Reads count records from record first on. False without reading when the stream is not
    // good or at its end, and false when fewer bytes than count records arrived (the buffer then
    // holds what arrived and zeros).
    bool Read(std::istream& input, std::uint64_t first, std::size_t count);

    std::size_t GetRecordCount() const { return count; }
    const std::uint8_t* GetRecord(std::size_t index) const { return buffer.data() + index * RECORD_SIZE; }
    VInmRecordView GetView(std::size_t index, std::uint32_t frameNumber) const
    {
        return VInmRecordView(GetRecord(index), frameNumber);
    }

private:
    std::vector<std::uint8_t> buffer;
    std::size_t count = 0;
};

// The header line for a record version: the column names up to it, then a line feed.
std::wstring InmCsvHeader(std::int32_t version);

// The texts of the set bits of a geometry and a rail-profile corrupt word, each followed by a blank.
std::wstring CorruptFieldText(std::uint16_t word);
std::wstring PprCorruptFieldText(std::uint16_t word);

// Told before each block of records: the records written so far and the file's record count.
using VDumpProgress = std::function<void(std::uint64_t written, std::uint64_t count)>;

// Where a dump stands before a block of records: records and bytes written so far (the byte
// order mark and the header included), and the file's record count.
struct VDumpStep
{
    std::uint64_t written = 0;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};
using VDumpStepProgress = std::function<void(const VDumpStep& step)>;

// The dump of the INM file written whole at the target path as UTF-8 with a byte order mark:
// the header of the version of the last valid record, then every record, numbered from 0.
// Empty on success, otherwise the reason in the user's words (the target then stays as it was).
std::wstring WriteInmRecordDump(const std::wstring& inmPath, const std::wstring& targetPath,
                                const VDumpProgress& progress = {});

// The same dump told of its bytes too; count gets the file's record count once the file opened
// (0 before).
std::wstring WriteInmRecordDump(const std::wstring& inmPath, const std::wstring& targetPath,
                                const VDumpStepProgress& progress, std::uint64_t& count);
