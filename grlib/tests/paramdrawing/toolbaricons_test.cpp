/*
 * Checks the table of toolbar pictures for its names in order, for pictures that are distinct and
 * not nearly blank, and for the pictures shared with or kept apart from the curve buttons. Sharing
 * is tested by pointer, likeness of shape by the pixel rows.
 */
#include "grlib/paramdrawing/toolbaricons.h"

#include "grlib/actions/curveicons.h"
#include "grlib/tests/actions/xpmicon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

} // namespace

TEST(ToolbarIconsTest, EverySubjectOfTheToolBarHasAPictureOfItsOwn)
{
    std::vector<std::string> names;
    std::set<std::vector<std::string>> pictures;
    for (const VToolbarIcon& icon : TOOLBAR_ICONS)
    {
        SCOPED_TRACE(icon.name);
        names.push_back(icon.name);
        // Integer division makes the bound 484 / 20 = 24, so a picture needs at least 25 drawn
        // pixels.
        EXPECT_GT(XpmIconDrawnPixels(icon.picture), 22u * 22u / 20u);
        XpmIconRows(icon.picture);
        pictures.insert(XpmIconLines(icon.picture));
    }
    EXPECT_THAT(names, ElementsAre("save", "cursor", "automatic", "from passport", "from zero lines", "optimise",
                                   "delete", "shift left", "shift right", "compress", "stretch", "scale", "zoom in",
                                   "zoom out"));
    // The set drops equal pictures, so two alike would leave it smaller than the table.
    EXPECT_EQ(pictures.size(), TOOLBAR_ICONS.size());
}

TEST(ToolbarIconsTest, TheButtonsThatWereAlreadyDrawnKeepTheirPictures)
{
    EXPECT_EQ(SAVE_ICON, SAVE_CHANGES_ICON);
    EXPECT_EQ(DELETE_ICON, DELETE_ALL_ICON);
    // The four bolts are one shape in four colours, and none is a curve button's picture.
    const std::vector<std::string> bolt = XpmIconRows(AUTOMATIC_ICON);
    for (const char* const* picture : {FROM_PASSPORT_ICON, FROM_ZERO_LINES_ICON, OPTIMISE_ICON})
    {
        EXPECT_EQ(XpmIconRows(picture), bolt);
        // The rows carry the shape without its colour, so the colour is compared separately,
        // against the automatic bolt only.
        EXPECT_STRNE(picture[3], AUTOMATIC_ICON[3]);
    }
    for (const char* const* curve : {AUTOMARK_CURVES_XPM, TRANSFER_APRINFO_CURVES_XPM, OPTIMIZE_CURVES_XPM})
        EXPECT_NE(XpmIconRows(curve), bolt);
}
