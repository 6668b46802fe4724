/*
 * Checks how the lines of a settings file become a VPeerSettings and how that structure is put
 * into force. ReadPeerSettings only returns the values, while LoadPeerSettings also changes what
 * GetPeerSettings() gives afterwards. The tests write a ".peers" file into the test folder where
 * they need one and compare the result member by member.
 */
#include "uilib/http/peersettingsload.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/tests/fixtures/peertestsettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

class PeerSettingsLoadTest : public VTestFolder
{
protected:
    // The result is a temporary in the calls below and is gone at the end of the statement, so
    // ReadPeerSettings has to return values that do not refer to the file.
    std::unique_ptr<VSettingsFile> Open() const { return std::make_unique<VSettingsFile>(VFileName(Path(".peers"))); }
};

// No file is written here, so a missing file counts as one without keys.
TEST_F(PeerSettingsLoadTest, MissingKeysKeepTheStructuresValues)
{
    const VPeerSettings s = ReadPeerSettings(Open()->GetConfig());
    EXPECT_EQ(s.updateServer, L"");
    EXPECT_EQ(s.updatePort, 80);
    EXPECT_EQ(s.ftpPort, 21);
    EXPECT_EQ(s.connectTimeout, 10000ms);
    EXPECT_EQ(s.readTimeout, 30000ms);
    EXPECT_EQ(s.exchangeTimeout, 30000ms);
    EXPECT_EQ(s.maxReplySize, 1048576u);
    EXPECT_EQ(s.maxDownloadSize, 2147483648u);
}

// The values differ from one another and from the defaults, so two swapped keys or an ignored one
// would show.
TEST_F(PeerSettingsLoadTest, EachMemberHasItsKey)
{
    ::WriteBytes(folder / ".peers", "UpdateServer=update.example\nUpdatePort=8080\nFtpPort=2121\nConnectTimeout=500\n"
                                  "ReadTimeout=700\nExchangeTimeout=900\nMaxReplySize=4096\nMaxDownloadSize=5000000000\n");
    const VPeerSettings s = ReadPeerSettings(Open()->GetConfig());
    EXPECT_EQ(s.updateServer, L"update.example");
    EXPECT_EQ(s.updatePort, 8080);
    EXPECT_EQ(s.ftpPort, 2121);
    EXPECT_EQ(s.connectTimeout, 500ms);
    EXPECT_EQ(s.readTimeout, 700ms);
    EXPECT_EQ(s.exchangeTimeout, 900ms);
    EXPECT_EQ(s.maxReplySize, 4096u);
    // More than 32 bits can hold, which requires a 64-bit member and parser.
    EXPECT_EQ(s.maxDownloadSize, 5000000000u);
}

TEST_F(PeerSettingsLoadTest, BadValuesAreLoggedAndTheDefaultsKept)
{
    const struct
    {
        const char* line;
        const wchar_t* log;
    } cases[] = {
        {"FtpPort=0", L"Неверное значение FtpPort в файле настроек: \"0\""},
        {"FtpPort=65536", L"Неверное значение FtpPort в файле настроек: \"65536\""},
        {"FtpPort=-21", L"Неверное значение FtpPort в файле настроек: \"-21\""},
        {"FtpPort=21x", L"Неверное значение FtpPort в файле настроек: \"21x\""},
        {"FtpPort=", L"Неверное значение FtpPort в файле настроек: \"\""},
        {"FtpPort=99999999999999999999999", L"Неверное значение FtpPort в файле настроек: \"99999999999999999999999\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        ::WriteBytes(folder / ".peers", std::string(c.line) + "\n");
        const VPeerTestSettings records;
        EXPECT_EQ(ReadPeerSettings(Open()->GetConfig()).ftpPort, 21);
        // For "21x" the port alone proves nothing: a parser that stopped at the "x" would also
        // give 21. The logged warning tells the refusal from such a reading.
        EXPECT_TRUE(records.Contains(LOG_LEVEL_WARN, c.log));
    }
    ::WriteBytes(folder / ".peers", "ConnectTimeout=0\nMaxReplySize=-1\n");
    // Timeouts and sizes follow the same rule as the port, and two bad lines in one file are each
    // replaced by their own default.
    const VPeerSettings s = ReadPeerSettings(Open()->GetConfig());
    EXPECT_EQ(s.connectTimeout, 10000ms);
    EXPECT_EQ(s.maxReplySize, 1048576u);
}

TEST_F(PeerSettingsLoadTest, LoadPutsThemIntoForce)
{
    // Made before the load, since LoadPeerSettings changes settings that outlive the call.
    const VPeerTestSettings restore;
    ::WriteBytes(folder / ".peers", "FtpPort=2121\nReadTimeout=1234\n");
    LoadPeerSettings(VFileName(FromFsPath(folder / ".peers")));
    EXPECT_EQ(GetPeerSettings().ftpPort, 2121);
    EXPECT_EQ(GetPeerSettings().readTimeout, 1234ms);
    // A key that is not in the file has its default after the load too.
    EXPECT_EQ(GetPeerSettings().connectTimeout, 10000ms);
}

} // namespace
