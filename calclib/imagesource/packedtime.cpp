/*
 * Unpacks a time code by shifts and masks and prints its fields without checking their ranges.
 */
#include "calclib/imagesource/packedtime.h"

#include <cwchar>

std::wstring FormatPackedTime(std::uint32_t code)
{
    // 0x7E432B9E gives 2020, 3, 5, 14 and 30, printed as 2020_03_05_14_30.
    const unsigned year = code >> 20;
    const unsigned month = (code >> 16) & 0xF;
    const unsigned day = (code >> 11) & 0x1F;
    const unsigned hour = (code >> 6) & 0x1F;
    const unsigned minute = code & 0x3F;
    wchar_t buffer[32];
    std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), L"%4u_%02u_%02u_%02u_%02u", year, month, day, hour,
                  minute);
    return buffer;
}
