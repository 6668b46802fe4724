/*
 * Checks that the button icons are neither blank nor alike, by counting the drawn pixels of each
 * and collecting their pixel rows in a set.
 */
#include "grlib/actions/coordinateicons.h"

#include "grlib/tests/actions/xpmicon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct VIcon
{
    const char* name;
    const char* const* xpm;
};

// A new icon is checked only once it is listed here.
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

} // namespace

TEST(CoordinateIconsTest, EveryButtonHasAPictureOfItsOwn)
{
    std::set<std::vector<std::string>> pictures;
    for (const VIcon& icon : ICONS)
    {
        SCOPED_TRACE(icon.name);
        // Something is drawn: not every pixel transparent.
        EXPECT_GT(XpmIconDrawnPixels(icon.xpm), 22u * 22u / 10u);
        pictures.insert(XpmIconRows(icon.xpm));
    }
    // Equal pictures collapse into one entry of the set, so a copied icon makes it smaller than
    // the list.
    EXPECT_EQ(pictures.size(), std::size(ICONS));
}
