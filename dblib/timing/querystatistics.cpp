/*
 * Measures how long SQL statements run and keeps a process-wide total with a short list of the
 * slowest. A timer starts its clock when built and reports once, through Stop or its destructor,
 * to the shared statistics, which a mutex guards. LogQueryStatistics empties the list into the
 * log. Statement text passes through the password mask before it is logged or kept.
 */
#include "dblib/timing/querystatistics.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <regex>
#include <string_view>

// The keyword keeps its spelling and spacing, and the quoted text is replaced whole: PASSWORD
// 'it''s' becomes PASSWORD '***'. Without the word the statement is returned as it came.
std::wstring MaskPasswords(const std::wstring& sql)
{
    // A quoted password ('' stands for a quote inside it) of CREATE/ALTER USER and the like.
    static const std::wregex password(L"(PASSWORD\\s*)'(?:[^']|'')*'", std::regex::icase);
    // Most statements hold no such word: they are kept as they are without running the pattern.
    static constexpr std::wstring_view word = L"password";
    // Lowers the letters A to Z of the statement alone, so the word searched for must be in lower
    // case.
    const auto sameLetter = [](wchar_t a, wchar_t b) { return (a >= L'A' && a <= L'Z' ? a + 32 : a) == b; };
    if (std::search(sql.begin(), sql.end(), word.begin(), word.end(), sameLetter) == sql.end())
        return sql;
    return std::regex_replace(sql, password, L"$1'***'");
}

namespace
{

std::wstring LoggedText(std::string_view sql)
{
    return MaskPasswords(Utf8ToWString(std::string(sql)));
}

} // namespace

VQueryTimer::VQueryTimer(std::string_view sql, isc_tr_handle transaction)
    : sql(sql), start(std::chrono::steady_clock::now())
{
    // The level is tested first, so a record the log would drop costs no widening or masking.
    if (VLog::Instance().Keeps(QueryTraceLevel))
        VLogStream(QueryTraceLevel) << (boost::wformat(L"%s [0x%x]") % LoggedText(sql) % transaction).str();
}

// The flag makes a second call do nothing, so an explicit Stop followed by the destructor counts
// the statement once.
void VQueryTimer::Stop()
{
    if (stopped)
        return;
    stopped = true;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    VQueryStatistics::Instance().Add(seconds, sql);
    if (VLog::Instance().Keeps(QueryTraceLevel))
        VLogStream(QueryTraceLevel) << (boost::wformat(L"[%0.3f sec.]") % seconds).str();
}

VQueryStatistics& VQueryStatistics::Instance()
{
    static VQueryStatistics statistics;
    return statistics;
}

void VQueryStatistics::Add(double seconds, std::string_view sql)
{
    const std::lock_guard lock(mutex);
    total += seconds;
    // Most statements are quicker than every one kept and are never widened.
    if (slowest.size() >= MaxKept && seconds <= slowest.top().seconds)
        return;
    // The shortest entry is on top of the queue. With ten kept and 0.5 on top, a time of 0.7 is
    // pushed and 0.5 is popped.
    slowest.push(VEntry{seconds, LoggedText(sql)});
    while (slowest.size() > MaxKept)
        slowest.pop();
}

std::vector<VQueryStatistics::VEntry> VQueryStatistics::TakeSlowest()
{
    const std::lock_guard lock(mutex);
    std::vector<VEntry> entries;
    while (!slowest.empty())
    {
        entries.push_back(slowest.top());
        slowest.pop();
    }
    return entries;
}

std::size_t VQueryStatistics::GetSlowestCount() const
{
    const std::lock_guard lock(mutex);
    return slowest.size();
}

double VQueryStatistics::GetTotal() const
{
    const std::lock_guard lock(mutex);
    return total;
}

void LogQueryStatistics()
{
    VQueryStatistics& statistics = VQueryStatistics::Instance();
    // Taken at once, so that the count line and the entries agree while other threads add.
    const std::vector<VQueryStatistics::VEntry> entries = statistics.TakeSlowest();
    VLogStream(LOG_LEVEL_DEBUG) << L"Статистика времени выполнения запросов:";
    VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"%1% запросов с наибольшим временем выполнения:")
                                    % entries.size()).str();
    for (const VQueryStatistics::VEntry& entry : entries)
        VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"[%0.3f sec.] %s") % entry.seconds % entry.sql).str();
    // The total is read under a lock of its own, so it may include statements finished after the
    // entries were taken.
    VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Суммарное время выполнения запросов: %0.3f sec.")
                                    % statistics.GetTotal()).str();
}
