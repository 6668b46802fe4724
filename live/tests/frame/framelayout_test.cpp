#include "live/frame/framelayout.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

TEST(LiveLayoutChoiceTest, TheDisplayWidthAndTheSwitchesChooseTheLayout)
{
    const std::wstring none;
    struct Case
    {
        int width;
        bool compact;
        bool expanded;
        VLiveLayout layout;
        std::wstring warning;
    };
    const Case cases[] = {
        // 1280 itself is compact without the warning; one pixel more is standard.
        {1280, false, false, VLiveLayout::COMPACT, none},
        {1281, false, false, VLiveLayout::STANDARD, none},
        {1279, false, false, VLiveLayout::COMPACT, COMPACT_FORCED_WARNING},
        {1024, false, false, VLiveLayout::COMPACT, COMPACT_FORCED_WARNING},
        {1024, true, false, VLiveLayout::COMPACT, none},
        {1920, true, false, VLiveLayout::COMPACT, none},
        {1600, false, true, VLiveLayout::STANDARD, STANDARD_FORCED_WARNING},
        {1919, false, true, VLiveLayout::STANDARD, STANDARD_FORCED_WARNING},
        {1920, false, true, VLiveLayout::WIDE, none},
        {2560, false, true, VLiveLayout::WIDE, none},
        {1920, false, false, VLiveLayout::STANDARD, none},
        // Compact asked for: the wide layout's warning still tells why it is not wide.
        {1600, true, true, VLiveLayout::COMPACT, STANDARD_FORCED_WARNING},
        // Both warnings would hold: the compact one is logged.
        {1024, false, true, VLiveLayout::COMPACT, COMPACT_FORCED_WARNING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " compact " + std::to_string(c.compact) + " expanded " +
                     std::to_string(c.expanded));
        const VLiveLayoutChoice choice = ChooseLiveLayout(c.width, c.compact, c.expanded);
        EXPECT_EQ(choice.layout, c.layout);
        EXPECT_EQ(WStringToUtf8(choice.warning), WStringToUtf8(c.warning));
    }
}

TEST(LiveWindowPlacementTest, TheStoredSizeIsKeptWithinTheDisplay)
{
    struct Case
    {
        wxSize display;
        bool maximized;
        wxSize stored;
        wxSize placed;
    };
    const Case cases[] = {
        {{1920, 1080}, false, {3000, 2000}, {1920, 1030}},
        {{1920, 1080}, false, {1200, 700}, {1200, 700}},
        // The height leaves 50 pixels free: 1030 fits a 1080 display exactly, 1031 does not.
        {{1920, 1080}, false, {1920, 1030}, {1920, 1030}},
        {{1920, 1080}, false, {1920, 1031}, {1920, 1030}},
        {{1024, 600}, false, {1024, 600}, {1024, 550}},
        // None stored yet: the fitted size stays.
        {{1280, 1024}, false, {-1, -1}, {-1, -1}},
        // A maximised frame keeps what was stored for the next start without it.
        {{1920, 1080}, true, {3000, 2000}, {3000, 2000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stored.GetWidth()) + "x" + std::to_string(c.stored.GetHeight()));
        const VLiveWindowPlacement placement = PlaceLiveWindow(c.display, c.maximized, c.stored);
        EXPECT_EQ(placement.maximized, c.maximized);
        EXPECT_EQ(placement.size, c.placed);
    }
}
