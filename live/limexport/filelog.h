#pragma once

// The log of one operation (the export log of the restriction uploads): the program log's records,
// level filter and line format, with a file of its own that is opened for each line only, so that
// a file that cannot be written loses its lines and nothing else. One thread uses it.

#include "baselib/log/log.h"

#include <string>
#include <vector>

class VFileLog
{
public:
    // Creates a missing file without writing into it (no byte order mark). An empty path keeps
    // the records in memory only.
    explicit VFileLog(std::wstring path);

    // Shows anew the records whose level is at most the new one.
    void SetLevel(int level);
    int GetLevel() const { return level; }
    // Writes the text at the level in force and the current time.
    void Add(const std::wstring& text);
    // Splits the record at line feeds, empty lines dropped, each later line a continuation; every
    // line is kept and appended to the file, and shown when its level is at most the current one.
    void Write(const VLogRecord& record);

    const std::wstring& GetPath() const { return path; }
    const std::vector<VLogRecord>& GetShownRecords() const { return shown; }
    const std::vector<VLogRecord>& GetAllRecords() const { return all; }

private:
    std::wstring path;
    std::vector<VLogRecord> shown;
    std::vector<VLogRecord> all;
    int level = LOG_LEVEL_DEBUG;
};
