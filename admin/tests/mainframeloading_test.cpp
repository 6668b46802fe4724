#include "admin/tests/mainframedatabase.h"

#include "admin/tripdeleting.h"
#include "admin/triploading.h"

#include "calclib/dataset/dataset.h"

#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/replace.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The trip commands of the main-way lists through the frame, over the kinds the kind table has.
class AdminFrameLoadingTest : public VAdminFrameDatabaseTest
{
protected:
    std::int64_t TrailId(const std::string& name) const
    {
        return std::stoll(db.SelectOne("select id from msr_trail where filename = '" + name + "'"));
    }
    // The count and date columns of each counter pair of the trip.
    std::vector<std::vector<std::string>> Counters(std::int64_t id) const
    {
        std::vector<std::vector<std::string>> counters;
        for (const VTripCounterPair& pair : GetTripCounterPairs())
            counters.push_back(db.Select("select " + pair.CountColumn() + ", " + pair.DateColumn() +
                                         " from msr_trail where id = " + std::to_string(id))
                                   .at(0));
        return counters;
    }
    // The description that list 75 holds of the file.
    std::shared_ptr<VTrailDescription> Described(const std::string& name) const
    {
        VListTrails& trails = frame->GetTrailList()->GetAllRows();
        const auto index = trails.Find(VFileName(Utf8ToWString(name)));
        return index == VListTrails::NOT_FOUND ? nullptr : trails.At(index);
    }
    // Every kind that a loader writes.
    static VTripDataKinds LoadableKinds()
    {
        VTripDataKinds kinds;
        for (const int kind : GetAllTrailDataKinds())
            if (GetTripLoader(kind))
                kinds.insert(kind);
        return kinds;
    }
    std::optional<std::wstring> Report() const
    {
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == L"Операция завершена с ошибками")
                return box.text;
        return std::nullopt;
    }
};

} // namespace

// "Занесение/обновление" with its kinds dialog cancelled: nothing is entered, asked, opened or
// reported, and the lists keep what they showed.
TEST_F(AdminFrameLoadingTest, EnteringWithTheKindsDialogCancelledLoadsNothing)
{
    WriteMainTrip("main1.t6f", 1);
    WriteMainTrip("main2.t6f", 2);
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    const std::uint64_t listed = f.GetTrailList()->GetAllRows().Count();
    const std::size_t opened = windows.GetWindows().size();
    kindsAnswer.reset();

    Select(*f.GetFileList(), {"main1.t6f", "main2.t6f"});
    Command(80);

    EXPECT_EQ(kindTitles, std::vector<std::wstring>{L"Выберите данные для занесения/обновления"});
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    for (const char* name : {"main1.t6f", "main2.t6f"})
    {
        EXPECT_EQ(TrailRows(name), 0u) << name;
        EXPECT_FALSE(InBase(*f.GetFileList(), name)) << name;
        EXPECT_EQ(Listed(*f.GetTrailList(), name), 0u) << name;
    }
    EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), listed);
    EXPECT_EQ(windows.GetWindows().size(), opened);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(reports.empty());
}

// A choice of no kind at all, for entering and for the partial deletion: the command says that
// nothing was chosen, over the main window, and the database and the lists stay as they were.
TEST_F(AdminFrameLoadingTest, NoKindChosenIsSaidAndChangesNothing)
{
    WriteMainTrip("main1.t6f", 1);
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    struct Case
    {
        int command;
        const wchar_t* title;
        const wchar_t* text;
    };
    for (const Case& c : {Case{80, L"Выберите данные для занесения/обновления", NO_KINDS_TO_LOAD},
                          Case{88, L"Выберите данные для удаления", NO_KINDS_TO_DELETE}})
    {
        SCOPED_TRACE(c.command);
        const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
        const std::uint64_t listed = f.GetTrailList()->GetAllRows().Count();
        boxes.Clear();
        kindTitles.clear();
        kindsAnswer = VTripDataKinds{};
        Select(*f.GetFileList(), {"main1.t6f"});
        if (f.GetTrailList()->GetItemCount() > 0)
            SelectRows(*f.GetTrailList(), {0});
        Command(c.command);

        EXPECT_EQ(kindTitles, std::vector<std::wstring>{c.title});
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, c.text);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_WARNING);
        EXPECT_EQ(boxes.GetBoxes()[0].parent, &f);
        EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
        EXPECT_EQ(TrailRows("main1.t6f"), 0u);
        EXPECT_FALSE(InBase(*f.GetFileList(), "main1.t6f"));
        EXPECT_EQ(f.GetTrailList()->GetAllRows().Count(), listed);
        EXPECT_TRUE(reports.empty());
    }
}

// "Частичное удаление" of two kinds of one stored trip: the rows of those kinds go and their
// counters become 0 with no date; every other kind of the trip stays stored as it was, the other
// trip is untouched, the trip keeps "База" and list 75 shows the counts the database now holds.
TEST_F(AdminFrameLoadingTest, DeletingChosenKindsKeepsTheKindsNotChosen)
{
    WriteMainTrip("main1.t6f", 1);
    WriteMainTrip("main2.t6f", 2);
    const std::string bytes = ReadBytes(Path("trips/main1.t6f"));
    VAdminMainFrame& f = OpenFrame(DatabaseSetup());
    kindsAnswer = LoadableKinds();
    Select(*f.GetFileList(), {"main1.t6f", "main2.t6f"});
    Command(80);
    const std::int64_t id = TrailId("main1.t6f");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase(), id);
    const VMeasurementSnapshot other = TakeMeasurementSnapshot(*db.GetDatabase(), TrailId("main2.t6f"));
    const std::vector<std::vector<std::string>> countersBefore = Counters(id);

    // The first two kinds of the table that stored rows of the trip.
    VTripDataKinds chosen;
    std::set<std::string> chosenTables;
    for (const VTripDataKind& kind : GetTripDataKinds())
    {
        std::set<std::string> tables;
        bool stored = false;
        for (const std::string& table : kind.deletedTables)
        {
            tables.insert(boost::algorithm::to_lower_copy(table));
            stored = stored || before.count(boost::algorithm::to_lower_copy(table)) != 0;
        }
        if (stored && chosen.size() < 2)
        {
            chosen.insert(kind.kind);
            chosenTables.insert(tables.begin(), tables.end());
        }
    }
    ASSERT_EQ(chosen.size(), 2u);
    // Kinds of the trip that are kept.
    std::size_t keptTables = 0;
    for (const auto& [table, rows] : before)
        keptTables += table != "msr_trail" && chosenTables.count(table) == 0 ? 1 : 0;
    ASSERT_GT(keptTables, 2u);
    boxes.Clear();

    kindsAnswer = chosen;
    Select(*f.GetTrailList(), {"main1.t6f"});
    Command(88);

    EXPECT_EQ(kindTitles.back(), L"Выберите данные для удаления");
    const VMeasurementSnapshot after = TakeMeasurementSnapshot(*db.GetDatabase(), id);
    for (const auto& [table, rows] : before)
    {
        if (table == "msr_trail")
            continue;
        if (chosenTables.count(table))
            EXPECT_EQ(after.count(table), 0u) << table;
        else
            EXPECT_EQ(after.count(table) ? after.at(table) : std::vector<std::string>{}, rows) << table;
    }
    const std::vector<std::vector<std::string>> countersAfter = Counters(id);
    for (std::size_t i = 0; i < GetTripCounterPairs().size(); ++i)
    {
        const VTripCounterPair& pair = GetTripCounterPairs()[i];
        SCOPED_TRACE(pair.stem);
        if (chosen.count(pair.kind))
            EXPECT_EQ(countersAfter[i], (std::vector<std::string>{"0", "NULL"}));
        else
            EXPECT_EQ(countersAfter[i], countersBefore[i]);
    }
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), TrailId("main2.t6f")), other);
    EXPECT_TRUE(InBase(*f.GetFileList(), "main1.t6f"));
    EXPECT_EQ(Listed(*f.GetTrailList(), "main1.t6f"), 1u);
    const auto described = Described("main1.t6f");
    ASSERT_TRUE(described);
    const auto stored = db.Select("select otst_count, crv_count, stat_count from msr_trail where id = " +
                                  std::to_string(id))
                            .at(0);
    EXPECT_EQ(std::to_string(described->oversteps), stored[0]);
    EXPECT_EQ(std::to_string(described->curves), stored[1]);
    EXPECT_EQ(std::to_string(described->statistics), stored[2]);
    EXPECT_EQ(ReadBytes(Path("trips/main1.t6f")), bytes);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The database shut down, or the load stopped, while the second of three trips is entered: the
// first trip stays entered whole and the second and the third leave no row. After the stop the
// lists and marks follow the database at once; after the shutdown the check fails once, and with
// the database online again "Подключить БД" attaches anew (the attachment the shutdown ended does
// not hold it) and the lists follow.
TEST_F(AdminFrameLoadingTest, ALoadEndedByAShutdownOrAStopLeavesNothingHalfEntered)
{
    constexpr int KIND = 3;
    struct VCase
    {
        const char* name;
        bool shutdown;
    };
    for (const VCase& c : {VCase{"down", true}, VCase{"stop", false}})
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> names = {std::string(c.name) + "1.t6f", std::string(c.name) + "2.t6f",
                                                std::string(c.name) + "3.t6f"};
        for (std::size_t i = 0; i < names.size(); ++i)
            WriteMainTrip(names[i], i + 1);
        const std::wstring entry = L"Пример;;" + Utf8ToWString(db.GetPath()) + L";" + Trips();
        WriteBytes(ConfigFile(".databases"), WStringToUtf8(L"Database=" + entry + L"\nDatabase1=" + entry + L"\n"));
        VAdminFrameSetup setup = DatabaseSetup();
        setup.showDatabaseList = AnswerDatabaseList(0, wxID_OPEN);
        VAdminMainFrame& f = OpenFrame(setup);
        boxes.Clear();
        isc_svc_handle service = 0;
        ServiceAttach(service, "", "SYSDBA", "masterkey");
        // The kind's own loader, ended in its second run as the case says.
        const VMeasurementLoader loader = GetTripLoader(KIND);
        std::vector<std::string> loaded;
        const VScopedTripLoader hooked(KIND, [&](std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                                 boost::shared_ptr<VDataSet> dataSet, std::int64_t trip,
                                                 VProgressBox* progress) {
            loaded.push_back(WStringToUtf8(dataSet->GetFileName().GetName()));
            if (loaded.size() == 2)
            {
                if (c.shutdown)
                    ServiceShutdownDatabase(service, db.GetPath());
                else
                    windows.GetProgress().SetStopFlag(true);
            }
            return loader(std::move(database), transaction, std::move(dataSet), trip, progress);
        });
        kindsAnswer = VTripDataKinds{KIND};
        Select(*f.GetFileList(), names);
        Command(80);
        windows.GetProgress().SetStopFlag(false);
        // The trips in the order they were entered.
        ASSERT_GE(loaded.size(), 2u);
        std::vector<std::string> order = {loaded[0], loaded[1]};
        for (const std::string& name : names)
            if (name != order[0] && name != order[1])
                order.push_back(name);
        const std::wstring report = Report().value_or(L"");
        EXPECT_NE(report.find(L"2: " + Utf8ToWString(order[1]) + L"\n"), std::wstring::npos) << WStringToUtf8(report);
        EXPECT_EQ(report.find(Utf8ToWString(order[0])), std::wstring::npos) << WStringToUtf8(report);
        if (c.shutdown)
        {
            // The check after the load fails once; online again, "Подключить БД" reads the lists anew.
            std::size_t failures = 0;
            for (const VMessageBox& box : boxes.GetBoxes())
                failures += box.caption == L"Ошибка" ? 1 : 0;
            EXPECT_EQ(failures, 1u);
            ServiceBringDatabaseOnline(service, db.GetPath());
            db.GetDatabase()->Disconnect();
            db.GetDatabase()->Open(true);
            // The attachment the shutdown ended goes without a word.
            const std::size_t shown = boxes.GetBoxes().size();
            Command(0);
            for (std::size_t i = shown; i < boxes.GetBoxes().size(); ++i)
                ADD_FAILURE() << WStringToUtf8(boxes.GetBoxes()[i].caption) << ": "
                              << WStringToUtf8(boxes.GetBoxes()[i].text);
            EXPECT_TRUE(f.GetDatabase()->IsConnected());
        }
        ServiceDetach(service);

        // The first trip whole: its row, its kind's rows and their counter agree.
        ASSERT_EQ(TrailRows(order[0]), 1u);
        const std::int64_t id = TrailId(order[0]);
        for (const VTripCounterPair& pair : GetTripCounterPairs(KIND))
        {
            const std::string count = db.SelectOne(boost::algorithm::replace_all_copy(pair.countSql, "?",
                                                                                      std::to_string(id)));
            EXPECT_NE(count, "0") << pair.stem;
            EXPECT_EQ(db.Select("select " + pair.CountColumn() + ", case when " + pair.DateColumn() +
                                " is null then 0 else 1 end from msr_trail where id = " + std::to_string(id)),
                      (std::vector<std::vector<std::string>>{{count, "1"}}))
                << pair.stem;
        }
        EXPECT_TRUE(InBase(*f.GetFileList(), order[0]));
        EXPECT_EQ(Listed(*f.GetTrailList(), order[0]), 1u);
        for (const std::string& name : {order[1], order[2]})
        {
            EXPECT_EQ(TrailRows(name), 0u) << name;
            EXPECT_EQ(Listed(*f.GetTrailList(), name), 0u) << name;
            EXPECT_FALSE(InBase(*f.GetFileList(), name)) << name;
        }
        CloseFrame();
    }
}
