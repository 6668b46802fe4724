#pragma once

#include "t6flib/datafile/mappedfile.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/filename.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <type_traits>

// One recording buffer file read in place as an array of fixed-size records: the file mapped
// whole, its record count the file size divided by the record size (a cut last record is not
// counted). One reader serves several files of its record kind, one at a time.
template <class T>
class VTempFileReader
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    VTempFileReader() = default;
    ~VTempFileReader() { Close(); }
    VTempFileReader(const VTempFileReader&) = delete;
    VTempFileReader& operator=(const VTempFileReader&) = delete;

    // False for a missing file, an empty one (it cannot be mapped) and one that cannot be mapped;
    // the reader holds no record then.
    bool Open(const VFileName& path)
    {
        Close();
        std::error_code error;
        const auto size = std::filesystem::file_size(path.GetFsPath(), error);
        if (error || size == 0 || !file.Open(path.GetPath(), VMappedFile::MODE_READ))
            return false;
        view = file.MapView(0, static_cast<std::size_t>(size));
        if (view == nullptr)
        {
            file.Close();
            return false;
        }
        count = static_cast<std::size_t>(size / sizeof(T));
        return true;
    }

    void Close()
    {
        if (view != nullptr)
            file.UnmapView(view);
        view = nullptr;
        count = 0;
        if (file.IsOpen())
            file.Close();
    }

    std::size_t GetCount() const { return count; }
    // The record i; the bytes of a mapping need not be aligned for T, so each is copied out.
    T operator[](std::size_t i) const
    {
        T value;
        std::memcpy(&value, static_cast<const std::uint8_t*>(view) + i * sizeof(T), sizeof(T));
        return value;
    }
    const std::uint8_t* GetRecordBytes(std::size_t i) const
    {
        return static_cast<const std::uint8_t*>(view) + i * sizeof(T);
    }

    // An integer buffer is left out of the trip file when it carries no information: no record
    // or every record equal. With the debug option WRITE_ZEROS at 1 or more only an empty one is.
    bool IsConstant() const
    {
        static_assert(std::is_integral_v<T>);
        if (count == 0)
            return true;
        if (DebugOptionValue<debugtags::WRITE_ZEROS>() >= 1)
            return false;
        const T first = (*this)[0];
        for (std::size_t i = 1; i < count; ++i)
            if ((*this)[i] != first)
                return false;
        return true;
    }

private:
    VMappedFile file;
    void* view = nullptr;
    std::size_t count = 0;
};
