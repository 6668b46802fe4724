#include "baselib/log/log.h"
#include "baselib/log/loglines.h"

#include <algorithm>

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <stdexcept>
#include <system_error>

std::wstring GetLevelName(int level)
{
    switch (level)
    {
    case LOG_LEVEL_ERROR:
        return L"error";
    case LOG_LEVEL_WARN:
        return L"warn";
    case LOG_LEVEL_INFO:
        return L"info";
    case LOG_LEVEL_DEBUG:
        return L"debug";
    default:
        return std::wstring();
    }
}

VLogRecord::VLogRecord(std::wstring text, int level)
    : text(std::move(text)), level(level), time(VTime::CurrentTime())
{
}

VLogRecord::VLogRecord(const std::string& text, int level) : VLogRecord(Utf8ToWString(text), level)
{
}

VLogRecord::VLogRecord(std::wstring text, int level, const VTime& time, bool continuation)
    : text(std::move(text)), level(level), time(time), continuation(continuation)
{
}

std::vector<VLogRecord> SplitLogLines(const VLogRecord& record)
{
    std::vector<VLogRecord> lines;
    const std::wstring& text = record.GetText();
    std::size_t begin = 0;
    while (begin <= text.size())
    {
        std::size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos)
            end = text.size();
        std::size_t stop = end;
        // A CR LF line end of the message must not leave a bare CR in the line.
        if (stop > begin && text[stop - 1] == L'\r')
            --stop;
        if (stop > begin)
            lines.emplace_back(text.substr(begin, stop - begin), record.GetLevel(), record.GetTime(), !lines.empty());
        begin = end + 1;
    }
    return lines;
}

namespace
{

// The file line of the record whose text is utf8.
std::string FormatLogLine(const VLogRecord& record, const std::string& utf8)
{
    std::ostringstream line;
    line << record.GetTime().ToString(3) << " [" << std::setw(3) << record.GetLevel() << '|' << std::setw(5)
         << WStringToUtf8(GetLevelName(record.GetLevel())) << (record.IsContinuation() ? ">  " : "]  ") << utf8;
    return line.str();
}

// Whether UTF-8 gives the text back as it is: every character a Unicode scalar value.
bool HasUtf8Form(const std::wstring& text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) {
        const auto code = static_cast<std::uint32_t>(c);
        return code < 0xD800 || (code > 0xDFFF && code <= 0x10FFFF);
    });
}

} // namespace

std::string FormatLogLine(const VLogRecord& record)
{
    return FormatLogLine(record, WStringToUtf8(record.GetText()));
}

VLog& VLog::Instance()
{
    // Never destroyed: destructors of other process-wide objects (an option set saving its file
    // at exit) may still log after the end of main, whatever the order of their construction.
    static VLog* const log = new VLog();
    return *log;
}

void VLog::Open(const std::wstring& newPath, int newLevel)
{
    std::lock_guard<std::mutex> lock(mutex);
    path = newPath;
    // Records already held are not filtered again; the next level change lists them anew.
    shownMatchesLevel = shownMatchesLevel && newLevel == level;
    level = newLevel;
    const std::filesystem::path file(WStringToUtf8(path));
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    if (error)
        throw std::filesystem::filesystem_error("Cannot check the log file", file, error);
    if (!exists)
    {
        std::ofstream out(file, std::ios::binary);
        if (out)
            WriteUtf8Bom(out);
    }
    output.close();
    output.clear();
}

void VLog::Write(const VLogRecord& record)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The file stays open between records; a file that could not be opened is tried again
    // with the next record.
    if (!output.is_open() && !path.empty())
    {
        output.clear();
        output.open(std::filesystem::path(WStringToUtf8(path)), std::ios::binary | std::ios::app);
    }
    std::ofstream& file = output;

    for (const VLogRecord& line : SplitLogLines(record))
    {
        // Traces deeper than both debug and the current level go to the file only: the pane
        // never shows them, and a long run of them (statement traces of a bulk load) would
        // push the records worth showing out of memory.
        const bool held = line.GetLevel() <= std::max<int>(level, LOG_LEVEL_DEBUG);
        if (!held && !file.is_open())
            continue;
        const std::string utf8 = WStringToUtf8(line.GetText());
        if (file.is_open())
            file << FormatLogLine(line, utf8) << "\r\n";
        if (held)
        {
            if (line.GetLevel() <= level)
                shown.push_back(droppedCount + all.size());
            Hold(line, utf8);
            DropOldRecords();
        }
    }
    if (file.is_open())
        file.flush();
}

void VLog::SetLevel(int newLevel)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (newLevel == level && shownMatchesLevel)
        return;
    level = newLevel;
    shownMatchesLevel = true;
    // The list anew gets indices never given out before.
    firstShownIndex += shown.size();
    shown.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].level <= level)
            shown.push_back(droppedCount + i);
}

int VLog::GetLevel() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return level;
}

bool VLog::Keeps(int recordLevel) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return !path.empty() || recordLevel <= std::max<int>(level, LOG_LEVEL_DEBUG);
}

std::size_t VLog::GetFirstRecordIndex() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return firstShownIndex;
}

std::size_t VLog::GetRecordCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return firstShownIndex + shown.size();
}

VLogRecord VLog::GetRecord(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (index < firstShownIndex)
        throw std::out_of_range(
            (boost::format("Log record %1% is no longer held; the oldest one held is %2%") % index % firstShownIndex)
                .str());
    if (index - firstShownIndex >= shown.size())
        throw std::out_of_range((boost::format("Log record %1% does not exist; the log has %2% records") % index %
                                 (firstShownIndex + shown.size()))
                                    .str());
    return HeldRecord(shown[index - firstShownIndex] - droppedCount);
}

void VLog::SetRecordLimit(std::size_t limit)
{
    if (limit == 0)
        throw VSimpleException(L"Журнал должен хранить в памяти хотя бы одну запись", L"0", V_SOURCE);
    std::lock_guard<std::mutex> lock(mutex);
    recordLimit = limit;
    DropOldRecords();
}

std::size_t VLog::GetRecordLimit() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return recordLimit;
}

void VLog::Hold(const VLogRecord& line, const std::string& utf8)
{
    const std::wstring& text = line.GetText();
    const bool wide = !HasUtf8Form(text);
    all.push_back({droppedBytes + texts.size(), line.GetTime(), line.GetLevel(), line.IsContinuation(), wide});
    if (wide)
    {
        const auto* bytes = reinterpret_cast<const char*>(text.data());
        texts.insert(texts.end(), bytes, bytes + text.size() * sizeof(wchar_t));
    }
    else
        texts.insert(texts.end(), utf8.begin(), utf8.end());
}

VLogRecord VLog::HeldRecord(std::size_t position) const
{
    const VHeldRecord& record = all[position];
    const auto begin = texts.begin() + static_cast<std::ptrdiff_t>(record.start - droppedBytes);
    const auto end =
        position + 1 < all.size() ? texts.begin() + static_cast<std::ptrdiff_t>(all[position + 1].start - droppedBytes)
                                  : texts.end();
    std::wstring text;
    if (record.wide)
    {
        text.resize(static_cast<std::size_t>(end - begin) / sizeof(wchar_t));
        std::copy(begin, end, reinterpret_cast<char*>(text.data()));
    }
    else
        text = Utf8ToWString(std::string(begin, end));
    return VLogRecord(std::move(text), record.level, record.time, record.continuation);
}

void VLog::DropOldRecords()
{
    while (all.size() > recordLimit)
    {
        if (!shown.empty() && shown.front() == droppedCount)
        {
            shown.pop_front();
            ++firstShownIndex;
        }
        const std::uint64_t end = all.size() > 1 ? all[1].start : droppedBytes + texts.size();
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(end - droppedBytes));
        droppedBytes = end;
        all.pop_front();
        ++droppedCount;
    }
}

std::wstring VLog::GetPath() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return path;
}

VLogStream::VLogStream(int level) : level(level)
{
    stream << std::fixed << std::setprecision(2);
}

VLogStream::~VLogStream()
{
    // A destructor must not throw: a message that cannot be logged is lost, not fatal.
    try
    {
        if (!flushed || !stream.str().empty())
            VLog::Instance().Write(VLogRecord(stream.str(), level));
    }
    catch (...)
    {
    }
}

void VLogStream::Flush()
{
    VLog::Instance().Write(VLogRecord(stream.str(), level));
    stream.str(std::wstring());
    stream.clear();
    flushed = true;
}

VLogStream& VLogStream::operator<<(const std::string& text)
{
    stream << Utf8ToWString(text);
    return *this;
}

VLogStream& VLogStream::operator<<(const char* text)
{
    if (text)
        stream << Utf8ToWString(text);
    return *this;
}
