#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The console report followed by two rate counters of the run, each as the last benchmark that
// reported it gave it (the median of its repetitions, when repeated), and the first over the
// second: how many times the measured work takes the time of its baseline.
class VRatioReporter : public benchmark::ConsoleReporter
{
public:
    VRatioReporter(std::string measured, std::string baseline)
        : measuredName(std::move(measured)), baselineName(std::move(baseline))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // With repetitions the median stands for the benchmark; the other aggregates are no rate.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            if (const auto rate = run.counters.find(measuredName); rate != run.counters.end())
                measured = rate->second.value;
            if (const auto rate = run.counters.find(baselineName); rate != run.counters.end())
                baseline = rate->second.value;
        }
    }

    void Finalize() override
    {
        if (measured > 0 && baseline > 0)
            std::printf("\n%14s %14s %8s\n%14.2f %14.2f %8.2f\n", measuredName.c_str(), baselineName.c_str(), "ratio",
                        measured, baseline, baseline / measured);
        benchmark::ConsoleReporter::Finalize();
    }

private:
    std::string measuredName;
    std::string baselineName;
    double measured = 0;
    double baseline = 0;
};
