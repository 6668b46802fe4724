#pragma once

#include "baselib/platform/fspath.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

// What this process has mapped of a file, from /proc/self/smaps: how many mappings, and the bytes
// of their pages that are in place (read or written through them and not given back).
struct VFileMappings
{
    std::size_t count = 0;
    std::uint64_t residentBytes = 0;
};

inline VFileMappings MappingsOf(const std::wstring& path)
{
    const std::string name = std::filesystem::canonical(ToFsPath(path)).string();
    // "start-end perms offset device inode   path", then the fields of that mapping.
    static const std::regex mapping("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$");
    VFileMappings result;
    std::ifstream smaps("/proc/self/smaps");
    bool ofFile = false;
    for (std::string line; std::getline(smaps, line);)
    {
        std::smatch match;
        if (std::regex_match(line, match, mapping))
        {
            ofFile = match[1] == name;
            result.count += ofFile ? 1 : 0;
        }
        else if (ofFile && line.rfind("Rss:", 0) == 0)
        {
            std::uint64_t kilobytes = 0;
            std::istringstream(line.substr(4)) >> kilobytes;
            result.residentBytes += kilobytes * 1024;
        }
    }
    return result;
}
