// The trolley run import of a 100 km run at 0.25 m steps (400,000 lines of 18 space-separated
// fields): the reader with its sorting, channels, alignment and geometry, against a baseline of
// the same run that reads the same lines, splits them and converts the same nine fields into
// arrays. The import should stay within three times the baseline.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "t6flib/files/filename.h"
#include "uilib/importexport/runimport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Serves twice: as the number of lines written and as the count the import has to return. 400,000
// steps of 0.25 m make 100,000 m.
constexpr std::size_t LINES = 400000;
constexpr double STEP = 0.25;

// The process id keeps two runs at the same time out of each other's files, and lets the exit
// handler work out the same path again.
std::filesystem::path Folder()
{
    return std::filesystem::temp_directory_path() / ("uilib_trolleyrun_bench_" + std::to_string(::getpid()));
}

// A run along a gentle curve with a wavy pitch and roll.
const std::wstring& RunFile()
{
    // Written once, on the first call, and shared by both benchmarks. They call this before their
    // loops, so the writing is not timed.
    static const std::wstring path = [] {
        std::filesystem::create_directories(Folder());
        std::atexit([] {
            std::error_code ignored;
            // The overload with an error code does not throw for a failed removal; an exception
            // leaving an exit handler would terminate the process.
            std::filesystem::remove_all(Folder(), ignored);
        });
        const std::filesystem::path file = Folder() / "run.csv";
        std::ofstream stream(file, std::ios::binary);
        stream << "coord time speed mark gauge t heading roll pitch a b c lat lon alt d e f\n";
        char line[256];
        for (std::size_t i = 0; i < LINES; ++i)
        {
            // Runs from 500 m to 500 + 399,999 * 0.25 = 100,499.75 m.
            const double x = 500 + i * STEP;
            std::snprintf(line, sizeof line, "%.2f 0 60 %s %.1f 0 %.5f %.4f %.4f 0 0 0 %.7f %.7f %.2f 0 0 0\n", x,
                          i % 4000 == 0 ? "Piket" : "0", 1520 + std::sin(x / 40), 45 + x / 10000,
                          std::sin(x / 25), std::sin(x / 60), 55 + x / 1e6, 37 + x / 1e6, 150 + x / 1000);
            stream << line;
        }
        return file.wstring();
    }();
    return path;
}

// Kilometres 1 to 102 cover 0 to 102,000 m without gaps, so the whole run, 500 to 100,499.75 m,
// lies inside them.
VAprinfo Kms()
{
    std::vector<VAprinfoKmRecord> kms;
    for (int km = 0; km < 102; ++km)
        kms.emplace_back(km + 1, km * 1000.0, (km + 1) * 1000.0);
    VAprinfo aprinfo;
    aprinfo.SetKmList(kms);
    return aprinfo;
}

void BM_ReadAndConvertFields(benchmark::State& state)
{
    const std::wstring& path = RunFile();
    // Positions in the header line: coord, speed, gauge, heading, roll, pitch, lat, lon, alt.
    constexpr std::size_t FIELDS[] = {0, 2, 4, 6, 7, 8, 12, 13, 14};
    for (auto _ : state)
    {
        std::vector<std::vector<double>> columns(std::size(FIELDS));
        for (auto& column : columns)
            column.reserve(LINES);
        std::ifstream stream(std::filesystem::path(path), std::ios::binary);
        std::string line;
        std::getline(stream, line);
        std::vector<std::string_view> fields;
        while (std::getline(stream, line))
        {
            fields.clear();
            // The fields are views into this line, valid only until the next getline; hence the
            // values are converted within the same pass.
            std::string_view text = line;
            for (std::size_t start = 0; start < text.size();)
            {
                // After the last field find gives npos, which min cuts to the text's size; start
                // then passes the end and the loop stops.
                const std::size_t end = std::min(text.find(' ', start), text.size());
                fields.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            if (fields.size() < 18)
                continue;
            for (std::size_t j = 0; j < std::size(FIELDS); ++j)
            {
                double value = 0;
                const std::string_view field = fields[FIELDS[j]];
                std::from_chars(field.data(), field.data() + field.size(), value);
                // Columns 3 to 7 (heading, roll, pitch, lat, lon) turn from degrees into radians,
                // 45 into about 0.785; the other four stay as read.
                columns[j].push_back(value * (j >= 3 && j <= 7 ? 0.017453292519943295 : 1));
            }
        }
        benchmark::DoNotOptimize(columns.data());
    }
}
BENCHMARK(BM_ReadAndConvertFields)->Unit(benchmark::kMillisecond);

void BM_ImportTrolleyRun(benchmark::State& state)
{
    const std::wstring& path = RunFile();
    const VAprinfo aprinfo = Kms();
    std::size_t trip = 0;
    for (auto _ : state)
    {
        // Creating and deleting the trip stay outside the measured time; each iteration imports
        // into a new file.
        state.PauseTiming();
        const std::filesystem::path file = Folder() / ("trip" + std::to_string(++trip) + ".t6f");
        auto dataSet = std::make_unique<VDataSet>();
        if (!dataSet->CreateFile(VFileName(file.wstring())))
            throw std::runtime_error("the benchmark trip cannot be created");
        state.ResumeTiming();
        if (ImportTrolleyRun(path, aprinfo, *dataSet) != LINES)
            throw std::runtime_error("the run did not import whole");
        state.PauseTiming();
        // The data set is destroyed before the file it was created on is removed.
        dataSet.reset();
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportTrolleyRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
