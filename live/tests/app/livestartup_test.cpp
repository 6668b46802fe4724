/*
 * Checks the smallest accepted display size, then that startup over a folder holding ".realtime"
 * changes the peer settings, which are shared by the whole process.
 */
#include "live/live/livestartup.h"

#include "baselib/text/strlib.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/http/peersettings.h"

#include <gtest/gtest.h>

TEST(LiveScreenCheckTest, BothLimitsAreInclusiveAndTheWidthIsCheckedFirst)
{
    struct Case
    {
        wxSize display;
        std::wstring message;
    };
    // 1000x500 breaks both limits and must report the width; 1023 and 599 each miss by one pixel.
    const Case cases[] = {
        {{1024, 600}, L""},
        {{1920, 1080}, L""},
        {{1023, 600}, SCREEN_TOO_NARROW},
        {{1024, 599}, SCREEN_TOO_LOW},
        {{1000, 500}, SCREEN_TOO_NARROW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WStringToUtf8(CheckLiveScreenSize(c.display)), WStringToUtf8(c.message))
            << c.display.GetWidth() << "x" << c.display.GetHeight();
}

class LiveStartupTest : public VTestFolder
{
protected:
    void TearDown() override { SetPeerSettings(saved); }
    // Read when the fixture is constructed, before the case changes the settings, so that TearDown
    // can restore them for later tests.
    VPeerSettings saved = GetPeerSettings();
};

TEST_F(LiveStartupTest, ThePeersOfTheUploadsComeFromTheLiveSettings)
{
    WriteBytes(Path(".realtime"), "FtpPort=2121\r\nConnectTimeout=1500\r\nCompactMode=1\r\n");
    PrepareLiveStartup(VFileName(Path("") + L"/"));
    EXPECT_EQ(GetPeerSettings().ftpPort, 2121);
    EXPECT_EQ(GetPeerSettings().connectTimeout.count(), 1500);
    // The file has no key for this timeout, so it must keep its default.
    EXPECT_EQ(GetPeerSettings().readTimeout, VPeerSettings().readTimeout);
}
