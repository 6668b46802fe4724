/*
 * Writes a .report file into the test folder, runs PrepareReportStartup on that folder and checks
 * the values GetPeerSettings then gives. The settings are reached through a global function, so
 * each test creates its VPeerTestSettings before it touches them.
 */
#include "report/reportstartup.h"

#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using ReportStartupTest = VTestFolder;

TEST_F(ReportStartupTest, ThePeersOfDotReportComeIntoForce)
{
    const VPeerTestSettings restore;
    WriteBytes(Path(".report"), "UpdateServer=update.example\nFtpPort=2121\nReadTimeout=1234\n");
    PrepareReportStartup(VFileName(Path("")));
    EXPECT_EQ(GetPeerSettings().updateServer, L"update.example");
    EXPECT_EQ(GetPeerSettings().ftpPort, 2121);
    EXPECT_EQ(GetPeerSettings().readTimeout, 1234ms);
    // The file does not name UpdatePort, so it keeps 80 while the named values change.
    EXPECT_EQ(GetPeerSettings().updatePort, 80);
}

TEST_F(ReportStartupTest, ABadValueIsLoggedAndItsDefaultKept)
{
    const VPeerTestSettings restore;
    // The letter o makes 8o80 no number. The good line after it shows that one refused value does
    // not stop the reading.
    WriteBytes(Path(".report"), "UpdatePort=8o80\nConnectTimeout=700\n");
    PrepareReportStartup(VFileName(Path("")));
    EXPECT_EQ(GetPeerSettings().updatePort, 80);
    EXPECT_EQ(GetPeerSettings().connectTimeout, 700ms);
    EXPECT_TRUE(restore.Contains(LOG_LEVEL_WARN, L"Неверное значение UpdatePort в файле настроек: \"8o80\""));
}

TEST_F(ReportStartupTest, WithoutDotReportTheDefaultsHold)
{
    const VPeerTestSettings restore;
    PrepareReportStartup(VFileName(Path("")));
    EXPECT_EQ(GetPeerSettings().updateServer, L"");
    EXPECT_EQ(GetPeerSettings().ftpPort, 21);
    EXPECT_EQ(GetPeerSettings().readTimeout, 30000ms);
    EXPECT_EQ(GetPeerSettings().exchangeTimeout, 30000ms);
}

} // namespace
