#include "admin/listupdate.h"

#include "baselib/platform/fspath.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/trips/triploading.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder of the trips "stored.t6f" (in the database) and "loose.t6f" (not), read into the
// folder's collection, the file list's copy of it and a trip list that still holds a stale
// description of loose.t6f.
class ListUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteMeasurementTrip(Trip("stored.t6f"), MeasurementTripSpec(1000, 1));
        WriteMeasurementTrip(Trip("loose.t6f"), MeasurementTripSpec(1000, 2));
        bool loaded = false;
        ASSERT_EQ(LoadTrailToDatabase(db.GetDatabase(), VFileName(Trip("stored.t6f")), nullptr, false, {}, loaded), L"");
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(folder.UpdateFiles(FromFsPath(trips.GetPath()), VListTrails(), true));
        ASSERT_EQ(folder.files.Count(), 2u);
        fileRows = folder.files;
        auto stale = std::make_shared<VTrailDescription>();
        stale->file = VFileName(Trip("loose.t6f"));
        stale->carNumber = L"старое";
        trailRows.Add(stale);
    }

    std::wstring Trip(const std::string& name) const { return FromFsPath(trips / name); }
    std::vector<VFileName> Files() const { return {VFileName(Trip("stored.t6f")), VFileName(Trip("loose.t6f"))}; }
    bool InBase(const VListFiles& list, const std::string& name) const
    {
        return list.At(list.Find(VFileName(Trip(name))))->inBase;
    }
    std::vector<std::wstring> TrailNames() const
    {
        std::vector<std::wstring> names;
        for (const auto& trail : trailRows.Items())
            names.push_back(trail->file.GetName());
        return names;
    }
    void Update(const std::set<std::int32_t>& kinds, const std::vector<VFileName>& files)
    {
        UpdateListEntries(db.GetDatabase(), files, kinds, folder, fileRows, trailRows, factory, [this] { ++refreshed; });
    }

    VMeasurementDatabase db;
    VScratchFolder trips;
    std::vector<std::wstring> windows;
    // The calls of the last progress window.
    std::vector<VProgressCall> progressCalls;
    VTripProgressFactory factory = [this](unsigned levels, const std::wstring& title, bool cancel) {
        windows.push_back(title + L"/" + std::to_wstring(levels) + (cancel ? L"/отмена" : L""));
        return std::make_unique<VKeptRecordingProgress>(progressCalls);
    };
    VDirectory folder{FromFsPath(trips.GetPath()), [](unsigned, const std::wstring&, bool) {
                          return std::make_unique<VRecordingProgress>();
                      }};
    VListFiles fileRows;
    VListTrails trailRows;
    int refreshed = 0;
};

} // namespace

// Kind 0: the collection's entry is read again from the file (a new file is appended) and its
// "База" is the database's answer; the trip list stays as it is.
TEST_F(ListUpdateTest, TheFolderEntryIsReadAgainWithItsDatabaseState)
{
    folder.files.At(folder.files.Find(VFileName(Trip("stored.t6f"))))->inBase = false;
    folder.files.At(folder.files.Find(VFileName(Trip("loose.t6f"))))->inBase = true;
    WriteMeasurementTrip(Trip("loose.t6f"), MeasurementTripSpec(1500, 2));
    WriteMeasurementTrip(Trip("new.t6f"), MeasurementTripSpec(1000, 3));
    const std::int64_t before = folder.files.At(folder.files.Find(VFileName(Trip("loose.t6f"))))->size;
    VMessageBoxRecorder boxes;
    Update({UPDATE_FOLDER_ENTRY}, {VFileName(Trip("stored.t6f")), VFileName(Trip("loose.t6f")), VFileName(Trip("new.t6f"))});
    EXPECT_TRUE(InBase(folder.files, "stored.t6f"));
    EXPECT_FALSE(InBase(folder.files, "loose.t6f"));
    EXPECT_GT(folder.files.At(folder.files.Find(VFileName(Trip("loose.t6f"))))->size, before);
    ASSERT_NE(folder.files.Find(VFileName(Trip("new.t6f"))), VListFiles::NOT_FOUND);
    EXPECT_FALSE(InBase(folder.files, "new.t6f"));
    EXPECT_EQ(TrailNames(), std::vector<std::wstring>{L"loose.t6f"});
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(windows, std::vector<std::wstring>{L"Обновление списка файлов/1"});
    EXPECT_EQ(progressCalls, (std::vector<VProgressCall>{{"SetRange", 0, 3, L""},
                                                        {"SetMessage", 0, 0, L"stored.t6f"},
                                                        {"Step", 0, 0, L""},
                                                        {"SetMessage", 0, 0, L"loose.t6f"},
                                                        {"Step", 0, 0, L""},
                                                        {"SetMessage", 0, 0, L"new.t6f"},
                                                        {"Step", 0, 0, L""}}));
}

// A rewritten file of the collection is read again; a file of the same name in another folder
// and a file the collection lacks are neither read nor appended.
TEST_F(ListUpdateTest, OnlyAFileTheCollectionListsIsReadAgain)
{
    WriteMeasurementTrip(Trip("loose.t6f"), MeasurementTripSpec(1500, 2));
    const auto grown = static_cast<std::int64_t>(std::filesystem::file_size(trips / "loose.t6f"));
    ASSERT_NE(folder.files.At(folder.files.Find(VFileName(Trip("loose.t6f"))))->size, grown);
    EXPECT_TRUE(RereadListedFile(folder, VFileName(Trip("loose.t6f"))));
    EXPECT_EQ(folder.files.At(folder.files.Find(VFileName(Trip("loose.t6f"))))->size, grown);

    const std::int64_t stored = folder.files.At(folder.files.Find(VFileName(Trip("stored.t6f"))))->size;
    VScratchFolder other;
    WriteMeasurementTrip(FromFsPath(other / "stored.t6f"), MeasurementTripSpec(1500, 1));
    EXPECT_FALSE(RereadListedFile(folder, VFileName(FromFsPath(other / "stored.t6f"))));
    WriteMeasurementTrip(Trip("new.t6f"), MeasurementTripSpec(1000, 3));
    EXPECT_FALSE(RereadListedFile(folder, VFileName(Trip("new.t6f"))));
    ASSERT_EQ(folder.files.Count(), 2u);
    EXPECT_EQ(folder.files.At(folder.files.Find(VFileName(Trip("stored.t6f"))))->size, stored);
    EXPECT_EQ(folder.files.At(folder.files.Find(VFileName(Trip("stored.t6f"))))->file, VFileName(Trip("stored.t6f")));
}

// Kind 1: the stored trip's description is read from the database in the folder of the
// collection and appended; the trip that is not stored leaves the list; "База" of the file list's
// rows follows, and the collection sees it through the shared entries.
TEST_F(ListUpdateTest, TheTripListFollowsTheDatabase)
{
    struct VCase
    {
        const char* name;
        std::set<std::int32_t> kinds;
    };
    for (const VCase& test : {VCase{"database state", {UPDATE_DATABASE_STATE}},
                              VCase{"both", {UPDATE_FOLDER_ENTRY, UPDATE_DATABASE_STATE}}})
    {
        SCOPED_TRACE(test.name);
        for (const auto& entry : fileRows.Items())
            entry->inBase = !entry->inBase;
        VMessageBoxRecorder boxes;
        Update(test.kinds, Files());
        EXPECT_EQ(TrailNames(), std::vector<std::wstring>{L"stored.t6f"});
        ASSERT_EQ(trailRows.Count(), 1u);
        EXPECT_EQ(trailRows.At(0)->file.GetPath(), Trip("stored.t6f"));
        EXPECT_EQ(trailRows.At(0)->dirCode, L"90001");
        EXPECT_TRUE(InBase(fileRows, "stored.t6f"));
        EXPECT_FALSE(InBase(fileRows, "loose.t6f"));
        EXPECT_TRUE(InBase(folder.files, "stored.t6f"));
        EXPECT_TRUE(boxes.GetBoxes().empty());
    }
    EXPECT_EQ(refreshed, 2);
}

TEST_F(ListUpdateTest, AStoredTripsEntryIsReplacedInPlace)
{
    auto first = std::make_shared<VTrailDescription>();
    first->file = VFileName(L"/elsewhere/other.t6f");
    auto old = std::make_shared<VTrailDescription>();
    old->file = VFileName(L"/old/stored.t6f");
    old->carNumber = L"старое";
    trailRows.Clear();
    trailRows.Add(first);
    trailRows.Add(old);
    Update({UPDATE_DATABASE_STATE}, {VFileName(Trip("stored.t6f"))});
    EXPECT_EQ(TrailNames(), (std::vector<std::wstring>{L"other.t6f", L"stored.t6f"}));
    EXPECT_EQ(trailRows.At(0), first);
    EXPECT_NE(trailRows.At(1)->carNumber, L"старое");
    EXPECT_EQ(trailRows.At(1)->file.GetPath(), Trip("stored.t6f"));
}

TEST_F(ListUpdateTest, NoKindOrNoFileDoesNothing)
{
    Update({}, Files());
    Update({UPDATE_FOLDER_ENTRY, UPDATE_DATABASE_STATE}, {});
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(TrailNames(), std::vector<std::wstring>{L"loose.t6f"});
    EXPECT_EQ(trailRows.At(0)->carNumber, L"старое");
}
