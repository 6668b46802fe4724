#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <string>

// The sizes and counts of a view's lists that the status bar shows.
struct VFolderStatistics
{
    std::uint64_t totalBytes = 0;
    std::size_t totalFiles = 0;
    std::uint64_t shownBytes = 0;
    std::size_t shownFiles = 0;
    std::size_t trips = 0;
};

// The three status-bar fields of a view (0 main ways, 2 station ways): all the folder's files,
// the listed ones (sizes in MiB with two decimals) and the database trips; empty fields in any
// other view.
std::array<std::wstring, 3> FormatFolderStatistics(int view, const VFolderStatistics& statistics);
