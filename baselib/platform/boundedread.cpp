/*
 * Collects a stream in blocks of 64 KiB and gives up once the total exceeds the bound.
 */
#include "baselib/platform/boundedread.h"

std::optional<std::string> ReadUpTo(std::istream& stream, std::uintmax_t bound)
{
    std::string bytes;
    char buffer[65536];
    while (stream)
    {
        stream.read(buffer, sizeof(buffer));
        bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
        if (bytes.size() > bound)
            return std::nullopt;
    }
    // Reaching the end also sets failbit, so only badbit counts as an error.
    if (stream.bad())
        return std::nullopt;
    return bytes;
}
