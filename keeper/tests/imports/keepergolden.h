#pragma once

#include <filesystem>
#include <string>

// A golden picture of the keeper tests, kept in keeper/tests/golden/.
inline std::string KeeperGolden(const std::string& name)
{
    return (std::filesystem::path(SLEDIX_SOURCE_DIR) / "keeper/tests/golden" / name).string();
}
