#pragma once

#include <ibase.h>

#include <chrono>
#include <mutex>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

// Times one statement while it runs: logs its text at the start and its time at the end
// (trace level, file only) and adds the time to the process-wide statistics. Failed
// statements are timed too, as the timer ends with the operation however it leaves. The text is
// the statement's own UTF-8, which outlives the timer: it is widened only for the log and for a
// statement the statistics keep, since a loader runs long statements by the hundred thousand.
class VQueryTimer
{
public:
    VQueryTimer(std::string_view sql, isc_tr_handle transaction);
    VQueryTimer(const VQueryTimer&) = delete;
    VQueryTimer& operator=(const VQueryTimer&) = delete;
    ~VQueryTimer() { Stop(); }

    void Stop();

private:
    std::string_view sql;
    std::chrono::steady_clock::time_point start;
    bool stopped = false;
};

// Total time of every timed statement and the ten slowest since the last summary. Shared by
// every connection of the process, so a connection used on another thread is counted safely.
class VQueryStatistics
{
public:
    struct VEntry
    {
        double seconds;
        std::wstring sql;
    };

    static VQueryStatistics& Instance();

    // Adds to the total; the UTF-8 text, its passwords masked, is kept only when the statement is
    // among the slowest.
    void Add(double seconds, std::string_view sql);
    // Removes and returns the kept entries, shortest first.
    std::vector<VEntry> TakeSlowest();
    std::size_t GetSlowestCount() const;
    double GetTotal() const;

    static constexpr std::size_t MaxKept = 10;

private:
    struct VLonger
    {
        bool operator()(const VEntry& a, const VEntry& b) const { return a.seconds > b.seconds; }
    };
    std::priority_queue<VEntry, std::vector<VEntry>, VLonger> slowest;
    double total = 0.0;
    mutable std::mutex mutex;
};

// Writes the summary of the statistics to the log (debug level) and empties the list of the
// slowest; the total keeps growing for the life of the process.
void LogQueryStatistics();

// The statement as it may be logged: the text of every PASSWORD '...' clause is masked.
std::wstring MaskPasswords(const std::wstring& sql);

// The log level of the per-statement trace records: above debug, so file only.
constexpr int QueryTraceLevel = 100;
