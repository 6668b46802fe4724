#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// Where timing lines go; each caller passes its own (the log, a report's progress, a test).
using VProfileSink = std::function<void(const std::string&)>;

// Measures the wall time of a block: "Замер времени: <name>" at construction, then
// "Выполнено за <seconds> с" when the block ends (lines a user may read in a log pane). Time is read from a monotonic clock in
// whole milliseconds, so a block that ends within the same millisecond reports 0.
class VProfileScope
{
public:
    // An empty sink throws std::bad_function_call here, and the scope is not created.
    VProfileScope(const std::string& name, VProfileSink sink);
    VProfileScope(const VProfileScope&) = delete;
    VProfileScope& operator=(const VProfileScope&) = delete;
    ~VProfileScope();

private:
    static int64_t ReadClock();

    std::string name;
    VProfileSink sink;
    int64_t start = 0; // milliseconds of the monotonic clock
    int64_t last = 0;
};

// Process-wide totals of time and hits per tag, reported on demand.
class VProfiler
{
public:
    static VProfiler& Instance();

    void Add(const std::string& tag, std::chrono::nanoseconds time);
    // "Сводка замеров времени:", then per tag "Метка: <tag>" and "Вызовов: <n>, время: <seconds> с";
    // nothing at all when no tag was recorded.
    void Report(VProfileSink sink) const;

private:
    struct VRecord
    {
        int64_t totalNanoseconds = 0;
        int hits = 0;
    };

    mutable std::mutex mutex;
    std::map<std::string, VRecord> records;
};
