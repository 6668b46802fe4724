// The main trip list over the chosen days: the frame reads the stored trips of those days at the
// connection and again when days outside them are chosen, and shows what a list of every trip
// filtered by the days would show; the files of the new days are marked as stored from what it
// read, and the status bar counts every stored trip.

#include "admin/tests/mainframedatabase.h"

#include "baselib/text/plural.h"
#include "calclib/trips/triploading.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class AdminFramePeriodTest : public VAdminFrameDatabaseTest
{
protected:
    void Pick(VAdminMainFrame& f, const wxDateTime& from, const wxDateTime& to)
    {
        f.GetDateFrom()->SetValue(from);
        f.GetDateTo()->SetValue(to);
        wxDateEvent event(f.GetDateTo(), to, wxEVT_DATE_CHANGED);
        f.GetDateTo()->GetEventHandler()->ProcessEvent(event);
    }
    template <class List>
    static std::vector<std::wstring> Sorted(const List& list)
    {
        std::vector<std::wstring> names = ShownNames(list);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::wstring Status() const { return frame->GetStatusBar()->GetStatusText(2).ToStdWstring(); }
};

} // namespace

TEST_F(AdminFramePeriodTest, TheTripListReadsTheChosenDaysAndTheFilesOfNewDaysAreMarkedFromIt)
{
    // Two stored trips of 15 June 2024 with their files, and one of January 2023 without a file.
    for (const char* name : {"june1.t6f", "june2.t6f"})
    {
        WriteMainTrip(name, name[4] - '0');
        bool loaded = false;
        ASSERT_EQ(LoadTrailToDatabase(db.GetDatabase(), VFileName(Path(std::string("trips/") + name)), nullptr, false,
                                      {}, loaded),
                  L"");
        ASSERT_TRUE(loaded);
    }
    db.Run({"insert into msr_trail (adm_way_id, filename, date_trail) values (1001, 'winter.t6f', "
            "'2023-01-10 08:00:00')"});
    const std::wstring stored = L"В базе: " + CountText(std::stoll(db.SelectOne("select count(*) from msr_trail")),
                                                        {L"проезд", L"проезда", L"проездов"});
    WriteBytes(ConfigFile(".admin"), "Checked=1\nDateFrom=01.01.2023\nDateTo=01.31.2023\n");

    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    EXPECT_EQ(Sorted(*f.GetTrailList()), (std::vector<std::wstring>{L"winter.t6f"}));
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), 1u);
    EXPECT_EQ(f.GetFileList()->GetItemCount(), 0);
    EXPECT_EQ(Status(), stored);

    Pick(f, wxDateTime(1, wxDateTime::Jun, 2024), wxDateTime(30, wxDateTime::Jun, 2024));
    EXPECT_EQ(Sorted(*f.GetTrailList()), (std::vector<std::wstring>{L"june1.t6f", L"june2.t6f"}));
    ASSERT_EQ(Sorted(*f.GetFileList()), (std::vector<std::wstring>{L"june1.t6f", L"june2.t6f"}));
    for (const auto& file : f.GetFileList()->GetShownRows().Items())
        EXPECT_TRUE(file->inBase) << file->file.GetName();
    EXPECT_EQ(Status(), stored);

    // Without the limit every stored trip is read and shown.
    f.GetTimeLimitBox()->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, VAdminMainFrame::ID_TIME_LIMIT);
    click.SetEventObject(f.GetTimeLimitBox());
    f.GetTimeLimitBox()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(std::to_string(f.GetTrailList()->GetItemCount()), db.SelectOne("select count(*) from msr_trail"));
    EXPECT_EQ(Status(), stored);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
