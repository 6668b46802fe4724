/*
 * Opens the main frame on three display sizes, the largest also in expanded mode, and compares its
 * client area with a stored picture. Each pass writes the settings before it opens the frame and
 * closes the frame at its end, so the next pass starts with a window of its own.
 */
#include "live/tests/frame/liveframewindow.h"

#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/tests/fixtures/displayarea.h"
#include "uilib/tests/fixtures/quarterpicture.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LiveFrameScreensTest : public VLiveFrameTest
{
};

} // namespace

// The idle frame as the crew sees it on each display: its size, the layout's notebooks and their
// first pages, the status bar.
TEST_F(LiveFrameScreensTest, TheIdleFrameOnEachDisplay)
{
    struct Case
    {
        wxSize display;
        const char* expanded;
        const char* golden;
    };
    const Case cases[] = {
        {{1024, 600}, "0", "frame_1024.png"},
        {{1280, 1024}, "0", "frame_1280.png"},
        {{1920, 1080}, "0", "frame_1920.png"},
        {{1920, 1080}, "1", "frame_1920_wide.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        display = c.display;
        WriteLiveSettings({{"Maximized", "0"},
                           {"ExpandedMode", c.expanded},
                           {"WindowWidth", std::to_string(c.display.GetWidth())},
                           {"WindowHeight", std::to_string(c.display.GetHeight())}});
        VLiveMainFrame& f = OpenFrame();
        // The height falls 50 short of the display's: a 1024 x 600 display gives a 1024 x 550
        // frame.
        EXPECT_EQ(f.GetSize(), wxSize(c.display.GetWidth(), c.display.GetHeight() - 50));
        const wxRect client(f.ClientToScreen(wxPoint(0, 0)), f.GetClientSize());
        // The size check above runs for each case; only the picture depends on what the screen
        // holds.
        if (ScreenHolds(c.display, c.golden))
        {
            EXPECT_TRUE(MatchesGolden(QuarterPicture(GrabScreenWhenStill(client)), LiveGolden(c.golden), TEXT_PICTURE));
        }
        CloseFrame();
    }
}
