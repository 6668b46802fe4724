/*
 * Tests the tree of report templates in a real window, from its filling to ticks, selection, saved
 * choices and parameter values. The fixture writes template files into scratch folders and Load
 * fills the tree from them; rows are then found by their texts, and clicks are aimed at points
 * that the control's own hit test confirms. Three kinds of state are kept apart throughout: the
 * ticks, the selected row, and the selected template, which can outlive its row. A second fixture
 * adds a fixed set of three groups for the tests of saving and restoring.
 */
#include "uilib/reports/reporttemplatetree.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/reports/xmlreportbuilder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/reports/templatefiles.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The pixels of the ticked box's green (#21A121) in the picture's rectangle.
int GreenPixels(const VTestPicture& picture, const wxRect& rect)
{
    int count = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
        {
            const std::uint32_t pixel = picture.At(x, y);
            const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
            // Each channel may differ by up to 23, which takes in the smoothed edges of the tick:
            // red and blue from 10 to 56, green from 138 to 184.
            count += std::abs(r - 0x21) < 24 && std::abs(g - 0xA1) < 24 && std::abs(b - 0x21) < 24;
        }
    return count;
}

// Starts with an empty tree. A test writes its files first and then calls Load, because the tree
// reads the folders only at that moment.
class ReportTemplateTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves the frame and the tree null, so derived set-ups have to check for it
        // before they go on.
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"Отчеты", wxPoint(0, 0), wxSize(320, 400));
        tree = new VReportTemplateTree(frame, wxID_ANY);
        frame->Show();
        WaitForPainted(*tree);
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        if (wxTheApp)
            FlushWindows();
    }

    // Writes into the program's folder; a test that needs a user's form calls WriteReportTemplate
    // itself. Writing to the same place again replaces the file for the next Load.
    void Write(const std::string& place, const std::string& attributes, const std::string& body = "")
    {
        WriteReportTemplate(main.GetPath(), place, attributes, body);
    }
    // May be called again within a test and then rebuilds the rows. Item identifiers from before
    // belong to the old rows, so they have to be looked up anew.
    void Load(const std::wstring& filter = L"")
    {
        tree->LoadTemplates(Utf8ToWString(main.GetPath().string()), Utf8ToWString(user.GetPath().string()), filter, 1);
        WaitForPainted(*tree);
    }

    std::wstring Text(const wxTreeItemId& item) const { return tree->GetItemText(item).ToStdWstring(); }
    std::vector<std::wstring> Texts(const std::vector<wxTreeItemId>& items) const
    {
        std::vector<std::wstring> texts;
        for (const wxTreeItemId& item : items)
            texts.push_back(Text(item));
        return texts;
    }
    // A miss is recorded as a failure and yields an invalid item, so the message names the text
    // that was looked for.
    wxTreeItemId Group(const std::wstring& text) const
    {
        for (const wxTreeItemId& item : tree->GetGroupItems())
            if (Text(item) == text)
                return item;
        ADD_FAILURE() << "no group " << WStringToUtf8(text);
        return {};
    }
    // The group is needed because a report's name alone may occur in more than one group.
    wxTreeItemId Report(const std::wstring& group, const std::wstring& text) const
    {
        for (const wxTreeItemId& item : tree->GetReportItems(Group(group)))
            if (Text(item) == text)
                return item;
        ADD_FAILURE() << "no report " << WStringToUtf8(text);
        return {};
    }
    std::vector<std::wstring> CheckedNames() const
    {
        std::vector<std::wstring> names;
        for (const VReportTemplatePtr& report : tree->GetCheckedTemplates())
            names.push_back(report->GetName());
        return names;
    }

    // The middle of the item's text, and a point of its icon as the control's own hit test finds
    // it left of the text (client coordinates).
    wxPoint TextPoint(const wxTreeItemId& item) const
    {
        wxRect rect;
        // EXPECT and not ASSERT, since the latter returns without a value and cannot be used in a
        // function like this one.
        EXPECT_TRUE(tree->GetBoundingRect(item, rect, true));
        return wxPoint(rect.GetLeft() + 5, rect.GetTop() + rect.GetHeight() / 2);
    }
    // Walks left from the text and returns a point 5 pixels inside the first place that the
    // control calls the icon. If that edge is at x = 40, the result is 35.
    wxPoint IconPoint(const wxTreeItemId& item) const
    {
        const wxPoint text = TextPoint(item);
        for (int x = text.x; x >= 0; --x)
        {
            int flags = 0;
            if (tree->HitTest(wxPoint(x, text.y), flags) == item && (flags & wxTREE_HITTEST_ONITEMICON))
                return wxPoint(x - 5, text.y);
        }
        ADD_FAILURE() << "no icon left of the text";
        return text;
    }
    // A point of the expander button left of the item's icon.
    wxPoint ButtonPoint(const wxTreeItemId& item) const
    {
        // Starts from the icon, since the expander lies further left, and takes the first point
        // that the control reports as the button.
        const wxPoint icon = IconPoint(item);
        for (int x = icon.x; x >= 0; --x)
        {
            int flags = 0;
            if (tree->HitTest(wxPoint(x, icon.y), flags) == item && (flags & wxTREE_HITTEST_ONITEMBUTTON))
                return wxPoint(x, icon.y);
        }
        ADD_FAILURE() << "no expander left of the icon";
        return icon;
    }
    wxRect IconRect(const wxTreeItemId& item) const
    {
        const wxPoint point = IconPoint(item);
        // A square of 17 pixels with the icon point in its centre, reaching 8 pixels to each side.
        return wxRect(point.x - 8, point.y - 8, 17, 17);
    }
    // Takes client coordinates, as the point helpers return them. Two clicks on one place in quick
    // succession may count as a double click, so tests that repeat a click go elsewhere in
    // between.
    void Click(const wxPoint& point, bool twice = false)
    {
        wxUIActionSimulator mouse;
        MovePointerTo(tree->ClientToScreen(point));
        if (twice)
            mouse.MouseDblClick();
        else
            mouse.MouseClick();
        FlushWindows();
    }

    VScratchFolder main;
    VScratchFolder user;
    // Turns null when the frame is deleted. The tree is the frame's child and goes with it, so it
    // needs no clean-up of its own.
    wxWeakRef<wxFrame> frame;
    VReportTemplateTree* tree = nullptr;
};

// The rows follow group and name only: "Акт" with order 5 stands before "Акт проверки" with order
// 1. Small letters come after the capitals, and Ё before А.
TEST_F(ReportTemplateTreeTest, GroupsAndReportsComeInCodeUnitOrder)
{
    Write("a1.xml", "name='Акт проверки' group='Вагоны' order='1'");
    Write("a2.xml", "name='Акт' group='Вагоны' order='5'");
    Write("a3.xml", "name='акт' group='Вагоны'");
    Write("a4.xml", "name='Баланс' group='Вагоны'");
    Write("g/g1.xml", "name='Арка' group='Главные'");
    Write("g/g2.xml", "name='Ёлка' group='Главные'");
    WriteReportTemplate(user.GetPath(), "own.xml", "name='Свой'");
    Load();
    EXPECT_EQ(Text(tree->GetRootItem()), L"Отчеты");
    const std::vector<wxTreeItemId> groups = tree->GetGroupItems();
    EXPECT_EQ(Texts(groups), (std::vector<std::wstring>{L"Вагоны", L"Главные", L"Остальные"}));
    EXPECT_EQ(Texts(tree->GetReportItems(Group(L"Вагоны"))),
              (std::vector<std::wstring>{L"Акт", L"Акт проверки", L"Баланс", L"акт"}));
    EXPECT_EQ(Texts(tree->GetReportItems(Group(L"Главные"))), (std::vector<std::wstring>{L"Ёлка", L"Арка"}));
    EXPECT_EQ(Texts(tree->GetReportItems(Group(L"Остальные"))), std::vector<std::wstring>{L"Свой"});
    for (const wxTreeItemId& group : groups)
    {
        SCOPED_TRACE(WStringToUtf8(Text(group)));
        // Only report rows carry data, through which the other tests reach the template.
        EXPECT_EQ(tree->GetItemData(group), nullptr);
        EXPECT_EQ(tree->GetItemImage(group), VReportTemplateTree::IMAGE_COLLAPSED);
        // The control draws a separate image for a selected row. Both must be set alike, or a row
        // would seem to change its state when it is selected.
        EXPECT_EQ(tree->GetItemImage(group, wxTreeItemIcon_Selected), VReportTemplateTree::IMAGE_COLLAPSED);
        for (const wxTreeItemId& report : tree->GetReportItems(group))
        {
            EXPECT_EQ(tree->GetItemImage(report), VReportTemplateTree::IMAGE_UNCHECKED);
            EXPECT_EQ(tree->GetItemImage(report, wxTreeItemIcon_Selected), VReportTemplateTree::IMAGE_UNCHECKED);
            EXPECT_FALSE(tree->IsChecked(report));
        }
    }
    EXPECT_TRUE(tree->GetCheckedTemplates().empty());
    EXPECT_FALSE(tree->HasCheckedTemplates());
    EXPECT_EQ(tree->GetCheckedText(), L"");
    EXPECT_FALSE(tree->GetSelectedTemplate());
}

// The tree is filled in list order and never sorted by itself; sorting its children puts the
// templates' order first.
TEST_F(ReportTemplateTreeTest, SortingChildrenComparesOrderThenText)
{
    Write("a.xml", "name='А' group='Г' order='2'");
    Write("b.xml", "name='Б' group='Г' order='1'");
    Write("c.xml", "name='В' group='Г' order='1'");
    Write("d.xml", "name='Ё' group='Г' order='2'");
    Write("e.xml", "name='Я' group='В'");
    Load();
    // As loaded, the rows stand by name, whatever their order attribute says.
    EXPECT_EQ(Texts(tree->GetReportItems(Group(L"Г"))), (std::vector<std::wstring>{L"Ё", L"А", L"Б", L"В"}));
    tree->SortChildren(Group(L"Г"));
    // After the sorting, order 1 gives Б and В, then order 2 gives Ё and А. Within one order the
    // code units of the text decide.
    EXPECT_EQ(Texts(tree->GetReportItems(Group(L"Г"))), (std::vector<std::wstring>{L"Б", L"В", L"Ё", L"А"}));
    // Groups carry no data: by their texts alone.
    tree->AppendItem(tree->GetRootItem(), L"Б");
    tree->SortChildren(tree->GetRootItem());
    EXPECT_EQ(Texts(tree->GetGroupItems()), (std::vector<std::wstring>{L"Б", L"В", L"Г"}));
}

// Loads the same three files for different kinds. The filter decides which rows appear, but not
// which templates are kept.
TEST_F(ReportTemplateTreeTest, TheKindTextChoosesTheTemplatesShown)
{
    Write("all.xml", "name='Все' group='G'");
    Write("main.xml", "name='Главная' group='G' filter='main'");
    Write("export.xml", "name='Выгрузка' group='E' filter='export;Station'");
    struct Case
    {
        std::wstring kind;
        std::vector<std::wstring> names;
    };
    // Letter case is ignored on both sides, as Station in the file meets station and STATION here.
    // "Все" has no filter and is shown for station and main, but not for export or for the unknown
    // repairs.
    const Case cases[] = {
        {L"station", {L"Выгрузка", L"Все"}},
        {L"STATION", {L"Выгрузка", L"Все"}},
        {L"main", {L"Все", L"Главная"}},
        {L"export", {L"Выгрузка"}},
        {L"", {L"Выгрузка", L"Все", L"Главная"}},
        {L"repairs", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.kind));
        Load(c.kind);
        std::vector<std::wstring> shown;
        for (const wxTreeItemId& group : tree->GetGroupItems())
            for (const std::wstring& text : Texts(tree->GetReportItems(group)))
                shown.push_back(text);
        EXPECT_EQ(shown, c.names);
        // Every template of the folders is loaded, shown or not.
        EXPECT_EQ(tree->GetTemplates().size(), 3u);
    }
}

// Names and short names are checked apart. The short names А1 and А2 differ, so the two "Акт" are
// reported for the name only, while "Баланс" and "Бюджет" share a short name across two groups.
TEST_F(ReportTemplateTreeTest, RepeatedNamesAreLoggedOnceForTheSecondAndBothShown)
{
    Write("one.xml", "name='Акт' group='G' short_name='А1'");
    Write("two.xml", "name='Акт' group='G' short_name='А2'");
    Write("three.xml", "name='Баланс' group='G' short_name='Б'");
    Write("four.xml", "name='Бюджет' group='H' short_name='Б'");
    const VDebugLogCapture log;
    Load();
    const std::vector<wxTreeItemId> reports = tree->GetReportItems(Group(L"G"));
    ASSERT_EQ(Texts(reports), (std::vector<std::wstring>{L"Акт", L"Акт", L"Баланс"}));
    // The two "Акт" are equal in the sort order, so the path is read from the row and not assumed
    // from a file name.
    const auto pathOf = [this](const wxTreeItemId& item) {
        return dynamic_cast<VTreeItemReport*>(tree->GetItemData(item))->GetTemplate()->GetTemplatePath();
    };
    // Group H comes after G, so "Бюджет" is the second holder of the short name and the one that
    // is reported.
    const std::wstring budget = pathOf(tree->GetReportItems(Group(L"H"))[0]);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Дублируются названия отчетных форм: Акт (" + pathOf(reports[1]) + L")",
                                         L"Дублируются короткие названия отчетных форм: Б (" + budget + L")"}));
    // A reload starts the sets afresh.
    const VDebugLogCapture again;
    Write("four.xml", "name='Бюджет' group='H'");
    Load();
    // The rewritten file has no short name, which leaves only the repeated "Акт". If the names
    // from the first load were still remembered, the others would be reported too.
    EXPECT_EQ(again.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
}

// A user's form named as a shipped one replaces it: one row, the user's, and no repeated name.
TEST_F(ReportTemplateTreeTest, AUsersFormReplacesTheShippedOneOfItsName)
{
    Write("act.xml", "name='Акт' group='G' short_name='А'");
    Write("budget.xml", "name='Бюджет' group='G' short_name='Б'");
    WriteReportTemplate(user.GetPath(), "mine/act.xml", "name='Акт' group='G' short_name='А'");
    const VDebugLogCapture log;
    Load();
    const std::vector<wxTreeItemId> reports = tree->GetReportItems(Group(L"G"));
    ASSERT_EQ(Texts(reports), (std::vector<std::wstring>{L"Акт", L"Бюджет"}));
    const std::wstring path =
        dynamic_cast<VTreeItemReport*>(tree->GetItemData(reports[0]))->GetTemplate()->GetTemplatePath();
    // The names of the two forms are equal, so only the path tells which one is shown.
    EXPECT_EQ(std::filesystem::path(WStringToUtf8(path)), user / "mine" / "act.xml");
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

// Follows a tick through each place where it shows: the state of the row, both of its images, the
// list of ticked templates and the pixels on the screen.
TEST_F(ReportTemplateTreeTest, TheCheckBoxTicksAndSelectsTheTextOnlySelects)
{
    Write("a.xml", "name='Акт' group='G'");
    Write("b.xml", "name='Баланс' group='G'");
    Load();
    const wxTreeItemId group = Group(L"G");
    // The report rows have to be visible before their points can be found and their icons seen.
    tree->Expand(group);
    WaitForPainted(*tree);
    const wxTreeItemId act = Report(L"G", L"Акт");
    const wxTreeItemId balance = Report(L"G", L"Баланс");
    // Without this check some other green in the picture could pass for the tick later on.
    EXPECT_EQ(GreenPixels(GrabPainted(*tree), IconRect(act)), 0);

    Click(IconPoint(act));
    EXPECT_TRUE(tree->IsChecked(act));
    EXPECT_EQ(tree->GetItemImage(act), VReportTemplateTree::IMAGE_CHECKED);
    EXPECT_EQ(tree->GetItemImage(act, wxTreeItemIcon_Selected), VReportTemplateTree::IMAGE_CHECKED);
    EXPECT_EQ(tree->GetSelection(), act);
    ASSERT_TRUE(tree->GetSelectedTemplate());
    EXPECT_EQ(tree->GetSelectedTemplate()->GetName(), L"Акт");
    EXPECT_TRUE(tree->HasCheckedTemplates());
    // The screen shows the green tick in the box.
    EXPECT_GT(GreenPixels(GrabPainted(*tree), IconRect(act)), 10);

    Click(TextPoint(balance));
    EXPECT_FALSE(tree->IsChecked(balance));
    EXPECT_EQ(tree->GetSelection(), balance);
    EXPECT_EQ(tree->GetSelectedTemplate()->GetName(), L"Баланс");
    // Selecting another report moves the selection but leaves the earlier tick alone.
    EXPECT_EQ(CheckedNames(), std::vector<std::wstring>{L"Акт"});

    // A second click on the box unticks it.
    Click(IconPoint(act));
    EXPECT_FALSE(tree->IsChecked(act));
    EXPECT_EQ(tree->GetItemImage(act), VReportTemplateTree::IMAGE_UNCHECKED);
    EXPECT_FALSE(tree->HasCheckedTemplates());
    EXPECT_EQ(GreenPixels(GrabPainted(*tree), IconRect(act)), 0);
}

// A group answers only to its icon here: a click on its text neither opens nor selects it.
TEST_F(ReportTemplateTreeTest, AGroupRowIsNeverSelectedAndItsIconOpensAndClosesIt)
{
    Write("a.xml", "name='Акт' group='G'");
    Write("h.xml", "name='Хронология' group='H'");
    Load();
    const wxTreeItemId group = Group(L"G");
    Click(TextPoint(group));
    EXPECT_FALSE(tree->IsExpanded(group));
    EXPECT_NE(tree->GetSelection(), group);

    Click(IconPoint(group));
    EXPECT_TRUE(tree->IsExpanded(group));
    EXPECT_EQ(tree->GetItemImage(group), VReportTemplateTree::IMAGE_EXPANDED);
    // The open state is shown by both images as well, so no place is left with the closed picture.
    EXPECT_EQ(tree->GetItemImage(group, wxTreeItemIcon_Selected), VReportTemplateTree::IMAGE_EXPANDED);
    EXPECT_NE(tree->GetSelection(), group);

    // Selecting a group from the program is refused as well.
    tree->SelectItem(Group(L"H"));
    EXPECT_NE(tree->GetSelection(), Group(L"H"));

    // Closing the group of the selected report leaves nothing selected, the template kept.
    const wxTreeItemId act = Report(L"G", L"Акт");
    Click(TextPoint(act));
    ASSERT_EQ(tree->GetSelection(), act);
    Click(IconPoint(group));
    EXPECT_FALSE(tree->IsExpanded(group));
    EXPECT_EQ(tree->GetItemImage(group), VReportTemplateTree::IMAGE_COLLAPSED);
    // The row that was selected is hidden now, and the selection may not move up to the group
    // either. The template is remembered apart from the row, so the parameters on display need not
    // vanish.
    EXPECT_FALSE(tree->GetSelection().IsOk());
    ASSERT_TRUE(tree->GetSelectedTemplate());
    EXPECT_EQ(tree->GetSelectedTemplate()->GetName(), L"Акт");
}

// The toolkit's expander of a group opens and closes it as its icon does, and selects nothing.
TEST_F(ReportTemplateTreeTest, TheExpanderOfAGroupOpensAndClosesIt)
{
    Write("a.xml", "name='Акт' group='G'");
    Load();
    const wxTreeItemId group = Group(L"G");
    ASSERT_FALSE(tree->IsExpanded(group));
    // Clicks the expander itself, which has to change the group's image just as a click on the
    // icon does.
    Click(ButtonPoint(group));
    EXPECT_TRUE(tree->IsExpanded(group));
    EXPECT_EQ(tree->GetItemImage(group), VReportTemplateTree::IMAGE_EXPANDED);
    EXPECT_NE(tree->GetSelection(), group);
    // A click elsewhere first, so that the next one on the expander is no double click.
    Click(TextPoint(group));
    // The click on the text in between must not have closed the group again.
    EXPECT_TRUE(tree->IsExpanded(group));
    Click(ButtonPoint(group));
    EXPECT_FALSE(tree->IsExpanded(group));
    EXPECT_EQ(tree->GetItemImage(group), VReportTemplateTree::IMAGE_COLLAPSED);
}

// A click on a group, on its icon or on its expander takes the keyboard from the control that
// had it, as a click on a report does: the keys the user presses next go to the tree.
TEST_F(ReportTemplateTreeTest, EveryClickOnTheTreeTakesTheKeyboard)
{
    Write("a.xml", "name='Акт' group='G'");
    Load();
    // A second control is needed to hold the focus, so that each click has something to take it
    // from.
    auto* field = new wxTextCtrl(frame, wxID_ANY, L"", wxPoint(0, 360), wxSize(100, 30));
    WaitForPainted(*field);
    const wxTreeItemId group = Group(L"G");
    // The points are functions because the rows may shift as groups open and close; each is
    // computed just before its click.
    const std::pair<const char*, std::function<wxPoint()>> places[] = {
        {"the group's text", [&] { return TextPoint(group); }},
        {"the group's icon", [&] { return IconPoint(group); }},
        {"the group's expander", [&] { return ButtonPoint(group); }},
        {"the report's text", [&] { return TextPoint(Report(L"G", L"Акт")); }},
    };
    for (const auto& [place, point] : places)
    {
        SCOPED_TRACE(place);
        // The clicks on the icon and on the expander close the group, and the report's text needs
        // it open again.
        tree->Expand(group);
        field->SetFocus();
        // The focus has to be on the field for certain, or a tree that still held it from the
        // previous round would pass.
        WaitFor([&] { return wxWindow::FindFocus() == field; }, "the field to take the focus");
        Click(point());
        WaitFor([&] { return wxWindow::FindFocus() == tree; }, "the tree to take the focus");
        // A click elsewhere first, so that the next one is no double click.
        Click(wxPoint(200, 300));
    }
}

// A saved path selects its report only when every text matches exactly, from the group down;
// anything else leaves the tree without a selection.
TEST_F(ReportTemplateTreeTest, ASavedPathSelectsOnlyTheReportItNamesExactly)
{
    Write("a.xml", "name='Акт' group='G'");
    Write("b.xml", "name='Баланс' group='G'");
    Write("h.xml", "name='Хронология' group='H'");
    Load();
    EXPECT_FALSE(tree->HasSelection());
    struct Case
    {
        std::wstring path;
        // The report then selected; empty for none.
        std::wstring group;
        std::wstring report;
    };
    // A path is written from the report up to its group, "Баланс;G". The comparison allows no
    // leeway: another letter case, a trailing space, a missing report or an additional part each
    // lead to no selection.
    const Case cases[] = {
        {L"Баланс;G", L"G", L"Баланс"},
        {L"Хронология;H", L"H", L"Хронология"},
        {L"", L"", L""},
        // A group alone is never selected.
        {L"G", L"", L""},
        {L"баланс;G", L"", L""},
        {L"Баланс;g", L"", L""},
        // A report not found selects no other report of its group.
        {L"Опись;G", L"", L""},
        {L"Баланс;Z", L"", L""},
        {L"Баланс;G;Отчеты", L"", L""},
        {L"Баланс ;G", L"", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.path));
        // Clears the row left by the previous case, so a path that selects nothing cannot pass for
        // one that does, or the reverse.
        tree->Unselect();
        ASSERT_FALSE(tree->HasSelection());
        tree->SelectPath(c.path);
        if (c.report.empty())
        {
            EXPECT_FALSE(tree->HasSelection());
        }
        else
        {
            EXPECT_EQ(tree->GetSelection(), Report(c.group, c.report));
            EXPECT_TRUE(tree->HasSelection());
            ASSERT_TRUE(tree->GetSelectedTemplate());
            EXPECT_EQ(tree->GetSelectedTemplate()->GetName(), c.report);
        }
    }
}

// As every tree of the programs: the window's command keys reach the window, others stay.
TEST_F(ReportTemplateTreeTest, TheProgramsCommandKeysReachTheWindow)
{
    int reached = 0;
    // wxWidgets does not hand key-down events on to the parent window by itself, so a count here
    // means that the tree passed the key on.
    frame->Bind(wxEVT_KEY_DOWN, [&reached](wxKeyEvent&) { ++reached; });
    // Alt+S is a command of the window and must arrive once; a plain S belongs to the tree and
    // must not arrive.
    for (const bool alt : {true, false})
    {
        SCOPED_TRACE(alt);
        reached = 0;
        // The event is built by hand and given straight to the tree, so neither the focus nor the
        // keyboard state matters.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'S';
        key.SetAltDown(alt);
        key.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(reached, alt ? 1 : 0);
    }
}

// A tree control may open a branch or start an action on a double click; here neither the group
// nor the report may change.
TEST_F(ReportTemplateTreeTest, ADoubleClickDoesNothing)
{
    Write("a.xml", "name='Акт' group='G'");
    Load();
    const wxTreeItemId group = Group(L"G");
    Click(TextPoint(group), true);
    EXPECT_FALSE(tree->IsExpanded(group));
    tree->Expand(group);
    const wxTreeItemId act = Report(L"G", L"Акт");
    // Selects the report first, so the double click that follows meets a row already selected.
    Click(TextPoint(act));
    Click(TextPoint(act), true);
    EXPECT_TRUE(tree->IsExpanded(group));
    EXPECT_FALSE(tree->IsChecked(act));
}

// Adds a fixed set of templates for the tests of saved choices. A derived test can tick and open
// rows at once, as the tree is already loaded.
class ReportChoiceTreeTest : public ReportTemplateTreeTest
{
protected:
    void SetUp() override
    {
        ReportTemplateTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // G1 has two reports with a parameter each, so that one can be ticked and the other not.
        // G2 and G3 have one report each without parameters.
        Write("a.xml", "name='A' group='G1'", "<parameter name='FROM' value='1'/>");
        Write("c.xml", "name='C' group='G1'", "<parameter name='FROM' value='3'/>");
        Write("b.xml", "name='B' group='G2'");
        Write("d.xml", "name='D' group='G3'");
        Load();
    }
    // Which groups are expanded, in tree order.
    std::vector<bool> Expanded() const
    {
        std::vector<bool> expanded;
        for (const wxTreeItemId& group : tree->GetGroupItems())
            expanded.push_back(tree->IsExpanded(group));
        return expanded;
    }
};

// Restoring replaces the choice and does not add to it: ticks and open groups from before must
// disappear.
TEST_F(ReportChoiceTreeTest, TheSavedTextTicksExactlyItsTemplatesAndOpensTheirGroups)
{
    // B is ticked before A, yet the text lists A first, because it follows the tree and not the
    // order of ticking.
    tree->SetChecked(Report(L"G2", L"B"), true);
    tree->SetChecked(Report(L"G1", L"A"), true);
    const wxString text = tree->GetCheckedText();
    EXPECT_EQ(text, L"A;G1;B;G2;");

    // Another state first: C ticked, G3 open.
    Load();
    tree->SetChecked(Report(L"G1", L"C"), true);
    tree->Expand(Group(L"G3"));
    EXPECT_TRUE(tree->RestoreChecked(text));
    EXPECT_EQ(CheckedNames(), (std::vector<std::wstring>{L"A", L"B"}));
    // G1 and G2 hold a restored report and are open; G3, opened just before, is closed again.
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(tree->GetItemImage(Report(L"G1", L"A")), VReportTemplateTree::IMAGE_CHECKED);
    EXPECT_EQ(tree->GetItemImage(Report(L"G1", L"C")), VReportTemplateTree::IMAGE_UNCHECKED);
    const int groupImages[] = {VReportTemplateTree::IMAGE_EXPANDED, VReportTemplateTree::IMAGE_EXPANDED,
                               VReportTemplateTree::IMAGE_COLLAPSED};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tree->GetItemImage(tree->GetGroupItems()[i]), groupImages[i]) << i;
}

// Checks the return value, the ticks and the warnings together. What cannot be found is skipped
// with a warning, and the rest of the text still takes effect.
TEST_F(ReportChoiceTreeTest, WhatTheTextNamesAndTheTreeLacksIsAWarning)
{
    struct Case
    {
        std::wstring text;
        bool ticked;
        std::vector<std::wstring> checked;
        std::vector<std::wstring> warnings;
    };
    // The text may begin with a name and a bar, which the warning then quotes; without one it
    // shows |LOAD_SESSION|. After that come pairs of report and group, the last semicolon being
    // optional. In the third case A is lost with its unknown group, but B is ticked, and one tick
    // is enough for the result true. An empty text gives false without a warning.
    const Case cases[] = {
        {L"P|X;G1;", false, {}, {L"Не найдена ведомость \"X\" в группе \"G1\" (Пакет ведомостей \"P\")"}},
        {L"X;G1;", false, {}, {L"Не найдена ведомость \"X\" в группе \"G1\" (Пакет ведомостей \"|LOAD_SESSION|\")"}},
        {L"P|A;G9;B;G2;", true, {L"B"}, {L"Не найдена группа ведомостей \"G9\" (Пакет ведомостей \"P\")"}},
        {L"A;G1", true, {L"A"}, {}},
        // Names and groups compare case and all.
        {L"a;G1;B;g2;", false, {},
         {L"Не найдена ведомость \"a\" в группе \"G1\" (Пакет ведомостей \"|LOAD_SESSION|\")",
          L"Не найдена группа ведомостей \"g2\" (Пакет ведомостей \"|LOAD_SESSION|\")"}},
        {L"", false, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.text));
        // No case names D, so its tick must be gone afterwards, even when the text is empty or
        // matches nothing.
        tree->SetChecked(Report(L"G3", L"D"), true);
        const VDebugLogCapture log;
        EXPECT_EQ(tree->RestoreChecked(c.text), c.ticked);
        EXPECT_EQ(CheckedNames(), c.checked);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
    }
}

// Values are stored under the file name of the template and then the name of the parameter, as in
// /a.xml/FROM.
TEST_F(ReportChoiceTreeTest, ParameterValuesGoIntoTheGroupsOfTheShownTemplates)
{
    const auto templateOf = [this](const wxTreeItemId& item) {
        return dynamic_cast<VTreeItemReport*>(tree->GetItemData(item))->GetTemplate();
    };
    templateOf(Report(L"G1", L"C"))->SetParameterValue(0, L"33");
    wxStringInputStream empty(L"");
    wxFileConfig config(empty, wxConvUTF8);
    tree->SaveParameterValues(config);
    // Four templates are loaded, but only the two with parameters get a group of their own.
    EXPECT_EQ(config.GetNumberOfGroups(), 2u);
    EXPECT_EQ(config.Read(L"/a.xml/FROM", L""), L"1");
    EXPECT_EQ(config.Read(L"/c.xml/FROM", L""), L"33");
    EXPECT_FALSE(config.HasGroup(L"/b.xml"));

    Load();
    // The reload reads the files again and brings back 3, so the changed value lived only in the
    // template object and in the settings.
    EXPECT_EQ(templateOf(Report(L"G1", L"C"))->GetParameterValue(0), L"3");
    // Makes the stored value differ both from the file's 1 and from what was saved, so that 11 can
    // come only from the settings.
    config.Write(L"/a.xml/FROM", L"11");
    tree->LoadParameterValues(config);
    EXPECT_EQ(templateOf(Report(L"G1", L"A"))->GetParameterValue(0), L"11");
    EXPECT_EQ(templateOf(Report(L"G1", L"C"))->GetParameterValue(0), L"33");
    // The settings object must be left at its root, since the caller's next relative path would
    // otherwise lead elsewhere.
    EXPECT_EQ(config.GetPath(), L"");
}

// Ticks belong to the rows and go with them, but the selected template does not.
TEST_F(ReportChoiceTreeTest, AReloadDropsTheTicksButKeepsTheSelectedTemplate)
{
    const wxTreeItemId item = Report(L"G2", L"B");
    tree->SetChecked(item, true);
    tree->Expand(Group(L"G2"));
    tree->SelectItem(item);
    ASSERT_TRUE(tree->GetSelectedTemplate());
    const VReportTemplatePtr selected = tree->GetSelectedTemplate();
    Load();
    EXPECT_FALSE(tree->HasCheckedTemplates());
    // Compares the pointers: it must be the very object selected before, not the new one read from
    // the same file.
    EXPECT_EQ(tree->GetSelectedTemplate(), selected);
}

} // namespace
