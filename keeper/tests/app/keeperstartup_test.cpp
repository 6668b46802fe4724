#include "keeper/app/keeperstartup.h"

#include "t6flib/tests/datafile/testfolder.h"
#include "uilib/http/peersettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KeeperStartupTest : public VTestFolder
{
protected:
    void TearDown() override { SetPeerSettings(saved); }
    VPeerSettings saved = GetPeerSettings();
};

} // namespace

// The update check's peer comes from ".keeper" beside the editor's own keys; a key it lacks, or a
// missing file, keeps the structure's value (no update server: no check starts).
TEST_F(KeeperStartupTest, TheUpdateChecksPeerComesFromTheEditorsSettings)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::wstring server;
        unsigned short port;
    };
    const Case cases[] = {
        {"no file", nullptr, L"", VPeerSettings().updatePort},
        {"the editor's keys only", "log_debug=1\nCurPerspective=0\n", L"", VPeerSettings().updatePort},
        {"the update server", "log_debug=0\nUpdateServer=updates.example\nUpdatePort=8080\n", L"updates.example",
         8080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPeerSettings(VPeerSettings());
        if (c.text != nullptr)
            WriteBytes(Path(".keeper"), c.text);
        PrepareKeeperStartup(VFileName(Path("") + L"/"));
        EXPECT_EQ(GetPeerSettings().updateServer, c.server);
        EXPECT_EQ(GetPeerSettings().updatePort, c.port);
        EXPECT_EQ(GetPeerSettings().readTimeout, VPeerSettings().readTimeout);
    }
}
