#pragma once

#include <ibase.h>

#include <chrono>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

// Times one statement while it runs: logs its text at the start and its time at the end
// (trace level, file only) and adds the time to the process-wide statistics. Failed
// statements are timed too, as the timer ends with the operation however it leaves.
class VQueryTimer
{
public:
    VQueryTimer(const std::wstring& sql, isc_tr_handle transaction);
    VQueryTimer(const VQueryTimer&) = delete;
    VQueryTimer& operator=(const VQueryTimer&) = delete;
    ~VQueryTimer() { Stop(); }

    void Stop();

private:
    std::wstring sql;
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

    void Add(double seconds, const std::wstring& sql);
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
