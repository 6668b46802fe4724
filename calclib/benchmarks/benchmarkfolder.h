#pragma once

// The scratch folder of one benchmark run for the trip files it writes, made on first use.

#include <filesystem>
#include <string>

#include <unistd.h>

inline std::filesystem::path BenchmarkFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("calclib_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}
