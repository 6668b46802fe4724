/*
 * Turns channel values into 16-bit tape fields and writes the binary files through a temporary
 * replacement that becomes the target only on a successful Close. Open, Write and Close run in
 * that order. Discard brings the writer back to the closed state from any point, and Open, Close
 * and the destructor all rely on it.
 */
#include "calclib/lirs/lirstapefields.h"

#include "baselib/log/log.h"

#include <boost/format.hpp>

#include <cmath>

VLIRS_FieldEncoder::VLIRS_FieldEncoder(std::wstring channel, float factor, float offset)
    : channel(std::move(channel)), factor(factor), offset(offset)
{
}

std::uint16_t VLIRS_FieldEncoder::Encode(double value)
{
    // NaN would pass both range tests below, since each comparison with it is false, and its cast
    // to an integer is undefined.
    if (!std::isfinite(value))
        return LIRS_NO_VALUE;
    // With factor 100 and offset 0, 1.234 gives 123, while 327.67 gives 32767, one above
    // FIELD_MAX, and is stored as 32766.
    const double rounded = std::round((value - offset) * factor);
    if (rounded > FIELD_MAX || rounded < FIELD_MIN)
        return Saturate(rounded, value);
    // The signed step keeps the two's complement pattern: -1 becomes 0xFFFF.
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(rounded));
}

std::uint16_t VLIRS_FieldEncoder::Saturate(double rounded, double value)
{
    const std::int32_t field = rounded > FIELD_MAX ? FIELD_MAX : FIELD_MIN;
    if (!warned)
    {
        warned = true;
        VLogStream(LOG_LEVEL_WARN)
            << (boost::wformat(L"Значение %1% канала «%2%» вне пределов поля ленты, записано %3%") % value % channel %
                field)
                   .str();
    }
    return static_cast<std::uint16_t>(field);
}

VLIRS_TapeinfoDat::VLIRS_TapeinfoDat() = default;

VLIRS_TapeinfoDat::~VLIRS_TapeinfoDat()
{
    Discard();
}

bool VLIRS_TapeinfoDat::Open(const std::string& path)
{
    Discard();
    replacement = std::make_unique<VFileReplacement>(path);
    if (replacement->Create())
    {
        stream.open(replacement->GetPath(), std::ios::binary | std::ios::trunc);
        if (stream.is_open())
            return true;
    }
    Discard();
    return false;
}

void VLIRS_TapeinfoDat::Write(const char* bytes, std::size_t count)
{
    stream.write(bytes, static_cast<std::streamsize>(count));
}

bool VLIRS_TapeinfoDat::Close()
{
    if (!replacement)
        return true;
    // Closing flushes the buffered bytes, so a full disk may show only here; the fail bit is
    // therefore tested after it and before the commit.
    stream.close();
    // The archive is made from the package's files at once and flushed itself: a flush per file
    // (hundreds for a long trip) would take most of the export's time.
    const bool written = !stream.fail() && replacement->Commit(VFileReplacement::VDurability::IN_PLACE);
    Discard();
    return written;
}

void VLIRS_TapeinfoDat::Discard()
{
    if (stream.is_open())
        stream.close();
    stream.clear();
    replacement.reset();
}
