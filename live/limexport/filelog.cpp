/*
 * Keeps every log line in memory and appends it to a file when there is a path. Write feeds both
 * lists, and SetLevel rebuilds the shown one from the full one, keeping its order.
 */
#include "live/limexport/filelog.h"

#include "baselib/log/loglines.h"
#include "baselib/platform/fspath.h"

#include <fstream>
#include <utility>

VFileLog::VFileLog(std::wstring filePath) : path(std::move(filePath))
{
    if (!path.empty())
        std::ofstream(ToFsPath(path), std::ios::binary | std::ios::app);
}

void VFileLog::SetLevel(int newLevel)
{
    level = newLevel;
    shown.clear();
    for (const VLogRecord& record : all)
    {
        if (record.GetLevel() <= level)
            shown.push_back(record);
    }
}

void VFileLog::Add(const std::wstring& text)
{
    Write(VLogRecord(text, level));
}

void VFileLog::Write(const VLogRecord& record)
{
    std::ofstream file;
    if (!path.empty())
        file.open(ToFsPath(path), std::ios::binary | std::ios::app);
    for (const VLogRecord& line : SplitLogLines(record))
    {
        if (line.GetLevel() <= level)
            shown.push_back(line);
        // Kept whatever its level, so that a later SetLevel can bring it into view.
        all.push_back(line);
        if (file.is_open())
            file << FormatLogLine(line) << "\r\n";
    }
}
