#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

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
        if (capacity - used < size)
            Grow(size);
        std::memcpy(pending.get() + used, bytes, size);
        used += size;
    }
    // A record of a size known here: a frame's records cost a move each.
    template <std::size_t N>
    void AppendRecord(const void* bytes)
    {
        if (capacity - used < N)
            Grow(N);
        std::memcpy(pending.get() + used, bytes, N);
        used += N;
    }
    template <class T>
    void Put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        AppendRecord<sizeof(T)>(&value);
    }
    // Writes what was appended since the last flush; false, with the reason in GetFailure, when
    // the system takes it not whole (the records are dropped: a full disk does not fill memory).
    bool Flush();
    // Flushes and closes; the result of that flush, true for a file not open.
    bool Close();

    const std::wstring& GetFailure() const { return failure; }

private:
    // Room for at least size more bytes, keeping those appended.
    void Grow(std::size_t size);

    int fd = -1;
    std::unique_ptr<std::uint8_t[]> pending;
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::wstring failure;
};
