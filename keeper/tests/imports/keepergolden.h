#pragma once

#include <filesystem>
#include <string>

// The golden picture of the name in the keeper library's golden folder.
inline std::string KeeperGolden(const std::string& name)
{
    return (std::filesystem::path(SLEDIX_SOURCE_DIR) / "keeper/tests/golden" / name).string();
}
