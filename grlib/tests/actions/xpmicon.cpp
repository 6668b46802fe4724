/*
 * Reads XPM images given as arrays of strings: the header, then one string per colour, then one
 * per pixel row. The counts in the header fix where each part begins, so the array must hold at
 * least as many strings as they state.
 */
#include "grlib/tests/actions/xpmicon.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

struct VXpmHeader
{
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
};

VXpmHeader ReadHeader(const char* const* xpm)
{
    VXpmHeader header;
    std::istringstream text(xpm[0]);
    text >> header.width >> header.height >> header.colours >> header.perPixel;
    return header;
}

} // namespace

std::vector<std::string> XpmIconRows(const char* const* xpm)
{
    const VXpmHeader header = ReadHeader(xpm);
    // These are EXPECT checks because GoogleTest's fatal ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_EQ(header.width, 22);
    EXPECT_EQ(header.height, 22);
    EXPECT_EQ(header.perPixel, 1);
    std::set<char> defined;
    bool transparent = false;
    for (int i = 1; i <= header.colours; ++i)
    {
        // With one character per pixel a colour line reads like "a c None": the pixel character, "
        // c ", and the colour from position 4.
        const std::string line = xpm[i];
        EXPECT_EQ(line.substr(1, 3), " c ") << line;
        defined.insert(line[0]);
        transparent = transparent || line.substr(4) == "None";
    }
    EXPECT_TRUE(transparent);
    // With 3 colours and 22 rows the picture is xpm[4] to xpm[25].
    std::vector<std::string> rows(xpm + 1 + header.colours, xpm + 1 + header.colours + header.height);
    for (const std::string& row : rows)
    {
        EXPECT_EQ(row.size(), 22u) << row;
        for (const char pixel : row)
            EXPECT_EQ(defined.count(pixel), 1u) << row;
    }
    return rows;
}

std::vector<std::string> XpmIconLines(const char* const* xpm)
{
    const VXpmHeader header = ReadHeader(xpm);
    return std::vector<std::string>(xpm, xpm + 1 + header.colours + header.height);
}

std::size_t XpmIconDrawnPixels(const char* const* xpm)
{
    const VXpmHeader header = ReadHeader(xpm);
    // A set, since more than one character may be defined as None.
    std::set<char> transparent;
    for (int i = 1; i <= header.colours; ++i)
        if (std::string(xpm[i]).substr(4) == "None")
            transparent.insert(xpm[i][0]);
    std::size_t drawn = 0;
    for (int y = 0; y < header.height; ++y)
        for (const char pixel : std::string(xpm[1 + header.colours + y]))
            drawn += transparent.count(pixel) == 0 ? 1 : 0;
    return drawn;
}
