#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A temporary buffer file of a ride section: records are appended to memory and reach the file
// at each Flush in one write, so that a record costs a copy and a reader of the file (or the
// next run after a crash) sees whole flushes. The file is created empty, replacing an old one.
class VBufferFile
{
public:
    VBufferFile() = default;
    ~VBufferFile();
    VBufferFile(const VBufferFile&) = delete;
    VBufferFile& operator=(const VBufferFile&) = delete;

    // Creates the file; false, with the system's reason in GetFailure, when it cannot.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return fd >= 0; }

    void Append(const void* bytes, std::size_t size)
    {
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        pending.insert(pending.end(), from, from + size);
    }
    // Writes what was appended since the last flush; false, with the reason in GetFailure, when
    // the system takes it not whole (the records are dropped: a full disk does not fill memory).
    bool Flush();
    // Flushes and closes; the result of that flush, true for a file not open.
    bool Close();

    const std::wstring& GetFailure() const { return failure; }

private:
    int fd = -1;
    std::vector<std::uint8_t> pending;
    std::wstring failure;
};
