/*
 * Offers two independent ways of timing: VProfileScope sends a line to its sink at the start and
 * end of one block, and VProfiler sums durations per tag under a mutex until Report prints them.
 */
#include "baselib/profiler/profiler.h"

#include <boost/format.hpp>

#include <utility>

VProfileScope::VProfileScope(const std::string& name, VProfileSink sink) : name(name), sink(std::move(sink))
{
    // The member is named explicitly because the parameter sink has been moved from.
    this->sink((boost::format("Замер времени: %1%") % name).str());
    // Read after the start line, so that sending it is not measured.
    start = ReadClock();
    last = start;
}

VProfileScope::~VProfileScope()
{
    last = ReadClock();
    try
    {
        sink((boost::format("Выполнено за %1% с") % (static_cast<double>(last - start) / 1000.0)).str());
    }
    catch (...)
    {
        // A destructor must not throw: a failing sink loses the line.
    }
}

int64_t VProfileScope::ReadClock()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

VProfiler& VProfiler::Instance()
{
    static VProfiler profiler;
    return profiler;
}

void VProfiler::Add(const std::string& tag, std::chrono::nanoseconds time)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The first use of a tag creates its record with zero totals.
    VRecord& record = records[tag];
    record.totalNanoseconds += time.count();
    ++record.hits;
}

void VProfiler::Report(VProfileSink sink) const
{
    // The lock is held while the sink runs, so the sink must not call Add or Report on this
    // profiler.
    std::lock_guard<std::mutex> lock(mutex);
    if (records.empty())
        return;
    sink("Сводка замеров времени:");
    // The map yields the tags in sorted order, not in the order of recording.
    for (const auto& [tag, record] : records)
    {
        sink((boost::format("Метка: %1%") % tag).str());
        sink((boost::format("Вызовов: %1%, время: %2% с") % record.hits %
              (static_cast<double>(record.totalNanoseconds) / 1e9))
                 .str());
    }
}
