#include "grlib/actions/coordinateicons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct VIcon
{
    const char* name;
    const char* const* xpm;
};

const VIcon ICONS[] = {
    {"shift left", SHIFT_LEFT_ICON},
    {"shift right", SHIFT_RIGHT_ICON},
    {"compress", COMPRESS_ICON},
    {"stretch", STRETCH_ICON},
    {"autocorrection", AUTOCORRECTION_ICON},
    {"non-linear autocorrection", AUTOCORRECTION_NONLINEAR_ICON},
    {"save", SAVE_CHANGES_ICON},
    {"delete all", DELETE_ALL_ICON},
};

// The picture rows of an XPM image after checking its header and colours: 22 x 22 pixels, one
// character per pixel, a transparent colour, and only defined colours in the rows.
std::vector<std::string> Rows(const char* const* xpm)
{
    std::istringstream header(xpm[0]);
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
    header >> width >> height >> colours >> perPixel;
    EXPECT_EQ(width, 22);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(perPixel, 1);
    std::set<char> defined;
    bool transparent = false;
    for (int i = 1; i <= colours; ++i)
    {
        const std::string line = xpm[i];
        EXPECT_EQ(line.substr(1, 3), " c ") << line;
        defined.insert(line[0]);
        transparent = transparent || line.substr(4) == "None";
    }
    EXPECT_TRUE(transparent);
    std::vector<std::string> rows(xpm + 1 + colours, xpm + 1 + colours + height);
    for (const std::string& row : rows)
    {
        EXPECT_EQ(row.size(), 22u) << row;
        for (const char pixel : row)
            EXPECT_EQ(defined.count(pixel), 1u) << row;
    }
    return rows;
}

} // namespace

TEST(CoordinateIconsTest, EveryButtonHasAPictureOfItsOwn)
{
    std::set<std::vector<std::string>> pictures;
    for (const VIcon& icon : ICONS)
    {
        SCOPED_TRACE(icon.name);
        const std::vector<std::string> rows = Rows(icon.xpm);
        // Something is drawn: not every pixel transparent.
        std::size_t drawn = 0;
        for (const std::string& row : rows)
            drawn += row.size() - std::count(row.begin(), row.end(), ' ');
        EXPECT_GT(drawn, 22u * 22u / 10u);
        pictures.insert(rows);
    }
    EXPECT_EQ(pictures.size(), std::size(ICONS));
}
