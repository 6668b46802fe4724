#pragma once

#include <filesystem>
#include <string>

// The golden picture of the name among the database editor's, as the picture kit takes it.
inline std::string KeeperGolden(const std::string& name)
{
    return (std::filesystem::path(SLEDIX_SOURCE_DIR) / "keeper/tests/golden" / name).string();
}
