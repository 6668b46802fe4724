#pragma once

// The binary data files of the ЛИРС packages (the geometry tapes and the ride-comfort files):
// records of signed 16-bit fields, most significant byte first, with 7F FF standing for no
// value, written whole or not at all.

#include "baselib/platform/atomicfile.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

// The field the receiver reads as no value.
constexpr std::uint16_t LIRS_NO_VALUE = 0x7FFF;

// The fields of one channel. A value (minus the offset) is scaled by the factor, rounded half
// away from zero and stored in 16 bits; a value beyond the field is stored as the nearest end of
// [-32768, 32766], so that it never wraps into a plausible wrong value nor into the no-value
// marker, with one warning per encoder; a value that is no number or infinite is stored as no
// value.
class VLIRS_FieldEncoder
{
public:
    // `channel` names the channel in the warning.
    explicit VLIRS_FieldEncoder(std::wstring channel, float factor = 100.0f, float offset = 0.0f);

    // The product in single precision, as the receiver's own tools compute it.
    std::uint16_t Encode(float value);
    // The product in double precision, for values computed in double (the deviations).
    std::uint16_t Encode(double value);

    static constexpr std::int32_t FIELD_MIN = -32768;
    static constexpr std::int32_t FIELD_MAX = 32766;

private:
    std::uint16_t Store(double rounded, double value);

    std::wstring channel;
    float factor;
    float offset;
    bool warned = false;
};

// Puts the field at `place` (two bytes, most significant first).
inline void PutLirsField(char* place, std::uint16_t field)
{
    place[0] = static_cast<char>(field >> 8);
    place[1] = static_cast<char>(field & 0xFF);
}

// A binary data file of a package: the bytes go to a temporary file beside the target and reach
// the target only when Close succeeds, so a failed write or a full disk never leaves a truncated
// file behind.
class VLIRS_TapeinfoDat
{
public:
    VLIRS_TapeinfoDat();
    // A file neither closed nor committed leaves nothing.
    ~VLIRS_TapeinfoDat();
    VLIRS_TapeinfoDat(const VLIRS_TapeinfoDat&) = delete;
    VLIRS_TapeinfoDat& operator=(const VLIRS_TapeinfoDat&) = delete;

    // Starts the file at `path` (UTF-8); false when it cannot be made. An open file is dropped first.
    bool Open(const std::string& path);
    bool IsOpen() const { return replacement != nullptr; }
    void Write(const char* bytes, std::size_t count);
    // Puts the file in place; false, with no file left, when a write or the commit failed.
    // Closing a closed file does nothing and is true.
    bool Close();
    // Drops the open file.
    void Discard();

private:
    std::unique_ptr<VFileReplacement> replacement;
    std::ofstream stream;
};
