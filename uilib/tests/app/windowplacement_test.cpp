#include "uilib/app/windowplacement.h"

#include <gtest/gtest.h>

// A window with no remembered geometry: the wanted size where it fits, cut to the work area where
// it does not, nine tenths of the work area where none is wanted; always centred on the work area,
// which need not begin at the display's corner (a panel at the top or left).
TEST(OpeningPlaceTest, TheWantedSizeWithinTheWorkAreaElseMostOfItCentred)
{
    struct Case
    {
        wxRect area;
        wxSize wanted;
        wxRect place;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, wxDefaultSize, {64, 51, 1152, 921}},
        {{0, 0, 1920, 1080}, wxDefaultSize, {96, 54, 1728, 972}},
        {{0, 30, 1920, 1050}, wxDefaultSize, {96, 82, 1728, 945}},
        {{0, 0, 1920, 1080}, {1280, 960}, {320, 60, 1280, 960}},
        {{0, 0, 1280, 1024}, {1280, 960}, {0, 32, 1280, 960}},
        {{0, 0, 1024, 600}, {1280, 960}, {0, 0, 1024, 600}},
        {{100, 0, 1180, 1024}, {1280, 960}, {100, 32, 1180, 960}},
        // Half a size is no size.
        {{0, 0, 1280, 1024}, {800, -1}, {64, 51, 1152, 921}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpeningPlace(c.area, c.wanted), c.place)
            << c.area.x << "," << c.area.y << " " << c.area.width << "x" << c.area.height << " wanted " << c.wanted.x
            << "x" << c.wanted.y;
}
