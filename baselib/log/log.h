#pragma once

#include "baselib/time/timelib.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

// Levels of log messages. The level of the log decides only which records are shown;
// every record reaches the file.
enum VLogLevel : int
{
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_WARN = 2,
    LOG_LEVEL_INFO = 3,
    LOG_LEVEL_DEBUG = 4,
};

// "error", "warn", "info", "debug"; empty for any other level.
std::wstring GetLevelName(int level);

// One line of the log.
class VLogRecord
{
public:
    VLogRecord(std::wstring text, int level);
    // Narrow program text is UTF-8.
    VLogRecord(const std::string& text, int level);
    VLogRecord(std::wstring text, int level, const VTime& time, bool continuation);

    const std::wstring& GetText() const { return text; }
    int GetLevel() const { return level; }
    const VTime& GetTime() const { return time; }
    // False for the first line of a message, true for each later line.
    bool IsContinuation() const { return continuation; }

private:
    std::wstring text;
    int level;
    VTime time;
    bool continuation = false;
};

// The line of the log file for a record, without its line end:
// "2024-01-05 10:07:30.045 [  3| info]  text", a continuation with ">  " instead of "]  ".
std::string FormatLogLine(const VLogRecord& record);

// The program log: every line goes to a UTF-8 file with a byte order mark and CR LF line ends
// once the log is opened, and the latest lines stay in memory, where the log pane reads the shown
// ones. Memory holds at most a set number of records: the oldest drop out as new ones come, and
// the file keeps them all. Any thread may write; the lines of one message stay together.
//
// Shown records are read by index. Each record gets the next index when it is shown, either as it
// is written or when a level change lists it anew, so an index never names two records: the held
// ones are those from GetFirstRecordIndex up to GetRecordCount, and a record that has dropped out
// is reported as such, never replaced by another. A pane shows indices first..count-1:
//   for (std::size_t i = log.GetFirstRecordIndex(); i < log.GetRecordCount(); ++i) ...
class VLog
{
public:
    // The number of records kept in memory unless set otherwise.
    static constexpr std::size_t DEFAULT_RECORD_LIMIT = 100000;

    VLog() = default;
    VLog(const VLog&) = delete;
    VLog& operator=(const VLog&) = delete;

    // The one log of the process.
    static VLog& Instance();

    // Stores the path and level; creates the file with a byte order mark when it is missing,
    // otherwise appends to it. Throws std::filesystem::filesystem_error when the existence test
    // itself fails (for example access denied).
    void Open(const std::wstring& path, int level);
    // Splits the record at line feeds (empty lines dropped), keeps the lines and appends them
    // to the file. A file that cannot be written loses only the file lines.
    void Write(const VLogRecord& record);
    // Shows exactly the held records whose level is at most the new level, in order, under new
    // indices. Setting the level in force changes nothing, so indices taken before stay valid.
    void SetLevel(int level);
    int GetLevel() const;
    // Whether a record of the level would be kept anywhere: in the file once one is set, or in
    // memory. Writers of costly traces (a record per inserted row) build them only then.
    bool Keeps(int level) const;
    // The index of the oldest shown record still held in memory.
    std::size_t GetFirstRecordIndex() const;
    // One past the index of the newest shown record: the number of indices given out so far.
    std::size_t GetRecordCount() const;
    // A copy of a shown record. std::out_of_range for an index not given out yet, and for one
    // no longer held (dropped out of memory, or listed anew by a level change), saying which.
    VLogRecord GetRecord(std::size_t index) const;
    std::wstring GetPath() const;

    // The most records kept in memory; a lower limit drops the oldest at once. Throws
    // VSimpleException for 0.
    void SetRecordLimit(std::size_t limit);
    std::size_t GetRecordLimit() const;

private:
    // A record held in memory. Its text is the bytes of texts from its start up to the next
    // record's start (the end of texts for the newest one).
    struct VHeldRecord
    {
        std::uint64_t start;
        VTime time;
        int level;
        bool continuation;
        // The text had no UTF-8 form (a lone surrogate) and is held as its wide characters'
        // bytes, so that it reads back as it was written.
        bool wide;
    };

    // Appends the line; utf8 is its text as the file line has it.
    void Hold(const VLogRecord& line, const std::string& utf8);
    // The record at the position in all, as it was written.
    VLogRecord HeldRecord(std::size_t position) const;
    // Drops the oldest records beyond the limit, with their places in the shown list.
    void DropOldRecords();

    mutable std::mutex mutex;
    std::wstring path;
    std::ofstream output;
    // The latest records, oldest first. A long run (an import's debug lines) fills the limit, so
    // a record takes little: its text lies in texts after the one before as UTF-8, half the bytes
    // of the wide form for Russian and a quarter for Latin, with no allocation of its own.
    std::deque<VHeldRecord> all;
    std::deque<char> texts;
    // How many bytes have dropped out of the front of texts: a record's text begins at its start
    // less droppedBytes.
    std::uint64_t droppedBytes = 0;
    // How many records have dropped out of the front of all: a record's place in the whole run
    // of kept records is droppedCount plus its position in all.
    std::uint64_t droppedCount = 0;
    // The places of the shown records in the whole run, oldest first; the first one has the
    // index firstShownIndex.
    std::deque<std::uint64_t> shown;
    std::size_t firstShownIndex = 0;
    // False after Open changed the level without listing the held records anew.
    bool shownMatchesLevel = true;
    std::size_t recordLimit = DEFAULT_RECORD_LIMIT;
    int level = LOG_LEVEL_INFO;
};

// Collects a message and writes it to the process log when it goes out of scope:
//   VLogStream(LOG_LEVEL_INFO) << L"Загружено " << count << L" записей";
// Numbers are written in fixed notation with two decimals (1.5 as "1.50").
class VLogStream
{
public:
    explicit VLogStream(int level);
    VLogStream(const VLogStream&) = delete;
    VLogStream& operator=(const VLogStream&) = delete;
    ~VLogStream();

    template <class T>
    VLogStream& operator<<(const T& value)
    {
        stream << value;
        return *this;
    }
    VLogStream& operator<<(const std::string& text);
    VLogStream& operator<<(const char* text);

    // Writes the text so far as one message, as the end of the scope does, and empties the
    // stream for the next message. Nothing written after it, nothing is written at the end.
    void Flush();

private:
    std::wostringstream stream;
    int level;
    bool flushed = false;
};
