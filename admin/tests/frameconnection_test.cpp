// The connection functions over the windows of the real main frame: the road box, the trees and
// the database trip lists that the frame builds take what a connected database gives, and the
// frame's own refresh then shows the stored trips; the sample in both views, on the screen.

#include "admin/listupdate.h"
#include "admin/sample/sample.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "admin/stationmarkcounts.h"
#include "admin/tests/mainframewindow.h"
#include "uilib/databasedialogs/databaseconnection.h"

#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/picture.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/combobox.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class AdminFrameConnectionTest : public VAdminFrameTest
{
protected:
    void SetUp() override
    {
        VAdminFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database.Run({"grant rdb$admin to " + DatabaseAccounts().applicationUser});
        description = VDatabaseDescription(L"Пример;;" + Utf8ToWString(database.GetPath()) + L";" + Trips());
        WriteBytes(ConfigFile(".databases"), WStringToUtf8(L"Database=" + description.ToString() + L"\n"));
        WriteTrips(1, 1);
    }

    VDatabaseViews Views() const
    {
        VDatabaseViews views;
        views.roadBox = frame->GetRoadBox();
        views.directionTree = frame->GetDirectionTree();
        views.stationTree = frame->GetStationTree();
        views.trailList = frame->GetTrailList();
        views.stationTrailList = frame->GetStationTrailList();
        views.tripFolder = frame->GetWorkingFolder();
        return views;
    }

    VMeasurementDatabase database;
    VDatabaseDescription description;
};

} // namespace

TEST_F(AdminFrameConnectionTest, TheFramesWindowsShowTheConnectedDatabase)
{
    OpenFrame();
    ASSERT_EQ(frame->GetWorkingFolder(), Trips());
    VConnectionContext context;
    context.parent = frame;
    context.newProgress = windows.Factory();
    EXPECT_EQ(ConnectAndFillDatabase(frame->GetDatabase(), description, L"Тестовая железная дорога", context, Views()),
              L"Тестовая железная дорога");
    EXPECT_TRUE(frame->GetDatabase()->IsConnected());
    EXPECT_EQ(frame->GetRoadBox()->GetStringSelection(), L"Тестовая железная дорога");
    const std::size_t trips = std::stoul(database.SelectOne("select count(*) from msr_trail"));
    EXPECT_EQ(frame->GetTrailList()->GetAllRows().Count(), trips);

    // The frame's refresh of the main-way view shows them under the whole tree.
    frame->SetViewMode(0, 0);
    frame->RefreshLists();
    EXPECT_EQ(frame->GetTrailList()->GetShownRows().Count(), trips);

    // The station-way view with the counts of its shown files: the test's file has no stored trip.
    frame->SetViewMode(2, 0);
    frame->RefreshLists();
    std::vector<VFileName> shown;
    for (const auto& station : frame->GetStationList()->GetShownRows().Items())
        shown.push_back(station->file);
    ASSERT_EQ(shown.size(), 1u);
    UpdateStationMarkCounts(*frame->GetDatabase(), shown, frame->GetDirectory().stations,
                            frame->GetStationTrailList()->GetAllRows());
    EXPECT_EQ(frame->GetDirectory().stations.At(0)->attached, 0);
    EXPECT_GT(frame->GetStationTrailList()->GetShownRows().Count(), 0u);

    // A list-update request over the frame's lists: the main-way file is not stored.
    frame->SetViewMode(0, 0);
    const VFileName main(Path("trips/main1.t6f"));
    int refreshed = 0;
    UpdateListEntries(frame->GetDatabase(), {main}, {UPDATE_FOLDER_ENTRY, UPDATE_DATABASE_STATE},
                      frame->GetDirectory(), frame->GetFileList()->GetAllRows(), frame->GetTrailList()->GetAllRows(),
                      windows.Factory(), [&] {
                          ++refreshed;
                          frame->RefreshLists();
                      });
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(frame->GetTrailList()->GetAllRows().Count(), trips);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The sample made by admin_sample in both views of the frame at 1280x1024: the trees and the
// database lists hold the sample database's roads, directions, stations and trips, the folder
// lists its trip files.
TEST_F(AdminFrameConnectionTest, TheSampleInBothViews)
{
    std::filesystem::remove(ConfigFile(".databases"));
    {
        const VLoadedOptions options;
        MakeSample({folder, ToFsPath(ConfigFile(".databases")), std::filesystem::path(SLEDIX_SOURCE_DIR) / "sql"});
    }
    OpenFrame();
    VConnectionContext context;
    context.parent = frame;
    context.newProgress = windows.Factory();
    {
        VSettingsFile list{VFileName(ConfigFile(".databases"))};
        description = ReadActiveDatabase(list.GetConfig());
    }
    EXPECT_EQ(description.name, L"Пример");
    ConnectAndFillDatabase(frame->GetDatabase(), description, ALL_ROADS, context, Views());
    ASSERT_TRUE(frame->GetDatabase()->IsConnected());
    // Text in a pane: at least so many dark pixels (about 1,000 per list row and 200 per tree item
    // that is not selected were measured).
    struct VView
    {
        int view;
        int files;
        int treeMinimum;
        int filesMinimum;
        int trailsMinimum;
    };
    for (const VView& test : {VView{0, 5, 500, 3000, 3500}, VView{2, 1, 350, 1400, 1500}})
    {
        SCOPED_TRACE(test.view);
        frame->SetViewMode(test.view, 0);
        frame->RefreshLists();
        VTrailListCtrl& trails = test.view == 0 ? *frame->GetTrailList() : *frame->GetStationTrailList();
        wxListCtrl& files = test.view == 0 ? static_cast<wxListCtrl&>(*frame->GetFileList())
                                           : static_cast<wxListCtrl&>(*frame->GetStationList());
        wxWindow& tree = test.view == 0 ? static_cast<wxWindow&>(*frame->GetDirectionTree())
                                        : static_cast<wxWindow&>(*frame->GetStationTree());
        WaitFor([&] { return files.GetItemCount() == test.files; }, "the file list to be filled");
        WaitForPainted(*frame);
        const VTestPicture picture = WaitForScreen(
            *frame,
            [&](const VTestPicture& shown) {
                return DarkPixels(shown, *frame, tree) > test.treeMinimum &&
                       DarkPixels(shown, *frame, files) > test.filesMinimum &&
                       DarkPixels(shown, *frame, trails) > test.trailsMinimum;
            },
            "the panes' texts on the screen");
        ASSERT_EQ(picture.GetWidth(), frame->GetClientSize().GetWidth());
        EXPECT_EQ(files.GetItemCount(), test.files);
        EXPECT_EQ(static_cast<std::size_t>(trails.GetItemCount()), trails.GetAllRows().Count());
        EXPECT_GT(DarkPixels(picture, *frame, tree), test.treeMinimum);
        EXPECT_GT(DarkPixels(picture, *frame, files), test.filesMinimum);
        EXPECT_GT(DarkPixels(picture, *frame, trails), test.trailsMinimum);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
