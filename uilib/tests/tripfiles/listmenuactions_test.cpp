/*
 * Checks the four action sets that VListMenuActions builds: their command numbers, menu texts,
 * selection rules and effects. The fixture hands it the first command number, 10001, and a
 * callback that records each request for file information, while a recorder collects message
 * boxes. Tests either build a wxMenu from a set and compare it as text, or run an action through
 * Execute and then look at its message, the recorded data and the database rows.
 */
#include "uilib/tripfiles/listmenuactions.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/menu.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A menu as text: every item "id label", a submenu "[label]" followed by its items indented.
std::vector<std::string> MenuLines(const wxMenu& menu, const std::string& indent = "")
{
    // Recursion handles any depth, each level adding two spaces to the indent. Nothing is filtered
    // out, so an unexpected entry in a menu shows up as an extra line.
    std::vector<std::string> lines;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        // GetItemLabelText gives the label without mnemonics and accelerators, so the expected
        // lines hold plain text.
        const std::string label = WStringToUtf8(item->GetItemLabelText().ToStdWstring());
        if (item->IsSubMenu())
        {
            lines.push_back(indent + "[" + label + "]");
            for (const std::string& line : MenuLines(*item->GetSubMenu(), indent + "  "))
                lines.push_back(line);
        }
        else
            lines.push_back(indent + std::to_string(item->GetId()) + " " + label);
    }
    return lines;
}

// Ids come in position order, so a comparison checks the order of the actions as well as their
// numbers.
std::vector<std::int32_t> Ids(const VMenuActions& actions)
{
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < actions.Count(); ++i)
        ids.push_back(actions.GetCommandId(i));
    return ids;
}

class ListMenuActionsTest : public ::testing::Test
{
protected:
    // Gtest constructs the fixture's members before it calls SetUp, so actions and boxes already
    // exist at this point.
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // Gtest calls TearDown even when SetUp failed or skipped, and wxTheApp is null if no
        // application was created.
        if (wxTheApp)
            FlushWindows();
    }

    // The files the information opener was asked for, with whether a connection came along.
    std::vector<std::wstring> opened;
    // The callback keeps this and appends to opened, which is declared first so that it is
    // constructed before actions and outlives it. Only the presence of a connection is noted: a
    // call with one gives "/trips/a.t6f +db", without one just the path.
    VListMenuActions actions{10001, [this](const VFileName& file, std::shared_ptr<VIBDatabase> database) {
                                 opened.push_back(file.GetPath() + (database ? L" +db" : L""));
                             }};
    VMessageBoxRecorder boxes;
};

} // namespace

TEST_F(ListMenuActionsTest, TheFolderAndTripListsMenusInIdOrder)
{
    // Numbering runs on from one set to the next: five file actions take 10001 to 10005, so the
    // trail actions start at 10006. The station sets are empty and use up no numbers.
    EXPECT_EQ(Ids(actions.files), (std::vector<std::int32_t>{10001, 10002, 10003, 10004, 10005}));
    EXPECT_EQ(Ids(actions.trails), (std::vector<std::int32_t>{10006, 10007}));
    EXPECT_EQ(actions.stationFiles.Count(), 0u);
    EXPECT_EQ(actions.stationTrails.Count(), 0u);

    wxMenu files;
    actions.files.BuildMenu(files);
    // A submenu title takes no number of its own: 10002 and 10003 sit inside it, and 10004 follows
    // at the top level.
    EXPECT_EQ(MenuLines(files), (std::vector<std::string>{"10001 Информация о файле", "[Отладочные ведомости]",
                                                          "  10002 Отладочная ведомость кривых",
                                                          "  10003 Отладочная ведомость модельных кривых",
                                                          "10004 Занести поездки в базу",
                                                          "10005 Удалить поездки из базы"}));
    wxMenu trails;
    actions.trails.BuildMenu(trails);
    EXPECT_EQ(MenuLines(trails),
              (std::vector<std::string>{"10006 Обновить поездки в базе", "10007 Удалить поездки из базы"}));
    wxMenu station;
    actions.stationFiles.BuildMenu(station);
    actions.stationTrails.BuildMenu(station);
    // Two empty sets built into one menu leave it empty, without even a separator.
    EXPECT_EQ(station.GetMenuItemCount(), 0u);
}

// The information and debug items apply to one row, the database ones to any selection.
TEST_F(ListMenuActionsTest, WhichSelectionsTheActionsApplyTo)
{
    // A missing callback is refused at construction, not at the first use of the action.
    EXPECT_THROW(VMenuActionFileInfo(nullptr), std::invalid_argument);
    VMenuActionFileInfo info([](const VFileName&, std::shared_ptr<VIBDatabase>) {});
    VMenuActionDebugCurveReport curves;
    VMenuActionDebugModelCurveReport models;
    VMenuActionAddTrails add;
    VMenuActionUpdateTrails update;
    VMenuActionDeleteTrails remove;
    // The argument of IsEnabled is the number of selected rows; 0 and 2 probe both sides of the
    // single allowed value.
    for (const VMenuAction* oneRow : std::vector<const VMenuAction*>{&info, &curves, &models})
    {
        EXPECT_FALSE(oneRow->IsEnabled(0)) << WStringToUtf8(oneRow->GetName());
        EXPECT_TRUE(oneRow->IsEnabled(1)) << WStringToUtf8(oneRow->GetName());
        EXPECT_FALSE(oneRow->IsEnabled(2)) << WStringToUtf8(oneRow->GetName());
        EXPECT_TRUE(oneRow->GetListsToUpdate().empty());
    }
    // Five rows stand for a larger selection. The expected set {1} names the trip list as the one
    // to refresh.
    for (const VMenuAction* anyRows : std::vector<const VMenuAction*>{&add, &update, &remove})
    {
        EXPECT_FALSE(anyRows->IsEnabled(0)) << WStringToUtf8(anyRows->GetName());
        EXPECT_TRUE(anyRows->IsEnabled(1)) << WStringToUtf8(anyRows->GetName());
        EXPECT_TRUE(anyRows->IsEnabled(5)) << WStringToUtf8(anyRows->GetName());
        EXPECT_EQ(anyRows->GetListsToUpdate(), (std::set<std::int32_t>{1}));
    }
}

// Names that differ only in their separator share the submenu.
TEST_F(ListMenuActionsTest, BothSeparatorsShareOneSubmenu)
{
    VMenuActions set;
    set.Add(1, std::make_shared<VMenuActionDebugCurveReport>());
    // Only the name is overridden. The part before "/" becomes the submenu title and the part
    // after it the item label, so the item joins the submenu that the first action opened.
    class VSlashAction : public VMenuActionAddTrails
    {
    public:
        std::wstring GetName() const override { return L"Отладочные ведомости/Третья"; }
    };
    set.Add(2, std::make_shared<VSlashAction>());
    set.Add(3, std::make_shared<VMenuActionUpdateTrails>());
    wxMenu menu;
    set.BuildMenu(menu);
    EXPECT_EQ(MenuLines(menu), (std::vector<std::string>{"[Отладочные ведомости]", "  1 Отладочная ведомость кривых",
                                                         "  2 Третья", "3 Обновить поездки в базе"}));
}

TEST_F(ListMenuActionsTest, TheInformationOpensTheFirstSelectedFile)
{
    const std::shared_ptr<VIBDatabase> database = std::make_shared<VIBDatabase>();
    // IsEnabled(2) is false for this action, yet Execute runs it with two files and passes only
    // the first to the callback. The returned pointer is the action that ran, which lets the test
    // read its message.
    const VMenuAction* action =
        actions.files.Execute(10001, database, {VFileName(L"/trips/a.t6f"), VFileName(L"/trips/b.t6f")});
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"/trips/a.t6f +db"}));
    EXPECT_EQ(action->GetMessage(), L"");
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The debug statements show the selected paths and what will be there.
TEST_F(ListMenuActionsTest, TheDebugItemsShowThePathsAndThePlaceholder)
{
    const std::vector<VFileName> files{VFileName(L"/trips/a.t6f"), VFileName(L"/trips/b.t6f")};
    // A null database is enough here, as these two items show their text without a connection.
    actions.files.Execute(10002, nullptr, files);
    actions.files.Execute(10003, nullptr, files);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    // The text is one path per line, an empty line, then the placeholder sentence.
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"/trips/a.t6f\n/trips/b.t6f\n\nЗдесь будет пункт про отладочную ведомость кривых");
    EXPECT_EQ(boxes.GetBoxes()[1].text,
              L"/trips/a.t6f\n/trips/b.t6f\n\nЗдесь будет пункт про отладочную ведомость модельных кривых");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK);
    EXPECT_TRUE(opened.empty());
}

// Entering and updating change nothing in the database; deletion removes the selected trips, and
// a refused one leaves the server's text with the trip list still to refresh.
TEST_F(ListMenuActionsTest, TheDatabaseActions)
{
    const VMeasurementDatabase db;
    // The rows hold bare file names while the selections below carry a folder: "/trips/a.t6f" has
    // to match the row 'a.t6f'.
    db.Run({"insert into msr_trail (filename) values ('a.t6f')", "insert into msr_trail (filename) values ('b.t6f')"});
    const std::vector<VFileName> a{VFileName(L"/trips/a.t6f")};
    const std::vector<VFileName> b{VFileName(L"/trips/b.t6f")};
    // Both actions run between two snapshots, so a change made by either would break the
    // comparison.
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    EXPECT_EQ(actions.files.Execute(10004, db.GetDatabase(), a)->GetMessage(), L"");
    EXPECT_EQ(actions.trails.Execute(10006, db.GetDatabase(), a)->GetMessage(), L"");
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);

    const VMenuAction* deletion = actions.files.Execute(10005, db.GetDatabase(), a);
    EXPECT_EQ(deletion->GetMessage(), L"");
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where filename = 'a.t6f'"), "0");

    // The exception has to exist before the trigger that raises it. The trigger fires before any
    // row of msr_trail is deleted, so the server itself refuses the next deletion.
    db.Run({"create exception test_refused 'Удаление запрещено тестом'",
            "create trigger test_refuse for msr_trail before delete as begin exception test_refused; end"});
    const VMenuAction* refused = actions.trails.Execute(10007, db.GetDatabase(), b);
    // The text is searched for, not compared whole, so whatever surrounds it in the server's
    // message does not matter.
    EXPECT_NE(refused->GetMessage().find(L"Удаление запрещено тестом"), std::wstring::npos)
        << WStringToUtf8(refused->GetMessage());
    EXPECT_EQ(refused->GetListsToUpdate(), (std::set<std::int32_t>{1}));
    EXPECT_EQ(db.SelectOne("select count(*) from msr_trail where filename = 'b.t6f'"), "1");
    db.Run({"drop trigger test_refuse"});
    // With the trigger gone the same command succeeds, and the error text of the previous run must
    // not linger in the action.
    EXPECT_EQ(actions.trails.Execute(10007, db.GetDatabase(), b)->GetMessage(), L"") << "the message is replaced";
    // Even the refused deletion opened no box: the error is reported through GetMessage alone.
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
