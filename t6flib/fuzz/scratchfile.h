#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// A file of this process in a RAM folder (/dev/shm, else the temporary folder), removed with
// the object: the readers under test map files, so an input becomes a file first. Throws
// std::runtime_error when the file cannot be written.
class VScratchFile
{
public:
    // An empty name of the given extension, unique in the process.
    explicit VScratchFile(const std::string& extension);
    // The same, holding the bytes.
    VScratchFile(const std::string& extension, const std::uint8_t* data, std::size_t size);
    ~VScratchFile();
    VScratchFile(const VScratchFile&) = delete;
    VScratchFile& operator=(const VScratchFile&) = delete;

    const std::wstring& GetPath() const { return path; }
    // The whole file as it is now.
    std::string ReadBytes() const;

private:
    std::wstring path;
};

// The folder of this process for the named target's files, made on first use and removed with
// everything in it when the process ends.
const std::filesystem::path& ScratchFolderOfProcess(const std::string& name);
