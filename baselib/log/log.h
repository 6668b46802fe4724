#pragma once

#include "baselib/time/timelib.h"

#include <cstddef>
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

// The program log: every record since the start in memory (the log pane reads the shown ones)
// and, once opened, in a UTF-8 file with a byte order mark and CR LF line ends. Any thread may
// write; the lines of one message stay together.
class VLog
{
public:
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
    // Shows exactly the records whose level is at most the new level, in order.
    void SetLevel(int level);
    int GetLevel() const;
    std::size_t GetRecordCount() const;
    // A copy of a shown record; std::out_of_range beyond the count.
    VLogRecord GetRecord(std::size_t index) const;
    std::wstring GetPath() const;

private:
    mutable std::mutex mutex;
    std::wstring path;
    std::deque<VLogRecord> all;
    std::ofstream output;
    std::deque<VLogRecord> shown;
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

private:
    std::wostringstream stream;
    int level;
};
