#include "dblib/timing/querystatistics.h"

#include "baselib/log/log.h"

#include <boost/format.hpp>

#include <regex>

std::wstring MaskPasswords(const std::wstring& sql)
{
    // A quoted password ('' stands for a quote inside it) of CREATE/ALTER USER and the like.
    static const std::wregex password(L"(PASSWORD\\s*)'(?:[^']|'')*'", std::regex::icase);
    return std::regex_replace(sql, password, L"$1'***'");
}

VQueryTimer::VQueryTimer(const std::wstring& sql, isc_tr_handle transaction)
    : sql(MaskPasswords(sql)), start(std::chrono::steady_clock::now())
{
    VLogStream(QueryTraceLevel) << (boost::wformat(L"%s [0x%x]") % this->sql % transaction).str();
}

void VQueryTimer::Stop()
{
    if (stopped)
        return;
    stopped = true;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    VQueryStatistics::Instance().Add(seconds, sql);
    VLogStream(QueryTraceLevel) << (boost::wformat(L"[%0.3f sec.]") % seconds).str();
}

VQueryStatistics& VQueryStatistics::Instance()
{
    static VQueryStatistics statistics;
    return statistics;
}

void VQueryStatistics::Add(double seconds, const std::wstring& sql)
{
    slowest.push(VEntry{seconds, sql});
    total += seconds;
    while (slowest.size() > MaxKept)
        slowest.pop();
}

std::vector<VQueryStatistics::VEntry> VQueryStatistics::TakeSlowest()
{
    std::vector<VEntry> entries;
    while (!slowest.empty())
    {
        entries.push_back(slowest.top());
        slowest.pop();
    }
    return entries;
}

void LogQueryStatistics()
{
    VQueryStatistics& statistics = VQueryStatistics::Instance();
    VLogStream(LOG_LEVEL_DEBUG) << L"Статистика времени выполнения запросов:";
    VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"%1% запросов с наибольшим временем выполнения:")
                                    % statistics.GetSlowestCount()).str();
    for (const VQueryStatistics::VEntry& entry : statistics.TakeSlowest())
        VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"[%0.3f sec.] %s") % entry.seconds % entry.sql).str();
    VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Суммарное время выполнения запросов: %0.3f sec.")
                                    % statistics.GetTotal()).str();
}
