#pragma once

// A file that the tests put into one of the program's own folders (the xsl folder by default),
// where report stylesheets may read; removed with the object, and the folder with it when the
// object made it.

#include <filesystem>
#include <string>

class VProgramFile
{
public:
    // The name is made unique for the process by a prefix.
    VProgramFile(const std::string& name, const std::string& text);
    ~VProgramFile();
    VProgramFile(const VProgramFile&) = delete;
    VProgramFile& operator=(const VProgramFile&) = delete;

    const std::filesystem::path& GetPath() const { return path; }
    std::string GetName() const { return path.filename().string(); }

private:
    std::filesystem::path path;
    bool madeFolder = false;
};
