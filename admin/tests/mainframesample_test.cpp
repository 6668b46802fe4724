#include "admin/tests/mainframewindow.h"

#include "admin/sample/sample.h"
#include "baselib/text/strlib.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "dblib/connection/database.h"
#include "uilib/tripfiles/listctrl.h"

namespace {

namespace fs = std::filesystem;

using AdminFrameSampleTest = VAdminFrameTest;

} // namespace

// The frame over the sample that a new user starts with: its database connected, the folder's
// trips and the stored ones in both views, and no warning or error in its log.
TEST_F(AdminFrameSampleTest, BothViewsOverTheSample)
{
    const VNormOptions options{L"ГН-617"};
    const VSampleReport made = MakeSample({folder, folder / "config" / ".databases", fs::path(SLEDIX_SOURCE_DIR) / "sql"});
    ASSERT_EQ(made.trips, 6);
    {
        // The trips are stored with the day the sample was made: the picture shows a fixed one.
        VIBDatabase sample;
        sample.Connect("", SampleDatabase(made.folder).string().c_str(), "SYSDBA", "", true);
        VIBTransaction transaction;
        sample.StartTransaction(transaction);
        sample.ExecuteImmediate(transaction, "update stw_trail set date_comp = '2026-12-01 12:00:00'");
        sample.ExecuteImmediate(transaction, "update msr_trail set date_comp = '2026-12-01 12:00:00'");
        sample.Commit(transaction);
        sample.Disconnect();
    }
    // The frame shows the log from the information level on; at that level already, its start
    // leaves the indices of the records as they are.
    VLog& log = VLog::Instance();
    const int oldLevel = log.GetLevel();
    log.SetLevel(LOG_LEVEL_INFO);
    const std::size_t first = log.GetRecordCount();
    VAdminMainFrame& f = OpenFrame();
    ASSERT_TRUE(f.GetDatabase()->IsConnected());
    EXPECT_EQ(f.GetDirectory().files.Count(), 5u);
    EXPECT_EQ(f.GetDirectory().stations.Count(), 1u);
    struct Case
    {
        int view;
        const char* golden;
    };
    for (const Case& c : {Case{0, "mainframe_sample_mainways.png"}, Case{2, "mainframe_sample_stationways.png"}})
    {
        SCOPED_TRACE(c.golden);
        f.SetViewMode(c.view, 0);
        WaitForPainted(f);
        const VTestPicture picture = GrabScreen(f.GetScreenRect());
        ASSERT_EQ(picture.GetWidth(), 1280);
        ASSERT_EQ(picture.GetHeight(), 1024);
        EXPECT_TRUE(MatchesGolden(QuarterPicture(picture), AdminGolden(c.golden), TEXT_PICTURE));
    }
    // The frame's start is among the records read: its connection line.
    bool connected = false;
    for (std::size_t i = first; i < log.GetRecordCount(); ++i)
    {
        const VLogRecord record = log.GetRecord(i);
        connected = connected || record.GetText().starts_with(L"Соединение с БД: " + FromFsPath(SampleDatabase(made.folder)));
        if (record.GetLevel() <= LOG_LEVEL_WARN)
            ADD_FAILURE() << WStringToUtf8(GetLevelName(record.GetLevel()) + L": " + record.GetText());
    }
    EXPECT_TRUE(connected);
    log.SetLevel(oldLevel);
}
